/*
 * Reads or writes one register of a panel for a named operation, using the operation's register
 * parameters and the panel's connection parameters. The caller may lend a connected client; if it
 * passes none, the operation builds its own client and connects it for every attempt. read returns
 * the word or 0xFFFF and reports through Success and FLastFailure. write retries only with its own
 * client, and gives a lent client up after a failure unless the panel refused. Pauses between
 * attempts end early on the context's stop request.
 */
#include "fire_link/operation.h"

#include "fire_link/modbus_client.h"
#include "fire_link/modbus_stop.h"
#include "model/fire/comm_params.h"
#include "model/fire/sensor_object.h"
#include "model/services/log_file.h"
#include "model/services/thread_base.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"

#include <QThread>

namespace {

// Only an owned client gets these attempts; a lent client gets one.
constexpr int WriteAttempts = 5;

// A pause that ends early when the stop was requested; true when it was.
bool pause(const TOperationContext& context, int ms)
{
    if (context.Stop)
        return context.Stop->Sleep(ms);
    // Without a stop request the pause cannot be cut short; a negative time sleeps zero.
    QThread::msleep(static_cast<unsigned long>(ms > 0 ? ms : 0));
    return false;
}

} // namespace

TOperation::TOperation(std::int32_t T, TOperationsEnum Sname, TLogFile* ilog, TsensorObject* Sensor)
    : TOperation(T, OperationName(Sname), ilog, Sensor)
{
}

TOperation::TOperation(std::int32_t T, const QString& Sname, TLogFile* ilog, TsensorObject* Sensor)
    : FType(T)
    , FName(Sname)
    , FSensor(Sensor)
    , FLog(ilog)
{
}

QString TOperation::Name() const
{
    return FName.isEmpty() ? QStringLiteral("Invalid") : FName;
}

void TOperation::Log(const QString& line) const
{
    // Without a log file, lines go to the program log as warnings.
    if (FLog)
        FLog->SetMsg(line);
    else
        TVantorLog::Warning("TOperation", line);
}

QString TOperation::SensorName() const
{
    return FSensor ? FSensor->Name() : QString();
}

std::uint16_t TOperation::read(int& Success, TModbusClient* modbus, const TOperationContext& context)
{
    // Returned unchanged on every failure, so callers must go by Success rather than the value.
    std::uint16_t value = 0xFFFF;
    int attempt = 0;
    Success = Done;
    FLastFailure = TModbusClient::TFailure::None;
    if (!FOperationParams || !FCommParams) {
        Success = ReadError;
        Log(QStringLiteral("Operation name: %1 has no register to read").arg(Name()));
        return value;
    }
    // The owned client lives until return, and its destructor then closes the connection.
    std::unique_ptr<TModbusClient> own;
    TModbusClient* client = modbus;
    if (!client) {
        own = std::make_unique<TModbusClient>(*FCommParams, false, context.Stop);
        client = own.get();
    }
    // An owned client gets one attempt and a lent one two; a lent client is not reconnected here,
    // so a second attempt after a dropped connection fails as not connected.
    const int attempts = own ? 1 : 2;
    const ToperationParams& p = *FOperationParams;
    while (attempt < attempts) {
        Success = Done;
        FLastFailure = TModbusClient::TFailure::None;
        if (own && !own->Connect()) {
            Success = CantConnect;
            FLastFailure = own->LastFailure();
            Log(QStringLiteral("Connect failed: %1").arg(own->LastError()));
        } else {
            std::uint16_t word = 0;
            bool answered = false;
            if (p.RegType == ToperationParams::InputRegister) {
                answered = client->ReadInputRegisters(p.Address, 1, &word);
            } else if (p.RegType == ToperationParams::HoldingRegister) {
                answered = client->ReadHoldingRegisters(p.Address, 1, &word);
            } else {
                Log(QStringLiteral("Incorrect register type"));
                Success = WrongRegister;
                // A wrong register type leaves the loop at once, without the retry pause.
                break;
            }
            if (answered) {
                value = word;
                if (FSensor)
                    Log(QStringLiteral(
                        "Operation name: %1 Sensor Name: %2 Register: %3 Address: %4 VALUE: %5")
                            .arg(Name(), SensorName())
                            .arg(p.WordCommand)
                            .arg(p.Address)
                            .arg(value));
                else
                    Log(QStringLiteral("Operation name: %1 Register: %2 Address: %3")
                            .arg(Name())
                            .arg(p.WordCommand)
                            .arg(p.Address));
                Log(QStringLiteral("ModBus reading finished"));
                return value;
            }
            // The client's failure kind is kept so the caller can tell a refusal from a lost
            // connection.
            Success = ReadError;
            FLastFailure = client->LastFailure();
            Log(QStringLiteral("Read failed: %1").arg(client->LastError()));
        }
        Log(QStringLiteral("%1, RETRY COUNT: %2").arg(QStringLiteral("Failed after Read")).arg(attempt));
        ++attempt;
        // The pause follows every failed attempt, the last one too; a stop request ends the loop
        // before the next attempt.
        if (pause(context, context.ReadRetryPauseMs))
            break;
    }
    return value;
}

bool TOperation::write(int& Success, TModbusClient* modbus, const TOperationContext& context)
{
    Success = Done;
    FLastFailure = TModbusClient::TFailure::None;
    if (!FOperationParams || !FCommParams) {
        // Missing parameters are reported as CantConnect here, but as ReadError in read.
        Success = CantConnect;
        Log(QStringLiteral("Operation name: %1 has no register to write").arg(Name()));
        return false;
    }
    const ToperationParams& p = *FOperationParams;
    if (context.DebugMode) {
        if (FSensor)
            Log(QStringLiteral("Operation name: %1 Sensor Name: %2 Register: %3 Address: %4")
                    .arg(Name(), SensorName())
                    .arg(p.WordCommand)
                    .arg(p.Address));
        else
            Log(QStringLiteral("Operation name: %1 Register: %2 Command: %3")
                    .arg(Name())
                    .arg(p.WordCommand)
                    .arg(p.Address));
    }
    std::unique_ptr<TModbusClient> own;
    TModbusClient* client = modbus;
    if (!client) {
        own = std::make_unique<TModbusClient>(*FCommParams, false, context.Stop);
        client = own.get();
    }
    int counter = 0;
    while (counter < WriteAttempts) {
        ++counter;
        // Connect and write failures are thrown so that both take the one handling path below.
        try {
            FLastFailure = TModbusClient::TFailure::None;
            if (own && !own->Connect()) {
                FLastFailure = own->LastFailure();
                throw EVantorError(own->LastError());
            }
            if (!client->WriteRegister(p.WordCommand, p.Address)) {
                FLastFailure = client->LastFailure();
                throw EVantorError(QStringLiteral("WriteRegister Error"));
            }
            Log(QStringLiteral("SUCCESS AFTER RETRY COUNT %1").arg(p.Address == 1 ? WriteAttempts : counter));
            return true;
        } catch (...) {
            // An exception raised without a client failure kind set counts as an unanswered
            // request.
            if (FLastFailure == TModbusClient::TFailure::None)
                FLastFailure = TModbusClient::TFailure::NoAnswer;
            const bool refused = FLastFailure == TModbusClient::TFailure::Refused;
            const std::exception_ptr error = std::current_exception();
            const QString line = QStringLiteral("After connect - Error Write: %1: %2: Retry Count: %3")
                                     .arg(TVantorThreadBase::ExceptionClassName(error),
                                         TVantorThreadBase::ExceptionMessage(error))
                                     .arg(counter);
            // A lent client gets a single attempt: any failure returns at once.
            if (!own) {
                // A refusal is the panel's answer and leaves the connection as it was. Otherwise whether
                // the panel took the value is unknown: the lender's connection is given up, so that the
                // lender reconnects, and the write counts as failed.
                if (!refused)
                    client->MarkBroken(TVantorThreadBase::ExceptionMessage(error));
                Log(line);
                Success = refused ? Refused : CantConnect;
                return false;
            }
            // The owned connection is closed before the pause, and the next attempt's Connect()
            // opens a fresh one.
            own->Disconnect();
            const bool stopped = pause(context, context.WriteRetryPauseMs);
            // The fifth failure or a stop request ends the retries; the failure kind of the last
            // attempt decides Refused against CantConnect.
            if (counter == WriteAttempts || stopped) {
                Log(line);
                Success = refused ? Refused : CantConnect;
                return false;
            }
        }
    }
    Success = CantConnect;
    return false;
}
