#pragma once
// watchdesk's database: the GUI thread's own connection to the site's SQLite file, open only while a
// piece of work runs, and the one user session that reads and checks the accounts through it. It runs
// the start's set-up steps (the tables, an administrator, the debug switch) and the window's single
// statements. A set-up step that fails is logged and reported as a corrupt database.
#include "monitor/user_session.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class TMonitorDatabase {
public:
    // log: takes the lines of failures; corrupt: says a set-up step failed (the window's box, which may
    // end the process).
    TMonitorDatabase(std::function<void(const QString&)> log, std::function<void()> corrupt);
    // The session goes before the connection is closed and removed.
    ~TMonitorDatabase();
    TMonitorDatabase(const TMonitorDatabase&) = delete;
    TMonitorDatabase& operator=(const TMonitorDatabase&) = delete;

    QSqlDatabase& Db() { return FDb; }
    TUserSession& Session() { return *FSession; }
    const TUserSession& Session() const { return *FSession; }

    // The tables are checked (and the accounts read into the session).
    bool check_db();
    bool create_db();
    bool checkAdmExist();
    // Runs one statement with its values bound; false, logged as "UPSERT error: %s : %s", on failure.
    bool sql_upd_insert(const QString& sql, const QVariantList& params = {});
    bool ReadDebugSwitch();

private:
    // Runs a set-up step; a failure is logged with what the step is and reported as a corrupt database.
    bool SetUpStep(const QString& what, const std::function<bool()>& step);

    std::function<void(const QString&)> FLog;
    std::function<void()> FCorrupt;
    QString FConnection;
    QSqlDatabase FDb;
    std::unique_ptr<TUserSession> FSession;
};
