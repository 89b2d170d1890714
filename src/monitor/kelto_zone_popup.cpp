/*
 * Remembers the Kelto zone under a right click and shows its popup with the zone's name and live
 * state. When the operator bypasses it, the zone's panel is looked up in the site and a bypass job
 * for that panel is queued with the code entered.
 */
#include "monitor/kelto_zone_popup.h"

#include "intruder_link/kelto_bulk_commands.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_zone.h"
#include "monitor/intruder_panel_lookup.h"
#include "monitor/operator_jobs.h"

void TKeltoZonePopup::MouseDown(const TPopupTarget& target, Qt::MouseButton)
{
    // A target that is not a Kelto zone shows no popup and leaves the zone remembered from before.
    if (TKeltoZone* item = target.As<TKeltoZone>()) {
        GlobalKeltoZone = item;
        ShowZonePopup(item->CustomName(), item->Live());
    }
}

TKeltoZonePopup::TBypass TKeltoZonePopup::SendBypass(const QString& fallback)
{
    TKeltoZone* item = GlobalKeltoZone;
    if (!item)
        return TBypass::NoItem;
    TKeltoPanel* panel = KeltoPanelOf(FContext.Hooks.Master(), *item);
    return QueueBypass(panel ? &panel->ID : nullptr, true, fallback,
        [&](const QString& code) { return TOperatorJobs::KeltoZoneBypass(*panel, *item, code); });
}
