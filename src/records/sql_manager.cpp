/*
 * Runs one parameterised statement per call on a connection that is opened for the call and closed
 * before it returns. Insert retries on SQLite busy or locked errors, sleeping longer each time.
 * Select copies each row into a map keyed by column name. Every failure is logged to the shared
 * log and raised again as EVantorError, its text starting "Error inserting SQL " or "Error
 * selecting ".
 */
#include "records/sql_manager.h"

#include "model/services/vantor_error.h"
#include "records/vantor_database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

namespace {

// SQLite's result codes for "database is busy" and "table is locked": the writer tries again.
bool isBusy(const QSqlError& error)
{
    // The driver reports SQLite's result code as text, so the codes are compared as strings.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");
}

// Retries after the first try, so at most six attempts in all.
constexpr int BusyRetries = 5;

} // namespace

bool TSQLManager::Insert(const QString& sql, const QVariantList& params)
{
    if (DebugMode())
        LogLine(QStringLiteral("Trying to insert/update SQL: %1").arg(sql));
    QString message;
    try {
        // Sleeps grow as 20, 40, 60, 80 and 100 ms, at most 300 ms in all before the last attempt.
        for (int attempt = 0;; ++attempt) {
            // A failure to open raises EVantorError, which ends the loop through the catch below.
            SetConnect(true);
            QSqlQuery& q = SQLQuery();
            // A failed prepare is handled like a failed exec: its error decides whether to retry.
            bool ok = q.prepare(sql);
            if (ok) {
                for (const QVariant& v : params)
                    q.addBindValue(v);
                ok = q.exec();
            }
            if (ok) {
                q.finish();
                SetConnect(false);
                return true;
            }
            const QSqlError error = q.lastError();
            // The query is finished and the connection closed before sleeping, so nothing from
            // this connection stays open while it waits.
            q.finish();
            SetConnect(false);
            // Any other error, or a busy one on the sixth attempt, ends the loop with its message.
            if (attempt < BusyRetries && isBusy(error)) {
                QThread::msleep(20 * (attempt + 1));
                continue;
            }
            message = error.text();
            break;
        }
    } catch (const EVantorError& e) {
        message = e.Message();
        SetConnect(false);
    }
    LogLine(QStringLiteral("Error insert/update %1").arg(message));
    throw EVantorError(QStringLiteral("Error inserting SQL ") + message);
}

TQueryResult TSQLManager::Select(const QString& sql, const QVariantList& params)
{
    if (DebugMode())
        LogLine(QStringLiteral("Trying to select SQL: %1").arg(sql));
    TQueryResult result;
    QString message;
    try {
        SetConnect(true);
        QSqlQuery& q = SQLQuery();
        // Rows are read once in order, so the query need not keep earlier rows.
        q.setForwardOnly(true);
        TVantorDatabase::Exec(q, sql, params);
        while (q.next()) {
            const QSqlRecord rec = q.record();
            QVariantMap row;
            // Columns sharing a name keep only the last value, since QVariantMap::insert replaces
            // it.
            for (int i = 0; i < rec.count(); ++i)
                row.insert(rec.fieldName(i), rec.value(i));
            result.append(row);
        }
        q.finish();
        SetConnect(false);
        return result;
    } catch (const EVantorError& e) {
        message = e.Message();
        // The query is finished before the connection is closed.
        SQLQuery().finish();
        SetConnect(false);
    }
    LogLine(QStringLiteral("Error Selecting: %1").arg(message));
    throw EVantorError(QStringLiteral("Error selecting ") + message);
}
