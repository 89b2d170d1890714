#pragma once
// One register operation of a fire panel: a single read or a single write with its own retry rules,
// on a connection lent by the caller or on one of its own made for the call. It never raises: every
// failure ends in its Success code and in the operation's log.
#include "fire_link/modbus_client.h"
#include "fire_link/operations_enum.h"
#include "model/fire/operation_params.h"

#include <QString>

#include <cstdint>
#include <memory>

class TcommParams;
class TLogFile;
class TModbusStop;
class TsensorObject;

// How an operation is run: the stop request it follows, its pauses and the debug switch.
struct TOperationContext {
    TModbusStop* Stop = nullptr;
    int ReadRetryPauseMs = 200;
    int WriteRetryPauseMs = 500;
    bool DebugMode = false;
};

class TOperation {
public:
    // Success codes.
    static constexpr int Done = 0;
    static constexpr int CantConnect = -1;
    static constexpr int WrongRegister = -2;
    static constexpr int ReadError = -3;
    // A write the panel answered with an exception: it refused the value.
    static constexpr int Refused = -4;
    // Operation types.
    static constexpr std::int32_t Normal = 0;
    static constexpr std::int32_t Priority = 1;

    // T: Priority or Normal. Sname: the operation's name. ilog: the log of its lines (none: the
    // program's log). Sensor: the device concerned, named in the log lines; not owned.
    TOperation(std::int32_t T, TOperationsEnum Sname, TLogFile* ilog, TsensorObject* Sensor = nullptr);
    TOperation(std::int32_t T, const QString& Sname, TLogFile* ilog, TsensorObject* Sensor = nullptr);

    bool IsPriority() const { return FType == Priority; }
    bool IsNormal() const { return FType == Normal; }
    std::int32_t Type() const { return FType; }
    // "Invalid" for an operation made without a name.
    QString Name() const;

    ToperationParams* OperationParams() const { return FOperationParams.get(); }
    void SetOperationParams(std::unique_ptr<ToperationParams> params)
    {
        FOperationParams = std::move(params);
    }
    const std::shared_ptr<TcommParams>& CommParams() const { return FCommParams; }
    void SetCommParams(const std::shared_ptr<TcommParams>& params) { FCommParams = params; }
    TsensorObject* Sensor() const { return FSensor; }
    std::uint16_t preRead() const { return FpreRead; }

    // Reads the register: at most two attempts on a lent connection (modbus), one on its own. Returns the
    // value read, or the last value held (0xFFFF when nothing answered) with Success telling why.
    std::uint16_t read(int& Success, TModbusClient* modbus, const TOperationContext& context = {});
    // Writes the register: once on a lent connection (a failure other than the panel's refusal drops that
    // connection, so that its lender reconnects), up to five times on a connection of its own. Returns
    // whether the panel acknowledged it; Success is Refused when the panel answered the last attempt with
    // an exception, CantConnect for any other failure.
    bool write(int& Success, TModbusClient* modbus, const TOperationContext& context = {});
    // Why the last read or write failed (None after a success).
    TModbusClient::TFailure LastFailure() const { return FLastFailure; }

private:
    void Log(const QString& line) const;
    QString SensorName() const;

    std::int32_t FType;
    QString FName;
    std::unique_ptr<ToperationParams> FOperationParams;
    std::shared_ptr<TcommParams> FCommParams;
    TsensorObject* FSensor;
    std::uint16_t FpreRead = 0;
    TLogFile* FLog;
    TModbusClient::TFailure FLastFailure = TModbusClient::TFailure::None;
};
