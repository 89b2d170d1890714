#pragma once
// What the popups of the supervised items need of the window that shows them: where they open, the
// logged-in operator's rights, the site, the logs, the texts, the error box and the links that take
// their commands. The window hands these over when it builds its popups (see WindowPopupHooks).
#include <QString>

#include <functional>
#include <memory>

class QUuid;
class QWidget;
class TFireJobRouter;
class TLogFile;
class TMasterObject;
class TUDLCommandExecutor;
class TeventLogItem;

struct TPopupHooks {
    // The window the popups lie in (their parent; they are kept inside it).
    QWidget* Window = nullptr;
    // Whether the logged-in operator holds the right of the action (a TUserAction).
    std::function<bool(int action)> CheckUserAccess;
    // Whether anybody is logged in.
    std::function<bool()> LoggedIn;
    // The site root (none while no project is loaded).
    std::function<TMasterObject*()> Master;
    // The main log (none: lines go to the program's warning log) and the operation log the fire jobs
    // write to.
    std::function<TLogFile*()> Log;
    std::function<TLogFile*()> OperationLog;
    // The text of a language key in the language in force.
    std::function<QString(const QString& key, const QString& fallback)> Text;
    // The error box.
    std::function<void(const QString& text)> ShowError;
    // Whether the window logs its debug lines.
    std::function<bool()> DebugMode;
    // Where the commands go; none once the window closes or while the links do not run.
    std::function<TFireJobRouter*()> FireJobs;
    std::function<TUDLCommandExecutor*(const QUuid& panel, bool kelto)> IntruderExecutor;
    // A command of that panel was given (the callout of its last failure closes).
    std::function<void(const QUuid& panel)> PanelCommandGiven;
    // The event list takes the row of a command.
    std::function<void(std::unique_ptr<TeventLogItem> row)> AddToLog;
    // Asks the panel user code: the code typed, or "CANCELED".
    std::function<QString()> CodePrompt;
};
