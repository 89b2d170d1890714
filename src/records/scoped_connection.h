#pragma once
// A database connection of its own for one piece of work on the calling thread: a unique connection
// name, opened (and configured for sharing) on creation, closed and removed on destruction. Qt
// connections may not cross threads, so every thread and every job takes its own.
#include <QSqlDatabase>
#include <QString>

class TScopedConnection {
public:
    // Opens the database file; raises EVantorError("Error connecting " + driver message) on failure.
    explicit TScopedConnection(const QString& purpose, const QString& databaseFile = QString());
    ~TScopedConnection();
    TScopedConnection(const TScopedConnection&) = delete;
    TScopedConnection& operator=(const TScopedConnection&) = delete;

    QSqlDatabase& Database() { return FDatabase; }
    const QString& Name() const { return FName; }

private:
    QString FName;
    QSqlDatabase FDatabase;
};
