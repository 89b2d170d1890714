#pragma once
// The poller of one fire panel: it owns the Modbus connection to the panel, reads the change register
// once per period and, after a change and after every (re)connect, everything the panel reports. Each
// detector value that differs from the site model becomes a reply on the global executor's reply queue
// for the reply decoder; zone words and the panel's online/offline transitions it decodes itself. Its
// own executor runs the operator's jobs for the panel on the poller's connection between two cycles.
#include "fire_link/comm_executioner.h"
#include "fire_link/fire_link_options.h"
#include "fire_link/fire_panel_states.h"
#include "fire_link/fire_register_map.h"
#include "fire_link/modbus_client.h"
#include "fire_link/modbus_stop.h"
#include "fire_link/operations_enum.h"
#include "model/services/no_room_told.h"
#include "model/services/thread_base.h"

#include <QString>

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class TBulkCommand;
class TFireLinkSink;
class TLogFile;
class TMasterObject;
class TPanelObject;
class TsensorObject;
class TzoneObject;

class TMbusManager : public TVantorThreadBase {
    Q_OBJECT

public:
    // Polls the panel at panelIndex of the master's panel list. OpLog: the shared operation log (not
    // owned). globalExecutor: makes and takes the poller's replies. Creates the poller's logs and its
    // executor (started, processing off); the poller itself starts with start().
    TMbusManager(TFireLinkSink& sink, TMasterObject& Master, TLogFile* OpLog, int panelIndex,
        TCommExecutionerBase& globalExecutor, const TFireLinkOptions& options = {});
    // Stops the thread and its executor first, then frees them, the connection and the logs.
    ~TMbusManager() override;

    // The panel polled (none when the master has no panel at that index).
    TPanelObject* Panel() const { return fProcessingPanel; }
    // The executor of the operator's jobs for this panel.
    TCommExecutioner* CommandExecutor() const { return Executor.get(); }
    // Whether the poller is running (operator jobs may go to its executor).
    bool Polling() const { return isRunning(); }
    // Also breaks off a connect or request in progress.
    void Terminate() override;

protected:
    void Execute() override;
    void HandleException(const QString& errorLine) override;

private:
    enum TWordKind { GeneralState = 0, SystemState = 1, Dust = 2, Module = 3 };
    static constexpr int Unread = -1;

    // One request of a full read, in the order a full read makes them: a status word, a request of zone
    // words, a block of one kind of detector words on one loop, the system sensors of one loop.
    struct TRead {
        enum TKind { Status597, Status598, Zones, General, Dust, Module, System };
        TKind Kind = Status597;
        int Loop = 0;
        int Block = 0; // the zone request's number; the block of the loop (1 to 5)
        auto operator<=>(const TRead&) const = default;
    };

    void Cycle(TPanelObject& panel);
    // Everything the panel reports becomes due, and is read.
    bool FullRead(TPanelObject& panel);
    // Reads what is due and decodes it: a read answered is done, one that failed all its attempts stays
    // due for the next pass (the panel has reset its change register: nothing else would read it again).
    // full: a full read (its detector comparison runs whatever was answered). False when the connection
    // was lost meanwhile.
    bool ReadDue(TPanelObject& panel, bool full);
    void DecodeZoneWords(TPanelObject& panel, const std::vector<std::int32_t>& zones);
    void ParseZones(TPanelObject& panel);
    void GoOffline(TPanelObject& panel);
    void StopSequence();

    int OpenModbusClient();
    void CloseModbusClient();
    bool Connected() const;
    // One request, asked again up to attempts times while the panel refuses it; a request that is not
    // answered at all counts toward a silent panel.
    bool ReadRegisters(int reg, int count, std::uint16_t* dest, int attempts);
    bool ReadRegisterBlock(int reg, std::uint16_t* dest) { return ReadRegisters(reg, 50, dest, 6); }
    void NoteSilentRead();
    // Reads the due blocks of one kind for every polled loop into the table; read tells whether any was
    // answered.
    bool ReadDetectorWords(TWordKind kind, bool& read);
    void ReadSystemSensors(bool& read);
    std::int32_t Word(TWordKind kind, int loop, int number) const;

    TBulkCommand* GetPanelReadCommand(TOperationsEnum operation);
    TBulkCommand* GetSensorReadCommand(TsensorObject& sensor, TzoneObject& zone, TOperationsEnum operation);
    void ClearCachedJobs();
    void QueueReply(const TBulkCommand* job, std::uint16_t value);

    bool Wait(int ms) { return FStop.Sleep(ms); }
    void Debug(const QString& line) const;
    void Log(const QString& line) const;

    TFireLinkSink& FSink;
    TMasterObject& Fmaster;
    const int FpanelIndex;
    TCommExecutionerBase& FGlobal;
    const TFireLinkOptions FOptions;
    TPanelObject* fProcessingPanel = nullptr;
    TLogFile* OperationLog;
    std::unique_ptr<TLogFile> ManagerLog;
    std::unique_ptr<TLogFile> tmpLog;
    std::unique_ptr<TCommExecutioner> Executor;
    TFirePanelStates FStates;
    TModbusStop FStop;

    // Working state of the thread.
    std::unique_ptr<TModbusClient> fModbusReader;
    TFireRegisterMap FMap { 0 };
    std::vector<int> FLoops;
    bool FFullRead = true;
    std::set<TRead> FDue;
    int FConnectFailures = 0;
    // The rows saying that the link has no connection left for this panel, since the panel was last
    // reached.
    TNoRoomTold FNoRoomTold;
    TModbusClient::TFailure FConnectFailure = TModbusClient::TFailure::None;
    int FSilentReads = 0;
    std::vector<std::int32_t> FZoneWords; // Unread: not known
    std::array<std::vector<std::int32_t>, 4> FWords;
    std::map<TOperationsEnum, std::unique_ptr<TBulkCommand>> FPanelBulkCommandsList;
    std::map<std::pair<const TsensorObject*, TOperationsEnum>, std::unique_ptr<TBulkCommand>>
        FSensorsBulkCommandsList;
};
