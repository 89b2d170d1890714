/*
 * Builds the popup of a Vostrel programmable output, made of a caption and an OFF/ON switch. On a
 * right click it shows the output's live state in the switch, and when the switch is clicked it
 * queues a set job to the output's panel. MouseDown stores the output that the click handler acts
 * on.
 */
#include "monitor/vostrel_pgm_popup.h"

#include "intruder_link/vostrel_bulk_commands.h"
#include "model/services/thread_base.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "monitor/intruder_panel_lookup.h"
#include "monitor/operator_jobs.h"
#include "shell/caption_translator.h"
#include "shell/user_access.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>

TVostrelPGMPopup::TVostrelPGMPopup(TPopupContext& context, QObject* parent)
    : TObjectPopup(context, parent)
{
    PopUpEPGMPopUp
        = NewPopup(QStringLiteral("PopUpEPGMPopUp"), CAPTION_PGM_PUP, QStringLiteral("CAPTION_PGM_PUP"));
    auto* pgmLabel = new QLabel(PopUpEPGMPopUp);
    pgmLabel->setObjectName(QStringLiteral("EPgmLbl"));
    TCaptionTranslator::SetKey(pgmLabel, QStringLiteral("btn_pgm_set"));
    PopUpEPGMPopUp->layout()->addWidget(pgmLabel);
    EPGMSwitch = NewOnOffSwitch(PopUpEPGMPopUp, QStringLiteral("EPGMSwitch"));
    connect(EPGMSwitch, &QCheckBox::clicked, this, &TVostrelPGMPopup::EPGMSwitchSwitch);
}

void TVostrelPGMPopup::MouseDown(const TPopupTarget& target, Qt::MouseButton)
{
    TVostrelPGM* pgm = target.As<TVostrelPGM>();
    if (!pgm)
        return;
    GlobalVostrelPGM = pgm;
    CAPTION_PGM_PUP->setText(pgm->CustomName());
    if (!CheckUserAccess(int(TUserAction::IntruderPopup)))
        return;
    // The switch is set from the live state each time the popup opens, so it does not keep a value
    // left over from another output.
    SetChecked(EPGMSwitch, pgm->Live().Read([](const TLiveValues& v) { return v.IsActive(); }));
    IntruderWidth(PopUpEPGMPopUp, CAPTION_PGM_PUP);
    Open(PopUpEPGMPopUp, IntruderPopupMs, false);
}

void TVostrelPGMPopup::EPGMSwitchSwitch()
{
    try {
        TVostrelPGM* pgm = GlobalVostrelPGM;
        if (!pgm)
            return;
        if (!MayRun(int(TUserAction::IntruderPopup), QStringLiteral("output switch"), EPGMSwitch))
            return;
        TVostrelPanel* panel = VostrelPanelOf(FContext.Hooks.Master(), *pgm);
        if (!panel)
            return;
        const auto code = AskCode(QStringLiteral("Password contains 4 or 6 digits"));
        // The click has already toggled the switch, so if the code prompt is cancelled or the job
        // is not queued, the switch is toggled back to show the state it had before the click.
        if (!code || !QueueIntruderJob(panel->ID, false, TOperatorJobs::VostrelPGMSet(*panel, *pgm, *code))) {
            SetChecked(EPGMSwitch, !EPGMSwitch->isChecked());
            return;
        }
        // The popup fades only after a job was queued.
        FadePopupOf(EPGMSwitch);
    } catch (...) {
        Log(QStringLiteral("Error in output switch: ")
            + TVantorThreadBase::FormatError(std::current_exception()));
    }
}
