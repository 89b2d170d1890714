/*
 * Opens the shared area popup for the right-clicked Vostrel area and turns its button presses into
 * jobs for that area's panel. MouseDown must run first, because AreaCommand acts on the area it
 * stored.
 */
#include "monitor/vostrel_area_popup.h"

#include "intruder_link/vostrel_bulk_commands.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_panel.h"
#include "monitor/intruder_panel_lookup.h"

#include <QPushButton>

void TVostrelAreaPopup::MouseDown(const TPopupTarget& target, Qt::MouseButton)
{
    if (TVostrelArea* area = target.As<TVostrelArea>()) {
        GlobalVostrelArea = area;
        ShowAreaPopup(area->Name, area->Live());
    }
}

bool TVostrelAreaPopup::AreaCommand(
    QPushButton* sender, const std::optional<TOperatorJobs::TAreaCommand>& command, const QString& fallback)
{
    TVostrelArea* area = GlobalVostrelArea;
    // Without a stored area or a panel found for it in the master, nothing is queued and false is
    // returned.
    TVostrelPanel* panel = area ? VostrelPanelOf(FContext.Hooks.Master(), *area) : nullptr;
    return panel
        && QueueAreaCommand(sender, command, fallback, panel->ID, false, area->IndexPosition,
            [&](TOperatorJobs::TAreaCommand c, const QString& code) {
                return TOperatorJobs::VostrelAreaCommand(*panel, *area, c, code);
            });
}
