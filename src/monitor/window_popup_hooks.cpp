/*
 * Builds the callbacks that watchdesk's popups use to reach the main window. Each hook captures a
 * plain pointer to the window and forwards to one of its members, so no hook may run after the
 * window is gone. The two link hooks return null once the window has no links or is closing, so a
 * popup asking for the fire router or an intruder executor at that point gets nothing to send
 * through.
 */
#include "monitor/window_popup_hooks.h"

#include "fire_link/fire_job_router.h"
#include "monitor/password_prompt.h"
#include "monitor/vantor_main_window.h"
#include "records/event_log_item.h"

TPopupHooks WindowPopupHooks(TVantorMainWindow& window)
{
    TVantorMainWindow* w = &window;
    TPopupHooks hooks;
    hooks.Window = w;
    hooks.CheckUserAccess = [w](int action) { return w->CheckUserAccess(action); };
    hooks.LoggedIn = [w] { return w->userLoginIndex() >= 0; };
    hooks.Master = [w] { return w->master(); };
    hooks.Log = [w] { return w->Log(); };
    hooks.OperationLog = [w] { return w->OperationLogPointer(); };
    hooks.Text = [w](const QString& key, const QString& fallback) {
        // The cast calls the Text that TFormHost declares, not any member of that name the window
        // itself declares.
        return static_cast<const TFormHost&>(*w).Text(key, fallback);
    };
    hooks.ShowError = [w](const QString& text) { w->ShowCustomErrorMessage(text, true); };
    hooks.DebugMode = [w] { return w->DEBUG_MODE(); };
    // Once the window closes the links are going: nothing more is sent.
    hooks.FireJobs = [w]() -> TFireJobRouter* {
        return w->Links() && !w->IsClosing() ? w->Links()->FireJobs() : nullptr;
    };
    hooks.IntruderExecutor = [w](const QUuid& panel, bool kelto) -> TUDLCommandExecutor* {
        return w->Links() && !w->IsClosing() ? w->Links()->IntruderExecutor(panel, kelto) : nullptr;
    };
    hooks.PanelCommandGiven = [w](const QUuid& panel) { w->PanelCommandGiven(panel); };
    hooks.AddToLog = [w](std::unique_ptr<TeventLogItem> row) { w->AddToLog(std::move(row)); };
    hooks.CodePrompt = [w] {
        TpasswordPrompt prompt(*w, w);
        prompt.exec();
        return prompt.TainaMaina();
    };
    return hooks;
}
