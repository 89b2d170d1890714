/*
 * Registers a uniquely named connection, to the default database file when none is given, and
 * opens it. If opening throws, the registration is undone before the error passes on.
 */
#include "records/scoped_connection.h"

#include "records/vantor_database.h"

TScopedConnection::TScopedConnection(const QString& purpose, const QString& databaseFile)
    : FName(TVantorDatabase::UniqueConnectionName(purpose))
{
    FDatabase = TVantorDatabase::AddConnection(
        FName, databaseFile.isEmpty() ? TVantorDatabase::DatabaseFileName() : databaseFile);
    try {
        TVantorDatabase::Open(FDatabase);
    } catch (...) {
        // The handle is dropped before removeDatabase, so this object holds no copy of the
        // connection while it is removed.
        FDatabase = QSqlDatabase();
        QSqlDatabase::removeDatabase(FName);
        throw;
    }
}

TScopedConnection::~TScopedConnection()
{
    FDatabase.close();
    FDatabase = QSqlDatabase();
    QSqlDatabase::removeDatabase(FName);
}
