#pragma once
// The life of the watchdesk program around its main window: the single running copy, taken before
// anything else (a second copy shows its box and ends without touching the first one's log, database or
// project), the window, and, for a run nobody attends, a screenshot of the loaded window before it closes.
#include "monitor/monitor_dialogs.h"
#include "monitor/monitor_links.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct TWatchdeskOptions {
    // Where the single-copy lock lies (the user's runtime folder when empty).
    QString LockFolder;
    // Saves a picture of the main window there once the project is loaded (or failed to load), then
    // closes the program without the exit question. Boxes are answered by their default button meanwhile.
    QString ScreenshotFile;
    // How long the loaded window is left to settle before the picture is taken.
    int ScreenshotDelayMs = 1500;
    // The longest wait for the load before the picture is taken all the same.
    int ScreenshotTimeoutMs = 60000;
    // The links; the program's own (TWatchdeskLinks) when not set.
    std::function<std::unique_ptr<TMonitorLinkStarter>()> MakeLinks;
    // The dialogs; the program's own forms (TMonitorDialogs::Forms) when not set.
    std::optional<TMonitorDialogs> Dialogs;
};

class TWatchdeskProgram {
public:
    TWatchdeskProgram() = delete;

    // The lock's name: one running copy per login.
    static const QString InstanceName; // "watchdesk"
    // The exit code of a second copy.
    static constexpr int AlreadyRunning = 3;

    // Runs the program under the application object that exists; returns its exit code.
    static int Run(const TWatchdeskOptions& options);
    // A second copy's box: the text of "label_app_already_running" in the stored language, read from the
    // language files alone.
    static void ShowAlreadyRunning();
};
