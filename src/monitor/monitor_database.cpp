/*
 * Owns one named SQLite connection and the user session built on it. The set-up calls are wrapped
 * so that an exception becomes a logged line, a corrupt-database report and a false result. Single
 * statements are only logged when they fail.
 */
#include "monitor/monitor_database.h"

#include "model/services/vantor_error.h"
#include "records/open_scope.h"
#include "records/vantor_database.h"

#include <QSqlQuery>

#include <exception>
#include <utility>

TMonitorDatabase::TMonitorDatabase(std::function<void(const QString&)> log, std::function<void()> corrupt)
    : FLog(std::move(log))
    , FCorrupt(std::move(corrupt))
    , FConnection(TVantorDatabase::UniqueConnectionName(QStringLiteral("monitor")))
    , FDb(TVantorDatabase::AddConnection(FConnection, TVantorDatabase::DatabaseFileName()))
    , FSession(std::make_unique<TUserSession>(FDb))
{
}

// Qt removes a connection cleanly only when no QSqlDatabase handle still refers to it. So the
// session goes first, and FDb is replaced by an empty handle before removeDatabase.
TMonitorDatabase::~TMonitorDatabase()
{
    FSession.reset();
    FDb.close();
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FConnection);
}

// Only std::exception is caught. A step that returns false is passed on without a log line or a
// corrupt report.
bool TMonitorDatabase::SetUpStep(const QString& what, const std::function<bool()>& step)
{
    try {
        return step();
    } catch (const std::exception& e) {
        if (FLog)
            FLog(what + QStringLiteral(" failed: ") + ErrorMessage(e));
        if (FCorrupt)
            FCorrupt();
        return false;
    }
}

bool TMonitorDatabase::check_db()
{
    return SetUpStep(QStringLiteral("Database set-up"), [this] {
        FSession->SetUsers(TVantorDatabase::check_db(FDb, TProgramMode::Monitor));
        return true;
    });
}

bool TMonitorDatabase::create_db()
{
    return SetUpStep(QStringLiteral("Creating tables"), [this] {
        TVantorDatabase::create_db(FDb, TProgramMode::Monitor);
        return true;
    });
}

bool TMonitorDatabase::checkAdmExist()
{
    // The step's own result is returned, so an administrator that is not ensured gives false
    // without the corrupt report.
    return SetUpStep(
        QStringLiteral("Ensuring an administrator"), [this] { return TVantorDatabase::checkAdmExist(FDb); });
}

bool TMonitorDatabase::sql_upd_insert(const QString& sql, const QVariantList& params)
{
    try {
        // The connection is held open only for this one statement. Any failure, whether opening,
        // preparing or running, returns false after the log line.
        TOpenScope open(FDb);
        QSqlQuery query(FDb);
        TVantorDatabase::Exec(query, sql, params);
        return true;
    } catch (const std::exception& e) {
        if (FLog)
            FLog(QStringLiteral("UPSERT error: %1 : %2").arg(ErrorMessage(e), QString()));
        return false;
    }
}

bool TMonitorDatabase::ReadDebugSwitch()
{
    return TVantorDatabase::ReadDebugSwitch(FDb);
}
