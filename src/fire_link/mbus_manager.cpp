#include "fire_link/mbus_manager.h"

#include "fire_link/bulk_command.h"
#include "fire_link/fire_link_sink.h"
#include "fire_link/modbus_client.h"
#include "model/fire/comm_params.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/master_object.h"
#include "model/services/descriptor_budget.h"
#include "model/services/log_file.h"
#include "model/services/vantor_log.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

constexpr int OfflineAfter = 3; // failed connects, or unanswered reads, in a row
constexpr int FailureWrap = 10;
constexpr std::int32_t Returning = 4;
constexpr std::uint16_t DisabledZone = 128;

TPanelObject* panelAt(const TMasterObject& master, int index)
{
    return index >= 0 && index < master.Panels().size() ? master.Panels()[index] : nullptr;
}

QString ipText(const TPanelObject* panel)
{
    return panel ? panel->IP() : QString();
}

QString portText(const TPanelObject* panel)
{
    return panel ? panel->port() : QString();
}

QString managerLogName(const TPanelObject* panel)
{
    if (ipText(panel).isEmpty())
        return QStringLiteral("ModBusManagerThread.log");
    return QStringLiteral("ModBusManagerThread_PanelIP_") + ipText(panel) + QStringLiteral("_Port_")
        + portText(panel) + QStringLiteral(".log");
}

QString executorLogName(const TPanelObject* panel)
{
    return QStringLiteral("commExectuioner_PanelIP_") + ipText(panel) + QStringLiteral("_Port_")
        + portText(panel) + QStringLiteral(".log");
}

bool hasAddress(const TPanelObject& panel)
{
    return !panel.IP().isEmpty() && panel.IP() != QLatin1String("0.0.0.0") && !panel.port().isEmpty()
        && panel.port() != QLatin1String("0");
}

bool inDisabledRange(std::int32_t value)
{
    return value >= 128 && value <= 141;
}

// The decimal number of a text, or 0.
int numberOf(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A log the poller can do without: a panel whose log files cannot be opened (the program's open-files
// limit is used up) is still polled, or shown offline with the reason, instead of being left out.
std::unique_ptr<TLogFile> openLog(const QString& name)
{
    try {
        return std::make_unique<TLogFile>(name, true);
    } catch (...) {
        TVantorLog::Warning("TMbusManager",
            QStringLiteral("the log %1 is not kept: %2")
                .arg(name, TVantorThreadBase::ExceptionMessage(std::current_exception())));
        return nullptr;
    }
}

// Taken at most once a second for the whole program: the allocator's statistics lock every arena in
// turn while they are counted, and two hundred pollers asking for them at each block they read kept
// every other thread, the GUI thread too, waiting for memory.
std::size_t memoryInUseKiB()
{
    static std::atomic<qint64> takenAt { -1 }; // -1: never
    static std::atomic<std::size_t> inUse { 0 };
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    qint64 last = takenAt.load(std::memory_order_relaxed);
    if ((last < 0 || now - last >= 1000) && takenAt.compare_exchange_strong(last, now))
        inUse.store(mallinfo2().uordblks / 1024, std::memory_order_relaxed);
    return inUse.load(std::memory_order_relaxed);
}

} // namespace

TMbusManager::TMbusManager(TFireLinkSink& sink, TMasterObject& Master, TLogFile* OpLog, int panelIndex,
    TCommExecutionerBase& globalExecutor, const TFireLinkOptions& options)
    : FSink(sink)
    , Fmaster(Master)
    , FpanelIndex(panelIndex)
    , FGlobal(globalExecutor)
    , FOptions(options)
    , fProcessingPanel(panelAt(Master, panelIndex))
    , OperationLog(OpLog)
    , ManagerLog(openLog(managerLogName(fProcessingPanel)))
    , tmpLog(openLog(executorLogName(fProcessingPanel)))
    , FStates(sink, Master, ManagerLog.get(), OpLog)
{
    Executor = std::make_unique<TCommExecutioner>(std::make_unique<TCommandsQueue>(),
        std::make_unique<TCommandsQueue>(), std::make_unique<TrepliesQueue>(), tmpLog.get(), options);
    Executor->SetProcessQueues(false);
    // Nothing reads the replies of the operator's jobs run here: the next poll shows their effect.
    Executor->SetKeepReplies(false);
    // What the replies do not tell: an operator's command that was not carried out is shown as such.
    Executor->SetCommandErrorSink(&sink);
    Executor->setObjectName(QStringLiteral("TCommExecutioner ") + executorLogName(fProcessingPanel));
    Executor->start();
    setObjectName(QStringLiteral("TmbusManager ModBusManagerThread_PanelIP_") + ipText(fProcessingPanel)
        + QStringLiteral("_") + portText(fProcessingPanel));
}

TMbusManager::~TMbusManager()
{
    Terminate();
    if (isRunning())
        WaitFor();
    // The executor uses the connection and its log: it goes first.
    Executor.reset();
    fModbusReader.reset();
    ClearCachedJobs();
    ManagerLog.reset();
    tmpLog.reset();
}

void TMbusManager::Terminate()
{
    TVantorThreadBase::Terminate();
    FStop.Stop();
}

void TMbusManager::HandleException(const QString& errorLine)
{
    Log(errorLine);
}

void TMbusManager::Log(const QString& line) const
{
    if (ManagerLog)
        ManagerLog->SetMsg(line);
}

void TMbusManager::Debug(const QString& line) const
{
    if (FOptions.DebugMode)
        Log(line);
}

// ---- the thread ----

void TMbusManager::Execute()
{
    TPanelObject* panel = fProcessingPanel;
    if (!panel) {
        Log(QStringLiteral("ERROR PANELS COUNT %1:").arg(Fmaster.Panels().size()));
        StopSequence();
        return;
    }
    if (!hasAddress(*panel)) {
        Debug(QStringLiteral("Stopping modbus manager thread, no IP or Port"));
        Executor->SetAcceptJobs(false);
        FStates.SetPanelOnline(*panel, false);
        StopSequence();
        return;
    }

    FMap = TFireRegisterMap(panel->PanelType());
    // Loops 1 to 4 as the project marks them; the further loops of an eight-loop panel where a detector
    // of the project sits on them.
    for (int loop = 1; loop <= FMap.LoopCount(); ++loop) {
        bool used = loop <= 4 && panel->getloop(loop);
        if (loop > 4)
            for (const TzoneObject* zone : panel->Zones())
                for (const TsensorObject* sensor : zone->sensors())
                    used = used || numberOf(sensor->loopIndex()) == loop;
        if (used)
            FLoops.push_back(loop);
    }
    FWords[GeneralState].assign(8 * TFireRegisterMap::DetectorsPerLoop, Unread);
    FWords[SystemState].assign(8 * TFireRegisterMap::SystemWords, Unread);
    FWords[Dust].assign(8 * TFireRegisterMap::DetectorsPerLoop, Unread);
    FWords[Module].assign(8 * TFireRegisterMap::DetectorsPerLoop, Unread);
    FZoneWords.assign(static_cast<std::size_t>(FMap.ZoneWordCount()), Unread);

    while (!Terminated()) {
        try {
            Cycle(*panel);
        } catch (...) {
            Log(FormatError(std::current_exception()));
            try {
                CloseModbusClient();
            } catch (...) {
                Log(FormatError(std::current_exception()));
            }
            Wait(FOptions.ReconnectPauseMs);
        }
    }
    Debug(QStringLiteral("Stopping modbus manager thread"));
    StopSequence();
}

void TMbusManager::StopSequence()
{
    Executor->Terminate();
    Executor->WaitFor();
    try {
        CloseModbusClient();
    } catch (...) {
        Log(FormatError(std::current_exception()));
    }
    ClearCachedJobs();
}

void TMbusManager::Cycle(TPanelObject& panel)
{
    Debug(QStringLiteral("start read"));
    Executor->SetProcessQueues(false);

    if (!Connected()) {
        if (OpenModbusClient() < 0) {
            ++FConnectFailures;
            // No connection left for this panel is no passing trouble of the network: the panel is shown
            // offline at once, with a row that says why.
            const bool noConnection = FConnectFailure == TModbusClient::TFailure::NoDescriptor;
            if ((FConnectFailures == OfflineAfter || noConnection) && panel.CanReportStatus())
                GoOffline(panel);
            // Used up by the panels' connections, or too low for what the program keeps for itself, as it
            // stands now.
            switch (noConnection ? FNoRoomTold.Refused() : TNoRoomTold::TWhy::Nothing) {
            case TNoRoomTold::TWhy::TooLow:
                FStates.CannotServe(panel, QStringLiteral("log_event_panel_limit_below_reserve"),
                    QStringLiteral("No connection to this panel can be opened: the program's open-files "
                                   "limit (%1) is too low, it leaves no room beyond the %2 descriptors the "
                                   "program keeps for itself. The panel is not polled."),
                    { QString::number(TDescriptorBudget::Limit()),
                        QString::number(TDescriptorBudget::Kept) });
                break;
            case TNoRoomTold::TWhy::UsedUp:
                FStates.CannotServe(panel, QStringLiteral("log_event_panel_no_connection_left"),
                    QStringLiteral(
                        "No connection to this panel can be opened: the program's open-files limit "
                        "is used up. The panel is not polled."));
                break;
            case TNoRoomTold::TWhy::Nothing:
                break;
            }
            if (FConnectFailures > FailureWrap)
                FConnectFailures = 0;
            Log(QStringLiteral("CONNECT TIMEOUT STATUS ON PANEL %1").arg(panel.IP()));
            Wait(noConnection ? std::max(FOptions.ReconnectPauseMs, FOptions.NoDescriptorPauseMs)
                              : FOptions.ReconnectPauseMs);
            return;
        }
        Executor->SetModbusReader(fModbusReader.get());
        // Whatever the panel reported while there was no connection (its change register included, which
        // a lost answer may already have reset) is read in full on every new connection.
        FFullRead = true;
    }

    std::uint16_t change = TFireRegisterMap::NoChange;
    if (!panel.CanReportStatus()) {
        // Back from offline only once the panel answers (a refusal is an answer too): a panel that takes
        // connections but stays silent stays offline.
        const bool answered = ReadRegisters(TFireRegisterMap::ChangeRegister, 1, &change, 1)
            || (fModbusReader && fModbusReader->LastWasException());
        if (!answered) {
            CloseModbusClient();
            Wait(FOptions.ReconnectPauseMs);
            return;
        }
        FNoRoomTold.Placed();
        Debug(QStringLiteral("CanReportStatus = false; RetryCounter: %1").arg(FConnectFailures));
        FStates.SetPanelOnline(panel, true);
        Executor->SetAcceptJobs(true);
        FFullRead = true;
    }
    FConnectFailures = 0;
    panel.SetCanReportStatus(true);

    if (!FFullRead) {
        Debug(QStringLiteral("read 596"));
        if (!ReadRegisters(TFireRegisterMap::ChangeRegister, 1, &change, 1)) {
            Debug(QStringLiteral("sleep no read"));
            Wait(FOptions.PollPeriodMs);
            return;
        }
        // The change register read alone, and every block that took it in since the last cycle (the
        // panel took its change back there as well): a change reported anywhere starts a full read. The
        // register is read alone first even then, for panels that take a change back only there.
        if (!fModbusReader->TakeReportedChange()) {
            // Blocks of the last read that the panel kept refusing are asked again, until answered.
            if (!FDue.empty()) {
                Debug(QStringLiteral("Read due blocks"));
                if (!ReadDue(panel, false)) {
                    Wait(FOptions.PollPeriodMs);
                    return;
                }
            }
            Debug(QStringLiteral("sleep no change"));
            Executor->SetProcessQueues(true);
            Wait(FOptions.PollPeriodMs);
            return;
        }
        if (change == TFireRegisterMap::NoChange)
            Debug(QStringLiteral("change reported in a block read"));
        // The panel has reset its change register: until the full read has ended, the change is known
        // only here.
        FFullRead = true;
    }

    // A change reported during the full read may have come after the block that holds it was read: it
    // is noted by the client and read in full again at the next cycle.
    fModbusReader->TakeReportedChange();
    if (!FullRead(panel)) {
        Wait(FOptions.PollPeriodMs);
        return;
    }
    Executor->SetProcessQueues(true);
    FFullRead = false;

    if (panel.PreviousState() == Returning) {
        Debug(QStringLiteral("Return from offline finished"));
        if (Wait(FOptions.ReturnFromOfflineMs))
            return;
        panel.Live().Update([](TLiveValues& v) {
            v.Link.PreviousStatus = 1;
            v.Link.Status = 1;
        });
        FSink.HideLoadProgress();
    }
    Debug(QStringLiteral("end read"));
    Wait(FOptions.PollPeriodMs);
}

bool TMbusManager::FullRead(TPanelObject& panel)
{
    FDue.clear();
    FDue.insert({ TRead::Status597 });
    FDue.insert({ TRead::Status598 });
    for (int request = 0; request < FMap.ZoneRequests(); ++request)
        FDue.insert({ TRead::Zones, 0, request });
    for (const TRead::TKind kind : { TRead::General, TRead::Dust, TRead::Module })
        for (const int loop : FLoops)
            for (int block = 1; block <= TFireRegisterMap::BlocksPerLoop; ++block)
                FDue.insert({ kind, loop, block });
    for (const int loop : FMap.SystemLoops())
        FDue.insert({ TRead::System, loop });
    return ReadDue(panel, true);
}

bool TMbusManager::ReadDue(TPanelObject& panel, bool full)
{
    for (auto& table : FWords)
        std::fill(table.begin(), table.end(), Unread);

    // The two status words go to the decoder on every full read.
    const std::pair<TRead::TKind, TOperationsEnum> status[] = {
        { TRead::Status597, TOperationsEnum::READ_PANEL_ADDRESS_597 },
        { TRead::Status598, TOperationsEnum::READ_PANEL_ADDRESS_598 },
    };
    for (const auto& [kind, operation] : status) {
        if (FDue.count({ kind }) == 0)
            continue;
        if (!Connected())
            return false;
        const bool first = kind == TRead::Status597;
        Debug(first ? QStringLiteral("Read 597") : QStringLiteral("Read 598"));
        std::uint16_t value = 0;
        if (!ReadRegisters(first ? TFireRegisterMap::Status597 : TFireRegisterMap::Status598, 1, &value, 1))
            continue;
        FDue.erase({ kind });
        if (value != 0xFFFF)
            QueueReply(GetPanelReadCommand(operation), value);
    }

    std::vector<std::int32_t> zones(static_cast<std::size_t>(FMap.ZoneWordCount()), Unread);
    bool zonesRead = false;
    for (int request = 0; request < FMap.ZoneRequests(); ++request) {
        const TRead read { TRead::Zones, 0, request };
        if (FDue.count(read) == 0)
            continue;
        if (!Connected())
            return false;
        if (!zonesRead)
            Debug(QStringLiteral("Read zones"));
        std::array<std::uint16_t, 100> buffer {};
        const int first = request * FMap.ZoneRequestSize();
        if (!ReadRegisters(FMap.ZoneBase() + first, FMap.ZoneRequestSize(), buffer.data(), 6))
            continue;
        FDue.erase(read);
        zonesRead = true;
        for (int i = 0; i < FMap.ZoneRequestSize(); ++i)
            zones[static_cast<std::size_t>(first + i)] = buffer[static_cast<std::size_t>(i)];
    }
    if (zonesRead)
        DecodeZoneWords(panel, zones);

    bool wordsRead = false;
    if (!ReadDetectorWords(GeneralState, wordsRead) || !ReadDetectorWords(Dust, wordsRead)
        || !ReadDetectorWords(Module, wordsRead))
        return false;
    ReadSystemSensors(wordsRead);
    if (!Connected())
        return false;

    // A pass that read no detector word has nothing to compare.
    if (full || wordsRead)
        ParseZones(panel);
    return true;
}

void TMbusManager::DecodeZoneWords(TPanelObject& panel, const std::vector<std::int32_t>& zones)
{
    bool differs = false;
    for (std::size_t i = 0; i < zones.size(); ++i)
        differs = differs || (zones[i] != Unread && zones[i] != FZoneWords[i]);
    if (!differs)
        return;
    for (std::size_t i = 0; i < zones.size(); ++i)
        if (zones[i] != Unread)
            FZoneWords[i] = zones[i];
    for (TzoneObject* zone : panel.Zones()) {
        const int k = zone->xmlZoneIndex();
        if (k >= 1 && k <= FMap.ZoneWordCount() && zones[static_cast<std::size_t>(k - 1)] != Unread)
            FStates.UpdateZoneState(panel, *zone, zones[static_cast<std::size_t>(k - 1)]);
    }
}

bool TMbusManager::ReadDetectorWords(TWordKind kind, bool& read)
{
    const TRead::TKind readKind = kind == GeneralState ? TRead::General
        : kind == Dust                                 ? TRead::Dust
                                                       : TRead::Module;
    bool logged = false;
    for (const int loop : FLoops) {
        for (int block = 1; block <= TFireRegisterMap::BlocksPerLoop; ++block) {
            const TRead due { readKind, loop, block };
            if (FDue.count(due) == 0)
                continue;
            if (!Connected())
                return false;
            if (!logged) {
                logged = true;
                Debug(kind == GeneralState ? QStringLiteral("Read sensors")
                        : kind == Dust     ? QStringLiteral("Read dust")
                                           : QStringLiteral("Read IO"));
            }
            const int reg = kind == GeneralState ? FMap.GeneralBlock(loop, block)
                : kind == Dust                   ? FMap.DustBlock(loop, block)
                                                 : FMap.ModuleBlock(loop, block);
            std::array<std::uint16_t, TFireRegisterMap::BlockSize> buffer {};
            if (!ReadRegisterBlock(reg, buffer.data()))
                continue;
            FDue.erase(due);
            read = true;
            const std::size_t first = static_cast<std::size_t>(
                (loop - 1) * TFireRegisterMap::DetectorsPerLoop + (block - 1) * TFireRegisterMap::BlockSize);
            for (std::size_t i = 0; i < buffer.size(); ++i)
                FWords[kind][first + i] = buffer[i];
            Log(QStringLiteral("ConcatArray TTarvoTemp H : %1, L : %2 -- memory used: %3")
                    .arg(0)
                    .arg(TFireRegisterMap::BlockSize - 1)
                    .arg(memoryInUseKiB()));
        }
    }
    return true;
}

void TMbusManager::ReadSystemSensors(bool& read)
{
    for (const int loop : FMap.SystemLoops()) {
        const TRead due { TRead::System, loop };
        if (FDue.count(due) == 0)
            continue;
        if (loop == 1)
            Debug(QStringLiteral("Read system sensors FELK"));
        else if (loop == 5)
            Debug(QStringLiteral("Read system sensors FELK 8"));
        if (!Connected())
            return;
        std::array<std::uint16_t, TFireRegisterMap::SystemWords> buffer {};
        if (!ReadRegisters(
                TFireRegisterMap::SystemBlock(loop), TFireRegisterMap::SystemWords, buffer.data(), 1))
            continue;
        FDue.erase(due);
        read = true;
        const std::size_t first = static_cast<std::size_t>((loop - 1) * TFireRegisterMap::SystemWords);
        for (std::size_t i = 0; i < buffer.size(); ++i)
            FWords[SystemState][first + i] = buffer[i];
    }
}

std::int32_t TMbusManager::Word(TWordKind kind, int loop, int number) const
{
    const int perLoop
        = kind == SystemState ? TFireRegisterMap::SystemWords : TFireRegisterMap::DetectorsPerLoop;
    if (loop < 1 || loop > 8 || number < 1 || number > perLoop)
        return Unread;
    return FWords[kind][static_cast<std::size_t>((loop - 1) * perLoop + number - 1)];
}

void TMbusManager::ParseZones(TPanelObject& panel)
{
    Debug(QStringLiteral("Parse zones"));
    const bool returning = panel.PreviousState() == Returning;
    const QString panelText = panel.Name() + QStringLiteral("/") + panel.IP();
    for (TzoneObject* zone : panel.Zones()) {
        const bool zoneDisabled = inDisabledRange(zone->isDisabled());
        const QList<TsensorObject*> detectors = zone->sensors();
        for (int i = 0; i < detectors.size(); ++i) {
            TsensorObject* sensor = detectors.at(i);
            if (!sensor || sensor->SensorGroup() == QLatin1String("CAMERA"))
                continue;
            if (returning)
                FSink.UpdateLoadProgress(false, i, static_cast<int>(detectors.size()) - 1, panelText,
                    zone->Name(), sensor->Name());
            Debug(QStringLiteral("Read general states"));
            const TBulkCommand* job
                = GetSensorReadCommand(*sensor, *zone, TOperationsEnum::READ_GENERAL_STATE);
            if (!job)
                continue;
            if (zoneDisabled) {
                if (!inDisabledRange(sensor->GeneralState()))
                    QueueReply(job, DisabledZone);
                continue;
            }
            const int loop = numberOf(sensor->loopIndex());
            if (loop < 1 || loop > 8)
                continue;
            const int number = numberOf(sensor->NumberinTview());
            const std::int32_t state
                = Word(sensor->IsSystemSensor() ? SystemState : GeneralState, loop, number);
            if (state != Unread && state != sensor->GeneralState()) {
                Debug(QStringLiteral("Sensor %1 value %2").arg(sensor->Name()).arg(state));
                QueueReply(job, static_cast<std::uint16_t>(state));
            }
            if (sensor->SensorGroup() == QLatin1String("FIRE")) {
                Debug(QStringLiteral("Read dust"));
                const std::int32_t dust = Word(Dust, loop, number);
                if (dust != Unread && dust != sensor->DustValue())
                    QueueReply(GetSensorReadCommand(*sensor, *zone, TOperationsEnum::READ_DUST),
                        static_cast<std::uint16_t>(dust));
            }
            if (sensor->MaxChannels() > 0) {
                Debug(QStringLiteral("Read IO"));
                const std::int32_t module = Word(Module, loop, number);
                if (module != Unread && module != sensor->ChannelReadValue())
                    QueueReply(GetSensorReadCommand(*sensor, *zone, TOperationsEnum::READ_IO),
                        static_cast<std::uint16_t>(module));
            }
        }
    }
}

void TMbusManager::GoOffline(TPanelObject& panel)
{
    // Operator jobs for the panel are not kept for a later reconnect.
    Executor->SetAcceptJobs(false);
    const int dropped = Executor->DropQueuedJobs(QStringLiteral("the panel went offline"));
    if (dropped > 0)
        Log(QStringLiteral("%1 operator jobs dropped: the panel went offline").arg(dropped));
    FStates.SetPanelOnline(panel, false);
    ClearCachedJobs();
    // The zone words read before stay: after the reconnect only a word that differs is decoded again.
    FFullRead = true;
}

// ---- the connection ----

int TMbusManager::OpenModbusClient()
{
    CloseModbusClient();
    auto client = std::make_unique<TModbusClient>(*fProcessingPanel->CommParams(), true, &FStop);
    FConnectFailure = TModbusClient::TFailure::None;
    if (!client->Connect()) {
        FConnectFailure = client->LastFailure();
        Log(QStringLiteral("ERROR: Message: %1, Class: %2, Stack: %3")
                .arg(client->LastError(), QStringLiteral("EModbusConnectError"), QString()));
        return -1;
    }
    fModbusReader = std::move(client);
    return 0;
}

void TMbusManager::CloseModbusClient()
{
    if (!fModbusReader)
        return;
    // The executor may be running a job on it: switching it off waits for that job.
    Executor->SetProcessQueues(false);
    Executor->SetModbusReader(nullptr);
    fModbusReader->Disconnect();
    fModbusReader.reset();
}

bool TMbusManager::Connected() const
{
    return fModbusReader && fModbusReader->Connected();
}

bool TMbusManager::ReadRegisters(int reg, int count, std::uint16_t* dest, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (Terminated() || !Connected())
            return false;
        if (fModbusReader->ReadInputRegisters(reg, count, dest)) {
            FSilentReads = 0;
            return true;
        }
        if (!fModbusReader->LastWasException()) {
            // Not answered at all: the connection is gone (the client dropped it).
            NoteSilentRead();
            return false;
        }
        if (attempt + 1 < attempts && Wait(FOptions.BlockRetryPauseMs))
            return false;
    }
    return false;
}

void TMbusManager::NoteSilentRead()
{
    if (++FSilentReads >= OfflineAfter) {
        if (fProcessingPanel && fProcessingPanel->CanReportStatus())
            GoOffline(*fProcessingPanel);
        FSilentReads = 0;
    }
}

// ---- cached read jobs: the templates of the poller's replies ----

TBulkCommand* TMbusManager::GetPanelReadCommand(TOperationsEnum operation)
{
    auto& job = FPanelBulkCommandsList[operation];
    if (!job) {
        auto params = std::make_unique<ToperationParams>();
        params->CommandType = ToperationParams::Read;
        params->RegType = ToperationParams::InputRegister;
        params->Address = operation == TOperationsEnum::READ_PANEL_ADDRESS_597 ? TFireRegisterMap::Status597
                                                                               : TFireRegisterMap::Status598;
        job = TBulkCommand::Single(TOperation::Normal, operation, OperationLog, nullptr,
            fProcessingPanel->CommParams(), std::move(params));
        job->Panel = fProcessingPanel;
    }
    return job.get();
}

TBulkCommand* TMbusManager::GetSensorReadCommand(
    TsensorObject& sensor, TzoneObject& zone, TOperationsEnum operation)
{
    const auto key = std::make_pair(static_cast<const TsensorObject*>(&sensor), operation);
    const auto found = FSensorsBulkCommandsList.find(key);
    if (found != FSensorsBulkCommandsList.end())
        return found->second.get();
    std::unique_ptr<TBulkCommand> job;
    try {
        std::unique_ptr<ToperationParams> params = operation == TOperationsEnum::READ_DUST
            ? sensor.PrepareDustLevelRead()
            : operation == TOperationsEnum::READ_IO ? sensor.PrepareChannelRead()
                                                    : sensor.PrepareGeneralRead();
        if (sensor.CommParams() != fProcessingPanel->CommParams())
            sensor.SetCommParams(fProcessingPanel->CommParams());
        job = TBulkCommand::Single(TOperation::Normal, operation, OperationLog, &sensor,
            fProcessingPanel->CommParams(), std::move(params));
        job->Panel = fProcessingPanel;
        job->Zone = &zone;
    } catch (...) {
        // A device without a register plan (no loop) is left out, once.
        Log(QStringLiteral("Sensor %1 is not polled: %2")
                .arg(sensor.Name(), ExceptionMessage(std::current_exception())));
    }
    return FSensorsBulkCommandsList.emplace(key, std::move(job)).first->second.get();
}

void TMbusManager::ClearCachedJobs()
{
    FPanelBulkCommandsList.clear();
    FSensorsBulkCommandsList.clear();
}

void TMbusManager::QueueReply(const TBulkCommand* job, std::uint16_t value)
{
    if (job)
        FGlobal.AddReply(FGlobal.CreateOkReply(*job, value));
}
