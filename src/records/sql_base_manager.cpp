#include "records/sql_base_manager.h"

#include "model/services/log_file.h"
#include "model/services/vantor_error.h"
#include "records/records_shutdown.h"
#include "records/vantor_database.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSqlQuery>

#include <atomic>
#include <memory>

namespace {

std::atomic_bool debugMode { false };
std::atomic_int liveManagers { 0 };
QMutex logLock;
// Owned here alone; only StopSharedLog() (through the records' shut-down) ends it.
std::unique_ptr<TLogFile> sharedLog;

QString qtDriverName(const QString& driverName)
{
    if (driverName.isEmpty() || driverName.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("QSQLITE");
    return driverName;
}

} // namespace

TSQLBaseManager::TSQLBaseManager()
    : FDbFile(TVantorDatabase::DatabaseFileName())
    , FDriverName(QStringLiteral("SQLite"))
    , FConnectionName(TVantorDatabase::UniqueConnectionName(QStringLiteral("sqlmanager")))
{
    FSQLConnection = TVantorDatabase::AddConnection(FConnectionName, FDbFile);
    FSQLQuery = std::make_unique<QSqlQuery>(FSQLConnection);
    EnsureSharedLog();
    const int count = liveManagers.fetch_add(1) + 1;
    if (DebugMode())
        LogLine(QStringLiteral("new SQLManager object was created. Total count: %1").arg(count));
}

TSQLBaseManager::~TSQLBaseManager()
{
    if (DebugMode())
        LogLine(QStringLiteral("SQLManager Desrtuctor instance count %1").arg(liveManagers.load()));
    FSQLQuery.reset();
    FSQLConnection.close();
    FSQLConnection = QSqlDatabase();
    QSqlDatabase::removeDatabase(FConnectionName);
    liveManagers.fetch_sub(1);
}

bool TSQLBaseManager::Connect() const
{
    return FSQLConnection.isValid() && FSQLConnection.isOpen();
}

void TSQLBaseManager::SetConnect(bool value)
{
    if (value) {
        if (!FSQLConnection.isOpen())
            TVantorDatabase::Open(FSQLConnection); // raises "Error connecting " + driver message
    } else {
        FSQLConnection.close();
    }
}

bool TSQLBaseManager::PrepareConnection(const QString& pDBFile, const QString& pDriverName)
{
    if (!pDBFile.isEmpty())
        FDbFile = pDBFile;
    if (!pDriverName.isEmpty())
        FDriverName = pDriverName;
    return PrepareConnection();
}

bool TSQLBaseManager::PrepareConnection()
{
    try {
        const QString driver = qtDriverName(FDriverName);
        if (FSQLConnection.driverName() != driver) {
            FSQLQuery.reset();
            FSQLConnection.close();
            FSQLConnection = QSqlDatabase();
            QSqlDatabase::removeDatabase(FConnectionName);
            FSQLConnection = QSqlDatabase::addDatabase(driver, FConnectionName);
            if (!FSQLConnection.isValid())
                throw EVantorError(QStringLiteral("Error SQLConnection is nil. "));
        }
        FSQLConnection.close();
        FSQLConnection.setDatabaseName(FDbFile);
        if (driver == QLatin1String("QSQLITE"))
            FSQLConnection.setConnectOptions(
                QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(TVantorDatabase::BusyTimeoutMs));
        FSQLQuery = std::make_unique<QSqlQuery>(FSQLConnection);
        return true;
    } catch (const EVantorError& e) {
        throw EVantorError(e.Message());
    }
}

void TSQLBaseManager::SetDebugMode(bool on)
{
    debugMode = on;
}

bool TSQLBaseManager::DebugMode()
{
    return debugMode.load();
}

void TSQLBaseManager::EnsureSharedLog()
{
    {
        QMutexLocker lock(&logLock);
        if (sharedLog || liveManagers.load() != 0)
            return;
        try {
            sharedLog = std::make_unique<TLogFile>(QStringLiteral("SQLManager.log"), true);
        } catch (const std::exception&) {
            return; // no log folder: the managers work without their log
        }
        // The first manager may be made on a worker thread (the journal writer's); the log object
        // belongs to the application thread, which stops it.
        if (QCoreApplication* app = QCoreApplication::instance())
            sharedLog->moveToThread(app->thread());
    }
    // A program that ends without its shut-down still gets the log's queued lines written.
    TRecordsShutdown::EnsureRunsAtExit();
}

TLogFile* TSQLBaseManager::SharedLog()
{
    QMutexLocker lock(&logLock);
    return sharedLog.get();
}

void TSQLBaseManager::LogLine(const QString& line)
{
    QMutexLocker lock(&logLock);
    if (sharedLog)
        sharedLog->SetMsg(line);
}

void TSQLBaseManager::StopSharedLog()
{
    std::unique_ptr<TLogFile> log;
    {
        QMutexLocker lock(&logLock);
        log.swap(sharedLog);
    }
    // The log's destructor stops its thread and writes every line still queued. Its thread never calls
    // the GUI, so the plain join inside is safe on any thread, also while the application object goes.
    log.reset();
}

int TSQLBaseManager::LiveCount()
{
    return liveManagers.load();
}
