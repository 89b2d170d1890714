/*
 * Builds the popup of a Vostrel panel with four all-areas buttons, opens it on a right click, and
 * queues one job for the panel when a button is pressed. MouseDown stores the panel that the click
 * handler later reads, and the pressed button's object name chooses the command.
 */
#include "monitor/vostrel_panel_popup.h"

#include "intruder_link/vostrel_bulk_commands.h"
#include "model/vostrel/vostrel_panel.h"
#include "monitor/operator_jobs.h"
#include "shell/user_access.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

TVostrelPanelPopup::TVostrelPanelPopup(TPopupContext& context, QObject* parent)
    : TObjectPopup(context, parent)
{
    VostrelPanelPopUp = NewPopup(QStringLiteral("VostrelPanelPopUp"), VostrelPanelPupCaptionLbl,
        QStringLiteral("VostrelPanelPupCaptionLbl"));
    VostrelArmAllAreasBtnPup = NewKeyedButton(
        VostrelPanelPopUp, QStringLiteral("VostrelArmAllAreasBtnPup"), QStringLiteral("btn_arm_all_areas"));
    VostrelPanelPupStayBtn = NewKeyedButton(
        VostrelPanelPopUp, QStringLiteral("VostrelPanelPupStayBtn"), QStringLiteral("btn_stay_all_areas"));
    VostrelPanelPupSleepBtn = NewKeyedButton(
        VostrelPanelPopUp, QStringLiteral("VostrelPanelPupSleepBtn"), QStringLiteral("btn_sleep_all_areas"));
    VostrelPanelPupDisarmBtn = NewKeyedButton(VostrelPanelPopUp, QStringLiteral("VostrelPanelPupDisarmBtn"),
        QStringLiteral("btn_disarm_all_areas"));
    // All four buttons share one handler and pass themselves to it, so the command is told apart
    // only by the object name set above.
    for (QPushButton* b : { VostrelArmAllAreasBtnPup, VostrelPanelPupStayBtn, VostrelPanelPupSleepBtn,
             VostrelPanelPupDisarmBtn })
        connect(b, &QPushButton::clicked, this, [this, b] { ArmAllAreasBtnPupClick(b); });
}

void TVostrelPanelPopup::MouseDown(const TPopupTarget& target, Qt::MouseButton)
{
    TVostrelPanel* panel = target.As<TVostrelPanel>();
    if (!panel)
        return;
    // The panel is stored before the status check, so it stays the buttons' target even when the
    // popup does not open.
    GlobalVostrelPanel = panel;
    const int status = panel->Live().Read([](const TLiveValues& v) { return v.Link.Status; });
    if (status == 4)
        return;
    // The caption is set before the access check, which returns without opening the popup.
    VostrelPanelPupCaptionLbl->setText(panel->PanelName);
    if (!CheckUserAccess(int(TUserAction::IntruderPopup)))
        return;
    IntruderWidth(VostrelPanelPopUp, VostrelPanelPupCaptionLbl);
    Open(VostrelPanelPopUp, IntruderPopupMs, true);
}

void TVostrelPanelPopup::ArmAllAreasBtnPupClick(QPushButton* sender)
{
    TVostrelPanel* panel = GlobalVostrelPanel;
    if (!sender || !panel)
        return;
    try {
        // Permission is checked before the code is asked for, so a user without the right is never
        // prompted.
        if (!MayRun(int(TUserAction::IntruderPopup), QStringLiteral("all areas command"), sender))
            return;
        const auto code = AskCode(QStringLiteral("Password contains 4 or 6 digits"));
        if (!code)
            return;
        // An object name that AllAreasButton does not map gives no command, and nothing is queued.
        const std::optional<TOperatorJobs::TAreaCommand> command
            = TOperatorJobs::AllAreasButton(sender->objectName());
        // One job reaches every area the area word can name; the popup closes by its timer.
        if (command && !panel->VostrelAreas().empty())
            QueueIntruderJob(
                panel->ID, false, TOperatorJobs::VostrelAllAreasCommand(*panel, *command, *code));
    } catch (...) {
        ReportError(QStringLiteral("Error in all areas command: "));
    }
}
