/*
 * Builds the settings panels that sit inside a holder widget and shows at most one at a time, for
 * a fire device, fire zone, fire panel, or a Vostrel or Kelto item, area or panel. Tree and plan
 * clicks land in the click methods: each one stores the clicked object in a held pointer, fills
 * that panel's fields and shows the panel. Button handlers, wrapped by guarded, write the fields
 * back to the held object and update its tree row through FContext. Vostrel and Kelto item work is
 * passed on to FItems. The panel shown decides what the tree highlights, and hiding a panel
 * releases its objects from the tree. Removing objects clears any held pointer to them.
 */
#include "designer/property_editor.h"

#include "designer/designer_tree.h"
#include "designer/device_catalogue.h"
#include "designer/fire_tree_builder.h"
#include "designer/intruder_item_panes.h"
#include "designer/intruder_tree_builder.h"
#include "designer/panel_connection_pane.h"
#include "designer/property_validation.h"
#include "designer/settings_pane.h"
#include "designer/site_removal.h"
#include "designer/subzone_panel.h"
#include "import/kelto_zone_type.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/sensor_object_settings.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/vantor_log.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_device.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Put in front of an area's name to make its Caption and row text, so a saved name "Hall" becomes
// the row text "  Hall".
const QString AreaIndent(2, QLatin1Char(' '));

// A button's handler: whatever it raises is logged, never passed on into Qt's event loop.
template <typename F> auto guarded(const char* where, F step)
{
    // The name and the step are captured by value, so the handler still works after the call that
    // wired it returns. Every caller passes a string literal as the name, so the pointer stays
    // valid.
    return [where, step] {
        try {
            step();
        } catch (...) {
            TVantorLog::Caught(where);
        }
    };
}

// Choosing by group decides three things: the toolbar role a clicked device gets, which devices an
// apply-to-all reaches, and which picture a reset gives.
bool isCamera(const TsensorObject& sensor)
{
    return sensor.SensorGroup() == QLatin1String("CAMERA");
}

} // namespace

// The order of steps matters. The panels must exist before any wiring, and FItems needs both item
// panels when it is built. The event filter is installed only after every panel has been added to
// the holder.
TPropertyEditor::TPropertyEditor(QWidget& holder, TDesignerTree& tree, TMasterObject& master,
    TVostrelMaster& vostrel, TKeltoMaster& kelto, TPropertyEditorHooks hooks, QObject* parent)
    : QObject(parent)
    , FHolder(holder)
    , FMaster(master)
    , FContext(holder, tree, master, std::move(hooks))
{
    // Creates every panel pointer that the wiring steps and FItems use.
    BuildPanels();
    WireSensorPanel();
    // The Vostrel and Kelto item panels are handed over here; the item-pane object fills and
    // applies them from then on.
    FItems = new TIntruderItemPanes(FContext, vostrel, kelto, *FVostrelItemPanel, *FKeltoItemPanel, this);
    WireVostrelPanel();
    WireKeltoPanel();
    // The editor's panels and the sub-zone panel, which the holder had before.
    for (QWidget* panel : FHolder.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        panel->installEventFilter(this);
    // The item in hand is what the panel shown holds.
    tree.SetShownItems(this, [this] { return ShownObjects(ShownPanel()); });
    // A new site's editor shows no panel: the toolbar's buttons that follow the panel shown (a zone's
    // new sub-zone, a device's add or remove) do not stay from the site before (an archive import).
    ShowSettingsPanel(nullptr);
}

// A QPointer turns null once its widget is gone, for example if the holder was destroyed first,
// and deleting a null pointer does nothing.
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
    // If the holder's layout is missing or is not a box layout, the panels are still children of
    // the holder but are placed in no layout.
    auto* layout = qobject_cast<QBoxLayout*>(FHolder.layout());
    // Each panel is recorded for the destructor, added to the layout and hidden, so nothing shows
    // until ShowSettingsPanel picks a panel.
    auto add = [&](QWidget* panel) {
        FPanels.append(panel);
        if (layout)
            layout->addWidget(panel);
        panel->hide();
    };

    FSensorPanel = new TItemDisplayPanel(TItemDisplayPanel::TFamily::Fire, &FHolder);
    add(FSensorPanel);

    // Fire zone: its name row.
    FZonePanel = new TSettingsPane("Zone_clicked_pnl", &FHolder);
    auto* zoneColumn = new QVBoxLayout(FZonePanel);
    FZoneNameRow = new QWidget(FZonePanel);
    FZoneNameRow->setObjectName(QStringLiteral("layZoneProperty"));
    auto* zoneRow = new QHBoxLayout(FZoneNameRow);
    zoneRow->addWidget(TSettingsPane::Caption(FZoneNameRow, "Visible name:"));
    FZoneNameEdit = TSettingsPane::Edit(FZoneNameRow, "ZoneName_edit");
    // The zone's visible name is limited to 20 characters at input, the same limit as a Vostrel
    // area name.
    FZoneNameEdit->setMaxLength(20);
    zoneRow->addWidget(FZoneNameEdit, 1);
    auto* zoneSave = TSettingsPane::Button(FZoneNameRow, "zone_button_save", "Save changes");
    zoneRow->addWidget(zoneSave);
    zoneColumn->addWidget(FZoneNameRow);
    zoneColumn->addStretch(1);
    add(FZonePanel);
    connect(zoneSave, &QPushButton::clicked, this,
        guarded("zone_button_saveClick", [this] { zone_button_saveClick(); }));
    connect(FZoneNameEdit, &QLineEdit::returnPressed, zoneSave, &QPushButton::click);

    // Fire panel settings.
    FFirePanelPanel = new TSettingsPane("PanelName_pnl", &FHolder);
    auto* fire = new QGridLayout(FFirePanelPanel);
    fire->addWidget(TSettingsPane::Caption(FFirePanelPanel, "panel_settings_name"), 0, 0);
    FFireName = TSettingsPane::Edit(FFirePanelPanel, "PanelName_edit");
    fire->addWidget(FFireName, 1, 0);
    fire->addWidget(TSettingsPane::Caption(FFirePanelPanel, "panel_settings_ip"), 0, 1);
    FFireIP = TSettingsPane::Edit(FFirePanelPanel, "PanelIP_edit");
    // Typing is limited to digits and dots only; whether the address is well formed is checked
    // when Save is pressed.
    TSettingsPane::KeepOnly(FFireIP, "[0-9.]*");
    fire->addWidget(FFireIP, 1, 1);
    fire->addWidget(
        TSettingsPane::Caption(FFirePanelPanel, "panel_settings_port", "FELKPanelPortLabel"), 0, 2);
    FFirePort = TSettingsPane::Edit(FFirePanelPanel, "FelkPanelPortEdit");
    TSettingsPane::KeepOnly(FFirePort, "[0-9]*");
    fire->addWidget(FFirePort, 1, 2);
    FFireSave = TSettingsPane::Button(FFirePanelPanel, "PanelName_saveBtn", "Save");
    auto* fireCancel = TSettingsPane::Button(FFirePanelPanel, "panelNameCancel_btn", "Cancel");
    fire->addWidget(FFireSave, 2, 1);
    fire->addWidget(fireCancel, 2, 2);
    // Each caption right above its field, the rows at the top.
    fire->setRowStretch(3, 1);
    add(FFirePanelPanel);
    connect(FFireSave, &QPushButton::clicked, this,
        guarded("PanelName_saveBtnClick", [this] { PanelName_saveBtnClick(); }));
    connect(fireCancel, &QPushButton::clicked, this,
        guarded("panelNameCancel_btnClick", [this] { panelNameCancel_btnClick(); }));
    // Enter in the IP or port field saves at once, even when the field is empty; the save then
    // checks the values.
    for (QLineEdit* field : { FFireIP, FFirePort })
        connect(field, &QLineEdit::returnPressed, FFireSave, &QPushButton::click);
    // Enter in the name field saves only when the name is not empty. The Save button itself
    // accepts an empty name and keeps the old one.
    connect(FFireName, &QLineEdit::returnPressed, this, [this] {
        if (!FFireName->text().isEmpty())
            FFireSave->click();
    });

    FVostrelItemPanel = new TItemDisplayPanel(TItemDisplayPanel::TFamily::Vostrel, &FHolder);
    add(FVostrelItemPanel);

    // Vostrel area.
    FVostrelAreaPanel = new TSettingsPane("VostrelZoneSettings_panel", &FHolder);
    auto* vArea = new QHBoxLayout(FVostrelAreaPanel);
    vArea->setAlignment(Qt::AlignTop);
    vArea->addWidget(TSettingsPane::Caption(FVostrelAreaPanel, "Visible name:"));
    FVostrelAreaName = TSettingsPane::Edit(FVostrelAreaPanel, "VostrelZoneName");
    FVostrelAreaName->setMaxLength(20);
    vArea->addWidget(FVostrelAreaName, 1);
    auto* vAreaSave = TSettingsPane::Button(FVostrelAreaPanel, "VostrelZoneSave", "Save changes");
    vArea->addWidget(vAreaSave);
    add(FVostrelAreaPanel);
    connect(vAreaSave, &QPushButton::clicked, this,
        guarded("VostrelZoneSaveClick", [this] { VostrelZoneSaveClick(); }));
    connect(FVostrelAreaName, &QLineEdit::returnPressed, vAreaSave, &QPushButton::click);

    // Intruder panel settings: the same fields for both families.
    auto connectionPane = [&](const TPanelConnectionPane::TNames& names, const std::function<void()>& save) {
        auto* pane = new TPanelConnectionPane(names, &FHolder);
        add(pane);
        connect(pane->Save, &QPushButton::clicked, this, guarded("panel settings save", save));
        connect(pane->Cancel, &QPushButton::clicked, this,
            guarded("panelNameCancel_btnClick", [this] { panelNameCancel_btnClick(); }));
        return pane;
    };
    FVostrelPanelPanel = connectionPane(
        { "VostrelPanelSettings_panel", "VostrelPanelIP_EDIT", "VostrelPort_EDIT", "VostrelPanelName_Edit",
            "PCIDEdit", "PCIDCodeLabel", "VostrelPanelSave_btn", "VostrelPanel_cancel" },
        [this] { VostrelPanelSave_btnClick(); });

    FKeltoItemPanel = new TItemDisplayPanel(TItemDisplayPanel::TFamily::Kelto, &FHolder);
    add(FKeltoItemPanel);

    FKeltoAreaPanel = new TSettingsPane("KeltoAreaSettingsPanel", &FHolder);
    auto* kArea = new QHBoxLayout(FKeltoAreaPanel);
    kArea->setAlignment(Qt::AlignTop);
    kArea->addWidget(TSettingsPane::Caption(FKeltoAreaPanel, "Visible name:"));
    FKeltoAreaName = TSettingsPane::Edit(FKeltoAreaPanel, "KeltoAreaNameEdit");
    kArea->addWidget(FKeltoAreaName, 1);
    auto* kAreaSave = TSettingsPane::Button(FKeltoAreaPanel, "KeltoAreaSaveButton", "Save changes");
    kArea->addWidget(kAreaSave);
    add(FKeltoAreaPanel);
    connect(kAreaSave, &QPushButton::clicked, this,
        guarded("KeltoAreaSaveButtonClick", [this] { KeltoAreaSaveButtonClick(); }));
    connect(FKeltoAreaName, &QLineEdit::returnPressed, kAreaSave, &QPushButton::click);

    FKeltoPanelPanel
        = connectionPane({ "KeltoPanelSettingsPanel", "KeltoPanelIPEdit", "KeltoPanelPortEdit",
                             "KeltoPanelNameEdit", "KeltoPanelPCIDCodeEdit", "KeltoPanelPCIDCodeLabel",
                             "KeltoPanelSaveButton", "KeltoPanelCancelButton" },
            [this] { KeltoPanelSaveButtonClick(); });
}

void TPropertyEditor::WireSensorPanel()
{
    TItemDisplayPanel* p = FSensorPanel;
    // The percent label follows the slider even while the panel is being filled. The sensor is
    // written only when a user moves the slider, because FFilling is false then.
    connect(p->SizeBar, &QSlider::valueChanged, this, [this, p](int value) {
        TPropertyContext::ShowPercent(*p, value);
        if (FSensor && !FFilling) {
            FSensor->SetImageSize(value);
            FContext.RefreshSensor(*FSensor);
        }
    });
    connect(p->Bold, &QCheckBox::toggled, this, [this](bool on) {
        if (FSensor && !FFilling) {
            FSensor->SettextBold(on);
            FContext.RefreshSensor(*FSensor);
        }
    });
    // Only a device on the plan now shown can have its text shown or hidden. Turning the text off
    // also clears the background box, and that box's own handler then writes
    // setHasBackground(false) if the device is added.
    connect(p->Visible, &QCheckBox::toggled, this, [this, p](bool on) {
        TvirtualZoneObject* plan = FContext.ShownPlan();
        if (FFilling || !FSensor || !plan || FSensor->VzoneID() != plan->ID())
            return;
        FSensor->SettextVisible(on);
        if (!on)
            p->TextBackground->setChecked(false);
        FContext.RefreshSensor(*FSensor);
    });
    connect(p->TextBackground, &QCheckBox::toggled, this, [this](bool on) {
        TvirtualZoneObject* plan = FContext.ShownPlan();
        // The text background is changed only for a device that has been placed on the shown plan.
        if (FFilling || !FSensor || !plan || FSensor->VzoneID() != plan->ID() || !FSensor->added())
            return;
        FSensor->setHasBackground(on);
        FContext.RefreshSensor(*FSensor);
    });
    // A new font size also writes the Visible box again, so the text's shown state is stored
    // alongside the size.
    connect(p->FontSize, &QComboBox::currentIndexChanged, this, [this, p](int) {
        if (FFilling || !FSensor)
            return;
        FSensor->SetFontSize(static_cast<float>(p->ChosenFontSize()));
        FSensor->SettextVisible(p->Visible->isChecked());
        FContext.RefreshSensor(*FSensor);
    });
    // The colour button that sent the signal picks the field: the fore colour button sets the text
    // colour, and any other button sets the background.
    connect(
        p, &TItemDisplayPanel::PickerColorChanged, this, [this, p](QPushButton* rect, std::uint32_t argb) {
            if (!FSensor)
                return;
            if (rect == p->ForeColor)
                FSensor->SettextColor(argb);
            else
                FSensor->setBackGround(argb);
            FContext.RefreshSensor(*FSensor);
        });
    connect(p, &TItemDisplayPanel::BackgroundClicked, p, &TItemDisplayPanel::ClosePicker);
    connect(
        p->Apply, &QPushButton::clicked, this, guarded("Apply_buttonClick", [this] { Apply_buttonClick(); }));
    connect(p->ApplyToAll, &QPushButton::clicked, this,
        guarded("apply_to_allClick", [this] { apply_to_allClick(); }));
    connect(p->Reset, &QPushButton::clicked, this, guarded("resetBtnClick", [this] { resetBtnClick(); }));
    connect(p->LoadImage, &QPushButton::clicked, this, guarded("Button5Click", [this] { Button5Click(); }));
    // Hiding the panel goes through the event filter, so the device's row leaves the highlight.
    connect(p->Close, &QPushButton::clicked, p, &QWidget::hide);
    // Enter in the name field applies this panel to its own device.
    connect(p->CustomName, &QLineEdit::returnPressed, p->Apply, &QPushButton::click);
}

// Connects an item panel's three buttons to guarded steps. Each name is the label that is logged
// when its step throws.
void TPropertyEditor::WireItemButtons(TItemDisplayPanel& p, const char* apply,
    std::function<void()> applyStep, const char* applyToAll, std::function<void()> applyToAllStep,
    const char* loadImage, std::function<void()> loadImageStep)
{
    connect(p.Apply, &QPushButton::clicked, this, guarded(apply, std::move(applyStep)));
    connect(p.ApplyToAll, &QPushButton::clicked, this, guarded(applyToAll, std::move(applyToAllStep)));
    connect(p.LoadImage, &QPushButton::clicked, this, guarded(loadImage, std::move(loadImageStep)));
}

void TPropertyEditor::WireVostrelPanel()
{
    WireItemButtons(
        *FVostrelItemPanel, "Vostrel_ApplyBtnClick", [this] { Vostrel_ApplyBtnClick(); },
        "Vostrel_ApplyToAllBtnClick", [this] { Vostrel_ApplyToAllBtnClick(); }, "Vostrel_LoadImageBtnClick",
        [this] { Vostrel_LoadImageBtnClick(); });
}

void TPropertyEditor::WireKeltoPanel()
{
    WireItemButtons(
        *FKeltoItemPanel, "KeltoZoneApplyButtonClick", [this] { KeltoZoneApplyButtonClick(); },
        "KeltoZoneApplyToAllButtonClick", [this] { KeltoZoneApplyToAllButtonClick(); },
        "LoadImageButtonClick", [this] { LoadImageButtonClick(); });
}

// ---------------------------------------------------------------------------------------------------
// Switching

void TPropertyEditor::ShowHideSettingsPanels(const QString& name)
{
    FContext.ShowHideSettingsPanels(name);
}

// Only the given panel is shown among the holder's direct children, and that includes the sub-zone
// panel. Passing nullptr hides them all, and every panel hidden here releases its rows through the
// event filter.
void TPropertyEditor::ShowSettingsPanel(QWidget* panel)
{
    for (QWidget* child : FHolder.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setVisible(child == panel);
    if (panel)
        panel->raise();
    // Any panel other than the sensor or zone panel, including no panel at all, puts the sensor
    // toolbar button back to role 0.
    if (FContext.Hooks().SensorButtonRole && panel != FSensorPanel && panel != FZonePanel)
        FContext.Hooks().SensorButtonRole(0);
    // A plan's sub-zones belong to one fire zone: new ones only for that zone, or on a plan without one.
    const TvirtualZoneObject* plan = FContext.ShownPlan();
    // For example, on a plan tied to zone Z the new sub-zone button shows only while Z's own zone
    // panel is shown. On a plan with a null ZoneID it shows for any held zone.
    if (FContext.Hooks().SubzoneButtonVisible)
        FContext.Hooks().SubzoneButtonVisible(panel && panel == FZonePanel && plan
            && (plan->ZoneID.isNull() || (FZone && plan->ZoneID == FZone->ID())));
}

// Maps a panel to the objects it holds. The list may contain null entries: an intruder item panel
// lists every kind its tree row could show, and only the held one is non-null. A panel that is not
// known gives an empty list.
QList<const void*> TPropertyEditor::ShownObjects(const QWidget* panel) const
{
    if (panel == FSensorPanel)
        return { FSensor };
    if (panel == FZonePanel)
        return { FZone };
    if (panel == FFirePanelPanel)
        return { FPanel };
    if (panel == FVostrelAreaPanel)
        return { FVostrelArea };
    if (panel == FVostrelPanelPanel)
        return { FVostrelPanel };
    if (panel == FKeltoAreaPanel)
        return { FKeltoArea };
    if (panel == FKeltoPanelPanel)
        return { FKeltoPanel };
    // An item panel's item, by the objects its tree row may show.
    if (panel == FVostrelItemPanel)
        return { GlblVostrelObject().Zone(), GlblVostrelObject().PGM(), GlblVostrelObject().Device() };
    if (panel == FKeltoItemPanel)
        return { GlblKeltoObject().Zone(), GlblKeltoObject().Siren() };
    if (const auto* subZone = qobject_cast<const TSubzonePanel*>(panel))
        return { subZone->Shown() };
    return {};
}

void TPropertyEditor::PanelClosed(const QWidget* panel)
{
    // Only what the panel showed leaves the hand: a row taken in hand that closes this panel on its way
    // to its own panel stays highlighted.
    FContext.Tree().Release(ShownObjects(panel));
}

// isHidden is true only when the widget itself was hidden, so minimising the window leaves the
// highlight in place. Errors are caught here because this runs inside Qt's event dispatch. The
// event is always passed on and never consumed.
bool TPropertyEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Hidden itself, not with its window.
    if (event->type() == QEvent::Hide)
        if (auto* panel = qobject_cast<QWidget*>(watched); panel && panel->isHidden())
            try {
                PanelClosed(panel);
            } catch (...) {
                TVantorLog::Caught("TPropertyEditor: a closed panel's row");
            }
    return QObject::eventFilter(watched, event);
}

// isVisibleTo is used so the answer holds while the holder's window is hidden. ShowSettingsPanel
// keeps at most one child visible, so the first one found is the panel in hand.
QWidget* TPropertyEditor::ShownPanel() const
{
    for (QWidget* child : FHolder.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(&FHolder))
            return child;
    return nullptr;
}

// Null while another panel, or no panel, is shown, even if a sensor is still held.
TsensorObject* TPropertyEditor::ShownSensor() const
{
    return ShownPanel() == FSensorPanel ? FSensor : nullptr;
}

TzoneObject* TPropertyEditor::ShownZone() const
{
    return ShownPanel() == FZonePanel ? FZone : nullptr;
}

// Plans are compared by ID, and showing no plan counts as the null ID. Showing the same plan again
// changes nothing.
void TPropertyEditor::PlanShown(const TvirtualZoneObject* plan)
{
    const QUuid id = plan ? plan->ID() : QUuid();
    if (id == FShownPlan)
        return;
    FShownPlan = id;
    QWidget* shown = ShownPanel();
    // For example, an item held on plan A with plan B now shown gives false, so its panel closes.
    // An item not yet placed on any plan always gives false.
    const auto onPlan = [&id](const TPlanItemPresentation* item) {
        return item && item->Added && !id.isNull() && item->VZoneID == id;
    };
    // Panels that are not tied to a plan, such as panel settings or area panels, stay open.
    bool keep = true;
    if (shown == FSensorPanel)
        keep = FSensor && FSensor->added() && !id.isNull() && FSensor->VzoneID() == id;
    else if (shown == FVostrelItemPanel)
        keep = onPlan(FItems->HeldVostrelItem());
    else if (shown == FKeltoItemPanel)
        keep = onPlan(FItems->HeldKeltoItem());
    // Closed, its row goes out of the highlight with it (PanelClosed).
    if (!keep)
        ShowSettingsPanel(nullptr);
    else if (shown == FZonePanel)
        ShowSettingsPanel(shown); // the new sub-zone button follows the plan now shown
}

// ---------------------------------------------------------------------------------------------------
// Fire devices

void TPropertyEditor::sensClicked(TsensorObject& sensor)
{
    // FCamera is either this same sensor or null, so code that clears one of the two must also
    // clear the other.
    FSensor = &sensor;
    FCamera = isCamera(sensor) ? &sensor : nullptr;
    FSensorPanel->ClosePicker();
    TvirtualZoneObject* plan = FContext.ShownPlan();
    const TVirtualZoneSubObject* subZone = FContext.ShownSubzone();
    // Its plan comes into view when another plan is shown, or a sub-zone of its plan that it is not in.
    const bool drawn
        = plan && sensor.VzoneID() == plan->ID() && (!subZone || sensor.SubZoneId() == subZone->ID);
    // A device not yet placed has no plan to bring into view. If the plan ID is not found, the
    // view stays as it is.
    if (!drawn && sensor.added()) {
        if (TvirtualZoneObject* its = FMaster.FindVirtZoneByID(sensor.VzoneID());
            its && FContext.Hooks().ShowPlan)
            FContext.Hooks().ShowPlan(its);
    }
    // The panel is shown before the role is set, because ShowSettingsPanel resets the role for
    // other panels. Cameras take role 0 and detectors role 2.
    ShowSettingsPanel(FSensorPanel);
    if (FContext.Hooks().SensorButtonRole)
        FContext.Hooks().SensorButtonRole(FCamera ? 0 : 2);
    FillSensorPanel(sensor);
}

void TPropertyEditor::FillSensorPanel(TsensorObject& sensor)
{
    TItemDisplayPanel* p = FSensorPanel;
    // While FFilling is set, the value changes below fire the wired handlers without writing back
    // to the sensor. The catch makes sure the flag is cleared even after an error.
    FFilling = true;
    try {
        // Filling also writes to the model: a device with no model text takes its name as the
        // model.
        if (sensor.Model().isEmpty())
            sensor.SetModel(sensor.Name());
        FContext.ClearErrorLabel();
        p->NameLabel->setText(sensor.Model());
        p->CustomName->setText(sensor.CustomName());
        p->SetRectColor(p->ForeColor, sensor.textColor());
        p->SetRectColor(p->BackColor, sensor.textBackground());
        p->SizeBar->setValue(sensor.ImageSize());
        // The label is read back from the slider, so a stored size outside the slider's range
        // shows the value the slider clamped it to.
        p->Percent->setText(QString::number(p->SizeBar->value()) + QLatin1Char('%'));
        p->Visible->setChecked(sensor.textVisible());
        p->Bold->setChecked(sensor.textBold());
        p->TextBackground->setChecked(sensor.hasBackground());
        TPropertyContext::ShowPicture(p->Preview, sensor.Icon());
        p->SelectFontSize(sensor.FontSize());
    } catch (...) {
        TVantorLog::Caught("FillSensorPanel");
    }
    FFilling = false;
}

// Reads the panel's values once and writes them to the given sensor. The custom name is applied
// only for a single device and only when it is not empty, and a camera's name follows it. Then
// every display value is written. The refresh runs after tree updates resume, and the values
// become the current settings.
void TPropertyEditor::ApplySensorSettings(TsensorObject* sensor, bool applyToAll)
{
    if (!sensor)
        return;
    TItemDisplayPanel* p = FSensorPanel;
    const TItemDisplayPanel::TValues v = p->Values();
    const int fontSize = p->ChosenFontSize();
    FContext.WithTreeUpdatesSuspended([&] {
        const QString name = p->CustomName->text();
        if (!applyToAll && !name.isEmpty()) {
            sensor->SetCustomName(name);
            if (isCamera(*sensor))
                sensor->SetName(name);
            try {
                // A camera of an intruder area keeps the row text of its kind.
                const bool areaCamera
                    = FMaster.VostrelCameras().contains(sensor) || FMaster.KeltoCameras().contains(sensor);
                FContext.SetRowText(sensor,
                    areaCamera ? TFireTreeBuilder::AreaCameraText(*sensor)
                               : TFireTreeBuilder::SensorText(*sensor));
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
        FContext.ClearErrorLabel();
    });
    FContext.RefreshSensor(*sensor);
    FContext.StoreCurrentSettings(v, fontSize);
}

void TPropertyEditor::Apply_buttonClick()
{
    ApplySensorSettings(FSensor, false);
}

void TPropertyEditor::apply_to_allClick()
{
    // Mode 0 copies the fire panel's values into the Vostrel and Kelto item panels first.
    ApplyToAllOnShownPlan(0, TItemDisplayPanel::TFamily::Fire);
}

// Resets the panel to default values with font size 12 and copies them to the other item panels.
// If a plan is shown, every device on it takes those defaults: ApplySensorSettings reads the
// panel, which now shows the defaults, and each device's picture file name is cleared.
void TPropertyEditor::resetBtnClick()
{
    const TItemDisplayPanel::TValues defaults;
    FSensorPanel->SetValues(defaults);
    FContext.StoreCurrentSettings(defaults, 12);
    CopySettings(0);
    FSensorPanel->ClosePicker();
    TvirtualZoneObject* plan = FContext.ShownPlan();
    if (!plan)
        return;
    // Every fire device of the plan, detectors and cameras of every family alike, goes back to the
    // defaults and to the picture of its kind: a camera to the picture a new camera gets (no type file
    // holds one), a detector to its type's. A known device never becomes an unknown one.
    const QList<TsensorObject*> sensors = plan->sensors;
    for (TsensorObject* sensor : sensors) {
        ApplySensorSettings(sensor, true);
        sensor->SetIcon(isCamera(*sensor) ? TDeviceCatalogue::CameraPicture()
                                          : TDeviceCatalogue::TypePicture(sensor->sensType()));
        sensor->SetFilename(QString());
        FContext.RefreshSensor(*sensor);
    }
    // The preview shows the held device's picture, which the loop has changed only if that device
    // is on the shown plan.
    if (FSensor)
        TPropertyContext::ShowPicture(FSensorPanel->Preview, FSensor->Icon());
}

// Loads a picture for the held device. If PickPicture returns false nothing changes. The stored
// file name is built from the device ID and the chosen path.
void TPropertyEditor::Button5Click()
{
    if (!FSensor)
        return;
    QString path;
    QImage picture;
    if (!FContext.PickPicture(path, picture))
        return;
    FSensor->SetIcon(picture);
    FSensor->SetFilename(TPropertyValidation::PictureFilename(FSensor->ID(), path));
    TPropertyContext::ShowPicture(FSensorPanel->Preview, picture);
    FContext.RefreshSensor(*FSensor);
}

// ---------------------------------------------------------------------------------------------------
// Fire zones and panels

void TPropertyEditor::ZoneClick(TzoneObject& zone)
{
    FZone = &zone;
    FZoneNameEdit->setText(zone.CustomName());
    ShowSettingsPanel(FZonePanel);
    // Role 1 is the toolbar button's role while a fire zone is held.
    if (FContext.Hooks().SensorButtonRole)
        FContext.Hooks().SensorButtonRole(1);
}

void TPropertyEditor::zone_button_saveClick()
{
    // The plan image is fitted on every save, even when the name is empty. An empty name keeps the
    // old one, yet the panel still closes.
    if (FContext.Hooks().FitPlanImage)
        FContext.Hooks().FitPlanImage();
    const QString name = FZoneNameEdit->text();
    if (FZone && !name.isEmpty()) {
        FZone->SetCustomName(name);
        FContext.SetRowText(FZone, TFireTreeBuilder::ZoneText(*FZone));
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

// Validation comes first. An empty IP is accepted, while the port must parse. When a field is
// refused, its error is shown on that field and the method returns without storing anything.
void TPropertyEditor::PanelName_saveBtnClick()
{
    if (!FPanel)
        return;
    // Everything is checked before anything is stored: a refused field leaves the panel as it was.
    const QString ip = FFireIP->text();
    if (!ip.isEmpty() && TPropertyValidation::IPAddressInvalid(ip))
        return FContext.ShowError(QStringLiteral("text_wrong_ip"), FFireIP);
    const auto port = TPropertyValidation::ParsePort(FFirePort->text());
    if (!port)
        return FContext.ShowError(QStringLiteral("text_wrong_port"), FFirePort);
    if (!FFireName->text().isEmpty())
        FPanel->SetName(FFireName->text());
    // The port is stored as the parsed number printed again, not as the typed text.
    FPanel->Setport(QString::number(*port));
    FPanel->SetIP(ip);
    FContext.SetRowText(FPanel, TFireTreeBuilder::PanelText(*FPanel));
    ShowSettingsPanel(nullptr);
}

// An empty name closes the settings panels.
void TPropertyEditor::panelNameCancel_btnClick()
{
    ShowHideSettingsPanels(QString());
}

// ---------------------------------------------------------------------------------------------------
// Vostrel

void TPropertyEditor::VostrelClicked(TPlanItemPresentation& item)
{
    FItems->VostrelClicked(item);
}

void TPropertyEditor::FillVostrelPanel(TPlanItemPresentation& item)
{
    FItems->FillVostrelPanel(item);
}

// Copies the values between item panels by copyMode, then applies them across the shown plan.
// Without a shown plan only the copy and the picker closing happen.
void TPropertyEditor::ApplyToAllOnShownPlan(int copyMode, TItemDisplayPanel::TFamily family)
{
    CopySettings(copyMode);
    if (TvirtualZoneObject* plan = FContext.ShownPlan()) {
        // Only the items of the held item's family and kind: a detector's values go to the plan's
        // detectors, a camera's to its cameras, a Vostrel zone's to its Vostrel zones, and so on.
        switch (family) {
        case TItemDisplayPanel::TFamily::Fire: {
            const QList<TsensorObject*> sensors = plan->sensors;
            for (TsensorObject* sensor : sensors)
                if (!FSensor || isCamera(*sensor) == isCamera(*FSensor))
                    ApplySensorSettings(sensor, true);
            break;
        }
        case TItemDisplayPanel::TFamily::Vostrel: {
            const TVostrelGlobalObject& held = FItems->VostrelItem();
            // The checks run in order device, zone, PGM, so only the first kind the held item has
            // is reached.
            if (held.Device())
                for (TVostrelDevice* item : std::as_const(plan->VostrelDevices))
                    ApplyVostrelItem(item, true);
            else if (held.Zone())
                for (TVostrelZone* item : std::as_const(plan->VostrelZones))
                    ApplyVostrelItem(item, true);
            else if (held.PGM())
                for (TVostrelPGM* item : std::as_const(plan->VostrelPGMs))
                    ApplyVostrelItem(item, true);
            break;
        }
        case TItemDisplayPanel::TFamily::Kelto: {
            const TKeltoGlobalObject& held = FItems->KeltoItem();
            if (held.Zone())
                for (TKeltoZone* item : std::as_const(plan->KeltoZones))
                    ApplyKeltoItem(item, true);
            else if (held.Siren())
                for (TKeltoSiren* item : std::as_const(plan->KeltoSirens))
                    ApplyKeltoItem(item, true);
            break;
        }
        }
    }
    FSensorPanel->ClosePicker();
    FVostrelItemPanel->ClosePicker();
    FKeltoItemPanel->ClosePicker();
}

// Shows the pane by its object name and puts the cursor in its IP field.
void TPropertyEditor::ShowConnectionPane(TPanelConnectionPane& pane)
{
    ShowHideSettingsPanels(pane.objectName());
    pane.IP->setFocus();
}

// Shared by Vostrel and Kelto areas: stores the area in the given held pointer, fills the name
// field and shows the panel by its object name.
template <class TArea>
void TPropertyEditor::ShowAreaPanel(TArea& area, TArea*& held, QLineEdit& name, QFrame& panel)
{
    held = &area;
    name.setText(area.Name);
    ShowHideSettingsPanels(panel.objectName());
}

// An empty name or no held area leaves everything unchanged. Otherwise Name takes the text,
// Caption takes it with the area indent, and the row shows the Caption.
template <class TArea> void TPropertyEditor::SaveAreaName(TArea* area, const QLineEdit& name)
{
    const QString text = name.text();
    if (text.isEmpty() || !area)
        return;
    area->Name = text;
    area->Caption = AreaIndent + text;
    FContext.SetRowText(area, area->Caption);
}

void TPropertyEditor::ApplyVostrelItem(TPlanItemPresentation* item, bool applyToAll)
{
    FItems->ApplyVostrelItem(item, applyToAll);
}

void TPropertyEditor::Vostrel_ApplyBtnClick()
{
    ApplyVostrelItem(FItems->HeldVostrelItem(), false);
}

// The held item is applied first as a single item, so its name is included. Then mode 1 spreads
// the Vostrel panel's values across the plan.
void TPropertyEditor::Vostrel_ApplyToAllBtnClick()
{
    Vostrel_ApplyBtnClick();
    ApplyToAllOnShownPlan(1, TItemDisplayPanel::TFamily::Vostrel);
}

void TPropertyEditor::Vostrel_LoadImageBtnClick()
{
    FItems->LoadVostrelPicture();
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
    FVostrelPanelPanel->Fill(panel);
    ShowConnectionPane(*FVostrelPanelPanel);
}

// Store returns false after it has reported a refused field through the error callback, and the
// row text changes only after a successful store.
void TPropertyEditor::VostrelPanelSave_btnClick()
{
    if (FVostrelPanelPanel->Store(
            FVostrelPanel, [this](const QString& key, QLineEdit* field) { FContext.ShowError(key, field); }))
        FContext.SetRowText(FVostrelPanel, TIntruderTreeBuilder::VostrelPanelText(*FVostrelPanel));
}

// ---------------------------------------------------------------------------------------------------
// Kelto

void TPropertyEditor::KeltoClicked(TPlanItemPresentation& item)
{
    FItems->KeltoClicked(item);
}

void TPropertyEditor::FillKeltoPanel(TKeltoPlanItem& item)
{
    FItems->FillKeltoPanel(item);
}

void TPropertyEditor::KeltoZoneTypeComboBoxChange()
{
    FItems->KeltoTypeChanged();
}

void TPropertyEditor::ApplyKeltoItem(TKeltoPlanItem* item, bool applyToAll)
{
    FItems->ApplyKeltoItem(item, applyToAll);
}

void TPropertyEditor::KeltoZoneApplyButtonClick()
{
    ApplyKeltoItem(FItems->HeldKeltoItem(), false);
}

// Same order as the Vostrel apply-to-all, using copy mode 2.
void TPropertyEditor::KeltoZoneApplyToAllButtonClick()
{
    KeltoZoneApplyButtonClick();
    ApplyToAllOnShownPlan(2, TItemDisplayPanel::TFamily::Kelto);
}

void TPropertyEditor::LoadImageButtonClick()
{
    FItems->LoadKeltoPicture();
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
    FKeltoPanelPanel->Fill(panel);
    ShowConnectionPane(*FKeltoPanelPanel);
}

void TPropertyEditor::KeltoPanelSaveButtonClick()
{
    if (FKeltoPanelPanel->Store(
            FKeltoPanel, [this](const QString& key, QLineEdit* field) { FContext.ShowError(key, field); }))
        FContext.SetRowText(FKeltoPanel, TIntruderTreeBuilder::KeltoPanelText(*FKeltoPanel));
}

// ---------------------------------------------------------------------------------------------------
// Copying display values and ending selections

void TPropertyEditor::CopySettings(int mode)
{
    // The panels show the copied values; the item each of them holds keeps its own until that panel's
    // Apply (a copy never edits an item of another family).
    switch (mode) {
    // Each item panel only displays the copied values; no item changes here.
    case 0:
        FVostrelItemPanel->ShowValues(FSensorPanel->Values());
        FKeltoItemPanel->ShowValues(FSensorPanel->Values());
        break;
    case 1:
        // The second line reads the fire panel after the first has filled it, so the Kelto panel
        // gets the Vostrel values through it, and swapping the two lines would change the result.
        // Any mode other than 0, 1 or 2 copies nothing.
        FSensorPanel->ShowValues(FVostrelItemPanel->Values());
        FKeltoItemPanel->ShowValues(FSensorPanel->Values());
        break;
    case 2:
        FSensorPanel->ShowValues(FKeltoItemPanel->Values());
        FVostrelItemPanel->ShowValues(FSensorPanel->Values());
        break;
    default:
        break;
    }
}

// Clears every held pointer, including the ones inside FItems, then hides all panels, which
// releases their rows.
void TPropertyEditor::ForgetSelections()
{
    FSensor = nullptr;
    FCamera = nullptr;
    FZone = nullptr;
    FPanel = nullptr;
    FVostrelArea = nullptr;
    FVostrelPanel = nullptr;
    FKeltoArea = nullptr;
    FKeltoPanel = nullptr;
    FItems->Forget();
    ShowSettingsPanel(nullptr);
}

// Each overload wraps one removed panel in a TRemovedObjects and uses the same path as any other
// removal.
void TPropertyEditor::ForgetSelectionsOf(const TPanelObject& panel)
{
    TRemovedObjects gone;
    gone.AddPanel(panel);
    ForgetRemoved(gone);
}

void TPropertyEditor::ForgetSelectionsOf(const TVostrelPanel& panel)
{
    TRemovedObjects gone;
    gone.AddVostrelPanel(panel);
    ForgetRemoved(gone);
}

void TPropertyEditor::ForgetSelectionsOf(const TKeltoPanel& panel)
{
    TRemovedObjects gone;
    gone.AddKeltoPanel(panel);
    ForgetRemoved(gone);
}

// A whole-site removal clears everything. Otherwise each held pointer to a removed object is
// cleared, and the panel closes once, at the end, only if the panel shown lost what it held.
void TPropertyEditor::ForgetRemoved(const TRemovedObjects& gone)
{
    if (gone.IsWholeSite()) {
        ForgetSelections();
        return;
    }
    QWidget* const shown = ShownPanel();
    bool close = false;
    // Clears a held pointer whose object is among the removed ones. The panel is marked for
    // closing only if it is the panel that pointer belongs to and that panel is shown.
    const auto forget = [&gone, &close, shown](auto*& held, const QWidget* panel) {
        if (!gone.Contains(held))
            return;
        held = nullptr;
        close = close || shown == panel;
    };
    // A plan's own copy of a fire zone, and what it holds, go with the panel too.
    const auto ofPanel = [&gone](const auto* item) { return item && gone.ContainsId(item->PanelID()); };
    // The sensor and camera are cleared together because the camera is the same object as the
    // sensor whenever it is set.
    if (ofPanel(FSensor) || ofPanel(FCamera)) {
        FSensor = FCamera = nullptr;
        close = close || shown == FSensorPanel;
    }
    if (ofPanel(FZone)) {
        FZone = nullptr;
        close = close || shown == FZonePanel;
    }
    forget(FSensor, FSensorPanel);
    forget(FCamera, FSensorPanel);
    forget(FZone, FZonePanel);
    forget(FPanel, FFirePanelPanel);
    forget(FVostrelArea, FVostrelAreaPanel);
    forget(FVostrelPanel, FVostrelPanelPanel);
    forget(FKeltoArea, FKeltoAreaPanel);
    forget(FKeltoPanel, FKeltoPanelPanel);
    // FItems clears its own held Vostrel and Kelto items that were removed; the two checks below
    // read the result.
    FItems->ForgetRemoved(gone);
    // An item panel left with no item shows nothing the installer could edit.
    close = close || (shown == FVostrelItemPanel && !FItems->HeldVostrelItem())
        || (shown == FKeltoItemPanel && !FItems->HeldKeltoItem());
    if (close)
        ShowSettingsPanel(nullptr);
}
