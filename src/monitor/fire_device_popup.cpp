/*
 * Builds the five popup frames of a fire device, then fills and opens the one that matches the
 * device's group on a right click. Every mouse-down with a device stores it in GlblSensorObject,
 * and the switch handlers read it back, so a command acts on the device of the latest click and
 * not on one bound to the switch. Enable switches and channel switches each pass through a
 * catch-all wrapper into a command method. That method checks rights, finds the device's panel and
 * zone, routes one fire job and fades the popup.
 */
#include "monitor/fire_device_popup.h"

#include "fire_link/bulk_command.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "monitor/operator_jobs.h"
#include "shell/user_access.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QStringList>

TFireDevicePopup::TFireDevicePopup(TPopupContext& context, QObject* parent)
    : TObjectPopup(context, parent)
{
    // popUp_1_label is passed in and used as the caption label afterwards, so NewPopup sets it;
    // the other popups below follow the same pattern.
    Enable_Disable_pUp
        = NewPopup(QStringLiteral("Enable_Disable_pUp"), popUp_1_label, QStringLiteral("popUp_1_label"));
    PopUp_1_switch
        = NewSwitch(Enable_Disable_pUp, QStringLiteral("PopUp_1_switch"), QStringLiteral("Enable / Disable"));
    Pup_output1
        = NewPopup(QStringLiteral("Pup_output1"), Pup_output1_label, QStringLiteral("Pup_output1_label"));
    Pup_output1_Enable_disable = NewSwitch(
        Pup_output1, QStringLiteral("Pup_output1_Enable_disable"), QStringLiteral("Enable / Disable"));
    Pup_output1_Ch1
        = NewSwitch(Pup_output1, QStringLiteral("Pup_output1_Ch1"), QStringLiteral("Output 1 ON / OFF"));
    Pup_output2
        = NewPopup(QStringLiteral("Pup_output2"), Pup_output2_label, QStringLiteral("Pup_output2_label"));
    Pup_output2_enable_disable = NewSwitch(
        Pup_output2, QStringLiteral("Pup_output2_enable_disable"), QStringLiteral("Enable / Disable"));
    pup_output2_CH1
        = NewSwitch(Pup_output2, QStringLiteral("pup_output2_CH1"), QStringLiteral("Output 1 (ON / OFF)"));
    pup_output2_CH2
        = NewSwitch(Pup_output2, QStringLiteral("pup_output2_CH2"), QStringLiteral("Output 2 (ON / OFF)"));
    Pup_output4
        = NewPopup(QStringLiteral("Pup_output4"), Pup_output4_lable, QStringLiteral("Pup_output4_lable"));
    Pup_output4_enable_disable = NewSwitch(
        Pup_output4, QStringLiteral("Pup_output4_enable_disable"), QStringLiteral("Enable / Disable"));
    // The switches are named Pup_output4_CH1 to Pup_output4_CH4, and SensorChannelCommand derives
    // the channel from the object name, so renaming a switch changes the channel it drives.
    for (int i = 0; i < 4; ++i)
        Pup_output4_CH[i] = NewSwitch(Pup_output4, QStringLiteral("Pup_output4_CH%1").arg(i + 1),
            QStringLiteral("Output %1 (ON / OFF)").arg(i + 1));
    // No click handler is connected to the three camera buttons in this class.
    pup_camera = NewPopup(QStringLiteral("pup_camera"), pup_cam_lbl, QStringLiteral("pup_cam_lbl"));
    NewButton(pup_camera, QStringLiteral("Start_camera_btn"), QStringLiteral("Start"));
    NewButton(pup_camera, QStringLiteral("Focus_camera_btn"), QStringLiteral("Focus"));
    NewButton(pup_camera, QStringLiteral("Stop_camera_btn"), QStringLiteral("Stop"));
    // Qt emits clicked on user interaction, while a plain setChecked does not emit it, so syncing
    // the switch states when a popup opens does not run a command by itself.
    for (QCheckBox* box : { PopUp_1_switch, Pup_output1_Enable_disable, Pup_output2_enable_disable,
             Pup_output4_enable_disable })
        connect(box, &QCheckBox::clicked, this, [this, box] { SensorEnableSwitchClick(box); });
    for (QCheckBox* box : { Pup_output1_Ch1, pup_output2_CH1, pup_output2_CH2, Pup_output4_CH[0],
             Pup_output4_CH[1], Pup_output4_CH[2], Pup_output4_CH[3] })
        connect(box, &QCheckBox::clicked, this, [this, box] { SensorChannelSwitchClick(box); });
}

void TFireDevicePopup::MouseDown(const TPopupTarget& target, Qt::MouseButton button)
{
    SensorMouseDown(target.As<TsensorObject>(), target.ItemEnabled, button);
}

void TFireDevicePopup::SensorMouseDown(TsensorObject* sensor, bool itemEnabled, Qt::MouseButton button)
{
    if (!sensor)
        return;
    // The device is stored before any of the checks below, so a left click, or a click on a
    // disabled item, still becomes the target of the next switch command.
    GlblSensorObject = sensor;
    // Opening needs the right button, the FireDevicePopup right, a known group, an enabled item
    // and a nonzero GeneralState; if any one fails, the popup stays closed.
    if (button != Qt::RightButton || !CheckUserAccess(int(TUserAction::FireDevicePopup))
        || sensor->SensorGroup() == QLatin1String("UNKNOWN") || !itemEnabled || sensor->GeneralState() == 0)
        return;
    // The index is zero-padded to three decimal digits; for example, sensIndex_real 7, loop text 2
    // and name Hall give "[007/2] Hall".
    const QString caption = QStringLiteral("[%1/").arg(sensor->sensIndex_real(), 3, 10, QLatin1Char('0'))
        + sensor->loopIndex() + QStringLiteral("] ") + sensor->CustomName();
    const QString group = sensor->SensorGroup();
    QFrame* popup = nullptr;
    QLabel* label = nullptr;
    const bool enabled = sensor->isEnabled();
    if (group == QLatin1String("CAMERA")) {
        popup = pup_camera;
        label = pup_cam_lbl;
    } else if (QStringList { QStringLiteral("FIRE"), QStringLiteral("INPUT1"), QStringLiteral("INPUT4"),
                   QStringLiteral("OTHER"), QStringLiteral("GAS"), QStringLiteral("BUTTON") }
                   .contains(group)) {
        // Six groups share the enable-only popup, which has no channel switches.
        popup = Enable_Disable_pUp;
        label = popUp_1_label;
        SetChecked(PopUp_1_switch, enabled);
    } else if (group == QLatin1String("OUTPUT1") || group == QLatin1String("SIREN")) {
        popup = Pup_output1;
        label = Pup_output1_label;
        SetChecked(Pup_output1_Enable_disable, enabled);
        SetChecked(Pup_output1_Ch1, sensor->CH(1));
        // Channel switches stay greyed while the device is disabled, here on opening and again
        // when the enable switch is flipped.
        Pup_output1_Ch1->setEnabled(enabled);
    } else if (group == QLatin1String("OUTPUT2")) {
        popup = Pup_output2;
        label = Pup_output2_label;
        SetChecked(Pup_output2_enable_disable, enabled);
        SetChecked(pup_output2_CH1, sensor->CH(1));
        SetChecked(pup_output2_CH2, sensor->CH(2));
        pup_output2_CH1->setEnabled(enabled);
        pup_output2_CH2->setEnabled(enabled);
    } else if (group == QLatin1String("OUTPUT4")) {
        popup = Pup_output4;
        label = Pup_output4_lable;
        SetChecked(Pup_output4_enable_disable, enabled);
        for (int i = 0; i < 4; ++i) {
            SetChecked(Pup_output4_CH[i], sensor->CH(i + 1));
            Pup_output4_CH[i]->setEnabled(enabled);
        }
    } else {
        // Any other group, an empty one included, opens nothing, but GlblSensorObject still keeps
        // the device.
        return;
    }
    label->setText(caption);
    FireWidth(popup, label);
    Open(popup, FirePopupMs, false);
}

void TFireDevicePopup::SensorEnableSwitchClick(QCheckBox* sender)
{
    // Every exception is caught so that none leaves the Qt slot; the failure goes to ReportError
    // with this prefix.
    try {
        SensorEnableCommand(sender);
    } catch (...) {
        ReportError(QStringLiteral("Error in device command: "));
    }
}

void TFireDevicePopup::SensorChannelSwitchClick(QCheckBox* sender)
{
    try {
        SensorChannelCommand(sender);
    } catch (...) {
        ReportError(QStringLiteral("Error in device command: "));
    }
}

void TFireDevicePopup::SensorEnableCommand(QCheckBox* sender)
{
    TsensorObject* sensor = GlblSensorObject;
    if (!sender || !sensor)
        return;
    if (!MayRun(int(TUserAction::FireDevicePopup), QStringLiteral("device enable/disable"), sender))
        return;
    // The checked state after the click is the requested state, and checked means enable.
    const bool on = sender->isChecked();
    // The channel switches follow the enable switch at once.
    if (sender == Pup_output1_Enable_disable)
        Pup_output1_Ch1->setEnabled(on);
    else if (sender == Pup_output2_enable_disable) {
        pup_output2_CH1->setEnabled(on);
        pup_output2_CH2->setEnabled(on);
    } else if (sender == Pup_output4_enable_disable)
        for (QCheckBox* box : Pup_output4_CH)
            box->setEnabled(on);
    // The panel and the zone must both resolve. Otherwise the method returns with the channel
    // switch states above already changed, and no job is routed and no popup fades.
    TPanelObject* panel = FirePanel(sensor->PanelID());
    TzoneObject* zone = panel ? panel->getZoneByID(sensor->ZoneID()) : nullptr;
    if (!zone)
        return;
    // The job carries the operation log from the hooks, and the popup fades only after the job has
    // been routed.
    RouteFireJob(
        TOperatorJobs::SensorEnableCommand(*panel, *zone, *sensor, on, FContext.Hooks.OperationLog()));
    FadePopupOf(sender);
}

void TFireDevicePopup::SensorChannelCommand(QCheckBox* sender)
{
    TsensorObject* sensor = GlblSensorObject;
    if (!sender || !sensor
        || !MayRun(int(TUserAction::FireDevicePopup), QStringLiteral("device output"), sender))
        return;
    // The channel comes from the switch's object name together with the sensor's channel offset. A
    // result of 0 means no channel, and it stops the command just as a missing zone does.
    const int channel = TOperatorJobs::SwitchChannel(sender->objectName(), sensor->ChannelOffset());
    TPanelObject* panel = FirePanel(sensor->PanelID());
    TzoneObject* zone = panel ? panel->getZoneByID(sensor->ZoneID()) : nullptr;
    if (!zone || channel == 0)
        return;
    RouteFireJob(TOperatorJobs::SensorChannelCommand(
        *panel, *zone, *sensor, channel, sender->isChecked(), FContext.Hooks.OperationLog()));
    FadePopupOf(sender);
}
