/*
 * Shows the popup of a Kelto intruder area and sends the area commands its buttons give. MouseDown
 * keeps the clicked area in GlobalKeltoArea, and AreaCommand acts on that kept area, so it does
 * nothing until a click has set one.
 */
#include "monitor/popups/kelto_area_popup.h"

#include "intruder_link/kelto_bulk_commands.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "monitor/popups/intruder_panel_lookup.h"
#include "shell/user_access.h"

#include <QPushButton>

void TKeltoAreaPopup::MouseDown(const TPopupTarget& target, Qt::MouseButton)
{
    TKeltoArea* area = target.As<TKeltoArea>();
    if (!area)
        return;
    GlobalKeltoArea = area;
    const TLiveValues v = area->Live().Read([](const TLiveValues& values) { return values; });
    ShowAreaPopup(area->Name, v.isDisarmedReady(), v.isFullArmed(), v.isStayArmed(), v.isSleepArmed());
}

bool TKeltoAreaPopup::AreaCommand(
    QPushButton* sender, const std::optional<TOperatorJobs::TAreaCommand>& command, const QString& fallback)
{
    TKeltoArea* area = GlobalKeltoArea;
    if (!area)
        return false;
    TKeltoPanel* panel = KeltoPanelOf(FContext.Hooks.Master(), *area);
    // The right is checked before the code is asked, so an operator without it is never prompted.
    if (!panel || !MayRun(int(TUserAction::IntruderPopup), QStringLiteral("area command"), sender))
        return false;
    const auto code = AskCode(fallback);
    if (!code)
        return false;
    // An empty command sends nothing yet still returns true, as does a job the area has no place
    // for, which is only logged.
    if (command) {
        auto job = TOperatorJobs::KeltoAreaCommand(*panel, *area, *command, *code);
        if (!job)
            Log(QStringLiteral("Area command not sent: area %1 has no place in the area word")
                    .arg(area->indexPosition));
        else if (!QueueIntruderJob(panel->ID, true, std::move(job)))
            return false;
    }
    return true;
}
