// Register operations against the panel simulator: the device's address plan on the wire, and the retry
// rules of reads and writes on a lent connection and on a connection of their own.
#include "fire_link/modbus_client.h"
#include "fire_link/modbus_stop.h"
#include "fire_link/operation.h"
#include "fire_test_support.h"
#include "model/fire/comm_params.h"
#include "model/services/log_file.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <memory>
#include <thread>

using namespace vantor::test;

namespace {

// Each test gets a fresh fixture: a new simulator, a site holding one panel, one zone and one
// detector, a new log, and a stop token that is not yet triggered.
class OperationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The panel is bound to the simulator's port, so every operation and client built from its
        // CommParams talks to this simulator.
        panel = site.AddPanel(QStringLiteral("P1"), sim.Port());
        zone = site.AddZone(panel, 1, QStringLiteral("Z1"));
        // Detector 7 on loop 2: state 2006, enable values 2014/2015, channel values 1038/1039.
        detector = site.AddDevice(zone, QStringLiteral("26"), 2, 7, QStringLiteral("D7"));
        // The log is recreated under the same file name for each test. Lines reads that file back.
        log = std::make_unique<TLogFile>(QStringLiteral("operation_test.log"), true);
    }
    // Builds an operation for the detector, using the panel's comm params, and takes ownership of
    // the params. The operation keeps the raw log pointer, so tests call Lines only after their
    // last read or write.
    std::unique_ptr<TOperation> Make(TOperationsEnum name, std::unique_ptr<ToperationParams> params, int type)
    {
        auto op = std::make_unique<TOperation>(type, name, log.get(), detector);
        op->SetCommParams(panel->CommParams());
        op->SetOperationParams(std::move(params));
        return op;
    }
    // Every line written so far (the log is closed to have them on disk).
    QStringList Lines()
    {
        // Destroying the log closes the file, so everything written so far is on disk. After this,
        // Make would hand operations a null log.
        log.reset();
        return ReadLogLines(QStringLiteral("operation_test.log"));
    }

    TFirePanelSim sim;
    TFireTestSite site;
    TPanelObject* panel = nullptr;
    TzoneObject* zone = nullptr;
    TsensorObject* detector = nullptr;
    std::unique_ptr<TLogFile> log;
    // The same token is passed to every read and write and to every lent client.
    // StopBreaksOffAWaitingRead is the only test that triggers it.
    TModbusStop stop;
};

TEST_F(OperationTest, ReadsGoOnTheWireAtTheDevicesAddresses)
{
    // These commands load the values that the three detector reads below expect: 6, 41 and 258 for
    // loop 2, device 7, and 77 in holding register 700.
    sim.Command(QStringLiteral("state 2 7 6"));
    sim.Command(QStringLiteral("dust 2 7 41"));
    sim.Command(QStringLiteral("io 2 7 258"));
    sim.Command(QStringLiteral("hold 700 77"));
    struct TCase {
        std::unique_ptr<ToperationParams> params;
        TOperationsEnum name;
        std::uint16_t value;
        QString request; // function, address, count
    };
    // The raw holding-register params show the register type choosing the request's function: 3
    // here, against 4 for the detector's reads.
    auto holding = std::make_unique<ToperationParams>();
    holding->Address = 700;
    holding->RegType = ToperationParams::HoldingRegister;
    TCase cases[] = {
        { detector->PrepareGeneralRead(), TOperationsEnum::READ_GENERAL_STATE, 6, "4 2006 1" },
        { detector->PrepareDustLevelRead(), TOperationsEnum::READ_DUST, 41, "4 6257 1" },
        { detector->PrepareChannelRead(), TOperationsEnum::READ_IO, 258, "4 5257 1" },
        { std::move(holding), TOperationsEnum::READ_IO, 77, "3 700 1" },
    };
    for (TCase& c : cases) {
        SCOPED_TRACE(c.request.toStdString());
        // Clearing the counts leaves Requests with only this case's traffic.
        sim.Clear();
        auto op = Make(c.name, std::move(c.params), TOperation::Normal);
        // Starting from 99 proves that read wrote the outcome itself.
        int success = 99;
        EXPECT_EQ(op->read(success, nullptr, { &stop }), c.value);
        EXPECT_EQ(success, TOperation::Done);
        // A successful read takes exactly one request.
        EXPECT_EQ(sim.Requests(), (QHash<QString, int> { { c.request, 1 } }));
    }
    const QStringList lines = Lines();
    EXPECT_TRUE(lines.contains(
        "Operation name: READ_GENERAL_STATE Sensor Name: D7 Register: 0 Address: 2006 VALUE: 6"));
    // One "finished" line is logged per successful read, so four cases give a count of 4.
    EXPECT_EQ(lines.count("ModBus reading finished"), 4);
}

TEST_F(OperationTest, ReadOnItsOwnConnectionToARefusingPanelTriesOnce)
{
    // In refuse mode the panel turns connections away, so a read that opens its own connection
    // fails before any request is sent.
    sim.Command(QStringLiteral("mode refuse"));
    auto op = Make(TOperationsEnum::READ_GENERAL_STATE, detector->PrepareGeneralRead(), TOperation::Normal);
    int success = 0;
    // 0xFFFF is the value a failed read returns.
    EXPECT_EQ(op->read(success, nullptr, { &stop }), 0xFFFF);
    EXPECT_EQ(success, TOperation::CantConnect);
    const QStringList lines = Lines();
    // A read on its own connection makes a single attempt, logged with retry count 0.
    EXPECT_EQ(lines.filter("RETRY COUNT").size(), 1);
    EXPECT_TRUE(lines.contains("Failed after Read, RETRY COUNT: 0"));
}

TEST_F(OperationTest, ReadOnALentConnectionThatTimesOutTriesTwiceAndDropsIt)
{
    TModbusClient client(*panel->CommParams(), true, &stop);
    // The client connects before the panel goes silent. Connecting succeeds, and only the answers
    // go missing.
    ASSERT_TRUE(client.Connect());
    sim.Command(QStringLiteral("mode silent"));
    auto op = Make(TOperationsEnum::READ_GENERAL_STATE, detector->PrepareGeneralRead(), TOperation::Normal);
    QElapsedTimer clock;
    clock.start();
    int success = 0;
    EXPECT_EQ(op->read(success, &client, { &stop }), 0xFFFF);
    EXPECT_EQ(success, TOperation::ReadError);
    // One time-out (400 ms) and the two pauses of 200 ms.
    EXPECT_GE(clock.elapsed(), 400 + 2 * 200 - 20);
    // The late answer could be taken for the next request's: the connection is given up.
    EXPECT_FALSE(client.Connected());
    const QStringList lines = Lines();
    EXPECT_TRUE(lines.contains("Failed after Read, RETRY COUNT: 0"));
    EXPECT_TRUE(lines.contains("Failed after Read, RETRY COUNT: 1"));
}

// A Modbus exception answer is still an answer. The read is retried, which is why the count below
// is 2, and the connection is kept, unlike after a time-out.
TEST_F(OperationTest, RefusedReadOnALentConnectionKeepsTheConnection)
{
    TModbusClient client(*panel->CommParams(), true, &stop);
    ASSERT_TRUE(client.Connect());
    sim.Command(QStringLiteral("mode exception 6"));
    auto op = Make(TOperationsEnum::READ_GENERAL_STATE, detector->PrepareGeneralRead(), TOperation::Normal);
    int success = 0;
    op->read(success, &client, { &stop });
    EXPECT_EQ(success, TOperation::ReadError);
    EXPECT_TRUE(client.Connected());
    EXPECT_EQ(sim.Requests().value("4 2006 1"), 2);
}

TEST_F(OperationTest, WritesSwapRegisterAndValueAndReportTheirAttempt)
{
    // For a raw panel command, WordCommand becomes the register and Address becomes the value.
    // Here that is 500 and 1, giving "500=1".
    auto panelCommand = std::make_unique<ToperationParams>();
    panelCommand->CommandType = ToperationParams::Write;
    panelCommand->WordCommand = 500;
    panelCommand->Address = 1;
    struct TCase {
        std::unique_ptr<ToperationParams> params;
        QString written;
    };
    TCase cases[] = {
        { detector->PrepareEnableDisable(true), "501=2015" },
        { detector->PrepareEnableDisable(false), "501=2014" },
        { detector->PrepareChannelWrite(2, true), "506=1039" },
        { std::move(panelCommand), "500=1" },
    };
    QStringList expected;
    // Every case is written with Priority and succeeds on its first attempt.
    for (TCase& c : cases) {
        auto op = Make(TOperationsEnum::WRITE, std::move(c.params), TOperation::Priority);
        int success = 99;
        EXPECT_TRUE(op->write(success, nullptr, { &stop }));
        EXPECT_EQ(success, TOperation::Done);
        expected << c.written;
    }
    // Writes is never cleared here, so it holds all four writes in order.
    EXPECT_EQ(sim.Writes(), expected);
    const QStringList lines = Lines();
    // The value 1 is reported with the count 5, any other value with its attempt.
    EXPECT_EQ(lines.filter("SUCCESS AFTER RETRY COUNT").join('|'),
        "SUCCESS AFTER RETRY COUNT 1|SUCCESS AFTER RETRY COUNT 1|SUCCESS AFTER RETRY COUNT 1|"
        "SUCCESS AFTER RETRY COUNT 5");
}

TEST_F(OperationTest, WriteOnItsOwnConnectionGivesUpAfterFiveAttempts)
{
    // The write opens its own connection, and the panel refuses every attempt.
    sim.Command(QStringLiteral("mode refuse"));
    auto op = Make(TOperationsEnum::WRITE, detector->PrepareEnableDisable(true), TOperation::Priority);
    QElapsedTimer clock;
    clock.start();
    int success = 0;
    EXPECT_FALSE(op->write(success, nullptr, { &stop }));
    EXPECT_EQ(success, TOperation::CantConnect);
    // Five attempts, each taking at least about 500 ms, give at least 2450 ms once the 50 ms of
    // slack is taken off.
    EXPECT_GE(clock.elapsed(), 5 * 500 - 50);
    const QStringList lines = Lines();
    // Only one error line is logged, after the last attempt, and it carries the final count of 5.
    EXPECT_EQ(lines.filter("After connect - Error Write").size(), 1);
    EXPECT_TRUE(lines.filter("After connect - Error Write").value(0).endsWith(": Retry Count: 5"));
}

// A write the panel does not answer leaves its outcome unknown: the lent connection is given up. A
// refusal is the panel's answer: it fails as such and the connection stays.
TEST_F(OperationTest, FailedWriteOnALentConnectionFailsOnceAndDropsItUnlessRefused)
{
    // Each case holds the panel mode, the expected success code, the failure kind the operation
    // reports, and whether the lent client is still connected afterwards.
    struct TCase {
        const char* Panel;
        int Success;
        TModbusClient::TFailure Failure;
        bool Kept;
    };
    const TCase cases[] = {
        { "mode silent", TOperation::CantConnect, TModbusClient::TFailure::NoAnswer, false },
        { "mode exception 4", TOperation::Refused, TModbusClient::TFailure::Refused, true },
    };
    // A shorter time-out keeps the silent case quick. It is set before the clients are built from
    // these params.
    panel->CommParams()->TimeOut = 200;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Panel);
        // The previous case left the panel silent or refusing, so it is set back to normal and
        // cleared before connecting.
        sim.Command(QStringLiteral("mode normal"));
        sim.Clear();
        TModbusClient client(*panel->CommParams(), true, &stop);
        ASSERT_TRUE(client.Connect());
        sim.Command(QString::fromLatin1(c.Panel));
        auto op = Make(TOperationsEnum::WRITE, detector->PrepareEnableDisable(true), TOperation::Priority);
        int success = 0;
        EXPECT_FALSE(op->write(success, &client, { &stop }));
        EXPECT_EQ(success, c.Success);
        EXPECT_EQ(op->LastFailure(), c.Failure);
        EXPECT_EQ(client.Connected(), c.Kept);
        // Whatever the failure, a write on a lent connection is attempted only once.
        EXPECT_EQ(sim.Writes(), QStringList { "501=2015" }) << "one attempt";
    }
}

TEST_F(OperationTest, UnknownRegisterTypeAndMissingNameAreReported)
{
    auto params = detector->PrepareGeneralRead();
    // Register type 2 is neither of the types used above, so the read is rejected before any
    // request is sent, as RequestTotal confirms.
    params->RegType = 2;
    auto op = Make(TOperationsEnum::READ_GENERAL_STATE, std::move(params), TOperation::Normal);
    int success = 0;
    EXPECT_EQ(op->read(success, nullptr, { &stop }), 0xFFFF);
    EXPECT_EQ(success, TOperation::WrongRegister);
    EXPECT_EQ(sim.RequestTotal(), 0);
    EXPECT_TRUE(Lines().contains("Incorrect register type"));
    // An operation given an empty name and no sensor reports its name as "Invalid".
    EXPECT_EQ(TOperation(TOperation::Normal, QString(), nullptr).Name(), "Invalid");
}

TEST_F(OperationTest, StopBreaksOffAWaitingRead)
{
    // A 6 s time-out is far longer than the 2500 ms limit below. The read can only finish in time
    // if the stop token breaks off its wait.
    panel->CommParams()->TimeOut = 6000;
    TModbusClient client(*panel->CommParams(), true, &stop);
    ASSERT_TRUE(client.Connect());
    sim.Command(QStringLiteral("mode silent"));
    auto op = Make(TOperationsEnum::READ_GENERAL_STATE, detector->PrepareGeneralRead(), TOperation::Normal);
    // The stopper captures this to reach the fixture's stop member, and triggers it after 200 ms
    // while the read is still waiting.
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.Stop();
    });
    QElapsedTimer clock;
    clock.start();
    int success = 0;
    op->read(success, &client, { &stop });
    // The thread is joined before the checks so that it has finished before the fixture is torn
    // down.
    stopper.join();
    // A read that is stopped reports the same code as any other failed read.
    EXPECT_EQ(success, TOperation::ReadError);
    EXPECT_LT(clock.elapsed(), 2500);
}

} // namespace
