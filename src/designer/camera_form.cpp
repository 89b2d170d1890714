/*
 * Edits a site's cameras in a modal dialog. The panel list offers fire, Vostrel and Kelto panels,
 * the zone list offers that panel's enabled zones or areas, and two lists show the chosen group's
 * cameras and its other devices. Each combo entry carries its family in UserRole and its position
 * in the site's lists in UserRole + 1; SelectedGroup turns these back into a zone or area pointer
 * whenever one is needed, so the entries must be rebuilt when those lists change. Filling runs
 * Open, Prepare, popPanels, panel_comboboxChange and popCameras in that order. Apply creates or
 * updates a camera and links one detector to it, Delete frees it through TSiteRemoval, and the
 * test buttons post commands through the messaging system.
 */
#include "designer/camera_form.h"

#include "designer/color_panel.h"
#include "designer/site_removal.h"

#include "camera_link/cam_relay_protocol.h"
#include "designer/designer_tree.h"
#include "designer/device_catalogue.h"
#include "designer/fire_tree_builder.h"
#include "designer/form_guard.h"
#include "designer/intruder_tree_builder.h"
#include "designer/sensor_list_item.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/items/jorv_image_helpers.h"
#include "model/items/plan_item_geometry.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/messaging.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_scene.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "shell/caption_translator.h"
#include "shell/custom_message_box.h"
#include "shell/custom_tool_tip.h"
#include "shell/form_fade.h"
#include "shell/language_store.h"
#include "shell/style_switch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// Cameras are the devices whose SensorGroup equals this text; FFilteredCameras holds only these.
const QString Camera = QStringLiteral("CAMERA");

QString translate(const QString& key)
{
    return TLanguageStore::Instance().TextOrKey(key);
}

// The status in lower case, so comparisons with "running", "stopped" and the other states ignore
// the stored case.
QString lowerStatus(const TsensorObject& camera)
{
    return QLocale().toLower(camera.CamStatus());
}

// Creates a child of parent with the object name that styles and lookups use.
template <typename T> T* make(QWidget* parent, const QString& name)
{
    auto* w = new T(parent);
    w->setObjectName(name);
    return w;
}

QPushButton* keyButton(QWidget* parent, const QString& name, const QString& key)
{
    auto* b = make<QPushButton>(parent, name);
    TCaptionTranslator::SetKey(b, key);
    return b;
}

} // namespace

// Pads to at least three digits and keeps a minus sign in front: 7 gives "007", -7 gives "-007",
// 1234 stays "1234".
QString TCameraForm::CameraNumber(int number)
{
    return number < 0 ? QStringLiteral("-") + QStringLiteral("%1").arg(-number, 3, 10, QLatin1Char('0'))
                      : QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

// The camera list's entry, such as "[007] Gate" followed by the status label; a NumberinTview that
// is no number reads as 0, giving "000".
QString TCameraForm::ListText(TsensorObject& sensor)
{
    return QLatin1Char('[') + CameraNumber(sensor.NumberinTview().toInt()) + QStringLiteral("] ")
        + sensor.Name() + QLatin1Char(' ') + sensor.GetCameraStatusLabel();
}

// The tree row text: the same bracketed number and name after a run of 17 spaces, without the
// status.
QString TCameraForm::TreeText(const TsensorObject& camera)
{
    return QString(17, QLatin1Char(' ')) + QLatin1Char('[') + CameraNumber(camera.NumberinTview().toInt())
        + QStringLiteral("] ") + camera.Name();
}

// All four texts must pass; the password uses the field check and the URL its own check.
bool TCameraForm::SafeCameraFields(
    const QString& name, const QString& user, const QString& password, const QString& url)
{
    return TCamRelayProtocol::IsSafeField(name) && TCamRelayProtocol::IsSafeField(user)
        && TCamRelayProtocol::IsSafeField(password) && TCamRelayProtocol::IsSafeUrl(url);
}

// msgSys may be null; PostCommand then sends nothing.
TCameraForm::TCameraForm(TMessagingSystem* msgSys, QWidget* parent)
    : QDialog(parent)
    , FMsgSys(msgSys)
{
    setObjectName(QStringLiteral("CameraForm"));
    setModal(true);
    resize(750, 642);
    BuildForm();
    // Gives the form a removal of its own, so FRemoval is never null after construction;
    // Del_btnClick relies on that.
    SetRemoval(nullptr);
}

// Switches the form to another site removal; null means the form's own, which is created once and
// reused.
void TCameraForm::SetRemoval(TSiteRemoval* removal)
{
    // The old removal's AboutToRemove must no longer reach ForgetRemoved.
    if (FRemoval)
        disconnect(FRemoval, nullptr, this, nullptr);
    if (!removal) {
        if (!FOwnRemoval)
            FOwnRemoval = new TSiteRemoval(this);
        removal = FOwnRemoval;
    }
    FRemoval = removal;
    // ForgetRemoved runs before the announced objects are freed; its exceptions are logged and
    // stop here.
    connect(removal, &TSiteRemoval::AboutToRemove, this, [this](const TRemovedObjects& gone) {
        try {
            ForgetRemoved(gone);
        } catch (...) {
            TVantorLog::Caught("TCameraForm: removal");
        }
    });
}

// Drops every pointer into objects about to be freed: the edited camera, the filtered cameras, the
// list entries and, on a whole-site removal, the site itself.
void TCameraForm::ForgetRemoved(const TRemovedObjects& gone)
{
    // True when any entry of the list points at a device in gone.
    const auto listed = [&gone](QListWidget* list) {
        for (int i = list->count() - 1; i >= 0; --i)
            if (auto* entry = dynamic_cast<TsensorListItem*>(list->item(i));
                entry && gone.Contains(entry->Sensor()))
                return true;
        return false;
    };
    if (gone.Contains(FCamera))
        FCamera = nullptr;
    // Walks backwards so that removing an entry does not shift the ones still to be checked.
    for (qsizetype i = FFilteredCameras.size() - 1; i >= 0; --i)
        if (gone.Contains(FFilteredCameras.at(i)))
            FFilteredCameras.removeAt(i);
    // Whole site: nothing of it may stay reachable, so the master, both lists and both combos are
    // emptied and a visible form closes.
    if (gone.IsWholeSite()) {
        FMaster = nullptr;
        CamerasListBox->clear();
        AllSensorsListBox->clear();
        {
            // Blocked so that clearing does not run the change handlers, which would read the site
            // being freed.
            const QSignalBlocker quietPanels(panel_combobox);
            const QSignalBlocker quietZones(ZoneComboBox);
            panel_combobox->clear();
            ZoneComboBox->clear();
        }
        if (isVisible())
            reject();
        return;
    }
    // The group is read from the combos before anything changes them.
    int family = -1;
    void* group = SelectedGroup(&family);
    const bool groupGone = gone.Contains(group);
    // Every entry is cleared when the group or any listed device goes, since clicking a stale
    // entry would reach freed memory.
    if (groupGone || listed(CamerasListBox) || listed(AllSensorsListBox)) {
        // Nothing listed may be picked while it goes; what stays is listed again below.
        CamerasListBox->clear();
        AllSensorsListBox->clear();
        FFilteredCameras.clear();
        // The fields are reset unless a camera is still being edited or the form's own delete is
        // running.
        if (!FCamera && !FDeleting)
            Cancel_btnClick();
    }
    // During the form's own delete, Del_btnClick rebuilds the lists itself.
    if (FDeleting || !isVisible())
        return;
    // The entries hold the panels' and zones' places in the site's lists: they are made again once the
    // removal has freed what goes.
    QTimer::singleShot(0, this, [this] {
        // Posted with delay 0, so it runs after the removal has finished; by then the form may
        // have lost its site or closed, hence the check.
        try {
            if (FMaster && isVisible())
                popPanels();
        } catch (...) {
            TVantorLog::Caught("TCameraForm: lists after a removal");
        }
    });
}

// Builds every control once; the captions are keys that TCaptionTranslator::Apply translates in
// Prepare.
void TCameraForm::BuildForm()
{
    TCaptionTranslator::SetKey(this, QStringLiteral("Cameras"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    BackgroundPanel = make<QFrame>(this, QStringLiteral("BackgroundPanel"));
    TStyleSwitch::SetStyleLookup(BackgroundPanel, QStringLiteral("panelmainbackground"));
    outer->addWidget(BackgroundPanel);
    auto* column = new QVBoxLayout(BackgroundPanel);
    auto* heading = new QLabel(this);
    TCaptionTranslator::SetKey(heading, QStringLiteral("Camera editor"));
    TStyleSwitch::SetStyleLookup(heading, QStringLiteral("labelHeader"));
    column->addWidget(heading);
    auto* grid = new QGridLayout;
    auto* panelLabel = new QLabel(this);
    TCaptionTranslator::SetKey(panelLabel, QStringLiteral("Select Panel"));
    panel_combobox = make<QComboBox>(this, QStringLiteral("panel_combobox"));
    // Its caption switches between zone and area in panel_comboboxChange.
    ZoneArea_lbl = make<QLabel>(this, QStringLiteral("ZoneArea_lbl"));
    TCaptionTranslator::SetKey(ZoneArea_lbl, QStringLiteral("Select Zone"));
    ZoneComboBox = make<QComboBox>(this, QStringLiteral("ZoneComboBox"));
    grid->addWidget(panelLabel, 0, 0);
    grid->addWidget(panel_combobox, 0, 1);
    grid->addWidget(ZoneArea_lbl, 1, 0);
    grid->addWidget(ZoneComboBox, 1, 1);
    auto* cameraLabel = new QLabel(this);
    TCaptionTranslator::SetKey(cameraLabel, QStringLiteral("label_camera"));
    auto* sensorLabel = new QLabel(this);
    TCaptionTranslator::SetKey(sensorLabel, QStringLiteral("label_sensor"));
    CamerasListBox = make<QListWidget>(this, QStringLiteral("CamerasListBox"));
    AllSensorsListBox = make<QListWidget>(this, QStringLiteral("AllSensorsListBox"));
    for (QListWidget* list : { CamerasListBox, AllSensorsListBox })
        TStyleSwitch::SetStyleLookup(list, QStringLiteral("listboxitemstyle"));
    grid->addWidget(cameraLabel, 2, 0);
    grid->addWidget(sensorLabel, 2, 1);
    grid->addWidget(CamerasListBox, 3, 0);
    grid->addWidget(AllSensorsListBox, 3, 1);
    column->addLayout(grid);

    auto* fields = new QFormLayout;
    URL_edit = make<QLineEdit>(this, QStringLiteral("URL_edit"));
    URL_edit->setPlaceholderText(QStringLiteral("Example: URL: 0.0.0.0:554/Streaming/001"));
    UrlOnlyCheckBox = make<QCheckBox>(this, QStringLiteral("UrlOnlyCheckBox"));
    TCaptionTranslator::SetKey(UrlOnlyCheckBox, QStringLiteral("URL Only"));
    Username_edit = make<QLineEdit>(this, QStringLiteral("Username_edit"));
    Userpass_edit = make<QLineEdit>(this, QStringLiteral("Userpass_edit"));
    // Echoes as a password; showCameraDetails never writes the stored password back into this
    // field.
    Userpass_edit->setEchoMode(QLineEdit::Password);
    camera_name_edit = make<QLineEdit>(this, QStringLiteral("camera_name_edit"));
    const auto label = [this](const char* key) {
        auto* l = new QLabel(this);
        TCaptionTranslator::SetKey(l, QString::fromLatin1(key));
        return l;
    };
    fields->addRow(label("Service URL"), URL_edit);
    fields->addRow(QString(), UrlOnlyCheckBox);
    fields->addRow(label("Username"), Username_edit);
    fields->addRow(label("Password"), Userpass_edit);
    fields->addRow(label("Camera name"), camera_name_edit);
    auto* examples = new QLabel(QStringLiteral("Example:  Direct: 192.168.1.64:554/Stream/001   NVR: "
                                               "192.168.1.64:5510/live/channel/501"),
        this);
    fields->addRow(examples);
    column->addLayout(fields);

    auto* tests = new QHBoxLayout;
    Start_Test_btn = keyButton(this, QStringLiteral("Start_Test_btn"), QStringLiteral("Start Test"));
    Stop_test_btn = keyButton(this, QStringLiteral("Stop_test_btn"), QStringLiteral("Stop Test"));
    tests->addWidget(Start_Test_btn);
    tests->addWidget(Stop_test_btn);
    column->addLayout(tests);

    auto* style = new QHBoxLayout;
    chBold = make<QCheckBox>(this, QStringLiteral("chBold"));
    TCaptionTranslator::SetKey(chBold, QStringLiteral("Bold text"));
    chVisible = make<QCheckBox>(this, QStringLiteral("chVisible"));
    TCaptionTranslator::SetKey(chVisible, QStringLiteral("Visible text"));
    chVisible->setChecked(true);
    fontCombo = make<QComboBox>(this, QStringLiteral("fontCombo"));
    // Font sizes 10 to 18; index 2 is "12", and Cancel_btnClick later selects index 4, "14".
    for (int size = 10; size <= 18; ++size)
        fontCombo->addItem(QString::number(size));
    fontCombo->setCurrentIndex(2);
    Image1 = make<QLabel>(this, QStringLiteral("Image1"));
    Image1->setFixedSize(64, 64);
    Image1->setAlignment(Qt::AlignCenter);
    loadCamImg_btn = keyButton(this, QStringLiteral("loadCamImg_btn"), QStringLiteral("Load Image"));
    cameraSize_trackbar = make<QSlider>(this, QStringLiteral("cameraSize_trackbar"));
    cameraSize_trackbar->setOrientation(Qt::Horizontal);
    // Camera picture size from 2 to 8, the range that showCameraDetails clamps stored sizes to.
    cameraSize_trackbar->setRange(2, 8);
    cameraSize_trackbar->setSingleStep(1);
    Label5 = make<QLabel>(this, QStringLiteral("Label5"));
    // The colour swatch button that opens the colour panel.
    Rectangle1 = make<QPushButton>(this, QStringLiteral("Rectangle1"));
    Rectangle1->setFixedSize(28, 20);
    fontColor_lbl = make<QLabel>(this, QStringLiteral("fontColor_lbl"));
    TCaptionTranslator::SetKey(fontColor_lbl, QStringLiteral("FontColor"));
    auto* fontLabel = label("Font size:");
    for (QWidget* w : std::initializer_list<QWidget*> { chBold, chVisible, fontLabel, fontCombo, Image1,
             loadCamImg_btn, cameraSize_trackbar, Label5, Rectangle1, fontColor_lbl })
        style->addWidget(w);
    column->addLayout(style);

    auto* bottom = new QHBoxLayout;
    Apply_btn = keyButton(this, QStringLiteral("Apply_btn"), QStringLiteral("Apply"));
    NewCameraBtnClear = keyButton(this, QStringLiteral("NewCameraBtnClear"), QStringLiteral("New"));
    Del_btn = keyButton(this, QStringLiteral("Del_btn"), QStringLiteral("Delete"));
    // Delete is enabled only while a camera's details are shown.
    Del_btn->setEnabled(false);
    Close_btn = keyButton(this, QStringLiteral("Close_btn"), QStringLiteral("Close"));
    for (QPushButton* b : { Apply_btn, NewCameraBtnClear, Del_btn, Close_btn })
        bottom->addWidget(b);
    column->addLayout(bottom);

    // The editor's own caption tips: its buttons, the two style boxes and the font size caption.
    FTips = new TFullTextToolTip(this);
    for (QWidget* control : std::initializer_list<QWidget*> { Start_Test_btn, Stop_test_btn, loadCamImg_btn,
             Apply_btn, NewCameraBtnClear, Del_btn, Close_btn, chBold, chVisible, fontLabel })
        FTips->Watch(control);

    // Every handler is guarded: whatever it raises is logged and shown, never passed on to Qt.
    const auto guarded = [this](const char* where, std::function<void()> step) {
        // A failed handler's error text appears in an error box through Show.
        return GuardedFormStep(where, std::move(step), [this](const QString& text) { Show(text, true); });
    };
    connect(panel_combobox, &QComboBox::currentIndexChanged, this,
        guarded("panel_comboboxChange", [this] { panel_comboboxChange(); }));
    connect(ZoneComboBox, &QComboBox::currentIndexChanged, this,
        guarded("ZoneComboBoxChange", [this] { ZoneComboBoxChange(); }));
    // itemClicked carries the item, so the guard is built and called on each click.
    connect(CamerasListBox, &QListWidget::itemClicked, this, [this, guarded](QListWidgetItem* item) {
        guarded(
            "listboxItemClick", [this, item] { listboxItemClick(dynamic_cast<TsensorListItem*>(item)); })();
    });
    // Typing in a field that the test uses leaves the test off until the change is applied.
    for (QLineEdit* e : { URL_edit, Username_edit, Userpass_edit, camera_name_edit })
        connect(e, &QLineEdit::textEdited, this, [this] { SetTestButtons(false, false); });
    // The toggle handler clears and disables the credential fields for URL-only cameras.
    connect(UrlOnlyCheckBox, &QCheckBox::toggled, this, [this] { UrlOnlyCheckBoxClick(); });
    // The percent caption follows the slider.
    connect(cameraSize_trackbar, &QSlider::valueChanged, this,
        [this](int value) { Label5->setText(QString::number(value) + QStringLiteral(" %")); });
    cameraSize_trackbar->setValue(5);
    Label5->setText(QStringLiteral("5 %"));
    connect(Apply_btn, &QPushButton::clicked, this, guarded("Apply_btnClick", [this] { Apply_btnClick(); }));
    connect(NewCameraBtnClear, &QPushButton::clicked, this,
        guarded("Cancel_btnClick", [this] { Cancel_btnClick(); }));
    connect(Del_btn, &QPushButton::clicked, this, guarded("Del_btnClick", [this] { Del_btnClick(); }));
    connect(Close_btn, &QPushButton::clicked, this, guarded("Close_btnClick", [this] { Close_btnClick(); }));
    connect(Start_Test_btn, &QPushButton::clicked, this,
        guarded("Start_Test_btnClick", [this] { Start_Test_btnClick(); }));
    connect(Stop_test_btn, &QPushButton::clicked, this,
        guarded("Stop_test_btnClick", [this] { Stop_test_btnClick(); }));
    // An empty path means the file dialog was cancelled.
    connect(loadCamImg_btn, &QPushButton::clicked, this, guarded("loadCamImg_btnClick", [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QString(), QString(), QStringLiteral("PNG (*.png);;JPG (*.jpg *.jpeg);;All files (*)"));
        if (!path.isEmpty())
            LoadPreviewFromFile(path);
    }));
    // The colour panel opens beside the swatch; each colour picked is the caption's colour at once.
    ColorPanelCamera = make<TColorPanel>(BackgroundPanel, QStringLiteral("ColorPanelCamera"));
    // Colours set by SetColor itself are ignored here through FSettingPicker; picked colours are
    // made fully opaque, so 0x80FF0000 becomes 0xFFFF0000.
    connect(ColorPanelCamera, &TColorPanel::currentColorChanged, this, [this](const QColor& colour) {
        if (!FSettingPicker)
            SetColor(colour.rgba() | 0xFF000000u);
    });
    connect(
        Rectangle1, &QPushButton::clicked, this, guarded("Rectangle1Click", [this] { Rectangle1Click(); }));
    // Starts with opaque white before any camera is chosen, so nothing is written to a camera.
    SetColor(0xFFFFFFFFu);
}

// error picks an error box over an information box; a set ShowBox replaces both.
void TCameraForm::Show(const QString& text, bool error)
{
    if (ShowBox) {
        ShowBox(text, error);
        return;
    }
    const QString caption = QStringLiteral("Morvick Vantor Configurator");
    if (error)
        TShellBoxes::ShowCustomErrorMessage(this, caption, text);
    else
        TShellBoxes::ShowCustomInformationMessage(this, caption, text);
}

void TCameraForm::SetTestButtons(bool start, bool stop)
{
    Start_Test_btn->setEnabled(start);
    Stop_test_btn->setEnabled(stop);
}

// FPreview keeps the picture at full size for the camera's icon; the label shows only a copy
// scaled to fit 64 by 64 with its proportions kept. A null picture clears the label.
void TCameraForm::SetPreview(const QImage& picture)
{
    FPreview = picture;
    Image1->setPixmap(picture.isNull() ? QPixmap()
                                       : QPixmap::fromImage(picture.scaled(
                                           Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Returns the result of exec, or Rejected without showing when Prepare left no site or no panel
// entries.
int TCameraForm::Open(TMasterObject* master, TDesignerTree* tree, TsensorObject* current)
{
    // In that case popPanels inside Prepare has already shown the no-panel message.
    Prepare(master, tree, current);
    // A site without panels has been told so: the editor does not open.
    if (!FMaster || panel_combobox->count() == 0)
        return QDialog::Rejected;
    return exec();
}

void TCameraForm::Prepare(TMasterObject* master, TDesignerTree* tree, TsensorObject* current)
{
    // tree may be null; tree rows and plan pictures are then left out.
    FMaster = master;
    FTree = tree;
    FCamera = nullptr;
    TCaptionTranslator::Apply(this);
    SetPreview(TJorvImageHelpers::loadImageFromResource(QStringLiteral("camDefault")));
    SetTestButtons(false, false);
    // Without a current device the fields start empty; for a camera, the popPanels chain
    // preselects its panel, zone and entry; any other device preselects nothing.
    if (!current) {
        CamerasListBox->clear();
        AllSensorsListBox->clear();
        Cancel_btnClick();
    } else if (current->SensorGroup() == Camera) {
        FCamera = current;
    }
    popPanels();
}

// The devices of the selected zone or area, cameras included; empty when nothing is selected.
QList<TsensorObject*> TCameraForm::AllSensorsList() const
{
    int family = -1;
    void* group = SelectedGroup(&family);
    if (!group)
        return {};
    if (family == FireFamily)
        return static_cast<TzoneObject*>(group)->sensors();
    if (family == VostrelFamily)
        return static_cast<TVostrelArea*>(group)->Sensors();
    QList<TsensorObject*> list;
    // The Kelto area owns its devices; the list holds only their raw pointers.
    for (const auto& camera : static_cast<TKeltoArea*>(group)->Sensors())
        list.append(camera.get());
    return list;
}

void TCameraForm::popPanels()
{
    // Both combos stay quiet while they are refilled; panel_comboboxChange is then called
    // directly.
    const QSignalBlocker quietPanels(panel_combobox);
    panel_combobox->clear();
    {
        const QSignalBlocker quietZones(ZoneComboBox);
        ZoneComboBox->clear();
    }
    if (!FMaster)
        return;
    int remembered = -1;
    // The edited camera's panel ID is used to preselect its entry.
    const QUuid panelId = FCamera ? FCamera->PanelID() : QUuid();
    const auto add = [&](const QString& text, int family, int index, const QUuid& id) {
        // Only the first entry with the camera's panel ID is remembered.
        if (!panelId.isNull() && id == panelId && remembered < 0)
            remembered = panel_combobox->count();
        panel_combobox->addItem(text);
        panel_combobox->setItemData(panel_combobox->count() - 1, family, Qt::UserRole);
        panel_combobox->setItemData(panel_combobox->count() - 1, index, Qt::UserRole + 1);
    };
    // Fire panels come first, then Vostrel, then Kelto, and each entry's index is its position in
    // its own family's list. Example: two fire panels and one Vostrel panel give entries 0 and 1
    // with index 0 and 1, then entry 2 with family Vostrel and index 0.
    const QList<TPanelObject*> fire = FMaster->Panels();
    // Runs of ten spaces in the tree's panel texts are cut out for the list.
    for (int i = 0; i < fire.size(); ++i)
        add(TFireTreeBuilder::PanelText(*fire.at(i)).remove(QString(10, QLatin1Char(' '))), FireFamily, i,
            fire.at(i)->ID());
    if (TVostrelMaster* vostrel = FMaster->VostrelMaster())
        for (int i = 0; i < vostrel->VostrelPanels().size(); ++i)
            add(TIntruderTreeBuilder::VostrelPanelText(*vostrel->VostrelPanels().at(i))
                    .remove(QString(10, QLatin1Char(' '))),
                VostrelFamily, i, vostrel->VostrelPanels().at(i)->ID);
    if (TKeltoMaster* kelto = FMaster->KeltoMaster())
        for (int i = 0; i < kelto->KeltoPanels().size(); ++i)
            add(TIntruderTreeBuilder::KeltoPanelText(*kelto->KeltoPanels().at(i))
                    .remove(QString(10, QLatin1Char(' '))),
                KeltoFamily, i, kelto->KeltoPanels().at(i)->ID);
    // With no panel at all, the message is shown and the form closes.
    if (panel_combobox->count() == 0) {
        Show(translate(QStringLiteral("no_panel_txt_err")), true);
        Close_btnClick();
        return;
    }
    // -1 when there is no camera or its panel was not found, which leaves no panel selected and
    // the lists empty.
    panel_combobox->setCurrentIndex(remembered);
    panel_comboboxChange();
}

void TCameraForm::panel_comboboxChange()
{
    // Only the zone combo is blocked; the panel combo's signal is what called this method.
    const QSignalBlocker quietZones(ZoneComboBox);
    ZoneComboBox->clear();
    CamerasListBox->clear();
    AllSensorsListBox->clear();
    FFilteredCameras.clear();
    const int entry = panel_combobox->currentIndex();
    if (entry < 0 || !FMaster)
        return;
    // Read from the entry's data, not from its position in the combo.
    const int family = panel_combobox->itemData(entry, Qt::UserRole).toInt();
    const int index = panel_combobox->itemData(entry, Qt::UserRole + 1).toInt();
    const QUuid zoneId = FCamera ? FCamera->ZoneID() : QUuid();
    int remembered = -1;
    const auto add = [&](const QString& text, int itemIndex, const QUuid& id) {
        if (!zoneId.isNull() && id == zoneId && remembered < 0)
            remembered = ZoneComboBox->count();
        ZoneComboBox->addItem(text);
        ZoneComboBox->setItemData(ZoneComboBox->count() - 1, family, Qt::UserRole);
        ZoneComboBox->setItemData(ZoneComboBox->count() - 1, itemIndex, Qt::UserRole + 1);
    };
    if (family == FireFamily) {
        TCaptionTranslator::SetKey(ZoneArea_lbl, QStringLiteral("Select Zone"));
        // Bounds are checked because the site's lists may have shrunk since the entry was made.
        if (index < FMaster->Panels().size()) {
            const QList<TzoneObject*> zones = FMaster->Panels().At(index)->Zones();
            // Disabled zones get no entry, but each entry's index is the zone's position among all
            // zones, as SelectedGroup expects. Example: zones [A disabled, B] give one entry "B"
            // with index 1.
            for (int z = 0; z < zones.size(); ++z)
                if (zones.at(z)->IsEnabled())
                    add(TFireTreeBuilder::ZoneText(*zones.at(z)), z, zones.at(z)->ID());
        }
    } else if (family == VostrelFamily) {
        TCaptionTranslator::SetKey(ZoneArea_lbl, QStringLiteral("Select Area"));
        TVostrelMaster* vostrel = FMaster->VostrelMaster();
        if (vostrel && index < vostrel->VostrelPanels().size()) {
            const auto& areas = vostrel->VostrelPanels().at(index)->VostrelAreas();
            // Areas without a caption are listed by name.
            for (int a = 0; a < int(areas.size()); ++a)
                add(areas.at(a)->Caption.isEmpty() ? areas.at(a)->Name : areas.at(a)->Caption, a,
                    areas.at(a)->ID);
        }
    } else {
        TCaptionTranslator::SetKey(ZoneArea_lbl, QStringLiteral("Select Area"));
        TKeltoMaster* kelto = FMaster->KeltoMaster();
        if (kelto && index < kelto->KeltoPanels().size()) {
            const auto& areas = kelto->KeltoPanels().at(index)->KeltoAreas();
            for (int a = 0; a < int(areas.size()); ++a)
                add(areas.at(a)->Caption.isEmpty() ? areas.at(a)->Name : areas.at(a)->Caption, a,
                    areas.at(a)->ID);
        }
    }
    // With the zone combo blocked, this selection does not fire ZoneComboBoxChange, so popCameras
    // runs directly.
    ZoneComboBox->setCurrentIndex(remembered);
    popCameras();
}

// A zone picked by hand resets the fields before its cameras are listed.
void TCameraForm::ZoneComboBoxChange()
{
    CamerasListBox->clear();
    Cancel_btnClick();
    popCameras();
}

// Returns a TzoneObject, TVostrelArea or TKeltoArea as void*, and family tells which to cast to.
// It returns null when either combo has no selection, there is no site, or an index no longer
// fits; family is written only when both combos have a selection.
void* TCameraForm::SelectedGroup(int* family) const
{
    const int panelEntry = panel_combobox->currentIndex();
    const int zoneEntry = ZoneComboBox->currentIndex();
    if (panelEntry < 0 || zoneEntry < 0 || !FMaster)
        return nullptr;
    const int f = panel_combobox->itemData(panelEntry, Qt::UserRole).toInt();
    const int p = panel_combobox->itemData(panelEntry, Qt::UserRole + 1).toInt();
    const int z = ZoneComboBox->itemData(zoneEntry, Qt::UserRole + 1).toInt();
    if (family)
        *family = f;
    if (f == FireFamily) {
        if (p >= FMaster->Panels().size())
            return nullptr;
        const QList<TzoneObject*> zones = FMaster->Panels().At(p)->Zones();
        return z < zones.size() ? zones.at(z) : nullptr;
    }
    if (f == VostrelFamily) {
        TVostrelMaster* vostrel = FMaster->VostrelMaster();
        if (!vostrel || p >= vostrel->VostrelPanels().size())
            return nullptr;
        const auto& areas = vostrel->VostrelPanels().at(p)->VostrelAreas();
        return z < int(areas.size()) ? areas.at(z).get() : nullptr;
    }
    TKeltoMaster* kelto = FMaster->KeltoMaster();
    if (!kelto || p >= kelto->KeltoPanels().size())
        return nullptr;
    const auto& areas = kelto->KeltoPanels().at(p)->KeltoAreas();
    return z < int(areas.size()) ? areas.at(z).get() : nullptr;
}

// Lists the selected group's cameras and its other devices, and preselects FCamera's entry and its
// linked detector.
void TCameraForm::popCameras()
{
    CamerasListBox->clear();
    AllSensorsListBox->clear();
    FFilteredCameras.clear();
    int family = -1;
    if (!SelectedGroup(&family))
        return;
    // Each entry stores its family and zone index along with its device.
    const int zoneIndex = ZoneComboBox->itemData(ZoneComboBox->currentIndex(), Qt::UserRole + 1).toInt();
    const QList<TsensorObject*> all = AllSensorsList();
    for (TsensorObject* item : all)
        if (item && item->SensorGroup() == Camera)
            FFilteredCameras.append(item);
    TsensorListItem* remembered = nullptr;
    for (TsensorObject* camera : std::as_const(FFilteredCameras)) {
        auto* entry = new TsensorListItem(camera, family, zoneIndex, ListText(*camera));
        CamerasListBox->addItem(entry);
        const QString state = lowerStatus(*camera);
        // Each listed camera sets the test buttons by its status in turn, so the last camera with
        // one of these statuses decides; other statuses leave the buttons as they are.
        if (state == QLatin1String("running"))
            SetTestButtons(false, true);
        else if (state == QLatin1String("no connection to camera") || state == QLatin1String("no_such_camera")
            || state == QLatin1String("stopped"))
            SetTestButtons(true, false);
        // The edited camera's details are shown again.
        if (camera == FCamera) {
            remembered = entry;
            UrlOnlyCheckBox->setChecked(camera->isDirectURL());
            showCameraDetails(*camera);
        }
    }
    // The second list leaves out devices by IsCamera rather than by sensor group.
    for (TsensorObject* item : all)
        if (item && !item->IsCamera())
            AllSensorsListBox->addItem(new TsensorListItem(item, family, zoneIndex, ListText(*item)));
    // Null clears the selection when the edited camera is not in this group.
    CamerasListBox->setCurrentItem(remembered);
    if (remembered)
        selectAssociatedSensor();
}

// Fills the fields from the camera; the password field stays empty.
void TCameraForm::showCameraDetails(TsensorObject& camera)
{
    camera_name_edit->setText(camera.Name());
    URL_edit->setText(camera.URL());
    Username_edit->setText(camera.USR());
    // The stored password stays where it is: an empty field keeps it.
    Userpass_edit->clear();
    // With a stored password the placeholder says it is kept; when the language text is missing,
    // "unchanged" is used.
    Userpass_edit->setPlaceholderText(camera.Pass().isEmpty() ? QString()
            : TLanguageStore::Instance().Text(QStringLiteral("label_password_unchanged")).isEmpty()
            ? QStringLiteral("unchanged")
            : TLanguageStore::Instance().Text(QStringLiteral("label_password_unchanged")));
    // A camera without an icon leaves the preview as it was.
    if (!camera.Icon().isNull())
        SetPreview(camera.Icon());
    chBold->setChecked(camera.textBold());
    chVisible->setChecked(camera.textVisible());
    // Clamped to the slider's range of 2 to 8.
    cameraSize_trackbar->setValue(std::clamp(camera.ImageSize(), 2, 8));
    const std::uint32_t color = camera.textColor();
    // FCamera is cleared around SetColor, which would otherwise write the colour back to the
    // camera and redraw its plan picture.
    TsensorObject* keep = FCamera;
    FCamera = nullptr; // showing the colour is no change of it
    SetColor(color);
    FCamera = keep;
    Del_btn->setEnabled(true);
}

void TCameraForm::listboxItemClick(TsensorListItem* item)
{
    // Only entries whose device is among the listed cameras are taken.
    if (!item || !item->Sensor() || !FFilteredCameras.contains(item->Sensor()))
        return;
    TsensorObject& camera = *item->Sensor();
    FCamera = &camera;
    UrlOnlyCheckBox->setChecked(camera.isDirectURL());
    showCameraDetails(camera);
    EnableDisableBTNS(camera);
    selectAssociatedSensor();
}

void TCameraForm::EnableDisableBTNS(TsensorObject& camera)
{
    // A camera with no status counts as stopped, and that status is stored on it.
    if (camera.CamStatus().isEmpty())
        camera.SetCamStatus(QStringLiteral("stopped"));
    const QString state = lowerStatus(camera);
    // A stopped or unknown camera enables only Start; a running or unreachable one only Stop.
    // Other statuses leave the buttons as they are.
    if (state == QLatin1String("stopped") || state == QLatin1String("no_such_camera"))
        SetTestButtons(true, false);
    else if (state == QLatin1String("running") || state == QLatin1String("no connection to camera"))
        SetTestButtons(false, true);
}

void TCameraForm::selectAssociatedSensor()
{
    // No detector stays selected when the camera has none linked.
    AllSensorsListBox->setCurrentItem(nullptr);
    if (!FCamera)
        return;
    // The first detector whose AssociatedCameraId is the camera's ID is selected.
    for (int i = 0; i < AllSensorsListBox->count(); ++i) {
        auto* entry = dynamic_cast<TsensorListItem*>(AllSensorsListBox->item(i));
        if (entry && entry->Sensor() && entry->Sensor()->AssociatedCameraId() == FCamera->ID()) {
            AllSensorsListBox->setCurrentItem(entry);
            return;
        }
    }
}

void TCameraForm::UrlOnlyCheckBoxClick()
{
    // Checking the box empties username, password and its placeholder, and disables both fields.
    const bool urlOnly = UrlOnlyCheckBox->isChecked();
    if (urlOnly) {
        Username_edit->clear();
        Userpass_edit->clear();
        Userpass_edit->setPlaceholderText(QString());
    }
    Username_edit->setEnabled(!urlOnly);
    Userpass_edit->setEnabled(!urlOnly);
}

// The camera's position in the site's camera list, the index that commands and status updates use;
// -1 without a site or when the camera is not listed.
int TCameraForm::IndexOfCamera(const TsensorObject* camera) const
{
    return FMaster ? int(FMaster->AllCameras().indexOf(const_cast<TsensorObject*>(camera))) : -1;
}

void TCameraForm::Changed()
{
    // CamerasChanged is optional; without it a change is not reported.
    if (CamerasChanged)
        CamerasChanged();
}

// Returns false when nothing was applied.
bool TCameraForm::Apply_btnClick()
{
    if (camera_name_edit->text().isEmpty())
        camera_name_edit->setText(QStringLiteral("Camera"));
    // A URL is required; the message is shown as information, not as an error.
    if (URL_edit->text().isEmpty()) {
        Show(translate(QStringLiteral("camera_err")), false);
        return false;
    }
    // These texts travel inside the relay's request lines: a separator would split them.
    if (!SafeCameraFields(
            camera_name_edit->text(), Username_edit->text(), Userpass_edit->text(), URL_edit->text())) {
        Show(translate(QStringLiteral("camera_field_invalid")), true);
        return false;
    }
    auto* selected = dynamic_cast<TsensorListItem*>(CamerasListBox->currentItem());
    // A selected entry whose camera is no longer listed counts as none, so a new camera is made.
    TsensorObject* camera
        = selected && FFilteredCameras.contains(selected->Sensor()) ? selected->Sensor() : nullptr;
    // A new camera goes into the selected group; with no group nothing is created.
    if (!camera) {
        int family = -1;
        void* group = SelectedGroup(&family);
        if (!group)
            return false;
        camera = CreateCamera(family, group);
        if (!camera)
            return false;
        FCamera = camera;
        // FCamera is set first, so the rebuilt list selects the new camera's entry.
        popCameras();
    } else {
        UpdateCamera(*camera);
        FCamera = camera;
        // The entry shows the new name at once.
        selected->setText(ListText(*camera));
    }
    // The association: the chosen detector, and only it, points at the camera.
    if (auto* detector = dynamic_cast<TsensorListItem*>(AllSensorsListBox->currentItem());
        detector && detector->Sensor()) {
        // Links to this camera are cleared only among the current group's devices; without a
        // selected detector, the existing links stay as they are.
        for (TsensorObject* item : AllSensorsList())
            if (item && item->AssociatedCameraId() == camera->ID())
                item->ResetAssociatedCameraId();
        detector->Sensor()->SetAssociatedCameraId(camera->ID());
    }
    Changed();
    // The fields are reset, while FCamera keeps the applied camera.
    Cancel_btnClick();
    return true;
}

// Builds a camera from the fields and hands it to the group that owns it; if the build throws, the
// error is shown and null is returned.
TsensorObject* TCameraForm::CreateCamera(int family, void* group)
{
    auto owned = std::make_unique<TsensorObject>(TProgramMode::Designer);
    TsensorObject& camera = *owned;
    camera.SetsensType(QStringLiteral("3E7"));
    camera.setSensorType();
    camera.SetCamStatus(QStringLiteral("stopped"));
    camera.SettextColor(FColor);
    camera.Setadded(false);
    camera.SetName(camera_name_edit->text());
    camera.SetCustomName(camera_name_edit->text());
    camera.SetIcon(FPreview);
    // The number after the site's camera count: with 3 cameras the new one is number 4.
    camera.SetNumberinTview(QString::number(FMaster->AllCameras().size() + 1));
    camera.SetImageSize(cameraSize_trackbar->value());
    camera.SettextBold(chBold->isChecked());
    camera.SettextVisible(chVisible->isChecked());
    camera.SetFontSize(fontCombo->currentText().toFloat());
    camera.SetURL(URL_edit->text());
    // A URL-only camera stores no username or password.
    camera.SetUSR(UrlOnlyCheckBox->isChecked() ? QString() : Username_edit->text());
    camera.SetPass(UrlOnlyCheckBox->isChecked() ? QString() : Userpass_edit->text());
    camera.addressWrite();
    // Tree repaints pause while rows are added.
    QTreeWidget* view = FTree ? &FTree->Tree() : nullptr;
    if (view)
        view->setUpdatesEnabled(false);
    TsensorObject* added = nullptr;
    try {
        if (family == FireFamily) {
            auto* zone = static_cast<TzoneObject*>(group);
            TPanelObject* panel = zone->Panel();
            // The panel ID comes from the zone's panel, or from the zone's own panel ID when it
            // has no panel.
            camera.SetPanelID(panel ? panel->ID() : zone->PanelID());
            camera.SetZoneID(zone->ID());
            // After this, owned is empty: the zone owns the camera and added points to it.
            added = zone->AddSensor(std::move(owned));
            // The fire row is made only when there is a tree and a panel; its text becomes the
            // camera's tree text.
            if (FTree && panel)
                if (QTreeWidgetItem* row
                    = TFireTreeBuilder(*FTree, *FMaster).AddSensorRow(*panel, *zone, *added))
                    row->setText(0, TreeText(*added));
        } else if (family == VostrelFamily) {
            auto* area = static_cast<TVostrelArea*>(group);
            camera.SetPanelID(area->PanelID);
            camera.SetZoneID(area->ID);
            added = area->Sensors().Add(std::move(owned));
            // Area cameras are also kept in their family's own camera list.
            FMaster->VostrelCameras().append(added);
        } else {
            auto* area = static_cast<TKeltoArea*>(group);
            camera.SetPanelID(area->PanelID);
            camera.SetZoneID(area->ID);
            added = area->AddSensor(std::move(owned));
            FMaster->KeltoCameras().append(added);
        }
        // An area's camera gets the row a fire camera has: preview, plan picture and place button.
        if (FTree && family == VostrelFamily)
            TIntruderTreeBuilder(*FTree, *FMaster).AddCameraRow(*static_cast<TVostrelArea*>(group), *added);
        else if (FTree && family == KeltoFamily)
            TIntruderTreeBuilder(*FTree, *FMaster).AddCameraRow(*static_cast<TKeltoArea*>(group), *added);
        // The site-wide list comes last; a camera's position in it is its command index.
        FMaster->AllCameras().append(added);
    } catch (const std::exception& e) {
        // Updates are turned back on before the error is shown.
        if (view)
            view->setUpdatesEnabled(true);
        Show(ErrorMessage(e), true);
        return nullptr;
    }
    if (view) {
        view->setUpdatesEnabled(true);
        view->viewport()->update();
    }
    return added;
}

// Redraws the camera's plan picture from its stored values; without a tree or a picture nothing
// happens.
void TCameraForm::ShowOnPlan(TsensorObject& camera)
{
    if (!FTree)
        return;
    auto* graphic = dynamic_cast<TimageSensor*>(FTree->GraphicOf(&camera));
    if (!graphic)
        return;
    TPlanItemLook look;
    look.Icon = camera.Icon();
    look.Caption = camera.CustomName();
    look.FontSize = camera.FontSize();
    look.TextColor = camera.textColor();
    look.Background = camera.textBackground();
    look.Bold = camera.textBold();
    // The caption shows only when the camera's text is visible and its picture is too.
    look.CaptionVisible = camera.textVisible() && graphic->isVisible();
    look.BackgroundVisible = camera.hasBackground();
    graphic->SetLook(look);
    const QSizeF holder = FTree->Layout().HolderSize();
    // The icon rectangle is recomputed only for a camera outside a sub zone, and only once the
    // plan holder has a width.
    if (camera.SubZoneId().isNull() && holder.width() > 0)
        graphic->SetIconRect(
            TPlanItemGeometry::IconRect(camera.ImageSize(), camera.PosX(), camera.PosY(), holder));
}

// Writes the fields to an existing camera, then refreshes its plan picture and tree row.
void TCameraForm::UpdateCamera(TsensorObject& camera)
{
    camera.SetURL(URL_edit->text());
    camera.SetUSR(UrlOnlyCheckBox->isChecked() ? QString() : Username_edit->text());
    // An empty password field keeps the stored password, unless the camera is now URL-only.
    if (UrlOnlyCheckBox->isChecked())
        camera.SetPass(QString());
    else if (!Userpass_edit->text().isEmpty())
        camera.SetPass(Userpass_edit->text());
    camera.SetName(camera_name_edit->text());
    camera.SetCustomName(camera_name_edit->text());
    camera.SettextBold(chBold->isChecked());
    camera.SettextVisible(chVisible->isChecked());
    camera.SettextColor(FColor);
    camera.SetFontSize(fontCombo->currentText().toFloat());
    camera.SetIcon(FPreview);
    camera.SetImageSize(cameraSize_trackbar->value());
    camera.addressWrite();
    ShowOnPlan(camera);
    // The tree row gets the new text and, when there is a preview, a 30 by 30 copy of the picture.
    if (FTree)
        if (QTreeWidgetItem* row = FTree->ItemOf(&camera)) {
            row->setText(0, TreeText(camera));
            if (QLabel* preview = FTree->PreviewOf(row); preview && !FPreview.isNull())
                preview->setPixmap(QPixmap::fromImage(
                    FPreview.scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
}

// Resets the fields to a new camera's defaults; FCamera and the lists keep their state, apart from
// the selection.
void TCameraForm::Cancel_btnClick()
{
    {
        // Blocked so the toggle does not fire; UrlOnlyCheckBoxClick is called directly instead, so
        // the credential fields are enabled even when the box was already unchecked.
        const QSignalBlocker quiet(UrlOnlyCheckBox);
        UrlOnlyCheckBox->setChecked(false);
    }
    UrlOnlyCheckBoxClick();
    CamerasListBox->setCurrentItem(nullptr);
    CamerasListBox->clearSelection();
    URL_edit->clear();
    Username_edit->clear();
    Userpass_edit->clear();
    Userpass_edit->setPlaceholderText(QString());
    camera_name_edit->clear();
    chBold->setChecked(false);
    chVisible->setChecked(true);
    // New cameras start at size 3 and font size 14.
    cameraSize_trackbar->setValue(3);
    fontCombo->setCurrentIndex(4);
    SetPreview(TDeviceCatalogue::CameraPicture());
    // As in showCameraDetails, resetting the colour must not reach the edited camera.
    TsensorObject* keep = FCamera;
    FCamera = nullptr;
    SetColor(0xFFFFFFFFu);
    FCamera = keep;
    Del_btn->setEnabled(false);
    ColorPanelCamera->FadeOut();
}

// Deletes the selected camera of the selected group, after unlinking its detectors.
void TCameraForm::Del_btnClick()
{
    auto* selected = dynamic_cast<TsensorListItem*>(CamerasListBox->currentItem());
    // Nothing happens without a selection or a site, or when the camera is no longer listed.
    if (!selected || !FMaster || !FFilteredCameras.contains(selected->Sensor()))
        return;
    TsensorObject* camera = selected->Sensor();
    const int family = selected->ParentType();
    int groupFamily = -1;
    void* group = SelectedGroup(&groupFamily);
    // The entry's family must match the group's, because the group pointer is cast by it.
    if (!group || groupFamily != family)
        return;
    for (TsensorObject* item : AllSensorsList())
        if (item && item->AssociatedCameraId() == camera->ID())
            item->ResetAssociatedCameraId();
    TRemovedObjects gone;
    gone.AddSensor(*camera);
    {
        // While set, ForgetRemoved leaves the fields and the rebuild to this method; the guard
        // resets it even if Remove throws.
        FDeleting = true;
        const auto done = qScopeGuard([this] { FDeleting = false; });
        // Every holder lets go of the camera (its property panel, its row and plan picture, the lists of
        // this editor) before the site's lists, every plan and its group free it.
        FRemoval->Remove(gone, [&] {
            // The camera may sit in any of the three lists; removeAll on each drops it wherever it
            // is.
            FMaster->AllCameras().removeAll(camera);
            FMaster->VostrelCameras().removeAll(camera);
            FMaster->KeltoCameras().removeAll(camera);
            for (TvirtualZoneObject* plan : std::as_const(FMaster->VirtualZones()))
                if (plan)
                    plan->sensors.removeAll(camera);
            if (FTree)
                FTree->RemoveItem(FTree->ItemOf(camera));
            // The group frees the camera last, after every list and the tree row have let go of
            // it.
            if (family == FireFamily)
                static_cast<TzoneObject*>(group)->TakeSensor(camera).reset();
            else if (family == VostrelFamily)
                static_cast<TVostrelArea*>(group)->Sensors().Take(camera).reset();
            else
                static_cast<TKeltoArea*>(group)->TakeSensor(camera).reset();
        });
    }
    // The entries point at the freed camera, so they are cleared before the list is rebuilt.
    CamerasListBox->clear();
    FFilteredCameras.clear();
    FCamera = nullptr;
    // The site's removal has the camera link take the list again; a form of its own tells it here.
    if (FRemoval == FOwnRemoval)
        Changed();
    popCameras();
    Cancel_btnClick();
}

// Sends a test command for the selected camera; nothing is sent without a selection, a messaging
// system or a site index. Example: "stop" for the site's third camera sends "CMD
// WRITE|stop|2|ended ".
void TCameraForm::PostCommand(const QString& verb)
{
    auto* selected = dynamic_cast<TsensorListItem*>(CamerasListBox->currentItem());
    if (!selected || !FMsgSys || !FFilteredCameras.contains(selected->Sensor()))
        return;
    // The index is the camera's position in the site's camera list, not its number.
    const int index = IndexOfCamera(selected->Sensor());
    if (index < 0)
        return;
    FMsgSys->PostMessage(TMessagingSystem::WM_CAMERA_COMMAND,
        QStringLiteral("CMD WRITE|") + verb + QLatin1Char('|') + QString::number(index)
            + QStringLiteral("|ended "));
}

void TCameraForm::Start_Test_btnClick()
{
    PostCommand(QStringLiteral("create"));
}

void TCameraForm::Stop_test_btnClick()
{
    PostCommand(QStringLiteral("stop"));
}

// Clears the lists and the edited camera, then closes with the fade.
void TCameraForm::Close_btnClick()
{
    ColorPanelCamera->FadeOut();
    FCamera = nullptr;
    CamerasListBox->clear();
    AllSensorsListBox->clear();
    FFilteredCameras.clear();
    closeAnimated();
}

void TCameraForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    showAnimated();
}

void TCameraForm::showAnimated()
{
    // The background grows to the form's width less 5 while it fades in; grown, it takes the full width.
    TFormFade::FadeIn(BackgroundPanel, width() - 5, 500);
}

void TCameraForm::closeAnimated()
{
    // A hidden form closes at once; while a fade runs, further calls return without starting
    // another.
    if (!isVisible()) {
        QDialog::reject();
        return;
    }
    if (FClosing)
        return;
    FClosing = true;
    TFormFade::FadeOut(BackgroundPanel, 500, [this] {
        FClosing = false;
        QDialog::reject();
    });
}

// Escape and every other reject go through Close_btnClick.
void TCameraForm::reject()
{
    Close_btnClick();
}

bool TCameraForm::LoadPreviewFromFile(const QString& path)
{
    const QFileInfo info(path);
    // A missing path, anything that is not a file, or a file larger than MaxIconBytes is refused
    // with the file-size message.
    if (!info.isFile() || info.size() > MaxIconBytes) {
        Show(translate(QStringLiteral("fsize_error")), true);
        return false;
    }
    QImage picture;
    // A file that does not load as a picture gets the same message.
    if (!picture.load(path)) {
        Show(translate(QStringLiteral("fsize_error")), true);
        return false;
    }
    // Only the preview changes here; a camera receives the picture on Apply.
    SetPreview(picture);
    return true;
}

// The swatch toggles the colour panel; a panel that is fading out counts as closed and opens
// again.
void TCameraForm::Rectangle1Click()
{
    if (ColorPanelCamera->isVisible() && !ColorPanelCamera->FadingOut()) {
        ColorPanelCamera->FadeOut();
        return;
    }
    // The panel goes 4 pixels right of the swatch, centred on the swatch's height, and is kept
    // inside the background panel; a panel too wide for the room on the right is pushed left until
    // its right edge meets the background's.
    const QPoint at = Rectangle1->mapTo(BackgroundPanel, QPoint(Rectangle1->width() + 4, 0));
    ColorPanelCamera->move(
        std::clamp(at.x(), 0, std::max(0, BackgroundPanel->width() - ColorPanelCamera->width())),
        std::clamp(at.y() + Rectangle1->height() / 2 - ColorPanelCamera->height() / 2, 0,
            std::max(0, BackgroundPanel->height() - ColorPanelCamera->height())));
    ColorPanelCamera->FadeIn();
}

// Presses that reach the form itself close the colour panel; the base handler runs first.
void TCameraForm::mousePressEvent(QMouseEvent* event)
{
    // A click on the form's free area closes the colour panel.
    QDialog::mousePressEvent(event);
    ColorPanelCamera->FadeOut();
}

// Stores the colour, shows it in the colour panel, the label and the swatch, and applies it to the
// edited camera.
void TCameraForm::SetColor(std::uint32_t argb)
{
    FColor = argb;
    // Marks the colour panel update as this method's own, so currentColorChanged does not call
    // back here.
    FSettingPicker = true;
    ColorPanelCamera->setCurrentColor(QColor::fromRgba(argb));
    FSettingPicker = false;
    // The fill below compares the whole ARGB value, so the red channel decides first: 0xFFFFFFFF
    // gets a black fill, 0xFF7FFFFF a white one.
    const QColor color = QColor::fromRgba(argb);
    // The swatch reads against the colour: black on light colours, white on dark ones; the label shows the
    // colour on the same ground, so that it reads in either look.
    const QString fill = argb >= 0xFF808080u ? QStringLiteral("#000000") : QStringLiteral("#FFFFFF");
    fontColor_lbl->setStyleSheet(
        QStringLiteral("color: %1; background-color: %2; padding: 1px 4px;").arg(color.name(), fill));
    Rectangle1->setProperty("swatchFill", fill);
    // The swatch shows its fill as its picture.
    QPixmap swatch(Rectangle1->size() - QSize(6, 6));
    // The icon is 6 pixels smaller than the swatch button each way: 28 by 20 gives 22 by 14.
    swatch.fill(QColor(fill));
    Rectangle1->setIcon(QIcon(swatch));
    Rectangle1->setIconSize(swatch.size());
    Rectangle1->setStyleSheet(
        QStringLiteral("background-color: %1; border: 2px solid %2;").arg(color.name(), fill));
    // Only a camera being edited takes the colour and is redrawn.
    if (FCamera) {
        FCamera->SettextColor(argb);
        ShowOnPlan(*FCamera);
    }
}

// index is the camera's position in the site's camera list, the same index PostCommand sends.
void TCameraForm::UpdateCameraStatus(int index)
{
    if (!FMaster || index < 0 || index >= FMaster->AllCameras().size())
        return;
    TsensorObject* camera = FMaster->AllCameras().at(index);
    // Every entry for the camera gets its text rebuilt with the new status.
    for (int i = 0; i < CamerasListBox->count(); ++i) {
        auto* entry = dynamic_cast<TsensorListItem*>(CamerasListBox->item(i));
        if (entry && entry->Sensor() == camera)
            entry->setText(ListText(*camera));
    }
    // The test buttons follow only the edited camera, and only while it is listed.
    if (camera == FCamera && FFilteredCameras.contains(camera))
        EnableDisableBTNS(*camera);
}
