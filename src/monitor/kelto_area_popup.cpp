/*
 * Opens the shared area popup for a Kelto area and sends its commands. MouseDown remembers the
 * clicked area and shows it; AreaCommand later finds that area's Kelto panel and queues the Kelto
 * job through QueueAreaCommand.
 */
#include "monitor/kelto_area_popup.h"

#include "intruder_link/kelto_bulk_commands.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "monitor/intruder_panel_lookup.h"

#include <QPushButton>

void TKeltoAreaPopup::MouseDown(const TPopupTarget& target, Qt::MouseButton)
{
    // Any other target leaves the remembered area and the popup unchanged.
    if (TKeltoArea* area = target.As<TKeltoArea>()) {
        GlobalKeltoArea = area;
        ShowAreaPopup(area->Name, area->Live());
    }
}

bool TKeltoAreaPopup::AreaCommand(
    QPushButton* sender, const std::optional<TOperatorJobs::TAreaCommand>& command, const QString& fallback)
{
    TKeltoArea* area = GlobalKeltoArea;
    TKeltoPanel* panel = area ? KeltoPanelOf(FContext.Hooks.Master(), *area) : nullptr;
    // No remembered area or no panel returns false before any right check or code prompt; the
    // area's index is what gets logged when no job is built.
    return panel
        && QueueAreaCommand(sender, command, fallback, panel->ID, true, area->indexPosition,
            [&](TOperatorJobs::TAreaCommand c, const QString& code) {
                return TOperatorJobs::KeltoAreaCommand(*panel, *area, c, code);
            });
}
