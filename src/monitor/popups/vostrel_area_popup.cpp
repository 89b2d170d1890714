/*
 * Shows the popup of a Vostrel intruder area and sends the area commands its buttons give.
 * MouseDown keeps the clicked area in GlobalVostrelArea; AreaCommand acts on that kept area and
 * returns false until one is set.
 */
#include "monitor/popups/vostrel_area_popup.h"

#include "intruder_link/vostrel_bulk_commands.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_panel.h"
#include "monitor/popups/intruder_panel_lookup.h"
#include "shell/user_access.h"

#include <QPushButton>

void TVostrelAreaPopup::MouseDown(const TPopupTarget& target, Qt::MouseButton)
{
    TVostrelArea* area = target.As<TVostrelArea>();
    if (!area)
        return;
    GlobalVostrelArea = area;
    // One copy of the live values, so the four armed states shown all come from the same read.
    const TLiveValues v = area->Live().Read([](const TLiveValues& values) { return values; });
    ShowAreaPopup(area->Name, v.isDisarmedReady(), v.isFullArmed(), v.isStayArmed(), v.isSleepArmed());
}

bool TVostrelAreaPopup::AreaCommand(
    QPushButton* sender, const std::optional<TOperatorJobs::TAreaCommand>& command, const QString& fallback)
{
    TVostrelArea* area = GlobalVostrelArea;
    if (!area)
        return false;
    TVostrelPanel* panel = VostrelPanelOf(FContext.Hooks.Master(), *area);
    if (!panel || !MayRun(int(TUserAction::IntruderPopup), QStringLiteral("area command"), sender))
        return false;
    const auto code = AskCode(fallback);
    if (!code)
        return false;
    // With no command the code is still asked and true returned; a job that cannot be built is
    // logged and also counts as done.
    if (command) {
        auto job = TOperatorJobs::VostrelAreaCommand(*panel, *area, *command, *code);
        if (!job)
            Log(QStringLiteral("Area command not sent: area %1 has no place in the area word")
                    .arg(area->IndexPosition));
        else if (!QueueIntruderJob(panel->ID, false, std::move(job)))
            return false;
    }
    return true;
}
