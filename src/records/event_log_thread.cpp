#include "records/event_log_thread.h"

#include "model/services/vantor_error.h"
#include "records/records_shutdown.h"
#include "records/sql_manager.h"
#include "records/stored_date.h"
#include "records/transaction_guard.h"
#include "records/vantor_database.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QWaitCondition>

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <iterator>

// One journalled event, with its dates as they were when it was journalled.
struct TJournalRow {
    qint64 createDate;
    qint64 confirmDate;
    QString panel;
    QString zone;
    QString device;
    QString state;
    QString confirmedBy;
    qint32 eventType;
};

namespace {

// Rows written in one transaction at most: large enough that the writer keeps up with any burst, small
// enough that another writer of the file (the other program, the user list) never waits long.
constexpr std::size_t MaxBatchRows = 4096;
// The first pause after a failed pass; each further failure doubles it up to the longest pause.
constexpr int FirstRetryPauseMs = 50;
// While a failure lasts, it is written to the log again at most this often.
constexpr qint64 FailureLogIntervalMs = 60000;
// A writer that writes nothing for this long beyond the stall time and one busy time-out is left behind.
constexpr int StopGraceMs = 1000;

const QString InsertSql
    = QStringLiteral("INSERT INTO logs (id, create_date, confirm_date, lastchange_date, panel_name, "
                     "zone_name, sensor_name, state, confirmed_by, raw_text, event_type) "
                     "VALUES (NULL, ?, ?, 0, ?, ?, ?, ?, ?, NULL, ?)");

// The queue between Journal() and the writer, and the writer itself.
struct TJournalQueue {
    QMutex lock;
    QWaitCondition rowsQueued; // the writer waits here for rows, and between tries of a failed pass
    QWaitCondition rowsWritten; // WaitUntilWritten waits here
    std::deque<TJournalRow> rows;
    quint64 queuedTotal = 0;
    quint64 writtenTotal = 0;
    TEventLogThread* writer = nullptr; // owned; deleted by Stop() once it has ended
    bool writerIdle = false;
    bool stopping = false;
    // While stopping: how long the writer may go on without writing a row, and until when it may now;
    // every batch written moves that moment on.
    int stallTimeoutMs = 0;
    QDeadlineTimer stopDeadline;
    QString lastError;
    int busyTimeoutMs = TEventLogThread::DefaultBusyTimeoutMs;
    int maxRetryPauseMs = TEventLogThread::DefaultMaxRetryPauseMs;
};

TJournalQueue& journal()
{
    // Never destroyed: a row may be journalled while the process is ending, and the writer (or one left
    // behind by a stop that timed out) may still use the queue.
    static TJournalQueue* const queue = new TJournalQueue;
    return *queue;
}

QString storedDateText(qint64 stored)
{
    return TStoredDate::ToDateTime(stored).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

bool fileIdentity(const QString& path, quint64& device, quint64& inode)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    device = quint64(info.st_dev);
    inode = quint64(info.st_ino);
    return true;
}

} // namespace

TEventLogThread::TEventLogThread()
{
    setObjectName(QStringLiteral("TEventLogThread"));
}

TEventLogThread::~TEventLogThread()
{
    // The writer never calls the GUI: a plain join is safe on any thread, also under the queue's lock.
    Terminate();
    wait();
}

TEventLogThread* TEventLogThread::StartWriter(bool drainOnly)
{
    auto* writer = new TEventLogThread;
    if (drainOnly)
        writer->Terminate();
    // The writer object belongs to the application thread, whichever thread journalled first.
    if (QCoreApplication* app = QCoreApplication::instance())
        writer->moveToThread(app->thread());
    writer->start();
    return writer;
}

bool TEventLogThread::EnsureWriterLocked()
{
    TJournalQueue& q = journal();
    if (q.stopping)
        return false;
    if (q.writer && !q.writer->isFinished())
        return false;
    // A writer that ended on its own (only an unexpected error does that) is replaced.
    delete q.writer;
    q.writer = StartWriter(false);
    return true;
}

void TEventLogThread::Journal(const QString& ConfirmedOn, const QString& eventPanel, const QString& eventZone,
    const QString& eventDevice, const QString& ConfirmedBy, const QString& EventState, bool Confirmed,
    qint32 eventType)
{
    const qint64 now = TStoredDate::Now();
    TJournalRow row { now, (!ConfirmedOn.isEmpty() && Confirmed) ? now : 0, eventPanel, eventZone,
        eventDevice, EventState, ConfirmedBy, eventType };
    TJournalQueue& q = journal();
    bool started = false;
    {
        QMutexLocker lock(&q.lock);
        q.rows.push_back(std::move(row));
        ++q.queuedTotal;
        started = EnsureWriterLocked();
        if (q.writerIdle)
            q.rowsQueued.wakeOne();
    }
    if (started)
        TRecordsShutdown::EnsureRunsAtExit();
}

qint64 TEventLogThread::PendingCount()
{
    TJournalQueue& q = journal();
    QMutexLocker lock(&q.lock);
    return qint64(q.queuedTotal - q.writtenTotal);
}

bool TEventLogThread::WaitUntilWritten(int timeoutMs)
{
    TJournalQueue& q = journal();
    const QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&q.lock);
    const quint64 target = q.queuedTotal;
    if (q.writtenTotal < target)
        EnsureWriterLocked();
    while (q.writtenTotal < target) {
        if (!q.rowsWritten.wait(&q.lock, deadline))
            return q.writtenTotal >= target;
    }
    return true;
}

bool TEventLogThread::Stop(int stallTimeoutMs, qint64* unwritten)
{
    // One stop at a time; a second caller finds the work done.
    static QMutex stopLock;
    QMutexLocker stopGuard(&stopLock);
    TJournalQueue& q = journal();
    {
        QMutexLocker lock(&q.lock);
        q.stopping = true;
        q.stallTimeoutMs = stallTimeoutMs;
        q.stopDeadline = QDeadlineTimer(stallTimeoutMs);
    }
    for (;;) {
        TEventLogThread* writer = nullptr;
        int busyTimeoutMs = 0;
        quint64 written = 0;
        {
            QMutexLocker lock(&q.lock);
            if (!q.writer || q.writer->isFinished()) {
                delete q.writer;
                q.writer = nullptr;
                // Rows journalled while the last writer was ending, or left from an earlier stop, get a
                // writer of their own that ends as soon as the queue is empty.
                if (q.rows.empty() || q.stopDeadline.hasExpired())
                    break;
                q.writer = StartWriter(true);
            }
            writer = q.writer;
            busyTimeoutMs = q.busyTimeoutMs;
            written = q.writtenTotal;
            writer->Terminate();
            q.rowsQueued.wakeAll();
        }
        // The writer ends once the queue is empty, however long a slow disk makes that, or once its passes
        // have failed for the whole stall time. It never calls the GUI, so a plain wait is safe here; the
        // wait goes on for as long as rows keep being written.
        bool ended = false;
        for (;;) {
            const QDeadlineTimer joinBy = stallTimeoutMs < 0
                ? QDeadlineTimer(QDeadlineTimer::Forever)
                : QDeadlineTimer(qint64(stallTimeoutMs) + busyTimeoutMs + StopGraceMs);
            if (writer->wait(joinBy)) {
                ended = true;
                break;
            }
            QMutexLocker lock(&q.lock);
            if (q.writtenTotal == written)
                break;
            written = q.writtenTotal;
        }
        if (!ended) {
            QMutexLocker lock(&q.lock);
            // It cannot be freed while it runs; it keeps the queue and may still write.
            q.writer = nullptr;
            TSQLBaseManager::LogLine(
                QStringLiteral("Journal writer wrote nothing for too long and was left running"));
            break;
        }
    }
    QMutexLocker lock(&q.lock);
    q.stopping = false;
    const quint64 left = q.queuedTotal - q.writtenTotal;
    if (unwritten)
        *unwritten = qint64(left);
    if (left == 0)
        return true;
    // Said with the number of rows and their time span only: rows carry operators' and sites' names.
    const QString span = q.rows.empty()
        ? QString()
        : QStringLiteral(" of %1 to %2")
              .arg(storedDateText(q.rows.front().createDate), storedDateText(q.rows.back().createDate));
    TSQLBaseManager::LogLine(
        QStringLiteral("%1 journal rows%2 could not be written: %3")
            .arg(left)
            .arg(span,
                q.lastError.isEmpty() ? QStringLiteral("no row could be written in time") : q.lastError));
    return false;
}

void TEventLogThread::SetRetryTiming(int busyTimeoutMs, int maxRetryPauseMs)
{
    TJournalQueue& q = journal();
    QMutexLocker lock(&q.lock);
    q.busyTimeoutMs = busyTimeoutMs;
    q.maxRetryPauseMs = maxRetryPauseMs;
}

void TEventLogThread::Execute()
{
    TJournalQueue& q = journal();
    int busyTimeoutMs = 0;
    int maxRetryPauseMs = 0;
    {
        QMutexLocker lock(&q.lock);
        busyTimeoutMs = q.busyTimeoutMs;
        maxRetryPauseMs = q.maxRetryPauseMs;
    }
    std::vector<TJournalRow> batch;
    // Rows taken but not written go back to the head of the queue, whatever ends this thread.
    struct TGiveBack {
        TJournalQueue& q;
        std::vector<TJournalRow>& batch;
        ~TGiveBack()
        {
            QMutexLocker lock(&q.lock);
            q.rows.insert(
                q.rows.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
            q.writerIdle = false;
        }
    } giveBack { q, batch };

    // The manager and its connection belong to this thread and live as long as it does.
    SQLManager = std::make_unique<TSQLManager>();
    FDatabaseFile = QFileInfo(TVantorDatabase::DatabaseFileName()).absoluteFilePath();
    SQLManager->PrepareConnection(FDatabaseFile, QStringLiteral("SQLite"));
    SQLManager->SQLConnection().setConnectOptions(
        QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));

    int pauseMs = 0;
    for (;;) {
        {
            QMutexLocker lock(&q.lock);
            // Asked to stop, the writer goes on while it writes; only passes that keep failing until the
            // stall time is up end it with rows left.
            const auto stopDue
                = [&] { return Terminated() && q.stopping && !batch.empty() && q.stopDeadline.hasExpired(); };
            if (stopDue())
                break;
            if (batch.empty()) {
                while (q.rows.empty() && !Terminated()) {
                    q.writerIdle = true;
                    q.rowsQueued.wait(&q.lock);
                    q.writerIdle = false;
                }
                if (q.rows.empty())
                    break; // asked to stop, and everything is written
                const std::size_t take = std::min(q.rows.size(), MaxBatchRows);
                batch.reserve(take);
                std::move(q.rows.begin(), q.rows.begin() + qsizetype(take), std::back_inserter(batch));
                q.rows.erase(q.rows.begin(), q.rows.begin() + qsizetype(take));
            } else if (pauseMs > 0) {
                // After a failure: pause, but a stop request cuts the pause short for one more try.
                QDeadlineTimer pause(pauseMs);
                if (Terminated() && q.stopping && q.stopDeadline < pause)
                    pause = q.stopDeadline;
                q.rowsQueued.wait(&q.lock, pause);
                if (stopDue())
                    break;
            }
        }
        if (WriteBatch(batch)) {
            QMutexLocker lock(&q.lock);
            q.writtenTotal += batch.size();
            q.lastError.clear();
            if (q.stopping)
                q.stopDeadline = QDeadlineTimer(q.stallTimeoutMs);
            q.rowsWritten.wakeAll();
            batch.clear();
            pauseMs = 0;
        } else {
            pauseMs = pauseMs == 0 ? FirstRetryPauseMs : std::min(pauseMs * 2, maxRetryPauseMs);
        }
    }
    CloseConnection();
    SQLManager.reset();
}

bool TEventLogThread::WriteBatch(const std::vector<TJournalRow>& batch)
{
    QSqlDatabase& db = SQLManager->SQLConnection();
    QSqlQuery& insert = SQLManager->SQLQuery();
    try {
        // SQLite keeps writing into a removed file through an open connection, and would make a new
        // empty file on open: both would lose rows without an error, so the file is checked first.
        quint64 device = 0, inode = 0;
        if (!fileIdentity(FDatabaseFile, device, inode)) {
            CloseConnection();
            throw EVantorError(QStringLiteral("the database file is missing"));
        }
        if (db.isOpen() && (device != FFileDevice || inode != FFileInode))
            CloseConnection();
        if (!db.isOpen()) {
            SQLManager->SetConnect(true); // raises "Error connecting " + the driver's message
            FFileDevice = device;
            FFileInode = inode;
        }
        if (!FPrepared) {
            if (!insert.prepare(InsertSql))
                throw EVantorError(insert.lastError().text());
            FPrepared = true;
        }
        if (TSQLBaseManager::DebugMode())
            TSQLBaseManager::LogLine(QStringLiteral("Trying to insert/update SQL: %1").arg(InsertSql));

        // Rolled back on the way to the catch below: a batch goes in whole or not at all.
        TTransactionGuard transaction(db);
        for (const TJournalRow& row : batch) {
            insert.bindValue(0, row.createDate);
            insert.bindValue(1, row.confirmDate);
            insert.bindValue(2, row.panel);
            insert.bindValue(3, row.zone);
            insert.bindValue(4, row.device);
            insert.bindValue(5, row.state);
            insert.bindValue(6, row.confirmedBy);
            insert.bindValue(7, row.eventType);
            if (!insert.exec())
                throw EVantorError(insert.lastError().text());
        }
        transaction.Commit();
    } catch (const std::exception& e) {
        CloseConnection();
        ReportFailure(ErrorMessage(e));
        return false;
    }
    if (FFailedPasses > 0) {
        TSQLBaseManager::LogLine(
            QStringLiteral("Journal rows written again after %1 failed attempts").arg(FFailedPasses));
        FFailedPasses = 0;
    }
    return true;
}

void TEventLogThread::CloseConnection()
{
    if (!SQLManager)
        return;
    SQLManager->SQLQuery().finish();
    FPrepared = false;
    SQLManager->SetConnect(false);
}

void TEventLogThread::ReportFailure(const QString& message)
{
    ++FFailedPasses;
    {
        TJournalQueue& q = journal();
        QMutexLocker lock(&q.lock);
        q.lastError = message;
    }
    // The rows stay queued and are tried again; a failure that lasts is logged once a minute, not on
    // every try.
    if (FFailedPasses == 1 || FSinceFailureLogged.hasExpired(FailureLogIntervalMs)) {
        FSinceFailureLogged.start();
        TSQLBaseManager::LogLine(QStringLiteral("Error insert/update %1").arg(message));
    }
}

void TEventLogThread::HandleException(const QString& errorLine)
{
    // Only an unexpected error ends the writer early; its rows are back in the queue and the next
    // Journal() starts a new writer.
    TSQLBaseManager::LogLine(errorLine);
}
