/*
 * Runs one copy of plandesk: a second copy shows a message in the stored language and exits with
 * AlreadyRunning, while the first writes the default pictures, shows the main window maximized and
 * serves the event loop. For a screenshot run, boxes are answered unattended, the login is
 * automatic and a watch saves the window's picture and then closes it.
 */
#include "designer/plandesk_program.h"

#include "designer/configurator_login_form.h"
#include "designer/device_catalogue.h"
#include "designer/main_window.h"
#include "model/items/vantor_artwork.h"
#include "model/services/vantor_log.h"
#include "model/services/vantor_settings.h"
#include "shell/busy_overlay.h"
#include "shell/custom_message_box.h"
#include "shell/instance_guard.h"
#include "shell/language_store.h"
#include "shell/registry_strings.h"
#include "shell/screenshot_watch.h"
#include "shell/termination_signals.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>

const QString TPlandeskProgram::InstanceName = QStringLiteral("plandesk");

bool TPlandeskProgram::WritePictures(const QString& root)
{
    // The site pictures go into a variable first, so the device icons are written even when they
    // fail.
    const bool items = TVantorArtwork::WriteSitePictures(root);
    return TDeviceCatalogue::WriteIcons(root) && items;
}

int TPlandeskProgram::Run(const TPlandeskOptions& options)
{
    // The guard is a local of Run, so it lives until Run returns.
    TInstanceGuard guard(InstanceName, options.LockFolder);
    if (!guard.TryLock()) {
        TLanguageStore& store = TLanguageStore::Instance();
        // No window has loaded the language yet, so the store is filled here: the stored language,
        // or English when none is stored or it is unknown.
        store.Populate();
        const QString stored = TRegistryStrings::ReadRegistryString(TMainWindow::RegLang);
        if (!store.SetCurrent(stored.isEmpty() ? QStringLiteral("English") : stored))
            store.SetCurrent(QStringLiteral("English"));
        TShellBoxes::ShowCustomErrorMessage(
            nullptr, TMainWindow::BoxCaption, store.TextOrKey(QStringLiteral("label_app_already_running")));
        return AlreadyRunning;
    }

    // From here on a logout, a kill or a terminal's signal closes the program as its own close does.
    TTerminationSignals termination;
    termination.OnSignal = [](const QString& name) {
        TVantorLog::Warning("plandesk", QStringLiteral("%1 received: closing").arg(name));
    };

    if (!WritePictures(QDir::currentPath()))
        TVantorLog::Warning(
            "picture files", QStringLiteral("cannot write the item pictures into ") + QDir::currentPath());
    const bool screenshot = !options.ScreenshotFile.isEmpty();
    TMainWindowParts parts;
    if (screenshot) {
        TCustomMessageBox::SetUnattended(true);
        // Logs in as the first listed user; an empty list gives false without trying.
        parts.ShowLogin = [](TConfiguratorLoginForm& login) {
            return login.username_combo->count() > 0
                && login.LoginAs(login.username_combo->itemText(0), TVantorSettings::InitialAdminPassword());
        };
    }
    TMainWindow window(std::move(parts));
    window.showMaximized();

    // The lambdas hold window by reference, which lasts because the event loop runs inside Run.
    if (screenshot)
        TScreenshotWatch::Start(
            &window,
            [&window] { return window.AnimationInit() && !window.PanelHolderLoadProgress()->isVisible(); },
            options.ScreenshotFile, options.ScreenshotTimeoutMs, options.ScreenshotDelayMs,
            [&window] { window.close(); });
    // A signal that came before the event loop ran leaves it out.
    const int code = termination.Requested() ? 0 : QApplication::exec();
    // The event loop was left for a signal: the window's close, asking nothing, once whatever the loop
    // was serving has unwound.
    if (termination.Requested())
        window.CloseOnSignal();
    return code;
}
