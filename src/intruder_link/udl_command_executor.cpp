#include "intruder_link/udl_command_executor.h"

#include "intruder_link/intruder_link_sink.h"
#include "intruder_link/shared_log.h"
#include "intruder_link/udl_command_generator.h"
#include "intruder_link/udl_frame_codec.h"
#include "intruder_link/udl_link_error.h"
#include "model/items/resource_image_helpers.h"
#include "model/live/live_state.h"
#include "model/live/state_picture.h"
#include "model/services/descriptor_budget.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "records/event_log_item.h"
#include "records/event_type_manager.h"

#include <algorithm>
#include <chrono>

namespace {

// The longest idle wait of the loop: a job and a stop request wake it before.
constexpr int IdleWaitMs = 5000;

// The sink of an executor made without one: nothing reaches a window.
class TNoSink : public TIntruderLinkSink {
public:
    void AddToLog(std::unique_ptr<TeventLogItem>) override { }
    void PostIndicatorChange(const QString&) override { }
    void MsgError(const QString&) override { }
};

TIntruderLinkSink* OrNoSink(TIntruderLinkSink* sink)
{
    static TNoSink none;
    return sink ? sink : &none;
}

QString Message(const std::exception& e)
{
    return ErrorMessage(e);
}

EUDLLinkError::TKind KindOf(const std::exception& e)
{
    const auto* link = dynamic_cast<const EUDLLinkError*>(&e);
    return link ? link->Kind() : EUDLLinkError::TKind::Other;
}

bool IsNoAnswer(const std::exception& e)
{
    return KindOf(e) == EUDLLinkError::TKind::NoAnswer;
}

// The panel answered, but with nothing that can be read: a broken frame, or one too short for what is
// read from it.
bool IsUnreadable(const std::exception& e)
{
    return KindOf(e) == EUDLLinkError::TKind::BadReply;
}

} // namespace

QString UDLCommandTypeName(std::int32_t commandType)
{
    switch (commandType) {
    case TUDLBulkCommands::ZoneStatus:
        return QStringLiteral("zone status");
    case TUDLBulkCommands::AreaStatus:
        return QStringLiteral("area status");
    case TUDLBulkCommands::OutputStatus:
        return QStringLiteral("output status");
    case TUDLBulkCommands::Identification:
        return QStringLiteral("identification");
    case TUDLBulkCommands::CloseSession:
        return QStringLiteral("close session");
    case TUDLBulkCommands::ZoneBypass:
        return QStringLiteral("zone bypass");
    case TUDLBulkCommands::SirenBypass:
        return QStringLiteral("siren bypass");
    case TUDLBulkCommands::PGMSet:
        return QStringLiteral("PGM set");
    case TUDLBulkCommands::AreaSet:
        return QStringLiteral("area set");
    case TUDLBulkCommands::AreaReset:
        return QStringLiteral("area reset");
    default:
        return QStringLiteral("command type %1").arg(commandType);
    }
}

TUDLCommandExecutor::TUDLCommandExecutor(const QString& family, const QUuid& panelId, TLiveState& panelLive,
    TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
    : PanelID(panelId)
    , FFamily(family)
    , FPanelLive(panelLive)
    , FSink(OrNoSink(sink))
    , FTimings(timings)
    , FConnector(std::make_unique<TUDLConnector>(
          timings.ConnectTimeoutMs, timings.ReadTimeoutMs, [this] { return Terminated(); }))
    , FNormalQueue(family)
    , FpriorityQueue(family)
    , FLog(std::make_unique<TSharedLog>(QStringLiteral("UDLExecutor.log")))
{
    setObjectName(QStringLiteral("T%1CommandExecutor").arg(family));
}

TUDLCommandExecutor::~TUDLCommandExecutor()
{
    StopThread();
}

void TUDLCommandExecutor::Terminate()
{
    TVantorThreadBase::Terminate();
    WakeForWork();
}

void TUDLCommandExecutor::WakeReplyReaders()
{
    FreplyQueue.WakeReaders();
}

void TUDLCommandExecutor::StopThread()
{
    Terminate();
    WaitFor();
}

bool TUDLCommandExecutor::DebugMode() const
{
    return FSink->DebugMode();
}

void TUDLCommandExecutor::Log(const QString& line) const
{
    FLog->Write(line);
}

void TUDLCommandExecutor::Debug(const QString& line) const
{
    if (DebugMode())
        FLog->Write(line);
}

void TUDLCommandExecutor::HandleException(const QString& errorLine)
{
    Log(errorLine);
}

// ---- queues ----

bool TUDLCommandExecutor::Add(std::unique_ptr<TUDLBulkCommands> BulkCommand)
{
    const bool queued = Enqueue(std::move(BulkCommand));
    if (queued)
        WakeForWork();
    return queued;
}

int TUDLCommandExecutor::Add(std::vector<std::unique_ptr<TUDLBulkCommands>> BulkCommands)
{
    int queued = 0;
    for (std::unique_ptr<TUDLBulkCommands>& job : BulkCommands)
        if (Enqueue(std::move(job)))
            ++queued;
    if (queued > 0)
        WakeForWork();
    return queued;
}

bool TUDLCommandExecutor::Enqueue(std::unique_ptr<TUDLBulkCommands> BulkCommand)
{
    if (!BulkCommand)
        return false;
    try {
        const bool priority = BulkCommand->isPriority;
        const bool write = BulkCommand->IsWrite();
        const std::int32_t type = BulkCommand->CommandType;
        const bool queued = priority ? FpriorityQueue.EnqueueUnlessSame(std::move(BulkCommand))
                                     : FNormalQueue.EnqueueUnlessSame(std::move(BulkCommand));
        if (!queued && priority && write) {
            Log(QStringLiteral("Dropped %1 command for panel %2: the same command waits already")
                    .arg(UDLCommandTypeName(type), PanelText()));
            FSink->MsgError(
                TValueText::GuidToText(PanelID) + QStringLiteral("|vostrel_cmd_dropped_duplicate"));
        }
        return queued;
    } catch (const std::exception& e) {
        Log(QStringLiteral("Error adding a command: %1").arg(Message(e)));
        return false;
    }
}

void TUDLCommandExecutor::WakeForWork()
{
    // Taking the lock orders the wake-up after any look at the queues the loop is making; the loop is
    // woken once the lock is free again, so that it does not wake only to wait for the lock.
    {
        std::lock_guard lock(FWorkLock);
    }
    FWorkArrived.notify_all();
}

void TUDLCommandExecutor::SetPollSource(TPollSource source)
{
    {
        std::lock_guard lock(FWorkLock);
        FPollSource = std::move(source);
        FNextPoll = std::chrono::steady_clock::now();
    }
    FWorkArrived.notify_all();
}

void TUDLCommandExecutor::PollIfDue()
{
    std::vector<std::unique_ptr<TUDLBulkCommands>> jobs;
    {
        std::lock_guard lock(FWorkLock);
        const auto now = std::chrono::steady_clock::now();
        if (!FPollSource || now < FNextPoll)
            return;
        FNextPoll = now + std::chrono::milliseconds(FPollSource(jobs));
    }
    for (std::unique_ptr<TUDLBulkCommands>& job : jobs)
        Enqueue(std::move(job));
}

int TUDLCommandExecutor::WaitingJobs() const
{
    return FNormalQueue.Count() + FpriorityQueue.Count();
}

std::unique_ptr<TUDLBulkReply> TUDLCommandExecutor::TakeReply(
    int waitMs, const std::function<bool()>& stopped)
{
    try {
        return FreplyQueue.WaitDequeue(waitMs, stopped);
    } catch (...) {
        Log(FormatError(std::current_exception()));
        return nullptr;
    }
}

void TUDLCommandExecutor::QueueReply(std::unique_ptr<TUDLBulkReply> reply)
{
    if (!reply)
        return;
    bool repeat = false;
    const std::int32_t type = reply->CommandType;
    if (type == TUDLBulkCommands::ZoneStatus || type == TUDLBulkCommands::AreaStatus
        || type == TUDLBulkCommands::OutputStatus) {
        if (reply->Error) {
            FLastStatusReplies.remove(type);
        } else {
            std::pair<int, QByteArray> seen { int(reply->CommResult.size()),
                reply->SumResult ? reply->SumResult->rwValue : QByteArray() };
            const auto last = FLastStatusReplies.constFind(type);
            repeat = last != FLastStatusReplies.constEnd() && *last == seen;
            FLastStatusReplies.insert(type, std::move(seen));
        }
    }
    // A reply with news wakes the result thread at once; a repeat waits for the end of the jobs waiting
    // (a poll's), when the loop hands over what it held.
    const bool wake = !repeat || WaitingJobs() == 0;
    // A full queue holds the executor back until its result thread has caught up.
    FreplyQueue.Enqueue(
        std::move(reply), [this] { return Terminated(); }, wake);
    FRepliesHeld = !wake;
}

void TUDLCommandExecutor::HandOverReplies()
{
    if (!FRepliesHeld)
        return;
    FRepliesHeld = false;
    FreplyQueue.WakeReaders();
}

// ---- the loop ----

void TUDLCommandExecutor::Execute()
{
    while (!Terminated()) {
        try {
            PollIfDue();
            while (FpriorityQueue.hasPriority() && !Terminated()) {
                std::unique_ptr<TUDLBulkCommands> job = FpriorityQueue.Dequeue();
                if (!job)
                    break;
                ExecuteCommand(*job);
            }
            if (!Terminated() && FNormalQueue.hasNormal()) {
                if (std::unique_ptr<TUDLBulkCommands> job = FNormalQueue.Dequeue())
                    ExecuteCommand(*job);
            }
        } catch (const std::exception& e) {
            Log(QStringLiteral("T%1CommandExecutor broken %2").arg(FFamily, Message(e)));
        }
        if (WaitingJobs() == 0)
            HandOverReplies();
        // Nothing to do: wait for a job, the next poll or a stop request.
        std::unique_lock lock(FWorkLock);
        const auto now = std::chrono::steady_clock::now();
        auto until = now + std::chrono::milliseconds(IdleWaitMs);
        if (FPollSource)
            until = std::min(until, FNextPoll);
        if (WaitingJobs() == 0 && !Terminated() && until > now)
            FWorkArrived.wait_until(lock, until);
    }
    FConnector->CloseConnection();
    Debug(QStringLiteral("%1CommandExecutor Terminated").arg(FFamily));
}

void TUDLCommandExecutor::ExecuteCommand(TUDLBulkCommands& job)
{
    // A row of jobs without a readable reply is timed from the start of its first job.
    if (FSilentJobs == 0)
        FQuietSince = std::chrono::steady_clock::now();
    try {
        if (!Connect(job))
            return;
        if (job.IsWrite())
            RunWriteJob(job);
        else
            RunReadJob(job);
    } catch (const std::exception& e) {
        HandOverReplies();
        FConnector->CloseConnection();
        Log(QStringLiteral("Error executing command %1").arg(Message(e)));
        // A panel whose answers cannot be read is as lost as one that does not answer; once it counts as
        // lost, its loss is what is reported.
        if ((IsNoAnswer(e) || IsUnreadable(e)) && NoAnswer(job, Message(e)))
            return;
        QueueReply(CreateErrorBulkReply(job, ErrExecuting));
    }
}

bool TUDLCommandExecutor::Connect(TUDLBulkCommands& job)
{
    // Formatted only for a line that is written: a poll connects every second.
    const auto where = [&job] { return QStringLiteral("%1:%2").arg(job.IP).arg(job.Port); };
    if (FNoAddress) {
        // Nothing is sent to an address the panel does not have.
        if (job.isPriority && job.IsWrite())
            DropOperatorCommand(job, QStringLiteral("the panel has no address"),
                QStringLiteral("vostrel_cmd_dropped_no_address"));
        return false;
    }
    int attempts = 0;
    bool connected = false;
    QString why;
    while (attempts < 3 && !Terminated()) {
        if (ReusesOpenConnection() && FConnector->StillConnected()) {
            if (DebugMode())
                Debug(QStringLiteral("Connected to %1").arg(where()));
            connected = true;
            break;
        }
        try {
            FConnector->ConnectSocket(job.IP, job.Port);
            if (!FConnector->Connected())
                throw EVantorError(QStringLiteral("Error can't connect "));
            if (!ReusesOpenConnection() && DebugMode())
                Debug(QStringLiteral("Connected to %1").arg(where()));
            // The panel has its place among the connections: losing it later is told again.
            FNoRoomTold.Placed();
            connected = true;
            break;
        } catch (const std::exception& e) {
            // Whatever was read before is handed over before the panel may count as lost.
            HandOverReplies();
            why = Message(e);
            ++attempts;
            FConnector->CloseConnection();
            // No connection left for this panel is no passing trouble of the network: the panel is shown
            // offline at once, with a row that says why, and is tried again only after a longer pause.
            if (KindOf(e) == EUDLLinkError::TKind::NoDescriptor) {
                if (!FNoRoomTold.Told())
                    Log(QStringLiteral("Connect to %1 failed: %2").arg(where(), why));
                if (!FLinkLost || job.IsWrite())
                    PanelLost(job, why);
                // Used up by the panels' connections, or too low for what the program keeps for itself, as
                // it stands now.
                switch (FNoRoomTold.Refused()) {
                case TNoRoomTold::TWhy::TooLow:
                    CannotServeRow("log_event_panel_limit_below_reserve",
                        "No connection to this panel can be opened: the program's open-files limit (%1) "
                        "is too low, it leaves no room beyond the %2 descriptors the program keeps for "
                        "itself. The panel is not polled.",
                        { QString::number(TDescriptorBudget::Limit()),
                            QString::number(TDescriptorBudget::Kept) });
                    break;
                case TNoRoomTold::TWhy::UsedUp:
                    CannotServeRow("log_event_panel_no_connection_left",
                        "No connection to this panel can be opened: the program's open-files limit is "
                        "used up. The panel is not polled.");
                    break;
                case TNoRoomTold::TWhy::Nothing:
                    break;
                }
                SleepUnlessTerminated(std::max(FTimings.ConnectRetryWaitMs, FTimings.NoDescriptorWaitMs));
                return false;
            }
            Log(QStringLiteral("Connect to %1 failed: %2").arg(where(), why));
            // Vostrel gives up at once after the third failure; Kelto waits after it too.
            if (attempts >= 3 && ReusesOpenConnection())
                break;
            if (attempts < 3 && DebugMode())
                Debug(QStringLiteral("Retrying connection to to %1").arg(where()));
            if (SleepUnlessTerminated(FTimings.ConnectRetryWaitMs))
                return false;
        }
    }
    if (!connected) {
        if (!Terminated()) {
            // No longer a panel that answers: it takes a place only when none that answers waits for one.
            FConnector->SetAnswered(false);
            PanelLost(job, why);
        }
        return false;
    }
    // A connection alone says nothing of the panel: it is back only once it answers.
    return true;
}

void TUDLCommandExecutor::PanelLost(const TUDLBulkCommands& job, const QString& why)
{
    HandOverReplies();
    Log(QStringLiteral("Panel %1 is lost: %2").arg(PanelText(), why));
    // The first replies after its return wake the result thread at once.
    FLastStatusReplies.clear();
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::None, &FPanelLive, false);
    EditPanelSensorsOff();
    if (!FLinkLost) {
        FLinkLost = true;
        LinkRow(false);
    }
    // A lost panel holds no place among the connections that a panel still served could use; it asks for
    // one again on its next try, after those that wait for one.
    FConnector->LeaveSeat();
    // Operator commands never run later on a panel that was lost meanwhile.
    if (job.isPriority && job.IsWrite())
        DropOperatorCommand(job, QStringLiteral("the panel cannot be reached"),
            QStringLiteral("vostrel_cmd_dropped_offline"));
    for (const std::unique_ptr<TUDLBulkCommands>& waiting : FpriorityQueue.TakeAll())
        if (waiting->IsWrite())
            DropOperatorCommand(*waiting, QStringLiteral("the panel went offline"),
                QStringLiteral("vostrel_cmd_dropped_offline"));
}

void TUDLCommandExecutor::GreyItem(TLiveState& live)
{
    if (!FHeldLooks.contains(&live))
        FHeldLooks.insert(&live, live.Read([](const TLiveValues& v) {
            return THeldLook { v.Indicator, v.State };
        }));
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::None, &live, false);
}

void TUDLCommandExecutor::RestoreItem(TLiveState& live, TEventPriority orNone)
{
    const auto held = FHeldLooks.constFind(&live);
    if (held != FHeldLooks.cend()) {
        const THeldLook look = held.value();
        live.Update([&look](TLiveValues& v) {
            v.Indicator = look.Indicator;
            v.State = look.State;
        });
        return;
    }
    TResourceImageHelpers::ChangeIndicatorByPriority(orNone, &live, false);
    live.SetCircle(StatePictureName(TStatePicture::Green));
}

void TUDLCommandExecutor::PanelAnswered()
{
    FConnector->SetAnswered(true);
    FSilentJobs = 0;
    FQuietSince = std::chrono::steady_clock::now();
    if (!FLinkLost)
        return;
    FLinkLost = false;
    EditPanelSensorsOn();
    LinkRow(true);
    Log(QStringLiteral("Panel %1 answers again").arg(PanelText()));
}

void TUDLCommandExecutor::LinkRow(bool online)
{
    try {
        const auto tr = [this](const char* key, const char* def) {
            const QString text = FSink->translateMessage(QLatin1String(key));
            return text.isEmpty() ? QString::fromLatin1(def) : text;
        };
        const QString state
            = online ? tr("log_message_label_online", "Online") : tr("log_message_label_offline", "Offline");
        auto row = std::make_unique<TeventLogItem>(nullptr, !online,
            TEventTypeManager::GetEventId(online ? QStringLiteral("online") : QStringLiteral("offline")));
        row->SetLine2L(tr("log_message_label_panel", "Panel") + QStringLiteral(": "));
        row->SetLine2R(PanelName());
        row->SetLine3L(tr("log_message_label_state", "State") + QStringLiteral(": "));
        row->SetLine3R(state);
        row->SetTextColor(online ? 0xFF228B22u : 0xFF000000u);
        row->SetEventState(state);
        row->SetEventDevice(PanelName());
        row->SetEventPanel(PanelName());
        row->SetTextSize(12);
        FSink->AddToLog(std::move(row));
    } catch (const std::exception& e) {
        Log(QStringLiteral("The %1 row of panel %2 failed: %3")
                .arg(online ? QStringLiteral("online") : QStringLiteral("offline"), PanelText(), Message(e)));
    }
}

void TUDLCommandExecutor::CannotServeRow(const char* key, const char* text, const QStringList& args)
{
    try {
        const auto tr = [this](const char* key, const char* def) {
            const QString text = FSink->translateMessage(QLatin1String(key));
            return text.isEmpty() ? QString::fromLatin1(def) : text;
        };
        QString why = tr(key, text);
        for (const QString& arg : args)
            why = why.arg(arg);
        auto row = std::make_unique<TeventLogItem>(
            nullptr, true, TEventTypeManager::GetEventId(QStringLiteral("error")));
        row->SetLine2L(tr("log_message_label_panel", "Panel") + QStringLiteral(": "));
        row->SetLine2R(PanelName());
        row->SetLine3L(tr("log_message_label_error", "Error") + QStringLiteral(": "));
        row->SetLine3R(why);
        row->SetTextColor(0xFFB22222u);
        row->SetEventState(why);
        row->SetEventDevice(PanelName());
        row->SetEventPanel(PanelName());
        row->SetTextSize(12);
        row->SetBothLogs(true);
        FSink->AddToLog(std::move(row));
    } catch (const std::exception& e) {
        Log(QStringLiteral("The %1 row of panel %2 failed: %3")
                .arg(QLatin1String(key), PanelText(), Message(e)));
    }
}

void TUDLCommandExecutor::NoAddress()
{
    FNoAddress = true;
    // Shown as a lost panel is, but with the row of its cause instead of an offline row: it was never
    // online.
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::None, &FPanelLive, false);
    EditPanelSensorsOff();
    CannotServeRow("log_event_panel_no_address", "This panel has no network address: it is not supervised.");
}

void TUDLCommandExecutor::DropOperatorCommand(
    const TUDLBulkCommands& job, const QString& why, const QString& key)
{
    Log(QStringLiteral("Dropped %1 command for panel %2: %3")
            .arg(UDLCommandTypeName(job.CommandType), PanelText(), why));
    FSink->MsgError(TValueText::GuidToText(PanelID) + QLatin1Char('|') + key);
}

bool TUDLCommandExecutor::NoAnswer(const TUDLBulkCommands& job, const QString& why)
{
    HandOverReplies();
    ++FSilentJobs;
    const auto quietMs = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - FQuietSince)
                             .count();
    Log(QStringLiteral("No usable answer from panel %1 (%2 in a row, none read for %3 ms): %4")
            .arg(PanelText())
            .arg(FSilentJobs)
            .arg(quietMs)
            .arg(why));
    // A panel is lost when nothing could be read from it for as long as a silent panel takes to be lost,
    // whatever its failures were: a burst of replies that cannot be read (line noise), which fails a
    // poll's jobs within a fraction of a second, is errors of those reads, not a lost link.
    if (FSilentJobs < qMax(1, FTimings.SilentJobsForOffline) || quietMs < FTimings.SilentPanelLostMs())
        return false;
    FSilentJobs = 0;
    FConnector->SetAnswered(false);
    PanelLost(job, why);
    return true;
}

// ---- read jobs ----

void TUDLCommandExecutor::RunReadJob(TUDLBulkCommands& job)
{
    const std::size_t count = job.CommandList.size();
    for (std::size_t i = 0; i < count; ++i) {
        TUDLCommand& request = *job.CommandList[i];
        try {
            FConnector->SendCommand(request.cmd);
            const QByteArray reply = FConnector->ReadReply(true);
            if (DebugMode()) {
                Debug(QStringLiteral("VALUE OF READ COMMAND IS :::::: %1")
                          .arg(TUDLFrameCodec::LogHex(request.cmd)));
                Debug(QStringLiteral("VALUE OF RES IS ----- %1").arg(TUDLFrameCodec::LogHex(reply)));
            }
            if (!TUDLFrameCodec::HasByte(reply, TUDLFrameCodec::StatusOffset))
                throw EUDLLinkError(
                    QStringLiteral("Reply too short for its status byte"), EUDLLinkError::TKind::BadReply);
            CheckReadReplyCode(request.cmd, reply);
            if (IsBusyReply(TUDLFrameCodec::Byte(reply, TUDLFrameCodec::StatusOffset))) {
                PanelAnswered();
                SleepUnlessTerminated(FTimings.BusyRetryWaitMs);
                break;
            }
            CheckReadReplyLength(request.cmd, reply);
            // Only a reply that can be read shows that the panel is there.
            PanelAnswered();
            request.CommRes = reply;
            job.BulkResult.append(reply);
        } catch (const std::exception& e) {
            FConnector->CloseConnection();
            if (IsNoAnswer(e)) {
                NoAnswer(job, Message(e));
                return;
            }
            // One failed read is one error reply, so one error row (folded with its repeats).
            Log(QStringLiteral("Error executing command Can't execute command %1").arg(Message(e)));
            QueueReply(CreateErrorBulkReply(job, ErrCantSend));
            // A reply that cannot be read counts towards a lost panel as silence does.
            if (IsUnreadable(e))
                NoAnswer(job, Message(e));
            return;
        }
        // The pause lies between two requests of the job, not after its last one.
        if (i + 1 < count && SleepUnlessTerminated(FTimings.RequestGapMs))
            break;
    }
    // A poll queues its jobs together: while the next one already waits, a panel that takes a connection
    // that is still open (Vostrel) keeps it for that job instead of connecting anew. No connection is
    // kept between polls.
    if (ReusesOpenConnection() && WaitingJobs() > 0 && !Terminated()) {
        if (DebugMode())
            Debug(QStringLiteral("Connection %1:%2 kept for the next job").arg(job.IP).arg(job.Port));
    } else {
        FConnector->CloseConnection();
        if (DebugMode())
            Debug(QStringLiteral("Closed connection %1:%2").arg(job.IP).arg(job.Port));
    }
    QueueReply(CreateOkReply(job));
}

void TUDLCommandExecutor::CheckReadReplyCode(const QByteArray& request, const QByteArray& reply)
{
    // The connector gives a frame of another code only when no answer of the request's own code came
    // within the read's deadline: the read got no answer, whatever that frame holds (another request's
    // reply decoded as this one's would show states the panel never reported).
    if (TUDLConnector::Answers(request, reply))
        return;
    throw EUDLLinkError(
        QStringLiteral("No reply of its own code to request 0x%1, only one of code 0x%2")
            .arg(int(TUDLFrameCodec::Byte(request, TUDLFrameCodec::CodeOffset)), 2, 16, QLatin1Char('0'))
            .arg(int(TUDLFrameCodec::Byte(reply, TUDLFrameCodec::CodeOffset)), 2, 16, QLatin1Char('0')),
        EUDLLinkError::TKind::BadReply);
}

void TUDLCommandExecutor::CheckReadReplyLength(const QByteArray& request, const QByteArray& reply)
{
    if (!TUDLFrameCodec::HasByte(reply, TUDLFrameCodec::StatusOffset))
        throw EUDLLinkError(
            QStringLiteral("Reply too short for its status byte"), EUDLLinkError::TKind::BadReply);
    // A panel error byte (busy included) is read for itself alone. Any other reply, a refusal as well as
    // an accepted one, is decoded for what its request reads: it must reach the last byte decoded. The
    // bytes behind a shorter one are its checksum and end marker, which decoded as trouble registers or
    // counts would report troubles or items nobody has.
    const std::uint8_t status = TUDLFrameCodec::Byte(reply, TUDLFrameCodec::StatusOffset);
    if (status != TUDLFrameCodec::StatusAccepted && status != TUDLFrameCodec::StatusRefused)
        return;
    if (!TUDLFrameCodec::HasByte(request, TUDLFrameCodec::CodeOffset))
        return;
    const std::uint8_t code = TUDLFrameCodec::Byte(request, TUDLFrameCodec::CodeOffset);
    if (code == StatusRequestCode && !TUDLFrameCodec::HasByte(reply, TUDLFrameCodec::TroubleHighOffset))
        throw EUDLLinkError(QStringLiteral("Status reply too short for its trouble registers"),
            EUDLLinkError::TKind::BadReply);
    // Both families report their zones at the same place; the outputs after them are Vostrel's alone, and
    // its result thread reads them only from a reply that holds them.
    if (code == IdentRequestCode && !TUDLFrameCodec::HasByte(reply, TUDLFrameCodec::IdentZonesOffset))
        throw EUDLLinkError(
            QStringLiteral("Identification reply too short for its counts"), EUDLLinkError::TKind::BadReply);
}

// ---- write jobs ----

TUDLCommandExecutor::TSession TUDLCommandExecutor::SessionStep(
    const QByteArray& sent, QByteArray& reply, std::int32_t& code, std::uint8_t& status, int needOffset)
{
    FConnector->SendCommand(sent);
    reply = FConnector->ReadReply(true);
    if (!TUDLFrameCodec::HasByte(reply, TUDLFrameCodec::StatusOffset))
        throw EUDLLinkError(
            QStringLiteral("Reply too short for its status byte"), EUDLLinkError::TKind::BadReply);
    status = TUDLFrameCodec::Byte(reply, TUDLFrameCodec::StatusOffset);
    if (IsBusyReply(status)) {
        PanelAnswered();
        return TSession::Busy;
    }
    if (CheckReply(reply, code, TUDLFrameCodec::Byte(sent, TUDLFrameCodec::CodeOffset))) {
        PanelAnswered();
        return TSession::Refused;
    }
    if (!TUDLFrameCodec::HasByte(reply, needOffset))
        throw EUDLLinkError(
            QStringLiteral("Reply too short for the bytes read from it"), EUDLLinkError::TKind::BadReply);
    PanelAnswered();
    return TSession::Accepted;
}

TUDLCommandExecutor::TSession TUDLCommandExecutor::OpenWriteSession(
    QByteArray& reply, std::int32_t& code, std::uint8_t& status, const QString& userCode)
{
    code = 0;
    try {
        const int challengeEnd = TUDLFrameCodec::ChallengeOffset + TUDLFrameCodec::ChallengeLength - 1;
        TSession s = SessionStep(TUDLCommandGenerator::PrepareNoPayloadCommand(0x71), reply, code, status, 4);
        if (s != TSession::Accepted)
            return s;
        s = SessionStep(TUDLCommandGenerator::PreparePcIdCommand(0x72, PanelPcId()), reply, code, status, 4);
        if (s != TSession::Accepted)
            return s;
        s = SessionStep(TUDLCommandGenerator::PrepareChallenge(0x16), reply, code, status, challengeEnd);
        if (s != TSession::Accepted)
            return s;
        const QByteArray ch = reply.mid(TUDLFrameCodec::ChallengeOffset, TUDLFrameCodec::ChallengeLength);
        s = SessionStep(
            TUDLCommandGenerator::PrepareWriteCommandSetLog(0x21, userCode, ch, 0), reply, code, status, 4);
        if (s != TSession::Accepted)
            return s;
        return SessionStep(TUDLCommandGenerator::PrepareChallenge(0x16), reply, code, status, challengeEnd);
    } catch (const EUDLLinkError& e) {
        code = ErrExecuting;
        throw EUDLLinkError(QStringLiteral("Error: ") + e.Message(), e.Kind());
    } catch (const std::exception& e) {
        code = ErrExecuting;
        throw EVantorError(QStringLiteral("Error: ") + Message(e));
    }
}

void TUDLCommandExecutor::RunWriteJob(TUDLBulkCommands& job)
{
    int attempts = 0;
    while (attempts < 3 && !Terminated()) {
        // A busy panel is asked again with a new session on the same connection; only a panel that
        // closed the connection meanwhile is connected to anew.
        if (attempts > 0 && !FConnector->StillConnected() && !Connect(job))
            return;
        QByteArray reply;
        std::int32_t code = 0;
        std::uint8_t status = 0;
        const TSession session = OpenWriteSession(reply, code, status, job.TainaMainaField);
        if (session == TSession::Busy) {
            ++attempts;
            if (SleepUnlessTerminated(FTimings.BusyRetryWaitMs))
                return;
            continue;
        }
        if (session == TSession::Refused) {
            // A refused code or an error byte is final: asking again cannot change the panel's mind.
            QueueReply(CreatePanelErrorBulkReply(job, code, status));
            CloseSession();
            return;
        }
        QueueReply(CreateOkReply(job));
        const QByteArray ch = reply.mid(TUDLFrameCodec::ChallengeOffset, TUDLFrameCodec::ChallengeLength);
        bool rereadOnly = false;
        const QByteArray step = CommandStep(job, ch, rereadOnly);
        if (step.isEmpty()) {
            if (rereadOnly)
                RereadStatus();
            CloseSession();
            return;
        }
        const QString name = UDLCommandTypeName(job.CommandType).toUpper();
        const bool area
            = job.CommandType == TUDLBulkCommands::AreaSet || job.CommandType == TUDLBulkCommands::AreaReset;
        if (area)
            Debug(
                QStringLiteral("%1 : VALUE OF COMMAND IS :::::: %2").arg(name, TUDLFrameCodec::LogHex(step)));
        const TSession done = SessionStep(step, reply, code, status, 4);
        if (done == TSession::Busy) {
            ++attempts;
            if (SleepUnlessTerminated(FTimings.BusyRetryWaitMs))
                return;
            continue;
        }
        if (done == TSession::Refused) {
            QueueReply(CreatePanelErrorBulkReply(job, code, status));
            CloseSession();
            return;
        }
        if (!area)
            Debug(QStringLiteral("%1 : VALUE OF COMMAND IS :::::: %2")
                      .arg(job.CommandType == TUDLBulkCommands::PGMSet ? name : QStringLiteral("BYPASS"),
                          TUDLFrameCodec::LogHex(step)));
        Debug(QStringLiteral("%1 : VALUE OF RES IS ----- %2")
                  .arg(area || job.CommandType == TUDLBulkCommands::PGMSet ? name : QStringLiteral("BYPASS"),
                      TUDLFrameCodec::LogHex(reply)));
        QueueReply(CreateOkReply(job));
        RereadStatus();
        CloseSession();
        return;
    }
    if (attempts >= 3) {
        Log(QStringLiteral("%1 command for panel %2 given up: the panel stayed busy")
                .arg(UDLCommandTypeName(job.CommandType), PanelText()));
        QueueReply(CreatePanelErrorBulkReply(job, ErrRefused, TUDLFrameCodec::StatusRefused));
    }
    FConnector->CloseConnection();
}

void TUDLCommandExecutor::CloseSession()
{
    try {
        FConnector->SendCommand(TUDLCommandGenerator::PrepareNoPayloadCommand(0x70));
        FConnector->ReadReply(false);
    } catch (const std::exception& e) {
        Log(QStringLiteral("Closing the session failed: %1").arg(Message(e)));
    }
    FConnector->CloseConnection();
}

void TUDLCommandExecutor::RereadStatus()
{
    struct TPart {
        std::int32_t type;
        std::uint8_t sub;
        int lastBlock;
        std::int32_t error;
        const char* name;
    };
    std::vector<TPart> parts { { TUDLBulkCommands::ZoneStatus, 0x00, qBound(0, ZoneCount.load(), 3),
                                   ErrReadingZones, "ZONES" },
        { TUDLBulkCommands::AreaStatus, 0x20, 0, ErrReadingAreas, "AREAS" } };
    if (RereadsOutputs())
        parts.push_back({ TUDLBulkCommands::OutputStatus, 0x40, qBound(0, PGMCount.load(), 3),
            ErrReadingOutputs, "PGM" });
    for (const TPart& part : parts) {
        std::unique_ptr<TUDLBulkCommands> job = NewJob(part.type);
        for (int n = 0; n <= part.lastBlock; ++n)
            job->AddRequest(TUDLCommandGenerator::PreparePanelStatusCommand(0x14, part.sub, std::uint8_t(n)));
        try {
            for (const std::unique_ptr<TUDLCommand>& request : job->CommandList) {
                FConnector->SendCommand(request->cmd);
                const QByteArray reply = FConnector->ReadReply(true);
                CheckReadReplyCode(request->cmd, reply);
                CheckReadReplyLength(request->cmd, reply);
                if (LogsReread() && DebugMode()) {
                    Debug(QStringLiteral("VALUE OF PANEL STATUS %1 COMMAND IS :::::: %2")
                              .arg(QLatin1String(part.name), TUDLFrameCodec::LogHex(request->cmd)));
                    Debug(QStringLiteral("VALUE OF PANEL STATUS %1 RES IS ----- %2")
                              .arg(QLatin1String(part.name), TUDLFrameCodec::LogHex(reply)));
                }
                request->CommRes = reply;
                job->BulkResult.append(reply);
            }
            QueueReply(CreateOkReply(*job));
        } catch (const std::exception& e) {
            // The next part is asked all the same, on the connection as it is: whatever of the failed
            // reply is still on it is dropped before the next request goes out.
            Log(QStringLiteral("Reading the states again failed: %1").arg(Message(e)));
            QueueReply(CreateErrorBulkReply(*job, part.error));
        }
    }
}

// ---- replies ----

std::unique_ptr<TUDLBulkReply> TUDLCommandExecutor::CreateOkReply(const TUDLBulkCommands& job) const
{
    std::unique_ptr<TUDLBulkReply> reply = NewReply(job);
    for (const std::unique_ptr<TUDLCommand>& request : job.CommandList) {
        auto result = std::make_unique<TUDLResult>();
        result->rwValue = request->CommRes;
        reply->AddResult(std::move(result));
    }
    return reply;
}

std::unique_ptr<TUDLBulkReply> TUDLCommandExecutor::CreateErrorBulkReply(
    const TUDLBulkCommands& job, std::int32_t code) const
{
    std::unique_ptr<TUDLBulkReply> reply = NewReply(job);
    reply->Error = CreateError(code);
    return reply;
}

std::unique_ptr<TUDLBulkReply> TUDLCommandExecutor::CreatePanelErrorBulkReply(
    const TUDLBulkCommands& job, std::int32_t code, std::uint8_t status) const
{
    std::unique_ptr<TUDLBulkReply> reply = NewReply(job);
    reply->Error = CreatePanelError(code, status);
    return reply;
}

QString TUDLCommandExecutor::ErrorText(std::int32_t code)
{
    switch (code) {
    case -1:
        return QStringLiteral("Can't Connect");
    case -2:
        return QStringLiteral("Read Error");
    case -3:
        return QStringLiteral("General Error");
    case ErrCantSend:
        return QStringLiteral("Can't send command");
    case ErrExecuting:
        return QStringLiteral("Error Executing Command");
    case ErrReadingZones:
        return QStringLiteral("Error Reading Zone Status");
    case ErrReadingOutputs:
        return QStringLiteral("Error Reading PGM Status");
    case ErrReadingAreas:
        return QStringLiteral("Error Reading Area Status");
    default:
        return QStringLiteral("Unknown Error");
    }
}

std::unique_ptr<TUDLCommandError> TUDLCommandExecutor::CreateError(std::int32_t code)
{
    auto error = std::make_unique<TUDLCommandError>();
    error->Code = code;
    error->ErrType = -100;
    error->report = true;
    error->Msg = ErrorText(code);
    return error;
}

std::unique_ptr<TUDLCommandError> TUDLCommandExecutor::CreatePanelError(
    std::int32_t code, std::uint8_t status)
{
    auto error = std::make_unique<TUDLCommandError>();
    error->Code = code;
    error->report = true;
    error->ErrType = qBound(-103, code, -101);
    if (code == ErrWrongReplyCode)
        status = 0xFF;
    error->Msg = TJorvErrorMap::GetError(status);
    return error;
}

bool TUDLCommandExecutor::IsBusyReply(std::uint8_t status)
{
    return status == TUDLFrameCodec::StatusBusy;
}

bool TUDLCommandExecutor::CheckReplyStatus(std::uint8_t status, std::int32_t& code)
{
    if (status == TUDLFrameCodec::StatusAccepted)
        return false;
    code = status == TUDLFrameCodec::StatusRefused ? ErrRefused : ErrPanelError;
    return true;
}

bool TUDLCommandExecutor::CheckReplyCop(std::uint8_t replyCop, std::int32_t& code, std::uint8_t sentCop)
{
    if (TJorvErrorMap::HasReplyCop(sentCop) && TJorvErrorMap::ReplyCopMap(sentCop) == replyCop)
        return false;
    code = ErrWrongReplyCode;
    return true;
}

bool TUDLCommandExecutor::CheckReply(const QByteArray& reply, std::int32_t& code, std::uint8_t sentCop)
{
    if (CheckReplyStatus(TUDLFrameCodec::Byte(reply, TUDLFrameCodec::StatusOffset), code))
        return true;
    return CheckReplyCop(TUDLFrameCodec::Byte(reply, TUDLFrameCodec::CodeOffset), code, sentCop);
}
