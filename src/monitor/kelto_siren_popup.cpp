/*
 * Remembers the Kelto siren under a right click and shows its popup with the siren's name and live
 * state. When the operator bypasses it, the siren's panel is looked up in the site and a bypass
 * job for that panel is queued with the code entered.
 */
#include "monitor/kelto_siren_popup.h"

#include "intruder_link/kelto_bulk_commands.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "monitor/intruder_panel_lookup.h"
#include "monitor/operator_jobs.h"

void TKeltoSirenPopup::MouseDown(const TPopupTarget& target, Qt::MouseButton)
{
    // A target that is not a Kelto siren shows no popup and leaves the siren remembered from
    // before.
    if (TKeltoSiren* item = target.As<TKeltoSiren>()) {
        GlobalKeltoSiren = item;
        ShowZonePopup(item->CustomName(), item->Live());
    }
}

TKeltoSirenPopup::TBypass TKeltoSirenPopup::SendBypass(const QString& fallback)
{
    TKeltoSiren* item = GlobalKeltoSiren;
    if (!item)
        return TBypass::NoItem;
    TKeltoPanel* panel = KeltoPanelOf(FContext.Hooks.Master(), *item);
    return QueueBypass(panel ? &panel->ID : nullptr, true, fallback,
        [&](const QString& code) { return TOperatorJobs::KeltoSirenBypass(*panel, *item, code); });
}
