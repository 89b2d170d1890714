/*
 * Fills every member of TMonitorDialogs with a lambda that builds its form on the stack and runs
 * it modally with exec. Each form therefore lives only for one showing, and no state carries over
 * to the next. The dust window and both log browsers take their captions from the host, and the
 * journal variant is loaded with the given rows before it is shown.
 */
#include "monitor/monitor_dialogs.h"

#include "monitor/big_log_form.h"
#include "monitor/email_options_form.h"
#include "monitor/form_host.h"
#include "monitor/inbox_form.h"
#include "monitor/login_form.h"
#include "monitor/sens_values_form.h"
#include "monitor/user_session.h"
#include "monitor/user_settings_form.h"
#include "monitor/vantor_main_window.h"
#include "shell/custom_message_box.h"

TMonitorDialogs TMonitorDialogs::Forms()
{
    TMonitorDialogs dialogs;
    dialogs.ShowDustValues = [](TFormHost& host, TMasterObject* master, QWidget* window) {
        TSensValuesForm form(master, window);
        form.SetDarkStyle(host.DarkStyle());
        host.ApplyStyle(&form);
        form.setWindowTitle(host.Caption(QStringLiteral("label_dust_form_caption")));
        form.exec();
    };
    dialogs.ShowUserSettings = [](TFormHost& host, TUserSession& session, QWidget* window) {
        TuserSettingsForm form(host, session, window);
        form.exec();
    };
    dialogs.ShowInbox = [](TFormHost& host, TUserSession& session, QWidget* window) {
        TinboxForm form(host, session, window);
        form.exec();
    };
    dialogs.ShowFullLog = [](TFormHost& host, QWidget* window) {
        TBigLogForm form(host, window);
        form.setWindowTitle(host.Caption(QStringLiteral("label_log_form_caption")));
        form.exec();
    };
    dialogs.ShowJournalRows = [](TFormHost& host, QWidget* window, const QList<TLogRow>& rows) {
        TBigLogForm form(host, window);
        form.setWindowTitle(host.Caption(QStringLiteral("label_log_form_caption")));
        form.ShowRowsOnce(rows);
        form.exec();
    };
    dialogs.ShowLogin = [](TFormHost& host, TUserSession& session, QWidget* window) {
        // In an unattended run the login returns at once, leaving the session as it was.
        if (TCustomMessageBox::Unattended())
            return;
        TloginForm form(host, session, window);
        form.exec();
    };
    dialogs.ShowEmailOptions = [](QWidget* window, TEmailSettings& settings, const QString& warning) {
        // The selection needs the window's site and connection.
        auto* main = qobject_cast<TVantorMainWindow*>(window);
        // The mail options form needs the main window's connection and site, so a window of
        // another type reports no save.
        if (!main)
            return false;
        TEmailOptionsFrm form(*main, main->Access().Database(), main->master(), settings, window);
        form.SetWarning(warning);
        form.exec();
        // The caller stores the edited settings only when this is true.
        return form.Saved();
    };
    return dialogs;
}
