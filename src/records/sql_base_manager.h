#pragma once
// One database connection with its query, for one job of one thread (the event-log writer keeps one
// for as long as it runs). Every manager writes its errors, and in debug mode its statements, to the
// shared log "SQLManager.log"; values never appear there, statements carry them as bound parameters.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlQuery;
class TLogFile;

class TSQLBaseManager {
public:
    TSQLBaseManager();
    virtual ~TSQLBaseManager();
    TSQLBaseManager(const TSQLBaseManager&) = delete;
    TSQLBaseManager& operator=(const TSQLBaseManager&) = delete;

    QSqlDatabase& SQLConnection() { return FSQLConnection; }
    QSqlQuery& SQLQuery() { return *FSQLQuery; }
    const QString& DBFile() const { return FDbFile; }
    const QString& DriverName() const { return FDriverName; }

    // True while the connection exists and is open. Writing true opens it (raises "Error connecting "
    // with the driver's message), false closes it.
    virtual bool Connect() const;
    virtual void SetConnect(bool value);

    // Runs one statement that returns no rows, values bound in order.
    virtual bool Insert(const QString& sql, const QVariantList& params = {}) = 0;

    // Stores the non-empty arguments, then binds the connection to the file with that driver ("SQLite"
    // is the SQLite driver). Returns true; raises with the failure's message.
    virtual bool PrepareConnection(const QString& pDBFile, const QString& pDriverName);
    virtual bool PrepareConnection();

    // The debug switch of the monitor (RuntimeSettings): statements are logged only when it is on.
    static void SetDebugMode(bool on);
    static bool DebugMode();
    // Creates the shared log unless it exists or managers are alive (the first manager does this).
    static void EnsureSharedLog();
    // The shared log, created by the first manager; nullptr before that or after the shut-down.
    static TLogFile* SharedLog();
    // Writes one line to the shared log when it exists.
    static void LogLine(const QString& line);
    static int LiveCount();

protected:
    QSqlDatabase FSQLConnection;
    std::unique_ptr<QSqlQuery> FSQLQuery;
    QString FDbFile;
    QString FDriverName;

private:
    // Stops the shared log, writing what is queued, and frees it. The records' shut-down is its one
    // caller, after the journal writer has written out.
    static void StopSharedLog();
    friend class TRecordsShutdown;

    QString FConnectionName;
};
