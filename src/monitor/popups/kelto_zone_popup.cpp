/*
 * Shows the bypass popup of a Kelto zone and queues its bypass. MouseDown keeps the clicked zone
 * in GlobalKeltoZone and SendBypass reads it back, so SendBypass answers NoItem until a click.
 */
#include "monitor/popups/kelto_zone_popup.h"

#include "intruder_link/kelto_bulk_commands.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_zone.h"
#include "monitor/operator_jobs.h"
#include "monitor/popups/intruder_panel_lookup.h"

void TKeltoZonePopup::MouseDown(const TPopupTarget& target, Qt::MouseButton)
{
    TKeltoZone* item = target.As<TKeltoZone>();
    if (!item)
        return;
    GlobalKeltoZone = item;
    // One copy of the live values, so the bypass-allowed flag and the bypassed state come from the
    // same read.
    const TLiveValues v = item->Live().Read([](const TLiveValues& values) { return values; });
    ShowZonePopup(item->CustomName(), v.Flags.RemoteBypassEnabled, v.isBypassed());
}

TKeltoZonePopup::TBypass TKeltoZonePopup::SendBypass(const QString& fallback)
{
    TKeltoZone* item = GlobalKeltoZone;
    if (!item)
        return TBypass::NoItem;
    TKeltoPanel* panel = KeltoPanelOf(FContext.Hooks.Master(), *item);
    if (!panel)
        return TBypass::NotSent;
    const auto code = AskCode(fallback);
    if (!code || !QueueIntruderJob(panel->ID, true, TOperatorJobs::KeltoZoneBypass(*panel, *item, *code)))
        return TBypass::NotSent;
    return TBypass::Sent;
}
