#include "monitor/watchdesk_program.h"

#include "model/items/vantor_artwork.h"
#include "model/services/process_limits.h"
#include "model/services/vantor_log.h"
#include "monitor/vantor_main_window.h"
#include "monitor/watchdesk_links.h"
#include "records/records_shutdown.h"
#include "shell/busy_overlay.h"
#include "shell/custom_message_box.h"
#include "shell/instance_guard.h"
#include "shell/language_store.h"
#include "shell/registry_strings.h"
#include "shell/screenshot_watch.h"
#include "shell/termination_signals.h"

#include <QApplication>
#include <QDir>

const QString TWatchdeskProgram::InstanceName = QStringLiteral("watchdesk");

void TWatchdeskProgram::ShowAlreadyRunning()
{
    TLanguageStore& store = TLanguageStore::Instance();
    store.Populate();
    const QString stored = TRegistryStrings::ReadRegistryString(TVantorMainWindow::RegLang);
    if (!store.SetCurrent(stored.isEmpty() ? QStringLiteral("English") : stored))
        store.SetCurrent(QStringLiteral("English"));
    TShellBoxes::ShowCustomErrorMessage(nullptr, TVantorMainWindow::BoxCaption,
        TranslateOr(
            QStringLiteral("label_app_already_running"), QStringLiteral("label_app_already_running")));
}

int TWatchdeskProgram::Run(const TWatchdeskOptions& options)
{
    // Before anything opens a file: a large site needs more than a desktop session's 1024.
    TProcessLimits::RaiseOpenFilesLimit();
    TInstanceGuard guard(InstanceName, options.LockFolder);
    if (!guard.TryLock()) {
        ShowAlreadyRunning();
        return AlreadyRunning;
    }
    TRecordsShutdown::EnsureRunsAtExit();
    // From here on a logout, a kill or a terminal's signal closes the program as its own close does.
    TTerminationSignals termination;
    termination.OnSignal = [](const QString& name) {
        TVantorLog::Warning("watchdesk", QStringLiteral("%1 received: closing").arg(name));
    };
    // The pictures the items of a site show when it brings none of its own: written into the working
    // folder where they are missing, as an installation would have left them.
    if (!TVantorArtwork::WriteSitePictures(QDir::currentPath()))
        TVantorLog::Warning(
            "picture files", QStringLiteral("cannot write the item pictures into ") + QDir::currentPath());

    const bool screenshot = !options.ScreenshotFile.isEmpty();
    if (screenshot)
        TCustomMessageBox::SetUnattended(true);
    TMonitorWindowParts parts;
    parts.Links = options.MakeLinks ? options.MakeLinks() : std::make_unique<TWatchdeskLinks>();
    parts.Dialogs = options.Dialogs ? *options.Dialogs : TMonitorDialogs::Forms();
    TVantorMainWindow window(std::move(parts));
    window.show();

    if (screenshot)
        TScreenshotWatch::Start(
            &window,
            [&window] {
                return window.PanelHolderLoadProgress() && !window.PanelHolderLoadProgress()->isVisible()
                    && window.icon_holder_lout()->isVisible();
            },
            options.ScreenshotFile, options.ScreenshotTimeoutMs, options.ScreenshotDelayMs,
            [&window] { window.CloseUnattended(); });
    // A signal that came before the event loop ran leaves it out.
    const int code = termination.Requested() ? 0 : QApplication::exec();
    // The event loop was left for a signal: the close that the window's own close runs, without the
    // question, after whatever the loop was serving has unwound.
    if (termination.Requested())
        window.CloseUnattended();
    return code;
}
