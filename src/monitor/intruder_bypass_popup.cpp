/*
 * Builds the bypass popup shared by intruder zones and sirens and handles its switch.
 * ShowZonePopup reads a snapshot of the item's live state, enables the switch only while the panel
 * allows remote bypass, sets the status line and the switch position, then opens the popup. A
 * click checks the right and calls the family's SendBypass, which finds the panel and uses
 * QueueBypass to ask the code and queue the job. The TBypass result decides whether the switch is
 * put back, the popup fades, or nothing more happens.
 */
#include "monitor/intruder_bypass_popup.h"

#include "intruder_link/udl_bulk_commands.h"
#include "model/live/live_state.h"
#include "model/services/thread_base.h"
#include "shell/caption_translator.h"
#include "shell/user_access.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>

TIntruderBypassPopup::TIntruderBypassPopup(TPopupContext& context, QObject* parent)
    : TObjectPopup(context, parent)
{
    PopUpEZonePopUp
        = NewPopup(QStringLiteral("PopUpEZonePopUp"), EZONE_lbl_popup, QStringLiteral("EZONE_lbl_popup"));
    auto* operation = new QLabel(PopUpEZonePopUp);
    operation->setObjectName(QStringLiteral("OperationNameLbl"));
    // The operation label gets its text through a language key rather than a fixed string.
    TCaptionTranslator::SetKey(operation, QStringLiteral("btn_bypass_zone"));
    PopUpEZonePopUp->layout()->addWidget(operation);
    EzoneSwitch = NewOnOffSwitch(PopUpEZonePopUp, QStringLiteral("EzoneSwitch"));
    EzonelabelRemoteEnabled = new QLabel(PopUpEZonePopUp);
    EzonelabelRemoteEnabled->setObjectName(QStringLiteral("EzonelabelRemoteEnabled"));
    PopUpEZonePopUp->layout()->addWidget(EzonelabelRemoteEnabled);
    connect(EzoneSwitch, &QCheckBox::clicked, this, &TIntruderBypassPopup::ZoneSwitchSwitch);
}

void TIntruderBypassPopup::ShowZonePopup(const QString& caption, const TLiveState& live)
{
    const TLiveValues v = live.Read([](const TLiveValues& values) { return values; });
    const bool remoteBypass = v.Flags.RemoteBypassEnabled;
    EZONE_lbl_popup->setText(caption);
    // The caption is set first; without the right the popup is not opened.
    if (!CheckUserAccess(int(TUserAction::IntruderPopup)))
        return;
    EzoneSwitch->setEnabled(remoteBypass);
    EzonelabelRemoteEnabled->setText(remoteBypass
            ? Text(QStringLiteral("Remote Bypass Enabled"), QStringLiteral("Remote Bypass Enabled"))
            : Text(QStringLiteral("Remote Bypass Disabled"), QStringLiteral("Remote Bypass Disabled")));
    // The switch position comes from the item's live bypass state.
    SetChecked(EzoneSwitch, v.isBypassed());
    IntruderWidth(PopUpEZonePopUp, EZONE_lbl_popup);
    Open(PopUpEZonePopUp, IntruderPopupMs, false);
}

void TIntruderBypassPopup::ZoneSwitchSwitch()
{
    try {
        // A refused right returns before SendBypass, leaving the switch where the click put it.
        if (!MayRun(int(TUserAction::IntruderPopup), QStringLiteral("zone bypass"), EzoneSwitch))
            return;
        switch (SendBypass(QStringLiteral("Password should contain 4 or 6 digits"))) {
        // No remembered item: nothing was sent and the switch keeps its clicked position.
        case TBypass::NoItem:
            return;
        case TBypass::NotSent:
            // Nothing was sent: the switch shows the item's state again.
            SetChecked(EzoneSwitch, !EzoneSwitch->isChecked());
            return;
        case TBypass::Sent:
            FadePopupOf(EzoneSwitch);
            return;
        }
    } catch (...) {
        // After an exception the error is logged and shown, and the switch is not put back.
        const QString error = TVantorThreadBase::FormatError(std::current_exception());
        Log(QStringLiteral("Error Message ") + error);
        FContext.Hooks.ShowError(QStringLiteral("Error Message ") + error);
    }
}

TIntruderBypassPopup::TBypass TIntruderBypassPopup::QueueBypass(
    const QUuid* panel, bool kelto, const QString& fallback, const TBypassJob& job)
{
    // No panel found counts as not sent, so the caller puts the switch back.
    if (!panel)
        return TBypass::NotSent;
    const auto code = AskCode(fallback);
    // A refused code prompt and a job the queue does not take both count as not sent; the job is
    // built only once a code is given.
    if (!code || !QueueIntruderJob(*panel, kelto, job(*code)))
        return TBypass::NotSent;
    return TBypass::Sent;
}
