/*
 * Runs the executor's worker loop and the queue, reply and wake-up handling around it. Add routes
 * each job to the priority or normal queue and nudges the loop. Execute calls Pass until
 * terminated, and Pass runs jobs through RunFirst, which holds FJobLock around the subclass's
 * ExecuteCommand so that SetProcessQueues(false) can wait for a running job. Replies go through
 * AddReply, either into the reply queue or only into the log. FLock guards the flags and the lent
 * connection, FWorkLock and FWork carry the wake-ups, and FStop cuts sleeps short on Terminate.
 */
#include "fire_link/comm_executioner_base.h"

#include "fire_link/fire_link_sink.h"

#include "model/services/log_file.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"

#include <chrono>

namespace {

QString describe(const TBulkCommand& job)
{
    return QStringLiteral("%1 (%2)").arg(TValueText::GuidToText(job.ID()), job.LastOperationName());
}

} // namespace

// Null queues are replaced with empty ones here, so FPriority, FNormal and FReplies are never null
// and the other methods use them without checks.
TCommExecutionerBase::TCommExecutionerBase(std::unique_ptr<TCommandsQueue> P1,
    std::unique_ptr<TCommandsQueue> P2, std::unique_ptr<TrepliesQueue> RepliesQueue, TLogFile* logFile,
    TModbusClient* modbus, const TFireLinkOptions& options)
    : FOptions(options)
    , FPriority(P1 ? std::move(P1) : std::make_unique<TCommandsQueue>())
    , FNormal(P2 ? std::move(P2) : std::make_unique<TCommandsQueue>())
    , FReplies(RepliesQueue ? std::move(RepliesQueue) : std::make_unique<TrepliesQueue>())
    , FLog(logFile)
    , FModbusReader(modbus)
{
    setObjectName(QStringLiteral("TCommExecutioner"));
}

TCommExecutionerBase::~TCommExecutionerBase()
{
    // The thread uses the queues and the log: it ends before they go.
    Terminate();
    // WaitFor is needed only when the thread was started; Terminate has already set the stop flag,
    // stopped FStop and woken WaitForWork.
    if (isRunning())
        WaitFor();
}

void TCommExecutionerBase::WriteLog(const QString& line) const
{
    // Without a log file the line goes to the general Vantor log as a warning tagged
    // TCommExecutioner.
    if (FLog)
        FLog->SetMsg(line);
    else
        TVantorLog::Warning("TCommExecutioner", line);
}

bool TCommExecutionerBase::Add(std::unique_ptr<TBulkCommand> BulkCommand)
{
    // A null job is refused with no log line and no failure report.
    if (!BulkCommand)
        return false;
    bool offline = false;
    {
        QMutexLocker lock(&FLock);
        // The job is accepted only while the thread is neither terminated nor finished and
        // FAcceptJobs is set; the check and the enqueue share FLock with SetAcceptJobs and
        // SetProcessQueues.
        if (!Terminated() && !isFinished() && FAcceptJobs) {
            if (BulkCommand->HasPriority())
                FPriority->Enqueue(std::move(BulkCommand));
            else
                FNormal->Enqueue(std::move(BulkCommand));
            // Nudge wakes a loop idling in WaitForWork, so the job runs without waiting out
            // IdleWaitMs.
            Nudge();
            return true;
        }
        // A stopped executor belongs to a program that is closing: nobody is there to be told.
        offline = !Terminated() && !isFinished();
        // Here offline means the thread still runs and only FAcceptJobs refused the job.
        // BulkCommand was not moved on this path, so it stays valid for the log line and the
        // report below.
        WriteLog(QStringLiteral("Job %1 dropped: %2")
                     .arg(describe(*BulkCommand),
                         offline ? QStringLiteral("the panel is offline")
                                 : QStringLiteral("the executor has stopped")));
    }
    // The failure is reported outside FLock, so the sink's work never holds up Add,
    // SetProcessQueues or the other users of the lock.
    if (offline)
        ReportCommandFailure(*BulkCommand, TFireCommandFailure::Offline);
    return false;
}

void TCommExecutionerBase::ReportCommandFailure(const TBulkCommand& job, TFireCommandFailure why) const
{
    // Jobs without a CommandName are the link's own and are neither logged nor reported here.
    if (!job.IsOperatorCommand())
        return;
    WriteLog(QStringLiteral("Command %1 of job %2 not carried out: %3")
                 .arg(job.CommandName, describe(job), TFireCommandErrors::Fallback(why)));
    // FCommandErrors is read atomically; with no sink set, the log line above is the only trace.
    if (TFireLinkSink* sink = FCommandErrors.load()) {
        // Any exception from the sink is caught and logged, so a failing report never escapes into
        // Add, DropQueuedJobs or the running job.
        try {
            TFireCommandErrors::Report(*sink, job, why);
        } catch (...) {
            WriteLog(FormatError(std::current_exception()));
        }
    }
}

void TCommExecutionerBase::SetProcessQueues(bool proc)
{
    bool waiting = false;
    {
        QMutexLocker lock(&FLock);
        FProcessing = proc;
        // A job queued from now on wakes the loop itself (Add queues under this lock).
        waiting = proc && (FPriority->Count() > 0 || FNormal->Count() > 0);
    }
    // The poller switches processing on after every poll: only jobs that wait need the loop awake.
    if (waiting)
        Nudge();
    // From another thread, taking FJobLock blocks until RunFirst releases it after the current
    // job, and the next RunFirst sees FProcessing false. On the executor's own thread the wait is
    // skipped: inside ExecuteCommand that thread already holds FJobLock, and std::mutex is not
    // recursive.
    if (!proc && QThread::currentThread() != this) {
        // Waits for the job in progress, if any.
        std::lock_guard wait(FJobLock);
    }
}

bool TCommExecutionerBase::ProcessQueues() const
{
    QMutexLocker lock(&FLock);
    return FProcessing;
}

void TCommExecutionerBase::SetAcceptJobs(bool accept)
{
    QMutexLocker lock(&FLock);
    // Only later calls to Add see the new value; jobs already queued stay until they run or are
    // dropped.
    FAcceptJobs = accept;
}

int TCommExecutionerBase::DropQueuedJobs(const QString& reason, TFireCommandFailure why)
{
    // DropAll calls this after releasing the queue's lock, so the log line and a sink report run
    // without that lock held.
    auto drop = [this, &reason, why](const TBulkCommand& job) {
        WriteLog(QStringLiteral("Job %1 dropped: %2").arg(describe(job), reason));
        ReportCommandFailure(job, why);
    };
    // Priority jobs are dropped and logged before normal ones, and the count is the sum of both
    // queues. Example: 2 priority and 3 normal jobs return 5.
    return FPriority->DropAll(drop) + FNormal->DropAll(drop);
}

TModbusClient* TCommExecutionerBase::ModbusReader() const
{
    QMutexLocker lock(&FLock);
    return FModbusReader;
}

void TCommExecutionerBase::SetModbusReader(TModbusClient* modbus)
{
    QMutexLocker lock(&FLock);
    FModbusReader = modbus;
}

int TCommExecutionerBase::getQueueCount(int QueueN) const
{
    // Example: getQueueCount(1) gives the normal queue's size, while getQueueCount(7) gives 0.
    switch (QueueN) {
    case PriorityQueue:
        return FPriority->Count();
    case NormalQueue:
        return FNormal->Count();
    case ReplyQueue:
        return FReplies->Count();
    default:
        return 0;
    }
}

void TCommExecutionerBase::SetKeepReplies(bool keep)
{
    QMutexLocker lock(&FLock);
    FKeepReplies = keep;
}

void TCommExecutionerBase::AddReply(std::unique_ptr<TBulkReply> reply)
{
    if (!reply)
        return;
    bool keep = true;
    {
        QMutexLocker lock(&FLock);
        // The flag is copied under FLock, and the lock is released before the reply is queued or
        // logged.
        keep = FKeepReplies;
    }
    if (keep) {
        FReplies->Enqueue(std::move(reply));
        return;
    }
    // A reply that is not kept is logged and then freed when reply goes out of scope. An error
    // shows its code and message, for example "-3 Read Error"; an OK reply shows its value, or 0
    // when it has no result.
    WriteLog(QStringLiteral("Reply %1 %2: %3")
                 .arg(TValueText::GuidToText(reply->ID), reply->OperationName,
                     reply->Error
                         ? QStringLiteral("%1 %2").arg(reply->Error->Code).arg(reply->Error->Msg)
                         : QStringLiteral("OK %1").arg(reply->CommResult ? reply->CommResult->rwValue : 0)));
}

std::unique_ptr<TBulkReply> TCommExecutionerBase::GetFirstReply()
{
    // Any std::exception from the queue is logged and turned into a null reply.
    try {
        return FReplies->Dequeue();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("ERROR GetFirstReply: Message: %1, Class: %2")
                     .arg(ErrorMessage(e), TVantorThreadBase::ExceptionClassName(std::current_exception())));
        return nullptr;
    }
}

bool TCommExecutionerBase::WaitForReply(int ms, const std::function<bool()>& stopped)
{
    return FReplies->WaitForReply(ms, stopped);
}

void TCommExecutionerBase::WakeReplyReaders()
{
    FReplies->WakeReaders();
}

std::unique_ptr<TBulkReply> TCommExecutionerBase::FindReply(const QUuid& ID)
{
    try {
        // Unlike GetFirstReply, every exception is caught and logged here, not only
        // std::exception.
        return FReplies->findReply(ID);
    } catch (...) {
        WriteLog(FormatError(std::current_exception()));
        return nullptr;
    }
}

std::unique_ptr<TBulkReply> TCommExecutionerBase::CreateOkReply(
    const TBulkCommand& BulkCommand, std::uint16_t rwValue) const
{
    auto reply = std::make_unique<TBulkReply>();
    // The reply takes the job's ID instead of its own fresh one, so a reader holding the job's ID
    // can match the reply to it.
    reply->ID = BulkCommand.ID();
    reply->CreateTime = BulkCommand.CreateTime();
    reply->CommResult = std::make_unique<Tresult>();
    reply->CommResult->rwValue = rwValue;
    reply->OperationName = BulkCommand.LastOperationName();
    reply->Sensor = BulkCommand.Sensor;
    reply->Panel = BulkCommand.Panel;
    reply->Zone = BulkCommand.Zone;
    return reply;
}

std::unique_ptr<TBulkReply> TCommExecutionerBase::CreateErrorBulkReply(
    const TBulkCommand& BulkCommand, std::int32_t ErrCode) const
{
    auto reply = std::make_unique<TBulkReply>();
    reply->ID = BulkCommand.ID();
    reply->CreateTime = BulkCommand.CreateTime();
    // ErrCode is both the code and, through CreateError, the message. TCommExecutioner passes its
    // own 0, 1 or 2, or the failure value an operation returned.
    reply->Error = CreateError(ErrCode);
    reply->Sensor = BulkCommand.Sensor;
    reply->Panel = BulkCommand.Panel;
    reply->Zone = BulkCommand.Zone;
    reply->OperationName = BulkCommand.LastOperationName();
    return reply;
}

std::unique_ptr<TCommError> TCommExecutionerBase::CreateError(std::int32_t ErrCode)
{
    auto error = std::make_unique<TCommError>();
    error->Code = ErrCode;
    // Example: CreateError(-3) gives code -3 with "Read Error", while CreateError(5) keeps code 5
    // with "Unknown Error".
    switch (ErrCode) {
    case 0:
        error->Msg = QStringLiteral("No Comm Params");
        break;
    case 1:
        error->Msg = QStringLiteral("No Operation Params");
        break;
    case 2:
        error->Msg = QStringLiteral("Wrong Command Type");
        break;
    case -1:
        error->Msg = QStringLiteral("Can't Connect");
        break;
    case -2:
        error->Msg = QStringLiteral("Wrong Register");
        break;
    case -3:
        error->Msg = QStringLiteral("Read Error");
        break;
    case -4:
        error->Msg = QStringLiteral("Refused");
        break;
    default:
        error->Msg = QStringLiteral("Unknown Error");
        break;
    }
    return error;
}

void TCommExecutionerBase::Terminate()
{
    // The base goes first so that Terminated() is already true when Nudge wakes WaitForWork, whose
    // predicate then ends the wait. FStop.Stop ends a pause in FStop.Sleep.
    TVantorThreadBase::Terminate();
    FStop.Stop();
    Nudge();
}

void TCommExecutionerBase::Nudge()
{
    {
        // FWorkPending is set under FWorkLock, so a nudge that comes before the loop starts
        // waiting is not lost: WaitForWork's predicate sees the flag and returns at once.
        std::lock_guard lock(FWorkLock);
        FWorkPending = true;
    }
    FWork.notify_all();
}

void TCommExecutionerBase::WaitForWork(int ms)
{
    std::unique_lock lock(FWorkLock);
    // The predicate guards against spurious wake-ups. The flag is cleared after any wake, timeouts
    // included, so two Adds before a wait end that one wait only.
    FWork.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FWorkPending || Terminated(); });
    FWorkPending = false;
}

void TCommExecutionerBase::ExecuteCommand(TBulkCommand&)
{
}

void TCommExecutionerBase::HandleException(const QString& errorLine)
{
    WriteLog(errorLine);
}

bool TCommExecutionerBase::RunFirst(TCommandsQueue& queue, bool priority)
{
    // FJobLock is taken before the processing check and held through ExecuteCommand, so
    // SetProcessQueues(false) from another thread either comes before the check or waits for the
    // job to end.
    std::lock_guard running(FJobLock);
    if (Terminated() || !ProcessQueues())
        return false;
    if (priority ? !queue.hasPriority() : !queue.hasNormal())
        return false;
    std::unique_ptr<TBulkCommand> job = queue.Dequeue();
    // DropQueuedJobs does not take FJobLock and may empty the queue between the check and Dequeue,
    // which then gives null.
    if (!job)
        return false;
    ExecuteCommand(*job);
    return true;
}

void TCommExecutionerBase::Pass()
{
    // Idle, the executor sleeps until a job comes or its processing is switched on; a pass that ran a
    // job keeps the pause between normal jobs.
    if (!ProcessQueues()) {
        WaitForWork(IdleWaitMs);
        return;
    }
    bool ran = false;
    // Example: with 3 priority and 2 normal jobs queued, one pass runs all 3 priority jobs and
    // then 1 normal job, then pauses for ExecutorPassMs; the next pass runs the other normal job.
    while (RunFirst(*FPriority, true))
        ran = true;
    ran = RunFirst(*FNormal, false) || ran;
    // The long idle wait is chosen only when nothing ran and both queues are empty; otherwise the
    // loop takes the short pause in FStop.Sleep, which Terminate cuts short.
    if (!ran && FPriority->Count() == 0 && FNormal->Count() == 0)
        WaitForWork(IdleWaitMs);
    else
        FStop.Sleep(FOptions.ExecutorPassMs);
}

void TCommExecutionerBase::Execute()
{
    // Terminated is checked before every pass, so a Terminate during a pass ends the loop after
    // that pass returns.
    while (!Terminated())
        RunStep([this] { Pass(); });
    WriteLog(QStringLiteral("%1, ID: %2")
                 .arg(QStringLiteral("TCommExecutionerBase thread is terminating..."))
                 .arg(reinterpret_cast<quintptr>(QThread::currentThreadId())));
}
