#include "designer/property_editor.h"

#include "designer/designer_tree.h"
#include "designer/fire_tree_builder.h"
#include "designer/intruder_tree_builder.h"
#include "designer/property_validation.h"
#include "import/kelto_zone_type.h"
#include "model/jorv_image_helpers.h"
#include "model/kelto_area.h"
#include "model/kelto_master.h"
#include "model/kelto_panel.h"
#include "model/kelto_siren.h"
#include "model/kelto_zone.h"
#include "model/master_object.h"
#include "model/panel_object.h"
#include "model/sensor_object.h"
#include "model/sensor_object_settings.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"
#include "model/vantor_log.h"
#include "model/virtual_zone_object.h"
#include "model/vostrel_area.h"
#include "model/vostrel_device.h"
#include "model/vostrel_master.h"
#include "model/vostrel_panel.h"
#include "model/vostrel_pgm.h"
#include "model/vostrel_zone.h"
#include "model/zone_object.h"
#include "shell/caption_translator.h"
#include "shell/style_switch.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace {

const QString ItemIndent(17, QLatin1Char(' '));
const QString AreaIndent(2, QLatin1Char(' '));

QFrame* settingsPanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    TStyleSwitch::SetStyleLookup(panel, QStringLiteral("PanelMini"));
    panel->hide();
    return panel;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const char* key)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    TCaptionTranslator::SetKey(b, QString::fromLatin1(key));
    TStyleSwitch::SetStyleLookup(b, QStringLiteral("plon button"));
    return b;
}

QLabel* caption(QWidget* parent, const char* key, const char* name = nullptr)
{
    auto* l = new QLabel(parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    TCaptionTranslator::SetKey(l, QString::fromLatin1(key));
    return l;
}

// The character rules of the address, port and PC ID fields: what cannot be typed never reaches them.
void keepOnly(QLineEdit* field, const char* pattern)
{
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), field));
}

// A button's handler: whatever it raises is logged, never passed on into Qt's event loop.
template <typename F> auto guarded(const char* where, F step)
{
    return [where, step] {
        try {
            step();
        } catch (...) {
            TVantorLog::Caught(where);
        }
    };
}

TPlanItemLook LookOf(const TsensorObject& sensor)
{
    return TimageSensor::LookOf(sensor, sensor.CustomName());
}

void showPercent(TItemDisplayPanel& p, int value)
{
    p.Percent->setText(QString::number(value) + QLatin1Char('%'));
}

void showPicture(QLabel* label, const QImage& picture)
{
    label->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

// What an intruder item panel shows of its item: its size, custom name, colours and font size ...
void fillItemLook(TItemDisplayPanel& p, const TPlanItemPresentation& item)
{
    p.SizeBar->setValue(item.ImageSize);
    showPercent(p, item.ImageSize);
    p.CustomName->setText(item.CustomName());
    p.SetRectColor(p.ForeColor, item.textColor());
    p.SetRectColor(p.BackColor, item.textBackground());
    p.SelectFontSize(item.FontSize());
}

// ... and its caption's three switches.
void fillItemChecks(TItemDisplayPanel& p, const TPlanItemPresentation& item)
{
    p.TextBackground->setChecked(item.hasBackground());
    p.Bold->setChecked(item.textBold());
    p.Visible->setChecked(item.textVisible());
}

bool isCamera(const TsensorObject& sensor)
{
    return sensor.SensorGroup() == QLatin1String("CAMERA");
}

// The display values both intruder families' item panels set on an item.
void ApplyDisplayValues(TPlanItemPresentation& item, const TItemDisplayPanel::TValues& v, int fontSize)
{
    item.ImageSize = v.ImageSize;
    item.setTextColor(v.TextColor);
    item.setHasBackground(v.HasBackground);
    item.setBackGround(v.Background);
    item.SetTextBold(v.Bold);
    item.setFontSize(static_cast<float>(fontSize));
    item.SetTextLabelVis(v.Visible);
    if (v.Visible && v.HasBackground)
        item.setHasBackground(true);
}

} // namespace

TPropertyEditor::TPropertyEditor(QWidget& holder, TDesignerTree& tree, TMasterObject& master,
    TVostrelMaster& vostrel, TKeltoMaster& kelto, TPropertyEditorHooks hooks, QObject* parent)
    : QObject(parent)
    , FHolder(holder)
    , FTree(tree)
    , FMaster(master)
    , FVostrel(vostrel)
    , FKelto(kelto)
    , FHooks(std::move(hooks))
{
    BuildPanels();
    WireSensorPanel();
    WireVostrelPanel();
    WireKeltoPanel();
}

TPropertyEditor::~TPropertyEditor()
{
    // The panels live in the holder, which outlives a site; they go with the editor of that site.
    for (const QPointer<QWidget>& panel : std::as_const(FPanels))
        delete panel.data();
}

// ---------------------------------------------------------------------------------------------------
// Building

void TPropertyEditor::BuildPanels()
{
    auto* layout = qobject_cast<QBoxLayout*>(FHolder.layout());
    auto add = [&](QWidget* panel) {
        FPanels.append(panel);
        if (layout)
            layout->addWidget(panel);
        panel->hide();
    };

    FSensorPanel = new TItemDisplayPanel(TItemDisplayPanel::TFamily::Fire, &FHolder);
    add(FSensorPanel);

    // Fire zone: its name row.
    FZonePanel = settingsPanel(&FHolder, "Zone_clicked_pnl");
    auto* zoneColumn = new QVBoxLayout(FZonePanel);
    FZoneNameRow = new QWidget(FZonePanel);
    FZoneNameRow->setObjectName(QStringLiteral("layZoneProperty"));
    auto* zoneRow = new QHBoxLayout(FZoneNameRow);
    zoneRow->addWidget(caption(FZoneNameRow, "Visible name:"));
    FZoneNameEdit = edit(FZoneNameRow, "ZoneName_edit");
    FZoneNameEdit->setMaxLength(20);
    zoneRow->addWidget(FZoneNameEdit, 1);
    auto* zoneSave = button(FZoneNameRow, "zone_button_save", "Save changes");
    zoneRow->addWidget(zoneSave);
    zoneColumn->addWidget(FZoneNameRow);
    zoneColumn->addStretch(1);
    add(FZonePanel);
    connect(zoneSave, &QPushButton::clicked, this, guarded("zone_button_saveClick", [this] { zone_button_saveClick(); }));
    connect(FZoneNameEdit, &QLineEdit::returnPressed, zoneSave, &QPushButton::click);

    // Fire panel settings.
    FFirePanelPanel = settingsPanel(&FHolder, "PanelName_pnl");
    auto* fire = new QGridLayout(FFirePanelPanel);
    fire->addWidget(caption(FFirePanelPanel, "panel_settings_name"), 0, 0);
    FFireName = edit(FFirePanelPanel, "PanelName_edit");
    fire->addWidget(FFireName, 1, 0);
    fire->addWidget(caption(FFirePanelPanel, "panel_settings_ip"), 0, 1);
    FFireIP = edit(FFirePanelPanel, "PanelIP_edit");
    keepOnly(FFireIP, "[0-9.]*");
    fire->addWidget(FFireIP, 1, 1);
    fire->addWidget(caption(FFirePanelPanel, "panel_settings_port", "FELKPanelPortLabel"), 0, 2);
    FFirePort = edit(FFirePanelPanel, "FelkPanelPortEdit");
    keepOnly(FFirePort, "[0-9]*");
    fire->addWidget(FFirePort, 1, 2);
    FFireSave = button(FFirePanelPanel, "PanelName_saveBtn", "Save");
    auto* fireCancel = button(FFirePanelPanel, "panelNameCancel_btn", "Cancel");
    fire->addWidget(FFireSave, 2, 1);
    fire->addWidget(fireCancel, 2, 2);
    // Each caption right above its field, the rows at the top.
    fire->setRowStretch(3, 1);
    add(FFirePanelPanel);
    connect(FFireSave, &QPushButton::clicked, this, guarded("PanelName_saveBtnClick", [this] { PanelName_saveBtnClick(); }));
    connect(fireCancel, &QPushButton::clicked, this, guarded("panelNameCancel_btnClick", [this] { panelNameCancel_btnClick(); }));
    for (QLineEdit* field : { FFireIP, FFirePort })
        connect(field, &QLineEdit::returnPressed, FFireSave, &QPushButton::click);
    connect(FFireName, &QLineEdit::returnPressed, this, [this] {
        if (!FFireName->text().isEmpty())
            FFireSave->click();
    });

    FVostrelItemPanel = new TItemDisplayPanel(TItemDisplayPanel::TFamily::Vostrel, &FHolder);
    add(FVostrelItemPanel);

    // Vostrel area.
    FVostrelAreaPanel = settingsPanel(&FHolder, "VostrelZoneSettings_panel");
    auto* vArea = new QHBoxLayout(FVostrelAreaPanel);
    vArea->setAlignment(Qt::AlignTop);
    vArea->addWidget(caption(FVostrelAreaPanel, "Visible name:"));
    FVostrelAreaName = edit(FVostrelAreaPanel, "VostrelZoneName");
    FVostrelAreaName->setMaxLength(20);
    vArea->addWidget(FVostrelAreaName, 1);
    auto* vAreaSave = button(FVostrelAreaPanel, "VostrelZoneSave", "Save changes");
    vArea->addWidget(vAreaSave);
    add(FVostrelAreaPanel);
    connect(vAreaSave, &QPushButton::clicked, this, guarded("VostrelZoneSaveClick", [this] { VostrelZoneSaveClick(); }));
    connect(FVostrelAreaName, &QLineEdit::returnPressed, vAreaSave, &QPushButton::click);

    // Intruder panel settings: the same fields for both families.
    auto intruderPanel = [&](const char* panelName, const char* ipName, const char* portName,
                             const char* nameName, const char* pcidName, const char* pcidLabel,
                             const char* saveName, const char* cancelName, QLineEdit*& ip, QLineEdit*& port,
                             QLineEdit*& name, QLineEdit*& pcid, const std::function<void()>& save) {
        QFrame* panel = settingsPanel(&FHolder, panelName);
        auto* grid = new QGridLayout(panel);
        grid->addWidget(caption(panel, "panel_settings_ip"), 0, 0);
        ip = edit(panel, ipName);
        keepOnly(ip, "[0-9.]*");
        grid->addWidget(ip, 1, 0);
        grid->addWidget(caption(panel, "panel_settings_port"), 0, 1);
        port = edit(panel, portName);
        keepOnly(port, "[0-9]*");
        grid->addWidget(port, 1, 1);
        grid->addWidget(caption(panel, "panel_settings_name"), 2, 0);
        name = edit(panel, nameName);
        grid->addWidget(name, 3, 0);
        grid->addWidget(caption(panel, "panel_settings_pcid", pcidLabel), 2, 1);
        pcid = edit(panel, pcidName);
        // The PC ID is a panel secret: typed blind, never read back into the field; empty keeps it.
        keepOnly(pcid, "[0-9]{0,4}");
        pcid->setMaxLength(4);
        pcid->setEchoMode(QLineEdit::Password);
        TCaptionTranslator::SetKey(pcid, QStringLiteral("pcid_unchanged"));
        grid->addWidget(pcid, 3, 1);
        auto* saveButton = button(panel, saveName, "Save");
        auto* cancel = button(panel, cancelName, "Cancel");
        grid->addWidget(saveButton, 4, 0);
        grid->addWidget(cancel, 4, 1);
        grid->setRowStretch(5, 1);
        add(panel);
        connect(saveButton, &QPushButton::clicked, this, guarded("panel settings save", save));
        connect(cancel, &QPushButton::clicked, this, guarded("panelNameCancel_btnClick", [this] { panelNameCancel_btnClick(); }));
        for (QLineEdit* field : { ip, port, pcid })
            connect(field, &QLineEdit::returnPressed, saveButton, &QPushButton::click);
        QLineEdit* nameField = name;
        connect(nameField, &QLineEdit::returnPressed, this, [nameField, saveButton] {
            if (!nameField->text().isEmpty())
                saveButton->click();
        });
        return panel;
    };
    FVostrelPanelPanel = intruderPanel("VostrelPanelSettings_panel", "VostrelPanelIP_EDIT", "VostrelPort_EDIT",
        "VostrelPanelName_Edit", "PCIDEdit", "PCIDCodeLabel", "VostrelPanelSave_btn", "VostrelPanel_cancel",
        FVostrelIP, FVostrelPort, FVostrelName, FVostrelPCID, [this] { VostrelPanelSave_btnClick(); });

    FKeltoItemPanel = new TItemDisplayPanel(TItemDisplayPanel::TFamily::Kelto, &FHolder);
    add(FKeltoItemPanel);

    FKeltoAreaPanel = settingsPanel(&FHolder, "KeltoAreaSettingsPanel");
    auto* kArea = new QHBoxLayout(FKeltoAreaPanel);
    kArea->setAlignment(Qt::AlignTop);
    kArea->addWidget(caption(FKeltoAreaPanel, "Visible name:"));
    FKeltoAreaName = edit(FKeltoAreaPanel, "KeltoAreaNameEdit");
    kArea->addWidget(FKeltoAreaName, 1);
    auto* kAreaSave = button(FKeltoAreaPanel, "KeltoAreaSaveButton", "Save changes");
    kArea->addWidget(kAreaSave);
    add(FKeltoAreaPanel);
    connect(kAreaSave, &QPushButton::clicked, this, guarded("KeltoAreaSaveButtonClick", [this] { KeltoAreaSaveButtonClick(); }));
    connect(FKeltoAreaName, &QLineEdit::returnPressed, kAreaSave, &QPushButton::click);

    FKeltoPanelPanel = intruderPanel("KeltoPanelSettingsPanel", "KeltoPanelIPEdit", "KeltoPanelPortEdit",
        "KeltoPanelNameEdit", "KeltoPanelPCIDCodeEdit", "KeltoPanelPCIDCodeLabel", "KeltoPanelSaveButton",
        "KeltoPanelCancelButton", FKeltoIP, FKeltoPort, FKeltoName, FKeltoPCID,
        [this] { KeltoPanelSaveButtonClick(); });
}

void TPropertyEditor::WireSensorPanel()
{
    TItemDisplayPanel* p = FSensorPanel;
    connect(p->SizeBar, &QSlider::valueChanged, this, [this, p](int value) {
        showPercent(*p, value);
        if (FSensor && !FFilling) {
            FSensor->SetImageSize(value);
            RefreshSensor(*FSensor);
        }
    });
    connect(p->Bold, &QCheckBox::toggled, this, [this](bool on) {
        if (FSensor && !FFilling) {
            FSensor->SettextBold(on);
            RefreshSensor(*FSensor);
        }
    });
    connect(p->Visible, &QCheckBox::toggled, this, [this, p](bool on) {
        TvirtualZoneObject* plan = ShownPlan();
        if (FFilling || !FSensor || !plan || FSensor->VzoneID() != plan->ID())
            return;
        FSensor->SettextVisible(on);
        if (!on)
            p->TextBackground->setChecked(false);
        RefreshSensor(*FSensor);
    });
    connect(p->TextBackground, &QCheckBox::toggled, this, [this](bool on) {
        TvirtualZoneObject* plan = ShownPlan();
        if (FFilling || !FSensor || !plan || FSensor->VzoneID() != plan->ID() || !FSensor->added())
            return;
        FSensor->setHasBackground(on);
        RefreshSensor(*FSensor);
    });
    connect(p->FontSize, &QComboBox::currentIndexChanged, this, [this, p](int) {
        if (FFilling || !FSensor)
            return;
        FSensor->SetFontSize(static_cast<float>(p->ChosenFontSize()));
        FSensor->SettextVisible(p->Visible->isChecked());
        RefreshSensor(*FSensor);
    });
    connect(p, &TItemDisplayPanel::PickerColorChanged, this, [this, p](QPushButton* rect, std::uint32_t argb) {
        if (!FSensor)
            return;
        if (rect == p->ForeColor)
            FSensor->SettextColor(argb);
        else
            FSensor->setBackGround(argb);
        RefreshSensor(*FSensor);
    });
    connect(p, &TItemDisplayPanel::BackgroundClicked, p, &TItemDisplayPanel::ClosePicker);
    connect(p->Apply, &QPushButton::clicked, this, guarded("Apply_buttonClick", [this] { Apply_buttonClick(); }));
    connect(p->ApplyToAll, &QPushButton::clicked, this, guarded("apply_to_allClick", [this] { apply_to_allClick(); }));
    connect(p->Reset, &QPushButton::clicked, this, guarded("resetBtnClick", [this] { resetBtnClick(); }));
    connect(p->LoadImage, &QPushButton::clicked, this, guarded("Button5Click", [this] { Button5Click(); }));
    connect(p->Close, &QPushButton::clicked, p, &QWidget::hide);
    // Enter in the name field applies this panel to its own device.
    connect(p->CustomName, &QLineEdit::returnPressed, p->Apply, &QPushButton::click);
}

void TPropertyEditor::WireIntruderItemPanel(TItemDisplayPanel* p,
    std::function<TPlanItemPresentation*()> held, const char* apply, std::function<void()> applyStep,
    const char* applyToAll, std::function<void()> applyToAllStep, const char* loadImage,
    std::function<void()> loadImageStep)
{
    connect(p->FontSize, &QComboBox::currentIndexChanged, this, [this, p, held](int) {
        if (TPlanItemPresentation* item = held(); item && !FFilling)
            item->setFontSize(static_cast<float>(p->ChosenFontSize()));
    });
    connect(p->Bold, &QCheckBox::toggled, this, [this, held](bool on) {
        if (TPlanItemPresentation* item = held(); item && !FFilling)
            item->SetTextBold(on);
    });
    connect(p->Visible, &QCheckBox::toggled, this, [this, p, held](bool on) {
        TPlanItemPresentation* item = held();
        if (FFilling || !item || !OnShownPlan(*item))
            return;
        item->SetTextLabelVis(on);
        if (!on)
            p->TextBackground->setChecked(false);
    });
    connect(p->TextBackground, &QCheckBox::toggled, this, [this, held](bool on) {
        TPlanItemPresentation* item = held();
        if (!FFilling && item && OnShownPlan(*item))
            item->setHasBackground(on);
    });
    connect(
        p, &TItemDisplayPanel::PickerColorChanged, this, [p, held](QPushButton* rect, std::uint32_t argb) {
            TPlanItemPresentation* item = held();
            if (!item)
                return;
            if (rect == p->ForeColor)
                item->setTextColor(argb);
            else
                item->setBackGround(argb);
        });
    connect(p, &TItemDisplayPanel::BackgroundClicked, p, &TItemDisplayPanel::ClosePicker);
    connect(p->Apply, &QPushButton::clicked, this, guarded(apply, std::move(applyStep)));
    connect(p->ApplyToAll, &QPushButton::clicked, this, guarded(applyToAll, std::move(applyToAllStep)));
    connect(p->LoadImage, &QPushButton::clicked, this, guarded(loadImage, std::move(loadImageStep)));
    connect(p->Close, &QPushButton::clicked, p, &QWidget::hide);
    connect(p->CustomName, &QLineEdit::returnPressed, p->Apply, &QPushButton::click);
}

void TPropertyEditor::WireVostrelPanel()
{
    TItemDisplayPanel* p = FVostrelItemPanel;
    connect(p->SizeBar, &QSlider::valueChanged, this, [this, p](int value) {
        TPlanItemPresentation* item = HeldVostrelItem();
        if (!item)
            return;
        showPercent(*p, value);
        if (FFilling)
            return;
        item->ImageSize = value;
        RefreshItem(*item);
    });
    WireIntruderItemPanel(
        p, [this] { return HeldVostrelItem(); }, "Vostrel_ApplyBtnClick", [this] { Vostrel_ApplyBtnClick(); },
        "Vostrel_ApplyToAllBtnClick", [this] { Vostrel_ApplyToAllBtnClick(); }, "Vostrel_LoadImageBtnClick",
        [this] { Vostrel_LoadImageBtnClick(); });
}

void TPropertyEditor::WireKeltoPanel()
{
    TItemDisplayPanel* p = FKeltoItemPanel;
    // The size bar has no immediate effect: the size is taken at Apply.
    connect(p->TypeCombo, &QComboBox::currentIndexChanged, this, [this](int) { KeltoZoneTypeComboBoxChange(); });
    WireIntruderItemPanel(
        p, [this]() -> TPlanItemPresentation* { return HeldKeltoItem(); }, "KeltoZoneApplyButtonClick",
        [this] { KeltoZoneApplyButtonClick(); }, "KeltoZoneApplyToAllButtonClick",
        [this] { KeltoZoneApplyToAllButtonClick(); }, "LoadImageButtonClick",
        [this] { LoadImageButtonClick(); });
}

// ---------------------------------------------------------------------------------------------------
// Shared helpers

TvirtualZoneObject* TPropertyEditor::ShownPlan() const
{
    return FHooks.ShownPlan ? FHooks.ShownPlan() : nullptr;
}

bool TPropertyEditor::OnShownPlan(const TPlanItemPresentation& item) const
{
    const TvirtualZoneObject* plan = ShownPlan();
    return plan && item.Added && item.VZoneID == plan->ID();
}

void TPropertyEditor::ShowError(const QString& key, QLineEdit* focus)
{
    if (FHooks.ShowError)
        FHooks.ShowError(key);
    if (focus)
        focus->setFocus();
}

void TPropertyEditor::ClearErrorLabel()
{
    if (FHooks.ErrorLabel)
        FHooks.ErrorLabel->clear();
}

void TPropertyEditor::RefreshSensor(TsensorObject& sensor)
{
    if (FHooks.RedrawSensor)
        FHooks.RedrawSensor(sensor);
    else if (TPlanItemGraphic* graphic = FTree.GraphicOf(&sensor))
        graphic->SetLook(LookOf(sensor));
}

void TPropertyEditor::RefreshItem(TPlanItemPresentation& item)
{
    if (FHooks.RedrawItem)
        FHooks.RedrawItem(item);
    else if (TPlanItemGraphic* graphic = FTree.GraphicOf(&item)) {
        const QSizeF holder = FTree.Layout().HolderSize();
        if (holder.width() > 0 && holder.height() > 0)
            graphic->Realign(holder);
    }
}

void TPropertyEditor::StoreCurrentSettings(const TItemDisplayPanel::TValues& v, int fontSize)
{
    TvirtualZoneObject* plan = ShownPlan();
    TSensorObjectSettings* settings = plan ? plan->CurrentSettings() : nullptr;
    if (!settings)
        return;
    settings->SetTextColor(v.TextColor);
    settings->SetFontSize(static_cast<float>(fontSize));
    settings->SetImageSizePercent(v.ImageSize);
    settings->SetHasBackground(v.HasBackground);
    settings->SetBackgroundColor(v.Background);
    settings->SetIsBold(v.Bold);
    settings->SetIsTextVisible(v.Visible);
}

void TPropertyEditor::SetRowText(const void* object, const QString& text)
{
    if (QTreeWidgetItem* row = FTree.ItemOf(object))
        row->setText(0, text);
}

template <class TRefs> void TPropertyEditor::RenameCopies(const TRefs& copies, const QString& name)
{
    for (const auto& ref : copies) {
        // Only items have captions; an area in the match list is passed over.
        TPlanItemPresentation* copy = std::visit(
            [](auto* found) -> TPlanItemPresentation* {
                if constexpr (std::is_convertible_v<decltype(found), TPlanItemPresentation*>)
                    return found;
                else
                    return nullptr;
            },
            ref);
        if (copy) {
            copy->setLabelText(name);
            SetRowText(copy, ItemIndent + name);
        }
    }
}

template <typename F> void TPropertyEditor::WithTreeUpdatesSuspended(F&& step)
{
    // One repaint at the end, however many rows an apply changes.
    QTreeWidget& tree = FTree.Tree();
    const bool was = tree.updatesEnabled();
    tree.setUpdatesEnabled(false);
    try {
        step();
    } catch (...) {
        tree.setUpdatesEnabled(was);
        throw;
    }
    tree.setUpdatesEnabled(was);
    tree.viewport()->update();
}

bool TPropertyEditor::PickPicture(QString& path, QImage& picture)
{
    path = FHooks.PickPicture ? FHooks.PickPicture() : QString();
    if (path.isEmpty())
        return false;
    if (!TPropertyValidation::PictureSizeAllowed(TPropertyValidation::FileSizeOf(path))) {
        ShowError(QStringLiteral("fsize_error"));
        return false;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    picture = reader.read();
    if (picture.isNull()) {
        // Nothing changes: the item keeps its picture and its file name.
        ShowError(QStringLiteral("image_load_error"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Switching

void TPropertyEditor::ShowHideSettingsPanels(const QString& name)
{
    for (QFrame* panel : FHolder.findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
        panel->setVisible(!name.isEmpty() && panel->objectName() == name);
}

void TPropertyEditor::ShowSettingsPanel(QWidget* panel)
{
    for (QWidget* child : FHolder.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setVisible(child == panel);
    if (panel)
        panel->raise();
    if (FHooks.SensorButtonRole && panel != FSensorPanel && panel != FZonePanel)
        FHooks.SensorButtonRole(0);
    // A plan's sub-zones belong to one fire zone: new ones only for that zone, or on a plan without one.
    const TvirtualZoneObject* plan = ShownPlan();
    if (FHooks.SubzoneButtonVisible)
        FHooks.SubzoneButtonVisible(panel && panel == FZonePanel && plan
            && (plan->ZoneID.isNull() || (FZone && plan->ZoneID == FZone->ID())));
}

QWidget* TPropertyEditor::ShownPanel() const
{
    for (QWidget* child : FHolder.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(&FHolder))
            return child;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Fire devices

void TPropertyEditor::sensClicked(TsensorObject& sensor)
{
    FSensor = &sensor;
    FCamera = isCamera(sensor) ? &sensor : nullptr;
    FSensorPanel->ClosePicker();
    TvirtualZoneObject* plan = ShownPlan();
    if (!(plan && sensor.VzoneID() == plan->ID()) && sensor.added()) {
        if (TvirtualZoneObject* its = FMaster.FindVirtZoneByID(sensor.VzoneID()); its && FHooks.ShowPlan)
            FHooks.ShowPlan(its);
    }
    ShowSettingsPanel(FSensorPanel);
    if (FHooks.SensorButtonRole)
        FHooks.SensorButtonRole(FCamera ? 0 : 2);
    FillSensorPanel(sensor);
}

void TPropertyEditor::FillSensorPanel(TsensorObject& sensor)
{
    TItemDisplayPanel* p = FSensorPanel;
    FFilling = true;
    try {
        if (sensor.Model().isEmpty())
            sensor.SetModel(sensor.Name());
        ClearErrorLabel();
        p->NameLabel->setText(sensor.Model());
        p->CustomName->setText(sensor.CustomName());
        p->SetRectColor(p->ForeColor, sensor.textColor());
        p->SetRectColor(p->BackColor, sensor.textBackground());
        p->SizeBar->setValue(sensor.ImageSize());
        p->Percent->setText(QString::number(p->SizeBar->value()) + QLatin1Char('%'));
        p->Visible->setChecked(sensor.textVisible());
        p->Bold->setChecked(sensor.textBold());
        p->TextBackground->setChecked(sensor.hasBackground());
        showPicture(p->Preview, sensor.Icon());
        p->SelectFontSize(sensor.FontSize());
    } catch (...) {
        TVantorLog::Caught("FillSensorPanel");
    }
    FFilling = false;
}

void TPropertyEditor::ApplySensorSettings(TsensorObject* sensor, bool applyToAll)
{
    if (!sensor)
        return;
    TItemDisplayPanel* p = FSensorPanel;
    const TItemDisplayPanel::TValues v = p->Values();
    const int fontSize = p->ChosenFontSize();
    WithTreeUpdatesSuspended([&] {
        const QString name = p->CustomName->text();
        if (!applyToAll && !name.isEmpty()) {
            sensor->SetCustomName(name);
            if (isCamera(*sensor))
                sensor->SetName(name);
            try {
                SetRowText(sensor, TFireTreeBuilder::SensorText(*sensor));
            } catch (...) {
                // A device whose address is no number keeps its row text; the name is applied all the same.
                TVantorLog::Caught("ApplySensorSettings row text");
            }
        }
        p->ClosePicker();
        sensor->SetImageSize(v.ImageSize);
        sensor->SettextColor(v.TextColor);
        sensor->setHasBackground(v.HasBackground);
        sensor->setBackGround(v.Background);
        sensor->SettextBold(v.Bold);
        sensor->SetFontSize(static_cast<float>(fontSize));
        sensor->SettextVisible(v.Visible);
        ClearErrorLabel();
    });
    RefreshSensor(*sensor);
    StoreCurrentSettings(v, fontSize);
}

void TPropertyEditor::Apply_buttonClick()
{
    ApplySensorSettings(FSensor, false);
}

void TPropertyEditor::apply_to_allClick()
{
    ApplyToAllOnShownPlan(0, TItemDisplayPanel::TFamily::Vostrel);
}

void TPropertyEditor::resetBtnClick()
{
    const TItemDisplayPanel::TValues defaults;
    FSensorPanel->SetValues(defaults);
    StoreCurrentSettings(defaults, 12);
    apply_to_allClick();
    TvirtualZoneObject* plan = ShownPlan();
    if (!plan)
        return;
    for (TsensorObject* sensor : std::as_const(plan->sensors)) {
        // Back to the picture of the device's type, or the unknown-type picture.
        QImage typePicture;
        try {
            typePicture = TJorvImageHelpers::loadImageFromFile(
                QStringLiteral("images"), sensor->sensType(), QStringLiteral("png"));
        } catch (...) {
            TVantorLog::Caught("resetBtnClick type picture");
            typePicture = TJorvImageHelpers::loadImageFromResource(QStringLiteral("unknown_img"));
        }
        sensor->SetIcon(typePicture);
        sensor->SetFilename(QString());
        RefreshSensor(*sensor);
    }
    if (FSensor)
        showPicture(FSensorPanel->Preview, FSensor->Icon());
}

void TPropertyEditor::Button5Click()
{
    if (!FSensor)
        return;
    QString path;
    QImage picture;
    if (!PickPicture(path, picture))
        return;
    FSensor->SetIcon(picture);
    FSensor->SetFilename(TPropertyValidation::PictureFilename(FSensor->ID(), path));
    showPicture(FSensorPanel->Preview, picture);
    RefreshSensor(*FSensor);
}

// ---------------------------------------------------------------------------------------------------
// Fire zones and panels

void TPropertyEditor::ZoneClick(TzoneObject& zone)
{
    FZone = &zone;
    FZoneNameEdit->setText(zone.CustomName());
    ShowSettingsPanel(FZonePanel);
    if (FHooks.SensorButtonRole)
        FHooks.SensorButtonRole(1);
}

void TPropertyEditor::zone_button_saveClick()
{
    if (FHooks.FitPlanImage)
        FHooks.FitPlanImage();
    const QString name = FZoneNameEdit->text();
    if (FZone && !name.isEmpty()) {
        FZone->SetCustomName(name);
        SetRowText(FZone, TFireTreeBuilder::ZoneText(*FZone));
    }
    FZonePanel->hide();
}

void TPropertyEditor::panelTview_clicked(TPanelObject& panel)
{
    ShowSettingsPanel(FFirePanelPanel);
    FPanel = &panel;
    FFireName->setText(panel.Name());
    FFireIP->setText(panel.IP());
    FFirePort->setText(panel.port());
}

void TPropertyEditor::PanelName_saveBtnClick()
{
    if (!FPanel)
        return;
    // Everything is checked before anything is stored: a refused field leaves the panel as it was.
    const QString ip = FFireIP->text();
    if (!ip.isEmpty() && TPropertyValidation::IPAddressInvalid(ip))
        return ShowError(QStringLiteral("text_wrong_ip"), FFireIP);
    const auto port = TPropertyValidation::ParsePort(FFirePort->text());
    if (!port)
        return ShowError(QStringLiteral("text_wrong_port"), FFirePort);
    if (!FFireName->text().isEmpty())
        FPanel->SetName(FFireName->text());
    FPanel->Setport(QString::number(*port));
    FPanel->SetIP(ip);
    SetRowText(FPanel, TFireTreeBuilder::PanelText(*FPanel));
    ShowSettingsPanel(nullptr);
}

void TPropertyEditor::panelNameCancel_btnClick()
{
    ShowHideSettingsPanels(QString());
}

// ---------------------------------------------------------------------------------------------------
// Vostrel

TPlanItemPresentation* TPropertyEditor::HeldVostrelItem() const
{
    if (FVostrelItem.PGM())
        return FVostrelItem.PGM();
    if (FVostrelItem.Zone())
        return FVostrelItem.Zone();
    return FVostrelItem.Device();
}

void TPropertyEditor::VostrelClicked(TPlanItemPresentation& item)
{
    if (auto* pgm = dynamic_cast<TVostrelPGM*>(&item))
        FVostrelItem.SetPGM(pgm);
    else if (auto* zone = dynamic_cast<TVostrelZone*>(&item))
        FVostrelItem.SetZone(zone);
    else if (auto* device = dynamic_cast<TVostrelDevice*>(&item))
        FVostrelItem.SetDevice(device);
    else
        return;
    FillVostrelPanel(item);
    ShowPlanOf(item);
    ShowHideSettingsPanels(FVostrelItemPanel->objectName());
}

void TPropertyEditor::FillVostrelPanel(TPlanItemPresentation& item)
{
    TItemDisplayPanel* p = FVostrelItemPanel;
    FFilling = true;
    showPicture(p->Preview, item.Icon());
    QString name;
    if (auto* pgm = dynamic_cast<TVostrelPGM*>(&item))
        name = pgm->Name;
    else if (auto* zone = dynamic_cast<TVostrelZone*>(&item))
        name = zone->Name;
    else if (auto* device = dynamic_cast<TVostrelDevice*>(&item)) {
        name = device->Name;
        if (item.CustomName().isEmpty())
            item.setLabelText(name);
    }
    p->NameLabel->setText(name);
    fillItemLook(*p, item);
    fillItemChecks(*p, item);
    FFilling = false;
}

void TPropertyEditor::RenameVostrelCopies(TPlanItemPresentation& item, const QString& name)
{
    QUuid panelId;
    TVostrelItemKind kind = TVostrelItemKind::Zone;
    if (auto* pgm = dynamic_cast<TVostrelPGM*>(&item)) {
        panelId = pgm->PanelID;
        kind = TVostrelItemKind::PGM;
    } else if (auto* zone = dynamic_cast<TVostrelZone*>(&item)) {
        panelId = zone->PanelID;
    } else {
        return; // a device has no copies
    }
    TVostrelPanel* panel = FVostrel.FindPanelByID(panelId);
    if (!panel)
        throw std::runtime_error("panel not found");
    RenameCopies(panel->FindItemsByIndex(item.indexPosition, kind), name);
}

void TPropertyEditor::ApplyIntruderItem(TPlanItemPresentation& item, bool applyToAll, TItemDisplayPanel& p,
    const std::function<void(const QString&)>& renameCopies, const std::function<void()>& ownValues)
{
    const TItemDisplayPanel::TValues v = p.Values();
    const int fontSize = p.ChosenFontSize();
    bool ended = false;
    WithTreeUpdatesSuspended([&] {
        const QString name = p.CustomName->text();
        if (!applyToAll && !name.isEmpty()) {
            item.setLabelText(name);
            SetRowText(&item, ItemIndent + name);
            try {
                renameCopies(name);
            } catch (const std::runtime_error&) {
                // An item whose panel is gone keeps its display values.
                ended = true;
                return;
            }
        }
        p.ClosePicker();
        ApplyDisplayValues(item, v, fontSize);
        ownValues();
        ClearErrorLabel();
        RefreshItem(item);
    });
    if (!ended)
        StoreCurrentSettings(v, fontSize);
}

void TPropertyEditor::ApplyToAllOnShownPlan(int copyMode, TItemDisplayPanel::TFamily intruders)
{
    CopySettings(copyMode);
    if (TvirtualZoneObject* plan = ShownPlan()) {
        for (TsensorObject* sensor : std::as_const(plan->sensors))
            ApplySensorSettings(sensor, true);
        if (intruders == TItemDisplayPanel::TFamily::Kelto) {
            for (TKeltoZone* item : std::as_const(plan->KeltoZones))
                ApplyKeltoItem(item, true);
            for (TKeltoSiren* item : std::as_const(plan->KeltoSirens))
                ApplyKeltoItem(item, true);
        } else {
            for (TVostrelDevice* item : std::as_const(plan->VostrelDevices))
                ApplyVostrelItem(item, true);
            for (TVostrelZone* item : std::as_const(plan->VostrelZones))
                ApplyVostrelItem(item, true);
            for (TVostrelPGM* item : std::as_const(plan->VostrelPGMs))
                ApplyVostrelItem(item, true);
        }
    }
    FSensorPanel->ClosePicker();
    (intruders == TItemDisplayPanel::TFamily::Kelto ? FKeltoItemPanel : FVostrelItemPanel)->ClosePicker();
}

QImage TPropertyEditor::LoadItemPicture(TPlanItemPresentation& item, TItemDisplayPanel& p, bool namesFile)
{
    QString path;
    QImage picture;
    if (!PickPicture(path, picture))
        return QImage();
    item.SetImageBitmap(picture);
    if (namesFile)
        item.Filename = TPropertyValidation::PictureFilename(item.ID, path);
    showPicture(p.Preview, picture);
    RefreshItem(item);
    return picture;
}

void TPropertyEditor::ShowPlanOf(const TPlanItemPresentation& item)
{
    if (item.Added && FHooks.ShowPlan)
        if (TvirtualZoneObject* plan = FMaster.FindVirtZoneByID(item.VZoneID); plan && plan != ShownPlan())
            FHooks.ShowPlan(plan);
}

template <class TPanel>
void TPropertyEditor::ShowPanelSettings(
    TPanel& panel, QFrame& settings, QLineEdit& name, QLineEdit& ip, QLineEdit& port, QLineEdit& pcid)
{
    // The PC ID is a secret: never shown again, an empty field keeps it.
    pcid.clear();
    name.setText(panel.PanelName);
    ip.setText(panel.IP);
    port.setText(TPropertyValidation::PortText(panel.Port));
    ShowHideSettingsPanels(settings.objectName());
    ip.setFocus();
}

template <class TPanel>
bool TPropertyEditor::SavePanelSettings(
    TPanel* panel, QLineEdit& name, QLineEdit& ip, QLineEdit& port, QLineEdit& pcid)
{
    if (!panel)
        return false;
    // Every field is checked first: a refused one leaves the panel as it was.
    const QString address = ip.text();
    if (!address.isEmpty() && TPropertyValidation::IPAddressInvalid(address)) {
        ShowError(QStringLiteral("text_wrong_ip"), &ip);
        return false;
    }
    const auto number = TPropertyValidation::ParsePort(port.text());
    if (!number) {
        ShowError(QStringLiteral("text_wrong_port"), &port);
        return false;
    }
    if (!TPropertyValidation::PCIDValid(pcid.text())) {
        ShowError(QStringLiteral("text_wrong_pcid"), &pcid);
        return false;
    }
    if (!name.text().isEmpty())
        panel->PanelName = name.text();
    panel->Port = *number;
    panel->IP = address;
    if (!pcid.text().isEmpty())
        panel->PCID = pcid.text();
    pcid.clear();
    return true;
}

template <class TArea>
void TPropertyEditor::ShowAreaPanel(TArea& area, TArea*& held, QLineEdit& name, QFrame& panel)
{
    held = &area;
    name.setText(area.Name);
    ShowHideSettingsPanels(panel.objectName());
}

template <class TArea> void TPropertyEditor::SaveAreaName(TArea* area, const QLineEdit& name)
{
    const QString text = name.text();
    if (text.isEmpty() || !area)
        return;
    area->Name = text;
    area->Caption = AreaIndent + text;
    SetRowText(area, area->Caption);
}

void TPropertyEditor::ApplyVostrelItem(TPlanItemPresentation* item, bool applyToAll)
{
    if (item)
        ApplyIntruderItem(
            *item, applyToAll, *FVostrelItemPanel,
            [&](const QString& name) { RenameVostrelCopies(*item, name); }, [] {});
}

void TPropertyEditor::Vostrel_ApplyBtnClick()
{
    ApplyVostrelItem(HeldVostrelItem(), false);
}

void TPropertyEditor::Vostrel_ApplyToAllBtnClick()
{
    Vostrel_ApplyBtnClick();
    ApplyToAllOnShownPlan(1, TItemDisplayPanel::TFamily::Vostrel);
}

void TPropertyEditor::Vostrel_LoadImageBtnClick()
{
    // A device keeps its picture inside its own record; PGMs and zones name a picture file.
    if (TPlanItemPresentation* item = HeldVostrelItem())
        LoadItemPicture(*item, *FVostrelItemPanel, !FVostrelItem.Device());
}

void TPropertyEditor::VostrelAreaClick(TVostrelArea& area)
{
    ShowAreaPanel(area, FVostrelArea, *FVostrelAreaName, *FVostrelAreaPanel);
}

void TPropertyEditor::VostrelZoneSaveClick()
{
    SaveAreaName(FVostrelArea, *FVostrelAreaName);
}

void TPropertyEditor::VostrelPanelClick(TVostrelPanel& panel)
{
    FVostrelPanel = &panel;
    ShowPanelSettings(panel, *FVostrelPanelPanel, *FVostrelName, *FVostrelIP, *FVostrelPort, *FVostrelPCID);
}

void TPropertyEditor::VostrelPanelSave_btnClick()
{
    if (SavePanelSettings(FVostrelPanel, *FVostrelName, *FVostrelIP, *FVostrelPort, *FVostrelPCID))
        SetRowText(FVostrelPanel, TIntruderTreeBuilder::VostrelPanelText(*FVostrelPanel));
}

// ---------------------------------------------------------------------------------------------------
// Kelto

TKeltoPlanItem* TPropertyEditor::HeldKeltoItem() const
{
    if (FKeltoItem.Zone())
        return FKeltoItem.Zone();
    return FKeltoItem.Siren();
}

void TPropertyEditor::KeltoClicked(TPlanItemPresentation& item)
{
    if (auto* zone = dynamic_cast<TKeltoZone*>(&item)) {
        FKeltoItem.SetZone(zone);
        FKeltoItem.SetSiren(nullptr);
    } else if (auto* siren = dynamic_cast<TKeltoSiren*>(&item)) {
        FKeltoItem.SetZone(nullptr);
        FKeltoItem.SetSiren(siren);
    } else {
        return;
    }
    FillKeltoPanel(*HeldKeltoItem());
    ShowPlanOf(item);
    ShowHideSettingsPanels(FKeltoItemPanel->objectName());
}

void TPropertyEditor::FillKeltoPanel(TKeltoPlanItem& item)
{
    TItemDisplayPanel* p = FKeltoItemPanel;
    FFilling = true;
    FKeltoPreview = item.Icon();
    showPicture(p->Preview, FKeltoPreview);
    fillItemLook(*p, item);
    FFilling = false;
    // A type entry that changes shows that type's picture in the preview.
    const int type = p->TypeCombo->findText(TKeltoZoneType::ZoneTypeCodeToTypeName(item.ZoneType));
    if (type >= 0)
        p->TypeCombo->setCurrentIndex(type);
    FFilling = true;
    fillItemChecks(*p, item);
    FFilling = false;
}

void TPropertyEditor::KeltoZoneTypeComboBoxChange()
{
    const QString name = FKeltoItemPanel->TypeCombo->currentText();
    if (name.isEmpty())
        return;
    const QString code = TKeltoZoneType::ZoneTypeNameToTypeCode(name);
    try {
        FKeltoPreview = TJorvImageHelpers::loadImageFromFile(
            QStringLiteral("JORV/images"), QStringLiteral("z") + code, QStringLiteral("png"));
    } catch (...) {
        TVantorLog::Caught("KeltoZoneTypeComboBoxChange");
        FKeltoPreview = TJorvImageHelpers::loadImageFromResource(QStringLiteral("unknown_img"));
    }
    showPicture(FKeltoItemPanel->Preview, FKeltoPreview);
}

void TPropertyEditor::RenameKeltoCopies(TKeltoPlanItem& item, const QString& name)
{
    TKeltoPanel* panel = FKelto.FindPanelByID(item.PanelID);
    if (!panel)
        throw std::runtime_error("panel not found");
    const int kind = dynamic_cast<TKeltoSiren*>(&item) ? TKeltoPanel::SirenItems : TKeltoPanel::ZoneItems;
    const std::vector<TKeltoItemRef> copies = panel->findItemsByIndex(item.indexPosition, kind);
    RenameCopies(copies, name);
}

void TPropertyEditor::ApplyKeltoItem(TKeltoPlanItem* item, bool applyToAll)
{
    if (!item)
        return;
    TItemDisplayPanel* p = FKeltoItemPanel;
    ApplyIntruderItem(
        *item, applyToAll, *p, [&](const QString& name) { RenameKeltoCopies(*item, name); },
        [&] {
            if (!p->TypeCombo->currentText().isEmpty())
                item->ZoneType = TKeltoZoneType::ZoneTypeNameToTypeCode(p->TypeCombo->currentText());
            if (!FKeltoPreview.isNull())
                item->SetImageBitmap(FKeltoPreview);
            if (const TKeltoPlanItem* held = HeldKeltoItem())
                item->Filename = held->Filename;
        });
}

void TPropertyEditor::KeltoZoneApplyButtonClick()
{
    ApplyKeltoItem(HeldKeltoItem(), false);
}

void TPropertyEditor::KeltoZoneApplyToAllButtonClick()
{
    KeltoZoneApplyButtonClick();
    ApplyToAllOnShownPlan(2, TItemDisplayPanel::TFamily::Kelto);
}

void TPropertyEditor::LoadImageButtonClick()
{
    if (TKeltoPlanItem* item = HeldKeltoItem())
        if (const QImage picture = LoadItemPicture(*item, *FKeltoItemPanel, true); !picture.isNull())
            FKeltoPreview = picture;
}

void TPropertyEditor::KeltoAreaClick(TKeltoArea& area)
{
    ShowAreaPanel(area, FKeltoArea, *FKeltoAreaName, *FKeltoAreaPanel);
}

void TPropertyEditor::KeltoAreaSaveButtonClick()
{
    SaveAreaName(FKeltoArea, *FKeltoAreaName);
}

void TPropertyEditor::KeltoPanelClick(TKeltoPanel& panel)
{
    FKeltoPanel = &panel;
    ShowPanelSettings(panel, *FKeltoPanelPanel, *FKeltoName, *FKeltoIP, *FKeltoPort, *FKeltoPCID);
}

void TPropertyEditor::KeltoPanelSaveButtonClick()
{
    if (SavePanelSettings(FKeltoPanel, *FKeltoName, *FKeltoIP, *FKeltoPort, *FKeltoPCID))
        SetRowText(FKeltoPanel, TIntruderTreeBuilder::KeltoPanelText(*FKeltoPanel));
}

// ---------------------------------------------------------------------------------------------------
// Copying display values and ending selections

void TPropertyEditor::CopySettings(int mode)
{
    switch (mode) {
    case 0:
        FVostrelItemPanel->SetValues(FSensorPanel->Values());
        FKeltoItemPanel->SetValues(FSensorPanel->Values());
        break;
    case 1:
        FSensorPanel->SetValues(FVostrelItemPanel->Values());
        FKeltoItemPanel->SetValues(FSensorPanel->Values());
        break;
    case 2:
        FSensorPanel->SetValues(FKeltoItemPanel->Values());
        FVostrelItemPanel->SetValues(FSensorPanel->Values());
        break;
    default:
        break;
    }
}

void TPropertyEditor::ForgetSelections()
{
    FSensor = nullptr;
    FCamera = nullptr;
    FZone = nullptr;
    FPanel = nullptr;
    FVostrelItem.Clear();
    FVostrelArea = nullptr;
    FVostrelPanel = nullptr;
    FKeltoItem.Clear();
    FKeltoArea = nullptr;
    FKeltoPanel = nullptr;
    FKeltoPreview = QImage();
    ShowSettingsPanel(nullptr);
}

void TPropertyEditor::ForgetSelectionsOf(const TPanelObject& panel)
{
    bool shown = false;
    if (FPanel == &panel) {
        FPanel = nullptr;
        shown = shown || FFirePanelPanel->isVisibleTo(&FHolder);
    }
    if (FZone && FZone->PanelID() == panel.ID()) {
        FZone = nullptr;
        shown = shown || FZonePanel->isVisibleTo(&FHolder);
    }
    if (FSensor && FSensor->PanelID() == panel.ID()) {
        FSensor = nullptr;
        FCamera = nullptr;
        shown = shown || FSensorPanel->isVisibleTo(&FHolder);
    }
    if (shown)
        ShowSettingsPanel(nullptr);
}

void TPropertyEditor::ForgetSelectionsOf(const TVostrelPanel& panel)
{
    bool shown = false;
    if (FVostrelPanel == &panel) {
        FVostrelPanel = nullptr;
        shown = shown || FVostrelPanelPanel->isVisibleTo(&FHolder);
    }
    for (const auto& area : panel.VostrelAreas()) {
        if (FVostrelArea == area.get()) {
            FVostrelArea = nullptr;
            shown = shown || FVostrelAreaPanel->isVisibleTo(&FHolder);
        }
        const QList<TPlanItemPresentation*> held { FVostrelItem.PGM(), FVostrelItem.Zone(), FVostrelItem.Device() };
        for (TVostrelZone* item : area->VostrelZones())
            if (held.contains(item))
                FVostrelItem.Clear();
        for (TVostrelPGM* item : area->VostrelPGMs())
            if (held.contains(item))
                FVostrelItem.Clear();
        for (TVostrelDevice* item : area->VostrelDevices())
            if (held.contains(item))
                FVostrelItem.Clear();
    }
    if (!HeldVostrelItem() && FVostrelItemPanel->isVisibleTo(&FHolder))
        shown = true;
    if (shown)
        ShowSettingsPanel(nullptr);
}

void TPropertyEditor::ForgetSelectionsOf(const TKeltoPanel& panel)
{
    bool shown = false;
    if (FKeltoPanel == &panel) {
        FKeltoPanel = nullptr;
        shown = shown || FKeltoPanelPanel->isVisibleTo(&FHolder);
    }
    for (const auto& area : panel.KeltoAreas())
        if (FKeltoArea == area.get()) {
            FKeltoArea = nullptr;
            shown = shown || FKeltoAreaPanel->isVisibleTo(&FHolder);
        }
    if (TKeltoPlanItem* item = HeldKeltoItem(); item && item->PanelID == panel.ID) {
        FKeltoItem.Clear();
        FKeltoPreview = QImage();
        shown = shown || FKeltoItemPanel->isVisibleTo(&FHolder);
    }
    if (shown)
        ShowSettingsPanel(nullptr);
}
