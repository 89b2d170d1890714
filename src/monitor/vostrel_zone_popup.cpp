/*
 * Shows the shared zone popup for the right-clicked Vostrel zone and sends its bypass as a job
 * built for the zone's panel.
 */
#include "monitor/vostrel_zone_popup.h"

#include "intruder_link/vostrel_bulk_commands.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_zone.h"
#include "monitor/intruder_panel_lookup.h"
#include "monitor/operator_jobs.h"

void TVostrelZonePopup::MouseDown(const TPopupTarget& target, Qt::MouseButton)
{
    if (TVostrelZone* item = target.As<TVostrelZone>()) {
        GlobalVostrelZone = item;
        ShowZonePopup(item->CustomName(), item->Live());
    }
}

TVostrelZonePopup::TBypass TVostrelZonePopup::SendBypass(const QString& fallback)
{
    TVostrelZone* item = GlobalVostrelZone;
    if (!item)
        return TBypass::NoItem;
    TVostrelPanel* panel = VostrelPanelOf(FContext.Hooks.Master(), *item);
    // When no panel is found for the zone, QueueBypass gets a null panel ID instead of the call
    // returning here.
    return QueueBypass(panel ? &panel->ID : nullptr, false, fallback,
        [&](const QString& code) { return TOperatorJobs::VostrelZoneBypass(*panel, *item, code); });
}
