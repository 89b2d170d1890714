#pragma once
// The event journal's writer: one long-lived thread per process that takes the rows queued by
// Journal() and writes them into the logs table over one connection of its own, many rows to a
// transaction. A row that cannot be written stays queued and is tried again; none is dropped quietly.
#include "model/services/thread_base.h"

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class TSQLManager;
struct TJournalRow;

class TEventLogThread : public TVantorThreadBase {
    Q_OBJECT

public:
    // How long the writer's connection waits for another writer of the file before a pass counts as
    // failed, and the longest pause between two tries of a failed pass (milliseconds).
    static constexpr int DefaultBusyTimeoutMs = 5000;
    static constexpr int DefaultMaxRetryPauseMs = 5000;

    // Queues one row for the writer (started on first use) and returns at once; callable from any
    // thread, never touches the database. ConfirmedOn is the row's confirmation text: the row gets a
    // confirmation date only when it is not empty and Confirmed is true. Both dates are taken here,
    // when the event is journalled, not when the row reaches the file.
    static void Journal(const QString& ConfirmedOn, const QString& eventPanel, const QString& eventZone,
        const QString& eventDevice, const QString& ConfirmedBy, const QString& EventState, bool Confirmed,
        qint32 eventType);

    // Rows queued and not yet in the database.
    static qint64 PendingCount();
    // Waits until every row queued before the call is in the database; true when so. Never call it
    // with rows queued that cannot be written unless a time-out is given.
    static bool WaitUntilWritten(int timeoutMs);

    // Lets the writer write everything queued, however long that takes, then ends it. Only a database
    // that keeps failing ends it earlier: when no row could be written for stallTimeoutMs (every pass
    // failing, or a pass that does not come back within that time plus one busy time-out), the writer
    // gives up. Rows it could not write stay queued, are named by number in the database log, and a
    // later Journal() starts a new writer that tries them again. Returns true when nothing is left
    // unwritten; unwritten, when given, receives the number of rows left. The records' shut-down calls
    // this.
    static bool Stop(int stallTimeoutMs, qint64* unwritten = nullptr);

    // Tests shorten these; the defaults hold otherwise. Takes effect for the next writer started.
    static void SetRetryTiming(int busyTimeoutMs, int maxRetryPauseMs);

    ~TEventLogThread() override;

protected:
    void Execute() override;
    void HandleException(const QString& errorLine) override;

private:
    TEventLogThread();
    // A new writer, started; a drain-only writer ends as soon as the queue is empty.
    static TEventLogThread* StartWriter(bool drainOnly);
    // Called with the queue locked: starts a writer unless one runs or a stop is under way; true when
    // one was started.
    static bool EnsureWriterLocked();

    // Opens the connection when needed and writes the batch in one transaction; false (logged) on
    // any failure, with the transaction rolled back and the connection closed for a fresh start.
    bool WriteBatch(const std::vector<TJournalRow>& batch);
    void CloseConnection();
    void ReportFailure(const QString& message);

    std::unique_ptr<TSQLManager> SQLManager;
    QString FDatabaseFile;
    // Identity of the file the connection has open, so that a replaced or removed file is noticed.
    quint64 FFileDevice = 0;
    quint64 FFileInode = 0;
    bool FPrepared = false;
    int FFailedPasses = 0;
    QElapsedTimer FSinceFailureLogged;
};
