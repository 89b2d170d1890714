#pragma once
// A fire executor: a worker thread that takes jobs from its priority and normal queues and turns each
// into replies on its reply queue. All waiting priority jobs run before the next normal job; normal jobs
// run one per pass. The base also makes the replies of the pollers (they make theirs through the global
// executor).
#include "fire_link/bulk_reply.h"
#include "fire_link/commands_queue.h"
#include "fire_link/fire_command_errors.h"
#include "fire_link/fire_link_options.h"
#include "fire_link/modbus_stop.h"
#include "fire_link/replies_queue.h"
#include "model/services/thread_base.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class TFireLinkSink;
class TLogFile;
class TModbusClient;

class TCommExecutionerBase : public TVantorThreadBase {
    Q_OBJECT

public:
    // Queue numbers of getQueueCount.
    static constexpr int PriorityQueue = 0;
    static constexpr int NormalQueue = 1;
    static constexpr int ReplyQueue = 2;

    // Takes the three queues over. logFile: the executor's log, which stays its creator's. modbus: a
    // connection lent by a poller, or none. Created with processing off and not started.
    TCommExecutionerBase(std::unique_ptr<TCommandsQueue> P1, std::unique_ptr<TCommandsQueue> P2,
        std::unique_ptr<TrepliesQueue> RepliesQueue, TLogFile* logFile, TModbusClient* modbus,
        const TFireLinkOptions& options = {});
    ~TCommExecutionerBase() override;

    // Queues a job (priority queue when any of its operations is a priority one). A job for an executor
    // that takes no jobs (stopped, or its panel offline) is dropped with a log line, and an operator's
    // command dropped because its panel is offline is shown as failed. True when queued.
    bool Add(std::unique_ptr<TBulkCommand> BulkCommand);
    // Switching processing off waits until the job in progress has ended, so that a poller never shares
    // its connection with a running job.
    void SetProcessQueues(bool proc);
    bool ProcessQueues() const;
    // A poller stops taking jobs while its panel is offline.
    void SetAcceptJobs(bool accept);
    // Takes every queued job out with a log line giving the reason; an operator's command among them is
    // shown as failed for why. Returns how many were dropped.
    int DropQueuedJobs(const QString& reason, TFireCommandFailure why = TFireCommandFailure::Offline);
    // Where the operator's commands that were not carried out are shown (none: only the log tells).
    // The sink outlives the executor.
    void SetCommandErrorSink(TFireLinkSink* sink) { FCommandErrors = sink; }
    // Shows that the job, if it is an operator's command, was not carried out.
    void ReportCommandFailure(const TBulkCommand& job, TFireCommandFailure why) const;

    TModbusClient* ModbusReader() const;
    void SetModbusReader(TModbusClient* modbus);

    // Jobs queued in the priority (0) or normal (1) queue, replies (2); 0 for any other number.
    int getQueueCount(int QueueN) const;

    // The global executor keeps its replies for the decoder. An executor whose replies nobody reads (a
    // poller's) logs each one and frees it at once.
    void SetKeepReplies(bool keep);
    void AddReply(std::unique_ptr<TBulkReply> reply);
    std::unique_ptr<TBulkReply> GetFirstReply();
    // Waits up to ms for a reply to be queued (stopped() and WakeReplyReaders() end the wait).
    bool WaitForReply(int ms, const std::function<bool()>& stopped);
    void WakeReplyReaders();
    std::unique_ptr<TBulkReply> FindReply(const QUuid& ID);

    // Replies made from a job: its ID, creation time, sensor, zone and panel and the name of its last
    // operation.
    std::unique_ptr<TBulkReply> CreateOkReply(const TBulkCommand& BulkCommand, std::uint16_t rwValue) const;
    std::unique_ptr<TBulkReply> CreateErrorBulkReply(
        const TBulkCommand& BulkCommand, std::int32_t ErrCode) const;
    static std::unique_ptr<TCommError> CreateError(std::int32_t ErrCode);

    // Also ends the executor's waits and its Modbus requests at once.
    void Terminate() override;
    TModbusStop& StopRequest() { return FStop; }
    const TFireLinkOptions& Options() const { return FOptions; }
    TLogFile* Log() const { return FLog; }

protected:
    // Runs one job; nothing in the base.
    virtual void ExecuteCommand(TBulkCommand& BulkCommand);
    void Execute() override;
    void HandleException(const QString& errorLine) override;
    void WriteLog(const QString& line) const;

private:
    // The longest sleep of an idle executor (a job, the processing switch and a stop request end it). A
    // site runs one executor per fire panel, nearly all of them idle: they must not wake every few seconds.
    static constexpr int IdleWaitMs = 60000;
    // One pass over the queues (only while processing is on).
    void Pass();
    // Waits until work may be there (a job came, processing was switched on), a stop request or ms.
    void WaitForWork(int ms);
    // Tells a waiting executor that work may be there.
    void Nudge();
    // Runs the first job of queue while processing is on; false when there was none to run.
    bool RunFirst(TCommandsQueue& queue, bool priority);

    const TFireLinkOptions FOptions;
    std::unique_ptr<TCommandsQueue> FPriority;
    std::unique_ptr<TCommandsQueue> FNormal;
    std::unique_ptr<TrepliesQueue> FReplies;
    TLogFile* FLog;
    TModbusStop FStop;
    mutable QMutex FLock;
    TModbusClient* FModbusReader = nullptr; // under FLock
    bool FProcessing = false; // under FLock
    bool FAcceptJobs = true; // under FLock
    bool FKeepReplies = true; // under FLock
    std::atomic<TFireLinkSink*> FCommandErrors { nullptr };
    // Held while a job runs; switching processing off waits for it.
    std::mutex FJobLock;
    // An idle executor sleeps until a job or the processing switch wakes it, instead of looking again
    // every few milliseconds: a site runs one executor per fire panel.
    std::mutex FWorkLock;
    std::condition_variable FWork;
    bool FWorkPending = false; // under FWorkLock
};
