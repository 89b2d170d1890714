/*
 * Shows the bypass popup of a Vostrel zone and queues its bypass. MouseDown keeps the clicked zone
 * in GlobalVostrelZone, which SendBypass reads back, answering NoItem until a click has set it.
 */
#include "monitor/popups/vostrel_zone_popup.h"

#include "intruder_link/vostrel_bulk_commands.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_zone.h"
#include "monitor/operator_jobs.h"
#include "monitor/popups/intruder_panel_lookup.h"

void TVostrelZonePopup::MouseDown(const TPopupTarget& target, Qt::MouseButton)
{
    TVostrelZone* item = target.As<TVostrelZone>();
    if (!item)
        return;
    GlobalVostrelZone = item;
    const TLiveValues v = item->Live().Read([](const TLiveValues& values) { return values; });
    ShowZonePopup(item->CustomName(), v.Flags.RemoteBypassEnabled, v.isBypassed());
}

TVostrelZonePopup::TBypass TVostrelZonePopup::SendBypass(const QString& fallback)
{
    TVostrelZone* item = GlobalVostrelZone;
    if (!item)
        return TBypass::NoItem;
    TVostrelPanel* panel = VostrelPanelOf(FContext.Hooks.Master(), *item);
    if (!panel)
        return TBypass::NotSent;
    // The code is asked only once the panel is found; a cancelled code or a refused queue both
    // give NotSent.
    const auto code = AskCode(fallback);
    if (!code || !QueueIntruderJob(panel->ID, false, TOperatorJobs::VostrelZoneBypass(*panel, *item, *code)))
        return TBypass::NotSent;
    return TBypass::Sent;
}
