/*
 * Shows the bypass popup of a Kelto siren and queues its bypass. MouseDown keeps the clicked siren
 * in GlobalKeltoSiren, which SendBypass later reads, so a bypass needs an earlier click.
 */
#include "monitor/popups/kelto_siren_popup.h"

#include "intruder_link/kelto_bulk_commands.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "monitor/operator_jobs.h"
#include "monitor/popups/intruder_panel_lookup.h"

void TKeltoSirenPopup::MouseDown(const TPopupTarget& target, Qt::MouseButton)
{
    TKeltoSiren* item = target.As<TKeltoSiren>();
    if (!item)
        return;
    GlobalKeltoSiren = item;
    const TLiveValues v = item->Live().Read([](const TLiveValues& values) { return values; });
    ShowZonePopup(item->CustomName(), v.Flags.RemoteBypassEnabled, v.isBypassed());
}

TKeltoSirenPopup::TBypass TKeltoSirenPopup::SendBypass(const QString& fallback)
{
    TKeltoSiren* item = GlobalKeltoSiren;
    if (!item)
        return TBypass::NoItem;
    TKeltoPanel* panel = KeltoPanelOf(FContext.Hooks.Master(), *item);
    if (!panel)
        return TBypass::NotSent;
    const auto code = AskCode(fallback);
    // NotSent covers a cancelled code and a queue that refuses the job, as well as a siren whose
    // panel is not found.
    if (!code || !QueueIntruderJob(panel->ID, true, TOperatorJobs::KeltoSirenBypass(*panel, *item, *code)))
        return TBypass::NotSent;
    return TBypass::Sent;
}
