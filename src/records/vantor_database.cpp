#include "records/vantor_database.h"

#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/services/vantor_settings.h"
#include "records/open_scope.h"
#include "records/password_hash.h"
#include "records/transaction_guard.h"

#include <QAtomicInteger>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

#include <algorithm>

namespace {

struct TTableDef {
    const char* name;
    const char* sql;
};

// Column names, types, constraints and defaults exactly as every version of the programs expects them.
const TTableDef Tables[] = {
    { "users",
        "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY AUTOINCREMENT, username TEXT, "
        "userpass TEXT, realname TEXT, userlevel INTEGER, userinfo TEXT)" },
    { "logs",
        "CREATE TABLE IF NOT EXISTS logs (id INTEGER PRIMARY KEY AUTOINCREMENT, create_date INTEGER, "
        "confirm_date INTEGER, lastchange_date INTEGER, panel_name TEXT, zone_name TEXT, "
        "sensor_name TEXT, state TEXT, confirmed_by TEXT, raw_text TEXT, event_type TEXT)" },
    { "messages",
        "CREATE TABLE IF NOT EXISTS messages (id INTEGER PRIMARY KEY AUTOINCREMENT, from_user TEXT, "
        "to_user INTEGER, post_date INTEGER, readed INTEGER DEFAULT 0, message TEXT)" },
    { "smtp",
        "CREATE TABLE IF NOT EXISTS smtp (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
        "host TEXT NOT NULL, port INTEGER NOT NULL, username TEXT NOT NULL, password TEXT NOT NULL, "
        "auth INTEGER NOT NULL, enc INTEGER NOT NULL, sender TEXT NOT NULL)" },
    { "panel_receiver",
        "CREATE TABLE IF NOT EXISTS panel_receiver (mail_receiver_id INTEGER NOT NULL, "
        "panel_id TEXT NOT NULL, prealarm INTEGER NOT NULL, alarm INTEGER NOT NULL, "
        "fire INTEGER NOT NULL, fault INTEGER NOT NULL, error INTEGER NOT NULL, "
        "disable INTEGER NOT NULL, reset INTEGER NOT NULL, evacuate INTEGER NOT NULL, "
        "PRIMARY KEY (mail_receiver_id, panel_id))" },
    { "mail_receiver",
        "CREATE TABLE IF NOT EXISTS mail_receiver (id INTEGER NOT NULL PRIMARY KEY, "
        "email TEXT NOT NULL, name TEXT)" },
    { "RuntimeSettings",
        "CREATE TABLE IF NOT EXISTS RuntimeSettings (rtsId INTEGER NOT NULL PRIMARY KEY "
        "AUTOINCREMENT, rtsDebug INTEGER NOT NULL DEFAULT 0)" },
};
constexpr int DesignerTableCount = 6;

// The journal browser counts and pages the rows of a date range; without this index each count and
// each page would read the whole journal. An index is no column: older programs read the file as before.
const char* const LogsDateIndex = "CREATE INDEX IF NOT EXISTS logs_create_date ON logs (create_date)";

QAtomicInteger<quint64> connectionCounter;

// SQLite's "busy" and "locked" results (primary or extended codes).
bool isBusy(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xFF;
    return ok && (code == 5 || code == 6);
}

// Switches the file to WAL unless it is already. The switch needs the file to itself for a moment, and
// SQLite reports "database is locked" at once instead of waiting when another program holds it (as
// happens when several programs start together on a new folder), so it is tried again, with growing
// pauses, for as long as a busy time-out.
void ensureWal(QSqlDatabase& db)
{
    QSqlQuery q(db);
    const QDeadlineTimer deadline(TVantorDatabase::BusyTimeoutMs);
    for (int pauseMs = 2;; pauseMs = std::min(pauseMs * 2, 100)) {
        bool ok = q.exec(QStringLiteral("PRAGMA journal_mode"));
        if (ok && q.next() && q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
            return;
        if (ok) {
            q.finish();
            ok = q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            if (ok)
                return;
        }
        const QSqlError error = q.lastError();
        q.finish();
        if (!isBusy(error) || deadline.hasExpired())
            throw EVantorError(error.text());
        QThread::msleep(static_cast<unsigned long>(pauseMs + QRandomGenerator::global()->bounded(pauseMs)));
    }
}

} // namespace

QString TVantorDatabase::DatabaseFileName()
{
    return QStringLiteral("morvickVantor_db.dat");
}

QString TVantorDatabase::UniqueConnectionName(const QString& purpose)
{
    return QStringLiteral("vantor-%1-%2").arg(purpose).arg(connectionCounter.fetchAndAddOrdered(1) + 1);
}

QSqlDatabase TVantorDatabase::AddConnection(const QString& connectionName, const QString& databaseFile)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(databaseFile);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    return db;
}

void TVantorDatabase::Open(QSqlDatabase& db)
{
    if (db.isOpen())
        return;
    if (!db.isValid())
        throw EVantorError(QStringLiteral("Error connecting ") + QStringLiteral("invalid connection"));
    const QString file = db.databaseName();
    const bool isNew = !file.isEmpty() && file != QLatin1String(":memory:") && !QFileInfo::exists(file);
    if (!db.open())
        throw EVantorError(QStringLiteral("Error connecting ") + db.lastError().text());
    if (isNew)
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        // The journal mode is a property of the file: switch once, then every connection finds WAL.
        if (file != QLatin1String(":memory:"))
            ensureWal(db);
        QSqlQuery q(db);
        // WAL with NORMAL keeps the file consistent after any crash and commits without an fsync each.
        Exec(q, QStringLiteral("PRAGMA synchronous=NORMAL"));
    } catch (const EVantorError& e) {
        db.close();
        throw EVantorError(QStringLiteral("Error connecting ") + e.Message());
    }
}

void TVantorDatabase::Exec(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    if (!query.prepare(sql))
        throw EVantorError(query.lastError().text());
    for (const QVariant& v : params)
        query.addBindValue(v);
    if (!query.exec())
        throw EVantorError(query.lastError().text());
}

void TVantorDatabase::WriteCopy(QSqlDatabase& db, const QString& file)
{
    // The copy is made as an empty file of the owner's first: it never stands readable by others.
    QFile target(file);
    if (target.exists() || !target.open(QIODevice::WriteOnly)
        || !target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw EVantorError(QStringLiteral("Cannot make ") + file);
    target.close();
    try {
        TOpenScope open(db);
        QSqlQuery q(db);
        // One read transaction: the copy holds every table as it stood at one moment.
        Exec(q, QStringLiteral("VACUUM INTO ?"), { QFileInfo(file).absoluteFilePath() });
        q.finish();
    } catch (...) {
        // No empty or partial file stays behind to be taken for a database.
        QFile::remove(file);
        throw;
    }
}

QStringList TVantorDatabase::TableNames(TProgramMode mode)
{
    QStringList names;
    const int count = mode == TProgramMode::Designer ? DesignerTableCount : int(std::size(Tables));
    for (int i = 0; i < count; ++i)
        names << QString::fromLatin1(Tables[i].name);
    return names;
}

void TVantorDatabase::create_db(QSqlDatabase& db, TProgramMode mode)
{
    TOpenScope open(db);
    QSqlQuery q(db);
    const int count = mode == TProgramMode::Designer ? DesignerTableCount : int(std::size(Tables));
    for (int i = 0; i < count; ++i)
        Exec(q, QString::fromLatin1(Tables[i].sql));
    Exec(q, QString::fromLatin1(LogsDateIndex));
}

bool TVantorDatabase::checkAdmExist(QSqlDatabase& db)
{
    TOpenScope open(db);
    // One writer at a time decides, so two programs starting together add one administrator, not two.
    TTransactionGuard transaction(db);
    QSqlQuery q(db);
    Exec(q, QStringLiteral("SELECT COUNT(*) FROM users WHERE userlevel = ?"), { UserLevelAdministrator });
    const qint64 admins = q.next() ? q.value(0).toLongLong() : 0;
    bool added = false;
    if (admins == 0) {
        QString name = QStringLiteral("admin");
        for (int n = 1;; ++n) {
            Exec(q, QStringLiteral("SELECT COUNT(*) FROM users WHERE username = ?"), { name });
            if (!q.next() || q.value(0).toLongLong() == 0)
                break;
            name = QStringLiteral("admin%1").arg(n);
        }
        Exec(q,
            QStringLiteral("INSERT INTO users (id, username, userpass, realname, userlevel, userinfo) "
                           "VALUES (NULL, ?, ?, ?, ?, ?)"),
            { name, TPasswordHash::Make(TVantorSettings::InitialAdminPassword()), QStringLiteral(""),
                UserLevelAdministrator, QStringLiteral("") });
        added = true;
    }
    q.finish();
    transaction.Commit();
    return added;
}

QList<TUserList> TVantorDatabase::getALlusers(QSqlDatabase& db, TProgramMode mode)
{
    TOpenScope open(db);
    QSqlQuery q(db);
    if (mode == TProgramMode::Designer)
        Exec(q, QStringLiteral("SELECT id, username, realname, userlevel FROM users WHERE userlevel = ?"),
            { UserLevelAdministrator });
    else
        Exec(q, QStringLiteral("SELECT id, username, realname, userlevel FROM users"));
    QList<TUserList> users;
    while (q.next()) {
        TUserList u;
        u.ID = q.value(0).toInt();
        u.username = q.value(1).toString();
        u.RealName = q.value(2).toString();
        u.userLevel = q.value(3).toInt();
        users.append(u);
    }
    return users;
}

QList<TUserList> TVantorDatabase::check_db(QSqlDatabase& db, TProgramMode mode)
{
    db.close();
    Open(db);
    try {
        create_db(db, mode);
        checkAdmExist(db);
        QList<TUserList> users = getALlusers(db, mode);
        db.close();
        return users;
    } catch (...) {
        db.close();
        throw;
    }
}

bool TVantorDatabase::ReadDebugSwitch(QSqlDatabase& db)
{
    try {
        TOpenScope open(db);
        QSqlQuery q(db);
        Exec(q, QStringLiteral("SELECT rtsDebug FROM RuntimeSettings"));
        bool on = false;
        while (q.next())
            on = q.value(0).toInt() == 1;
        return on;
    } catch (const EVantorError&) {
        TVantorLog::Caught("TVantorDatabase::ReadDebugSwitch");
        return false;
    }
}
