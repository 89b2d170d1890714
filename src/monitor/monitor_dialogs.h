#pragma once
// The dialogs the main window opens that other parts of the program bring (the records' forms, the dust
// window, the mail options form). The program block hands in those it has; a footer button whose dialog
// is missing is not shown, and a command whose dialog is missing does nothing.
#include <QString>

#include <functional>

class QWidget;
class TEmailSettings;
class TUserAccess;

struct TMonitorDialogs {
    // Values_button: the dust window.
    std::function<void(QWidget* window)> ShowDustValues;
    // settingsUser_btn: user administration.
    std::function<void(QWidget* window, TUserAccess& access)> ShowUserSettings;
    // sendMsg_btn: the inbox.
    std::function<void(QWidget* window, TUserAccess& access)> ShowInbox;
    // FullLog_button: the event-log browser.
    std::function<void(QWidget* window)> ShowFullLog;
    // changeUser_btn, and start-up after a failed silent login: the login form, which logs a user in
    // through access.
    std::function<void(QWidget* window, TUserAccess& access)> ShowLogin;
    // EmailOptionsBtn: the mail options form on the SMTP account in force; warning is a text the form
    // shows (empty: none). Returns whether the form was left after a successful save; settings then
    // hold what the form returned.
    std::function<bool(QWidget* window, TEmailSettings& settings, const QString& warning)> ShowEmailOptions;
};
