#include "records/sql_base_manager.h"

#include "model/log_file.h"
#include "model/vantor_error.h"
#include "records/vantor_database.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSqlQuery>

#include <atomic>
#include <mutex>

namespace {

std::atomic_bool debugMode { false };
std::atomic_int liveManagers { 0 };
QMutex logLock;
TLogFile* sharedLog = nullptr;

QString qtDriverName(const QString& driverName)
{
    if (driverName.isEmpty() || driverName.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("QSQLITE");
    return driverName;
}

// Runs while the application object is destroyed: no event loop any more, so a plain join.
void stopAtExit()
{
    TLogFile* log = nullptr;
    {
        QMutexLocker lock(&logLock);
        log = sharedLog;
        sharedLog = nullptr;
    }
    if (!log)
        return;
    log->Terminate();
    log->wait();
    delete log;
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
    QMutexLocker lock(&logLock);
    if (sharedLog || liveManagers.load() != 0)
        return;
    try {
        sharedLog = new TLogFile(QStringLiteral("SQLManager.log"), true);
    } catch (const std::exception&) {
        sharedLog = nullptr; // no log folder: the managers work without their log
        return;
    }
    // A program that ends without stopping the log still gets its queued lines written.
    static std::once_flag postRoutine;
    if (QCoreApplication::instance())
        std::call_once(postRoutine, [] { qAddPostRoutine(stopAtExit); });
}

TLogFile* TSQLBaseManager::SharedLog()
{
    QMutexLocker lock(&logLock);
    return sharedLog;
}

void TSQLBaseManager::LogLine(const QString& line)
{
    QMutexLocker lock(&logLock);
    if (sharedLog)
        sharedLog->SetMsg(line);
}

void TSQLBaseManager::StopSharedLog()
{
    TLogFile* log = nullptr;
    {
        QMutexLocker lock(&logLock);
        log = sharedLog;
        sharedLog = nullptr;
    }
    if (!log)
        return;
    log->Terminate();
    log->WaitFor();
    delete log;
}

int TSQLBaseManager::LiveCount()
{
    return liveManagers.load();
}
