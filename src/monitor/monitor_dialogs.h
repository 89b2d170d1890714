#pragma once
// The dialogs the main window opens: the records' forms (login, user administration, inbox, journal
// browser), the dust window and the mail options form. The program block hands in Forms(), the program's
// own; tests hand in stand-ins or none. A footer button whose dialog is missing is not shown, and a
// command whose dialog is missing does nothing. Every dialog gets the window as its host (texts, boxes,
// style, event rows) and the window's one user session, so a login in a dialog is the login every
// access check of the window reads.
#include "records/log_page_index.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class QWidget;
class TEmailSettings;
class TFormHost;
class TMasterObject;
class TUserSession;

struct TMonitorDialogs {
    // Values_button: the dust window on the site's detectors.
    std::function<void(TFormHost& host, TMasterObject* master, QWidget* window)> ShowDustValues;
    // settingsUser_btn: user administration.
    std::function<void(TFormHost& host, TUserSession& session, QWidget* window)> ShowUserSettings;
    // sendMsg_btn: the inbox.
    std::function<void(TFormHost& host, TUserSession& session, QWidget* window)> ShowInbox;
    // FullLog_button: the event-log browser.
    std::function<void(TFormHost& host, QWidget* window)> ShowFullLog;
    // The event-log browser opened on exactly these journal rows (the count of waiting events the event
    // list holds back).
    std::function<void(TFormHost& host, QWidget* window, const QList<TLogRow>& rows)> ShowJournalRows;
    // changeUser_btn, and start-up after a failed silent login: the login form, which logs a user in
    // through the session.
    std::function<void(TFormHost& host, TUserSession& session, QWidget* window)> ShowLogin;
    // EmailOptionsBtn: the mail options form on the SMTP account in force; warning is a text the form
    // shows (empty: none). Returns whether the form was left after a successful save; settings then
    // hold what the form returned.
    std::function<bool(QWidget* window, TEmailSettings& settings, const QString& warning)> ShowEmailOptions;

    // The program's own dialogs, each shown modally. In a run nobody attends (the boxes answer
    // themselves) the login form is not shown: nobody could answer it.
    static TMonitorDialogs Forms();
};
