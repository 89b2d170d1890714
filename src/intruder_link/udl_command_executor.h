#pragma once
// The worker thread that runs every exchange with one intruder panel. It takes the panel's jobs from a
// priority queue and a normal queue (all waiting priority jobs before each normal one), runs each on a
// connection opened for it, and puts one reply per job (or per step of a write job) into the reply
// queue that the panel's result thread empties. The family classes add the panel, the offline display
// and what differs between the two panel families.
//
// Beyond the plain exchange: after a failed job the connection is closed, so a late reply never answers
// the next job (the states read again after a write go on with their next part on the same connection);
// a reply too short for what is decoded from it fails its step, whatever its status byte; a refused user
// code ends the command at once, only a busy panel is asked again (with a new session on the same
// connection, or on a new one when the panel closed it); jobs that get no answer, or none that can be
// read, count like failed connects, so a panel that takes connections but stops answering, or answers
// only garbage, is shown offline too, once nothing could be read from it for as long as a silent panel
// takes to be lost (a shorter burst of garbage is errors of its reads); one failed read is one error
// reply; a lost panel is back only once a reply has been read from it, and
// its loss and its return write one journal row each; operator commands waiting for a panel that is lost
// are dropped, logged and reported; every wait ends promptly when the thread is told to stop.
#include "intruder_link/intruder_link_timings.h"
#include "intruder_link/jorv_error_map.h"
#include "intruder_link/udl_bulk_commands.h"
#include "intruder_link/udl_bulk_reply.h"
#include "intruder_link/udl_commands_queue.h"
#include "intruder_link/udl_connector.h"
#include "intruder_link/udl_replies_queue.h"
#include "model/live/event_priority.h"
#include "model/live/live_state.h"
#include "model/services/no_room_told.h"
#include "model/services/thread_base.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class TIntruderLinkSink;
class TLiveState;
class TSharedLog;

class TUDLCommandExecutor : public TVantorThreadBase {
    Q_OBJECT

public:
    // Link failure codes of CreateError.
    enum : std::int32_t {
        ErrCantSend = -4,
        ErrExecuting = -5,
        ErrReadingZones = -6,
        ErrReadingOutputs = -7,
        ErrReadingAreas = -8,
        ErrWrongReplyCode = -101,
        ErrPanelError = -102,
        ErrRefused = -103,
    };

    ~TUDLCommandExecutor() override;

    // The panel's GUID.
    const QUuid PanelID;
    // Index of the last block of 32 zones and of outputs, set by the result thread from the
    // identification reply; the status re-read after a write asks blocks 0 to these.
    std::atomic<int> ZoneCount { 0 };
    std::atomic<int> PGMCount { 0 };

    TUDLConnector& OperationManager() { return *FConnector; }
    TUDLConnector& ConnectionManager() { return *FConnector; }
    const TJorvErrorMap& JorvErrMapInterface() const { return FErrorMap; }
    const QString& Family() const { return FFamily; }

    // Any thread. Takes the job over: a priority job joins the priority queue, any other the normal one,
    // unless the same job already waits there (then it is freed, and a refused operator command is
    // logged and reported at its panel). True when queued.
    bool Add(std::unique_ptr<TUDLBulkCommands> BulkCommand);
    // The jobs of one poll, each as Add takes it; the loop is woken once, for all of them. Returns how many
    // were queued.
    int Add(std::vector<std::unique_ptr<TUDLBulkCommands>> BulkCommands);
    // The panel's poll, run by this thread when it is due: it puts the poll's jobs into jobs and returns
    // the milliseconds to the next poll. It runs at once when set; an empty one ends the polling. Any
    // thread; once this returns, a poll that was replaced or ended is no longer called.
    using TPollSource = std::function<int(std::vector<std::unique_ptr<TUDLBulkCommands>>& jobs)>;
    void SetPollSource(TPollSource source);
    // Also wakes the loop waiting for a job.
    void Terminate() override;
    // Ends a result thread's wait for a reply at once (it is to stop).
    void WakeReplyReaders();
    // Jobs waiting in both queues.
    int WaitingJobs() const;
    // Replies waiting for the result thread.
    int WaitingReplies() const { return FreplyQueue.Count(); }
    // Greys the panel and all its items and resets their remembered register values, unless the panel is
    // shown offline already. The executor's thread or a poller's.
    virtual void EditPanelSensorsOff() = 0;
    // The panel has no usable address: it is shown as not supervised (grey with its items, as a lost
    // panel) with one row that says why; an operator command for it is dropped and reported, never sent.
    // Its poller's thread, once.
    void NoAddress();

    // Link failure texts by code ("Can't send command", ...; "Unknown Error" for another code).
    static QString ErrorText(std::int32_t code);
    static std::unique_ptr<TUDLCommandError> CreateError(std::int32_t code);
    // A panel refusal: the key of the status byte (of 0xFF for a wrong reply code).
    static std::unique_ptr<TUDLCommandError> CreatePanelError(std::int32_t code, std::uint8_t status);
    // Whether the reply fails its checks for request sentCop (status byte, then reply code); the code of
    // the failure is left in code. The reply must hold a status byte.
    static bool CheckReply(const QByteArray& reply, std::int32_t& code, std::uint8_t sentCop);
    static bool IsBusyReply(std::uint8_t status);
    static bool CheckReplyStatus(std::uint8_t status, std::int32_t& code);
    static bool CheckReplyCop(std::uint8_t replyCop, std::int32_t& code, std::uint8_t sentCop);

protected:
    // family: "Vostrel" or "Kelto". panelLive: the panel's live state (link status, indicator).
    TUDLCommandExecutor(const QString& family, const QUuid& panelId, TLiveState& panelLive,
        TIntruderLinkSink* sink, const TIntruderLinkTimings& timings);

    void Execute() override;
    void HandleException(const QString& errorLine) override;
    // Stops the thread and waits for it; the family classes call it first in their destructors.
    void StopThread();

    // The first reply, waiting up to waitMs for one; none when none came. For the family's result thread.
    std::unique_ptr<TUDLBulkReply> TakeReply(int waitMs, const std::function<bool()>& stopped = {});

    // ---- what the families add ----
    virtual std::unique_ptr<TUDLBulkReply> NewReply(const TUDLBulkCommands& job) const = 0;
    // A priority job of that type for this panel (the status re-read after a write).
    virtual std::unique_ptr<TUDLBulkCommands> NewJob(std::int32_t commandType) const = 0;
    // The panel's PC ID as the write session sends it.
    virtual QString PanelPcId() const = 0;
    virtual QString PanelText() const = 0;
    virtual QString PanelName() const = 0;
    // Vostrel reuses a connection that is still open.
    virtual bool ReusesOpenConnection() const = 0;
    // Shows a lost panel again (Vostrel), once it answers.
    virtual void EditPanelSensorsOn() { }
    // Whether the status re-read after a write reads the outputs too (Vostrel).
    virtual bool RereadsOutputs() const = 0;
    // Whether the status re-read writes its debug lines (Vostrel).
    virtual bool LogsReread() const = 0;
    // The request of the write job's command step; empty when the job has no such step. rereadOnly: the
    // states are read again all the same.
    virtual QByteArray CommandStep(
        const TUDLBulkCommands& job, const QByteArray& ch, bool& rereadOnly) const = 0;

    // ---- for the families ----
    TIntruderLinkSink& Sink() const { return *FSink; }
    TLiveState& PanelLive() const { return FPanelLive; }
    const TIntruderLinkTimings& Timings() const { return FTimings; }
    bool DebugMode() const;
    // A line in the executor log; Debug writes only in debug mode.
    void Log(const QString& line) const;
    void Debug(const QString& line) const;
    // Serialises the offline and online display between the executor's and the poller's threads.
    QMutex FDisplayLock;
    // Greys an item of a panel that is lost, keeping the look it had for the panel's return (the
    // executor's thread or a poller's, under FDisplayLock).
    void GreyItem(TLiveState& live);
    // Shows an item again as it was before the loss; an item the loss did not grey, by priority orNone.
    void RestoreItem(TLiveState& live, TEventPriority orNone);
    // Forgets the kept looks once every item is shown again.
    void ForgetHeldLooks() { FHeldLooks.clear(); }

private:
    enum class TSession : std::uint8_t { Accepted, Busy, Refused };

    // Add without the wake-up.
    bool Enqueue(std::unique_ptr<TUDLBulkCommands> BulkCommand);
    void WakeForWork();
    // Queues the poll's jobs when the poll is due.
    void PollIfDue();
    void ExecuteCommand(TUDLBulkCommands& job);
    // Connects for job; false when the job ends here (stopped, or the panel could not be reached).
    bool Connect(TUDLBulkCommands& job);
    void RunReadJob(TUDLBulkCommands& job);
    // Fails a read step whose reply is too short for what the result thread decodes from it, whatever
    // its status byte.
    static void CheckReadReplyLength(const QByteArray& request, const QByteArray& reply);
    // Fails a read step answered by no reply of its own code (only by a frame of another code, which the
    // connector gives when nothing else came): a failed read, which counts towards a lost panel.
    static void CheckReadReplyCode(const QByteArray& request, const QByteArray& reply);
    static constexpr std::uint8_t StatusRequestCode = 0x14;
    static constexpr std::uint8_t IdentRequestCode = 0x71;
    void RunWriteJob(TUDLBulkCommands& job);
    TSession OpenWriteSession(
        QByteArray& reply, std::int32_t& code, std::uint8_t& status, const QString& userCode);
    // One step of a write session: sends, reads, and checks the reply (status byte and reply code).
    TSession SessionStep(
        const QByteArray& sent, QByteArray& reply, std::int32_t& code, std::uint8_t& status, int needOffset);
    void CloseSession();
    void RereadStatus();
    // The panel is lost (three failed connects, or jobs in a row without a readable answer for as long as
    // a silent panel takes to be lost).
    void PanelLost(const TUDLBulkCommands& job, const QString& why);
    // A reply was read from the panel: a panel that was lost is back.
    void PanelAnswered();
    // The journal row of the panel going offline or coming back.
    void LinkRow(bool online);
    // The error row that says why the panel is not served (a language key and its English text, its
    // places %1, %2 ... filled with args).
    void CannotServeRow(const char* key, const char* text, const QStringList& args = {});
    // A read or write step got no answer, or none that could be read; true when that made the panel count
    // as lost.
    bool NoAnswer(const TUDLBulkCommands& job, const QString& why);
    void DropOperatorCommand(const TUDLBulkCommands& job, const QString& why, const QString& key);

    std::unique_ptr<TUDLBulkReply> CreateOkReply(const TUDLBulkCommands& job) const;
    std::unique_ptr<TUDLBulkReply> CreateErrorBulkReply(const TUDLBulkCommands& job, std::int32_t code) const;
    std::unique_ptr<TUDLBulkReply> CreatePanelErrorBulkReply(
        const TUDLBulkCommands& job, std::int32_t code, std::uint8_t status) const;
    void QueueReply(std::unique_ptr<TUDLBulkReply> reply);
    // Wakes the result thread for the replies queued without a wake-up.
    void HandOverReplies();

    const QString FFamily;
    TLiveState& FPanelLive;
    TIntruderLinkSink* FSink;
    const TIntruderLinkTimings FTimings;
    std::unique_ptr<TUDLConnector> FConnector;
    TJorvErrorMap FErrorMap;
    TUDLCommandsQueue FNormalQueue;
    TUDLCommandsQueue FpriorityQueue;
    TUDLRepliesQueue FreplyQueue;
    std::unique_ptr<TSharedLog> FLog;
    // Jobs in a row that got no answer, or none that could be read, and since when no reply was read: the
    // start of the first of them, or the last reply read within it (executor thread).
    int FSilentJobs = 0;
    std::chrono::steady_clock::time_point FQuietSince = std::chrono::steady_clock::now();
    // The panel was lost and has not answered since (executor thread): its offline row is written, its
    // online row is due at its first reply.
    bool FLinkLost = false;
    // The rows saying that no connection is left for the panel, since its last connection.
    TNoRoomTold FNoRoomTold;
    // The panel has no usable address (NoAddress).
    std::atomic_bool FNoAddress { false };
    // Wakes the loop when a job arrives.
    // A standard condition: woken outside the lock, the loop wakes once.
    std::mutex FWorkLock;
    std::condition_variable FWorkArrived;
    // The panel's poll and its due time (under FWorkLock): the loop's wait ends when a poll is due, so an
    // idle panel costs one wake-up per poll.
    TPollSource FPollSource;
    std::chrono::steady_clock::time_point FNextPoll;
    // The last status reply of each kind queued without an error, as its result count and bytes
    // (executor thread). A reply that repeats it changes nothing the result thread shows: it wakes that
    // thread only once the jobs waiting are done, so an idle poll wakes it once, not once per job.
    QHash<std::int32_t, std::pair<int, QByteArray>> FLastStatusReplies;
    // Replies were queued without waking the result thread (executor thread).
    bool FRepliesHeld = false;
    // The looks of the items greyed by a loss, as they were: the indicator and the alarm overlay (under
    // FDisplayLock).
    struct THeldLook {
        TLiveIndicator Indicator;
        TZoneStateEnumerator State = TZoneStateEnumerator::NormalState;
    };
    QHash<const TLiveState*, THeldLook> FHeldLooks;
};

// Names of command types for log lines ("zone bypass", ...).
QString UDLCommandTypeName(std::int32_t commandType);
