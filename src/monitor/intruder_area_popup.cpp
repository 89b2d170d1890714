/*
 * Builds the area popup shared by both intruder families and runs it. The constructor makes the
 * caption and the four command buttons and routes every click to AreaMenuClicks. ShowAreaPopup
 * fills the buttons from a snapshot of the area's live state and opens the popup. A click maps the
 * button's object name to an area command and hands it to the family's AreaCommand, which calls
 * QueueAreaCommand to check the right, ask the user code and queue the job; a true result fades
 * the popup.
 */
#include "monitor/intruder_area_popup.h"

#include "intruder_link/udl_bulk_commands.h"
#include "model/live/live_state.h"
#include "shell/user_access.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

TIntruderAreaPopup::TIntruderAreaPopup(TPopupContext& context, QObject* parent)
    : TObjectPopup(context, parent)
{
    PopUpVostrelAREA = NewPopup(
        QStringLiteral("PopUpVostrelAREA"), EAREACaptionLabel, QStringLiteral("EAREACaptionLabel"));
    // The intruder popups' captions are language keys: shown in the language in force, and again at
    // every language change (the window is built before any language is read).
    EareaFullBtn
        = NewKeyedButton(PopUpVostrelAREA, QStringLiteral("EareaFullBtn"), QStringLiteral("btn_arm_area"));
    EareaDisarmBtn = NewKeyedButton(
        PopUpVostrelAREA, QStringLiteral("EareaDisarmBtn"), QStringLiteral("btn_disarm_area"));
    EareaSleepBtn
        = NewKeyedButton(PopUpVostrelAREA, QStringLiteral("EareaSleepBtn"), QStringLiteral("btn_sleep_area"));
    EAreaStayBtn
        = NewKeyedButton(PopUpVostrelAREA, QStringLiteral("EAreaStayBtn"), QStringLiteral("btn_stay_area"));
    // Each lambda captures its own button, so AreaMenuClicks can find the command from the
    // sender's object name.
    for (QPushButton* b : { EareaFullBtn, EareaDisarmBtn, EareaSleepBtn, EAreaStayBtn })
        connect(b, &QPushButton::clicked, this, [this, b] { AreaMenuClicks(b); });
}

void TIntruderAreaPopup::ShowAreaPopup(const QString& caption, const TLiveState& live)
{
    // Copies the values in one Read call, so the four checks below all work from the same
    // snapshot.
    const TLiveValues v = live.Read([](const TLiveValues& values) { return values; });
    EAREACaptionLabel->setText(caption);
    // The caption is set before the access check; without the right the popup is never opened.
    if (!CheckUserAccess(int(TUserAction::IntruderPopup)))
        return;
    // A button is disabled while the area already has that state; for example a fully armed area
    // has Full disabled.
    EareaDisarmBtn->setEnabled(!v.isDisarmedReady());
    EareaFullBtn->setEnabled(!v.isFullArmed());
    EAreaStayBtn->setEnabled(!v.isStayArmed());
    EareaSleepBtn->setEnabled(!v.isSleepArmed());
    IntruderWidth(PopUpVostrelAREA, EAREACaptionLabel);
    Open(PopUpVostrelAREA, IntruderPopupMs, false);
}

void TIntruderAreaPopup::AreaMenuClicks(QPushButton* sender)
{
    if (!sender)
        return;
    try {
        // An object name with no command mapped gives an empty optional, which is still passed on.
        const std::optional<TOperatorJobs::TAreaCommand> command
            = TOperatorJobs::AreaButton(sender->objectName());
        if (!AreaCommand(sender, command, QStringLiteral("Password contains 4 or 6 digits")))
            return;
        // Reached only when the family's AreaCommand returns true.
        FadePopupOf(sender);
    } catch (...) {
        ReportError(QStringLiteral("Error in area command: "));
    }
}

bool TIntruderAreaPopup::QueueAreaCommand(QPushButton* sender,
    const std::optional<TOperatorJobs::TAreaCommand>& command, const QString& fallback, const QUuid& panel,
    bool kelto, int areaIndex, const TAreaJob& job)
{
    if (!MayRun(int(TUserAction::IntruderPopup), QStringLiteral("area command"), sender))
        return false;
    const auto code = AskCode(fallback);
    if (!code)
        return false;
    // With no command, the right check and code prompt still run, then true is returned and the
    // popup closes with nothing sent.
    if (command) {
        // The job can return nothing when the area has no place in the area word; that is only
        // logged and true is still returned, so the popup closes.
        auto bulk = job(*command, *code);
        if (!bulk)
            Log(QStringLiteral("Area command not sent: area %1 has no place in the area word")
                    .arg(areaIndex));
        else if (!QueueIntruderJob(panel, kelto, std::move(bulk)))
            return false;
    }
    return true;
}
