/*
 * Provides the add-device dialog and a static device removal for the designer. The dialog is
 * opened with ShowFor on a fire zone, and every edit decides again whether Apply may be pressed.
 * Apply runs CheckInput and then CreateSensor, which adds the device to the zone and a row to the
 * tree, and undoes both if the build throws. Closing goes through an animated reject that FClosing
 * keeps from starting twice. RemoveSensorFromPlan needs no dialog: it detaches a non-camera device
 * from every plan and frees it through the site's removal, and ForgetRemoved closes an open dialog
 * whose zone is about to be freed.
 */
#include "designer/add_remove_sensor.h"

#include "designer/designer_tree.h"
#include "designer/device_catalogue.h"
#include "designer/fire_tree_builder.h"
#include "designer/property_validation.h"
#include "designer/site_removal.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "shell/caption_translator.h"
#include "shell/custom_message_box.h"
#include "shell/form_fade.h"
#include "shell/language_store.h"
#include "shell/style_switch.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

// Cameras are the devices whose sensor group equals this text; RemoveSensorFromPlan refuses them.
const QString Camera = QStringLiteral("CAMERA");

// A decimal number of the field, or -1 when it is none (the fields take digits only; this keeps a long
// digit group from overflowing all the same).
int number(const QString& text)
{
    // A failed parse gives -1, which lies below the lowest loop 1, so CheckInput rejects it as an
    // incorrect loop.
    return TPropertyValidation::ParseSmallNumber(text, 9).value_or(-1);
}

// The type list's field: its open list holds whole rows. Where the screen has less room than the list's
// rows need, the toolkit cuts the list at the screen's edge, through a row; it is made a row shorter
// instead, keeping the edge that lies against the field.
class TDeviceTypeCombo : public QComboBox {
public:
    using QComboBox::QComboBox;

    // Runs each time the list opens: the base class places and sizes the popup first, and this
    // trims it afterwards.
    void showPopup() override
    {
        QComboBox::showPopup();
        QAbstractItemView* list = view();
        QWidget* popup = list ? list->window() : nullptr;
        // The first row's height stands for every row; with no items or no view the row height is
        // 0 and nothing changes.
        const int row = list && count() > 0 ? list->sizeHintForRow(0) : 0;
        // When the list has no window of its own (its window is the dialog's), there is nothing to
        // trim.
        if (!popup || popup == window() || row <= 0)
            return;
        const int shown = list->viewport()->height();
        // Rounds the shown height down to whole rows, never below one row. Example: a viewport of
        // 250 with rows of 22 holds 11 whole rows, 242, so the popup loses 8.
        const int whole = std::max(1, shown / row) * row;
        if (whole == shown)
            return;
        QRect frame = popup->geometry();
        // The popup counts as above the field when its centre lies higher on screen than the
        // field's centre.
        const bool above = frame.center().y() < mapToGlobal(rect().center()).y();
        const int height = frame.height() - (shown - whole);
        // Above the field the bottom edge is kept and the top moves down; below it the top is kept
        // and the height shrinks.
        if (above)
            frame.setTop(frame.bottom() - height + 1);
        else
            frame.setHeight(height);
        popup->setGeometry(frame);
    }
};

} // namespace

int TaddRemoveSensor::MaxLoop(const TPanelObject* panel)
{
    // Without a panel the smaller model's loops count.
    return TPropertyValidation::MaxLoop(panel ? panel->PanelType() : TPanelObject::Felk);
}

// Returns the first failing check; an empty message means success. Example: loop "9" on a panel
// whose MaxLoop is 4 passes the empty checks, parses to 9, exceeds 4 and returns
// err_incorrect_loop_num with the focus on the loop field.
TaddRemoveSensor::TCheck TaddRemoveSensor::CheckInput(bool typeSelected, const QString& name,
    const QString& loop, const QString& address, const TPanelObject* panel)
{
    // A missing type gives TField::None, so ApplyBtnClick leaves the focus where it is.
    if (!typeSelected)
        return { QStringLiteral("err_no_sensor_type"), TField::None };
    if (name.isEmpty())
        return { QStringLiteral("err_no_sensor_name"), TField::Name };
    if (loop.isEmpty())
        return { QStringLiteral("err_no_sensor_loop_num"), TField::Loop };
    if (address.isEmpty())
        return { QStringLiteral("err_no_sensor_address"), TField::Address };
    const int loopNumber = number(loop);
    if (loopNumber < 1 || loopNumber > MaxLoop(panel))
        return { QStringLiteral("err_incorrect_loop_num"), TField::Loop };
    const int addressNumber = number(address);
    if (!TPropertyValidation::AddressInRange(addressNumber))
        return { QStringLiteral("err_incorrect_address_range"), TField::Address };
    // A device whose numbers are no numbers cannot hold these: it is passed over.
    if (const TsensorObject* other
        = panel ? TPropertyValidation::DeviceAt(*panel, loopNumber, addressNumber) : nullptr) {
        // This message is built as text rather than returned as a key because it carries the other
        // device's name; when the language store has no text for the key, an English fallback is
        // used.
        const QString text
            = TLanguageStore::Instance().Text(QStringLiteral("err_address_already_taken_by_sensor"));
        return { (text.isEmpty() ? QStringLiteral("Address is already taken by another device") : text)
                + QStringLiteral(" : ") + other->Name(),
            TField::Address };
    }
    // A default TCheck has an empty Message, so Ok() is true.
    return {};
}

// tree and master are held by reference for the dialog's whole life.
TaddRemoveSensor::TaddRemoveSensor(TDesignerTree& tree, TMasterObject& master, QWidget* parent)
    : QDialog(parent)
    , FTree(tree)
    , FMaster(master)
{
    setObjectName(QStringLiteral("addRemoveSensor"));
    // Frameless, so there is no title bar; closing goes through Cancel or Escape, and both end in
    // reject.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    resize(430, 280);
    // Every control exists once the constructor returns; the type list is filled later, on the
    // first show.
    BuildForm();
}

void TaddRemoveSensor::BuildForm()
{
    TCaptionTranslator::SetKey(this, QStringLiteral("Add new device"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    BackgroundPanel = new QFrame(this);
    BackgroundPanel->setObjectName(QStringLiteral("BackgroundPanel"));
    TStyleSwitch::SetStyleLookup(BackgroundPanel, QStringLiteral("PanelMini"));
    outer->addWidget(BackgroundPanel);
    auto* column = new QVBoxLayout(BackgroundPanel);
    auto* heading = new QLabel(this);
    TCaptionTranslator::SetKey(heading, QStringLiteral("Add new device"));
    TStyleSwitch::SetStyleLookup(heading, QStringLiteral("labelHeader"));
    column->addWidget(heading);
    auto* fields = new QFormLayout;
    // Each field caption is a translated label with the same font and colour.
    const auto label = [this](const char* key) {
        auto* l = new QLabel(this);
        TCaptionTranslator::SetKey(l, QString::fromLatin1(key));
        QFont font(QStringLiteral("Terminal"));
        font.setPointSize(14);
        l->setFont(font);
        l->setStyleSheet(QStringLiteral("color: #4169E1;"));
        return l;
    };
    // Each entry's item data is its catalogue code, which ApplyBtnClick reads back with
    // currentData().
    sensorTypesCombo = new TDeviceTypeCombo(this);
    sensorTypesCombo->setObjectName(QStringLiteral("sensorTypesCombo"));
    // A list of 15 rows below the field: the looks' sheets otherwise open it over the field, as high as
    // the screen.
    sensorTypesCombo->setMaxVisibleItems(15);
    sensorTypesCombo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    sensorTypesCombo->setIconSize(QSize(30, 30));
    SensorNameEdit = new QLineEdit(this);
    SensorNameEdit->setObjectName(QStringLiteral("SensorNameEdit"));
    LoopNumberEdit = new QLineEdit(this);
    LoopNumberEdit->setObjectName(QStringLiteral("LoopNumberEdit"));
    // One character only; UpdateLoopDigits adds the validator that limits it to the panel's loops.
    LoopNumberEdit->setMaxLength(1);
    AddressEdit = new QLineEdit(this);
    AddressEdit->setObjectName(QStringLiteral("AddressEdit"));
    AddressEdit->setMaxLength(3);
    // Up to three digits, so number() sees at most 999; whether that is a valid address is left to
    // CheckInput.
    AddressEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), AddressEdit));
    fields->addRow(label("Device Type"), sensorTypesCombo);
    fields->addRow(label("Device Name"), SensorNameEdit);
    fields->addRow(label("Loop Number"), LoopNumberEdit);
    fields->addRow(label("Device Address"), AddressEdit);
    column->addLayout(fields);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    ApplyBtn = new QPushButton(this);
    ApplyBtn->setObjectName(QStringLiteral("ApplyBtn"));
    TCaptionTranslator::SetKey(ApplyBtn, QStringLiteral("Apply"));
    ApplyBtn->setEnabled(false);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    TCaptionTranslator::SetKey(CancelBtn, QStringLiteral("Cancel"));
    TStyleSwitch::SetStyleLookup(CancelBtn, QStringLiteral("buttonstylered"));
    buttons->addStretch(1);
    buttons->addWidget(ApplyBtn);
    buttons->addWidget(CancelBtn);
    column->addLayout(buttons);

    // Apply is enabled only while a type is chosen and all three fields hold text; whether the
    // content is valid is judged on Apply, not here.
    const auto follow = [this] { SetApplyEnabled(AllFieldsFilled()); };
    connect(sensorTypesCombo, &QComboBox::currentIndexChanged, this, follow);
    for (QLineEdit* e : { SensorNameEdit, LoopNumberEdit, AddressEdit })
        connect(e, &QLineEdit::textChanged, this, follow);
    // Enter walks on to the next field, and from the address to Apply.
    connect(
        SensorNameEdit, &QLineEdit::returnPressed, LoopNumberEdit, [this] { LoopNumberEdit->setFocus(); });
    connect(LoopNumberEdit, &QLineEdit::returnPressed, AddressEdit, [this] { AddressEdit->setFocus(); });
    // While a field is still empty, Enter in the address field does nothing.
    connect(AddressEdit, &QLineEdit::returnPressed, this, [this] {
        if (AllFieldsFilled())
            ApplyBtn->setFocus();
    });
    // Wraps a handler so that any exception it raises is logged under where and goes no further
    // than the slot.
    const auto guarded = [](const char* where, const std::function<void()>& step) {
        return [where, step] {
            try {
                step();
            } catch (...) {
                TVantorLog::Caught(where);
            }
        };
    };
    connect(ApplyBtn, &QPushButton::clicked, this, guarded("ApplyBtnClick", [this] { ApplyBtnClick(); }));
    connect(CancelBtn, &QPushButton::clicked, this, guarded("CancelBtnClick", [this] { CancelBtnClick(); }));
}

void TaddRemoveSensor::UpdateLoopDigits()
{
    // The digits of the loops the zone's panel has; never 0.
    const TPanelObject* panel = ZoneGlbl ? ZoneGlbl->Panel() : nullptr;
    // The old validator is deleted only after the new one is set, so the field never holds a freed
    // validator.
    const QValidator* old = LoopNumberEdit->validator();
    // For MaxLoop 4 the pattern is "[1-4]?", which accepts nothing or one digit from 1 to 4.
    LoopNumberEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-%1]?").arg(MaxLoop(panel))), LoopNumberEdit));
    delete old;
}

// Returns the result of exec, or Rejected without showing anything when zone is null.
int TaddRemoveSensor::ShowFor(TzoneObject* zone)
{
    // Set before exec so that showEvent and FormShow see the zone.
    ZoneGlbl = zone;
    if (!ZoneGlbl)
        return QDialog::Rejected;
    return exec();
}

void TaddRemoveSensor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The controls come in after a short pause: they fade in while they grow to the form's width.
    TFormFade::FadeIn(BackgroundPanel, width(), 500, 200);
    // Exceptions from FormShow are logged, so the dialog still opens.
    try {
        FormShow();
    } catch (...) {
        TVantorLog::Caught("TaddRemoveSensor::FormShow");
    }
}

void TaddRemoveSensor::FormShow()
{
    // The catalogue is loaded on the first show only; later shows keep the list, with the
    // selection ClearFields left.
    if (sensorTypesCombo->count() == 0)
        FillDeviceCatalogue();
    // Captions are applied again on every show, so a language change in between is picked up.
    TCaptionTranslator::Apply(this);
    if (!ZoneGlbl) {
        // The zone may have been freed before the show; reject is posted to the event loop rather
        // than called inside the show event.
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    // The loop validator depends on the zone's panel, which can differ from one show to the next.
    UpdateLoopDigits();
    SetApplyEnabled(AllFieldsFilled());
}

void TaddRemoveSensor::FillDeviceCatalogue()
{
    // Signals are blocked so that filling the list does not run the Apply check for each item
    // added.
    const QSignalBlocker quiet(sensorTypesCombo);
    for (const TDeviceCatalogueRow& row : TDeviceCatalogue::Rows())
        sensorTypesCombo->addItem(
            QIcon(QPixmap::fromImage(TDeviceCatalogue::Icon(row))), row.ModelText, row.Code);
    // No type is preselected: one must be picked, and Apply stays off until then.
    sensorTypesCombo->setCurrentIndex(-1);
}

// Each clear fires textChanged or the index change, which turns Apply off again.
void TaddRemoveSensor::ClearFields()
{
    SensorNameEdit->clear();
    LoopNumberEdit->clear();
    AddressEdit->clear();
    sensorTypesCombo->setCurrentIndex(-1);
}

bool TaddRemoveSensor::AllFieldsFilled() const
{
    return sensorTypesCombo->currentIndex() >= 0 && !SensorNameEdit->text().isEmpty()
        && !LoopNumberEdit->text().isEmpty() && !AddressEdit->text().isEmpty();
}

void TaddRemoveSensor::SetApplyEnabled(bool flag)
{
    ApplyBtn->setEnabled(flag);
}

// err is either a language key or a ready text, as CheckInput and CreateSensor return them; both
// go through TextOrKey.
void TaddRemoveSensor::showErr(const QString& err)
{
    const QString text = TLanguageStore::Instance().TextOrKey(err);
    // A set ShowErr replaces the message box.
    if (ShowErr)
        ShowErr(text);
    else
        TShellBoxes::ShowCustomInformationMessage(this, QStringLiteral("Morvick Vantor Configurator"), text);
}

void TaddRemoveSensor::ApplyBtnClick()
{
    // Without a zone the panel is null, so CheckInput skips the taken-address check.
    const TPanelObject* panel = ZoneGlbl ? ZoneGlbl->Panel() : nullptr;
    const TCheck check = CheckInput(sensorTypesCombo->currentIndex() >= 0, SensorNameEdit->text(),
        LoopNumberEdit->text(), AddressEdit->text(), panel);
    if (!check.Ok()) {
        showErr(check.Message);
        // TField::Type has no case of its own and falls to default.
        switch (check.Focus) {
        case TField::Name:
            SensorNameEdit->setFocus();
            break;
        case TField::Loop:
            LoopNumberEdit->setFocus();
            break;
        case TField::Address:
            AddressEdit->setFocus();
            break;
        default:
            break;
        }
        return;
    }
    int err = 0;
    QString failure;
    // The texts have passed CheckInput, so both numbers are in range here; the type is the
    // catalogue code stored by FillDeviceCatalogue.
    CreateSensor(sensorTypesCombo->currentData().toInt(), SensorNameEdit->text(),
        number(LoopNumberEdit->text()), number(AddressEdit->text()), err, &failure);
    if (err != 0) {
        // The fields stay, so the installer can correct what failed and apply again.
        showErr(failure);
        return;
    }
    // After a success the dialog stays open with empty fields, ready for the next device.
    ClearFields();
}

void TaddRemoveSensor::CancelBtnClick()
{
    ClearFields();
    // reject is the animated override, so Cancel fades the panel out before the dialog closes.
    reject();
}

void TaddRemoveSensor::reject()
{
    // A hidden dialog has nothing to animate and closes at once.
    if (!isVisible()) {
        QDialog::reject();
        return;
    }
    // The controls shrink and fade out, then the form closes.
    if (!FClosing) {
        // Further Escape or Cancel presses during the fade start no second fade; the flag is reset
        // just before the real close.
        FClosing = true;
        TFormFade::FadeOut(BackgroundPanel, 200, [this] {
            FClosing = false;
            QDialog::reject();
        });
    }
}

// Returns the zone's new device, or null with err 1 and, when failure is given, the exception's
// message.
TsensorObject* TaddRemoveSensor::CreateSensor(
    int sensorType, const QString& SensorName, int SensorLoop, int SensorAddress, int& err, QString* failure)
{
    // err is 1 from the start, so every early return reports failure; only a finished build sets
    // 0.
    err = 1;
    if (!ZoneGlbl)
        return nullptr;
    // A zone whose panel pointer is unset is matched to a panel through its panel ID.
    TPanelObject* panel = ZoneGlbl->Panel() ? ZoneGlbl->Panel() : FMaster.FindPanelByID(ZoneGlbl->PanelID());
    QTreeWidget& view = FTree.Tree();
    // The tree update ends however the build ends.
    view.setUpdatesEnabled(false);
    // Runs however the function leaves, including through the return in the catch.
    const auto endUpdate = qScopeGuard([&view] {
        view.setUpdatesEnabled(true);
        view.viewport()->update();
    });
    TsensorObject* added = nullptr;
    QTreeWidgetItem* row = nullptr;
    try {
        // Thrown so that a missing panel reaches the same catch, and its message reaches failure.
        if (!panel)
            throw EVantorError(QStringLiteral("The zone has no fire panel"));
        auto sensor = std::make_unique<TsensorObject>(TProgramMode::Designer);
        sensor->SetZoneID(ZoneGlbl->ID());
        // A zone without a panel ID gives the device the found panel's ID.
        sensor->SetPanelID(ZoneGlbl->PanelID().isNull() ? panel->ID() : ZoneGlbl->PanelID());
        sensor->SetImageSize(3);
        sensor->SetName(SensorName);
        sensor->SetCustomName(SensorName);
        // The catalogue code is turned into the type text stored on the device.
        sensor->SetsensType(TDeviceCatalogue::TypeText(sensorType));
        sensor->SetloopIndex(QString::number(SensorLoop));
        sensor->SetNumberinTview(QString::number(SensorAddress));
        sensor->setSensorType();
        // A device whose type gives no model takes its name as the model.
        if (sensor->Model().isEmpty())
            sensor->SetModel(sensor->Name());
        sensor->Setadded(false);
        // The zone takes ownership from the unique_ptr and returns the raw pointer that the tree
        // row and the catch use.
        added = ZoneGlbl->AddSensor(std::move(sensor));
        // If this throws, the device is already in the zone; the catch takes it out again.
        row = TFireTreeBuilder(FTree, FMaster).AddSensorRow(*panel, *ZoneGlbl, *added);
    } catch (const std::exception& e) {
        // Nothing of a device that could not be built stays: no row, no plan picture, no zone entry.
        if (added) {
            // The row goes first, then the device leaves the zone; the holder the zone returns is
            // discarded at once.
            FTree.RemoveItem(FTree.ItemOf(added));
            ZoneGlbl->TakeSensor(added);
        }
        if (failure)
            *failure = ErrorMessage(e);
        // Only std::exception is caught here; anything else passes on to the guarded Apply
        // handler, which logs it.
        TVantorLog::Warning("TaddRemoveSensor", QStringLiteral("device not added: ") + ErrorMessage(e));
        return nullptr;
    }
    err = 0;
    // The new device is taken in hand: its row is highlighted and its property panel shows it.
    if (row)
        FTree.TakeRow(row);
    // Emitted only after a success, with the pointer the zone owns.
    Q_EMIT SensorAdded(added);
    return added;
}

// Static: it works on the given site, tree and removal, not on any dialog.
bool TaddRemoveSensor::RemoveSensorFromPlan(
    TMasterObject& master, TDesignerTree& tree, TsensorObject* sensor, TSiteRemoval& removal)
{
    // A null device or a camera returns false, and nothing changes.
    if (!sensor || sensor->SensorGroup() == Camera)
        return false;
    TPanelObject* panel = nullptr;
    // FindZoneByID also fills panel as an out argument; only the zone is used.
    TzoneObject* zone = master.FindZoneByID(sensor->PanelID(), sensor->ZoneID(), panel);
    // A device that its own zone does not list is left alone, so the zone's TakeSensor below
    // always finds it.
    if (!zone || !zone->sensors().contains(sensor))
        return false;
    TRemovedObjects gone;
    gone.AddSensor(*sensor);
    // The lambda runs inside Remove, after the holders were told; it captures by reference, so it
    // must run before this function returns.
    removal.Remove(gone, [&] {
        // Every plan forgets it, whichever it was placed on.
        for (TvirtualZoneObject* plan : std::as_const(master.VirtualZones())) {
            if (!plan)
                continue;
            // Plans only list the pointer; removeAll drops every copy of it.
            plan->sensors.removeAll(sensor);
            // A plan's zone copies may list the device too; they give it up without freeing it,
            // since the real zone, skipped here, owns it.
            for (const auto& shadow : plan->Zones())
                if (shadow && shadow.get() != zone)
                    (void)shadow->TakeSensor(sensor).release();
        }
        // The tree row goes before the device is freed, so no row points at it.
        tree.RemoveItem(tree.ItemOf(sensor));
        // The owning zone frees the device last.
        zone->TakeSensor(sensor).reset();
    });
    return true;
}

void TaddRemoveSensor::ForgetRemoved(const TRemovedObjects& gone)
{
    // Only the dialog's own zone matters; removing other objects leaves the dialog open.
    if (!gone.Contains(ZoneGlbl))
        return;
    ZoneGlbl = nullptr;
    // Closes through Cancel, which clears the fields and fades out.
    if (isVisible())
        CancelBtnClick();
}
