#pragma once
// The local database both programs share: the file name, how a connection is opened so that both
// programs and every writer thread can use the file at once, the schema, and the start-up set-up
// (tables, default administrator, user list) that watchdesk and plandesk both run.
#include "model/services/program_mode.h"
#include "records/user_list.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class QSqlQuery;

class TVantorDatabase {
public:
    // "morvickVantor_db.dat", relative to the working folder.
    static QString DatabaseFileName();
    // How long a connection waits for another writer before it gives up (milliseconds).
    static constexpr int BusyTimeoutMs = 30000;

    // A connection name no other connection of this process uses.
    static QString UniqueConnectionName(const QString& purpose);
    // Adds a SQLite connection of that name for the calling thread (replacing one of the same name).
    static QSqlDatabase AddConnection(const QString& connectionName, const QString& databaseFile);
    // Opens the connection when closed and configures it: busy time-out, WAL journal. A new file is
    // made readable by its owner only. Raises EVantorError("Error connecting " + driver message).
    static void Open(QSqlDatabase& db);

    // Prepares, binds every value in order and runs a statement; raises EVantorError with the driver's
    // message on failure. Values only ever travel as bound parameters.
    static void Exec(QSqlQuery& query, const QString& sql, const QVariantList& params = {});

    // Writes a consistent copy of the whole database into file, a new file readable by its owner only;
    // other connections, of this program or the other, may go on writing meanwhile. Raises EVantorError
    // on failure.
    static void WriteCopy(QSqlDatabase& db, const QString& file);

    // The tables in their creation order; the monitor adds RuntimeSettings, the designer does not.
    static QStringList TableNames(TProgramMode mode);
    // Creates the missing tables in order ("CREATE TABLE IF NOT EXISTS") and the index of the journal's
    // dates; raises on failure.
    static void create_db(QSqlDatabase& db, TProgramMode mode);
    // Makes sure an administrator exists. Only when no level-0 account exists at all, a new
    // administrator "admin" is added (a free name "adminN" when "admin" is taken by another account)
    // with the initial password of the settings. Existing accounts are never promoted or reset.
    // Returns true when an account was added.
    static bool checkAdmExist(QSqlDatabase& db);
    // The program's user list: every account for the monitor, administrators only for the designer,
    // in database order. Raises on failure.
    static QList<TUserList> getALlusers(QSqlDatabase& db, TProgramMode mode);
    // The whole start-up: open, create the tables, ensure an administrator, load the user list, close.
    // Raises EVantorError on any failure (the program shows "db_corrupt" and stops).
    static QList<TUserList> check_db(QSqlDatabase& db, TProgramMode mode);
    // The monitor's debug switch: the last RuntimeSettings.rtsDebug value read is 1. Any failure,
    // or no row, counts as off.
    static bool ReadDebugSwitch(QSqlDatabase& db);
};
