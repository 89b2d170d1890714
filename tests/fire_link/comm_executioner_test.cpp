// Job and reply queues and the fire executor: the order jobs run in, the replies they give, the switch
// a poller uses, and jobs an executor no longer takes.
#include "fire_link/comm_executioner.h"
#include "fire_link/modbus_client.h"
#include "fire_test_support.h"
#include "model/fire/comm_params.h"
#include "model/services/log_file.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace vantor::test;

namespace {

// Builds a one-operation bulk command for the device from its own connection parameters, attached
// to the site's first panel. The operation name defaults to a general-state read.
std::unique_ptr<TBulkCommand> job(TFireTestSite& site, TsensorObject* device, std::int32_t type,
    std::unique_ptr<ToperationParams> params, TOperationsEnum name = TOperationsEnum::READ_GENERAL_STATE)
{
    auto j = TBulkCommand::Single(type, name, nullptr, device, device->CommParams(), std::move(params));
    j->Panel = site.Master.Panels().first();
    return j;
}

// CommandType keeps its default, which the tests treat as a read of register reg.
std::unique_ptr<ToperationParams> readOf(int reg)
{
    auto p = std::make_unique<ToperationParams>();
    p->Address = static_cast<std::uint16_t>(reg);
    return p;
}

// The register goes into WordCommand and the value into Address. For example, writeOf(501, 1011)
// shows in the simulator's writes as "501=1011".
std::unique_ptr<ToperationParams> writeOf(int reg, int value)
{
    auto p = std::make_unique<ToperationParams>();
    p->CommandType = ToperationParams::Write;
    p->WordCommand = static_cast<std::uint16_t>(reg);
    p->Address = static_cast<std::uint16_t>(value);
    return p;
}

TEST(FireQueues, KeepOrderAndTellWhatTheyHold)
{
    TFireTestSite site;
    TzoneObject* zone = site.AddZone(site.AddPanel("P", 1), 1, "Z");
    TsensorObject* d = site.AddDevice(zone, "26", 1, 1, "D");

    TCommandsQueue queue;
    // An empty queue gives null rather than failing.
    EXPECT_EQ(queue.Dequeue(), nullptr);
    EXPECT_EQ(queue.Count(), 0);
    std::vector<QUuid> ids;
    // 1001 jobs go in and come out in the same order, checked by ID.
    for (int i = 0; i < 1001; ++i) {
        auto j = job(site, d, TOperation::Normal, readOf(i));
        ids.push_back(j->ID());
        queue.Enqueue(std::move(j));
    }
    EXPECT_EQ(queue.Count(), 1001);
    EXPECT_TRUE(queue.hasNormal());
    EXPECT_FALSE(queue.hasPriority());
    for (const QUuid& id : ids)
        EXPECT_EQ(queue.Dequeue()->ID(), id);

    // After the queue is drained, the flags report only what it holds now: one priority job and no
    // normal job.
    queue.Enqueue(job(site, d, TOperation::Priority, writeOf(501, 1)));
    EXPECT_TRUE(queue.hasPriority());
    EXPECT_FALSE(queue.hasNormal());
    // One job holding a priority write and a normal read makes both flags true.
    auto mixed = job(site, d, TOperation::Priority, writeOf(501, 1));
    auto read
        = std::make_unique<TOperation>(TOperation::Normal, TOperationsEnum::READ_GENERAL_STATE, nullptr, d);
    mixed->Add(std::move(read));
    TCommandsQueue both;
    both.Enqueue(std::move(mixed));
    EXPECT_TRUE(both.hasPriority());
    EXPECT_TRUE(both.hasNormal());

    // Two replies share one ID. findReply returns the first one enqueued, and afterwards Count is
    // 1.
    TrepliesQueue replies;
    const QUuid shared = QUuid::createUuid();
    for (int i = 0; i < 2; ++i) {
        auto r = std::make_unique<TBulkReply>();
        r->ID = shared;
        r->OperationName = QString::number(i);
        replies.Enqueue(std::move(r));
    }
    EXPECT_EQ(replies.findReply(shared)->OperationName, "0");
    EXPECT_EQ(replies.Count(), 1);
    EXPECT_EQ(replies.findReply(QUuid::createUuid()), nullptr);
}

// The timing checks below depend on these options: a 300 ms pass and a 200 ms pause after each
// operation.
class ExecutorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPanelObject* panel = site.AddPanel("P", sim.Port());
        zone = site.AddZone(panel, 1, "Z");
        device = site.AddDevice(zone, "26", 1, 5, "D");
        log = std::make_unique<TLogFile>("executor_test.log", true);
        options.ExecutorPassMs = 300;
        options.OperationPauseMs = 200;
    }
    // The executor thread is told to stop before the object is destroyed.
    void TearDown() override
    {
        if (executor)
            executor->Terminate();
        executor.reset();
    }
    // Each start gets fresh priority, normal and reply queues. The processing switch is set before
    // start, so with false no job can run before the test turns it on.
    void Start(bool processing = true)
    {
        executor = std::make_unique<TCommExecutioner>(std::make_unique<TCommandsQueue>(),
            std::make_unique<TCommandsQueue>(), std::make_unique<TrepliesQueue>(), log.get(), options);
        executor->SetProcessQueues(processing);
        executor->start();
    }
    // Drains every reply available at each check until count have arrived or the timeout passes.
    // It can return fewer, so callers check the size.
    std::vector<std::unique_ptr<TBulkReply>> TakeReplies(int count, int timeoutMs = 10000)
    {
        std::vector<std::unique_ptr<TBulkReply>> replies;
        WaitFor(
            [&] {
                while (auto r = executor->GetFirstReply())
                    replies.push_back(std::move(r));
                return static_cast<int>(replies.size()) >= count;
            },
            std::chrono::milliseconds(timeoutMs));
        return replies;
    }

    TFirePanelSim sim;
    TFireTestSite site;
    TzoneObject* zone = nullptr;
    TsensorObject* device = nullptr;
    std::unique_ptr<TLogFile> log;
    TFireLinkOptions options;
    std::unique_ptr<TCommExecutioner> executor;
};

TEST_F(ExecutorTest, PriorityJobsRunFirstAndNormalJobsOnePerPass)
{
    Start(false);
    // Normal reads of 1001 and 1002 queued before three priority writes.
    executor->Add(job(site, device, TOperation::Normal, readOf(1001)));
    executor->Add(job(site, device, TOperation::Normal, readOf(1002)));
    for (int i = 0; i < 3; ++i)
        executor->Add(job(site, device, TOperation::Priority, writeOf(503, 10 * (i + 1))));
    EXPECT_EQ(executor->getQueueCount(TCommExecutionerBase::PriorityQueue), 3);
    EXPECT_EQ(executor->getQueueCount(TCommExecutionerBase::NormalQueue), 2);
    // A queue number that names no queue counts as 0.
    EXPECT_EQ(executor->getQueueCount(7), 0);
    // With processing off nothing runs.
    QThread::msleep(400);
    EXPECT_EQ(sim.RequestTotal(), 0);

    executor->SetProcessQueues(true);
    EXPECT_EQ(TakeReplies(5).size(), 5u);
    const QList<TFirePanelSim::TLogged> requests = sim.Log();
    ASSERT_EQ(requests.size(), 5);
    QStringList order;
    for (const auto& r : requests)
        order << QStringLiteral("%1:%2").arg(r.Function).arg(r.Address);
    // Modbus function 6 writes a single register and function 4 reads input registers. The three
    // priority writes run first, in the order added, and then the two normal reads.
    EXPECT_EQ(order.join(' '), "6:503 6:503 6:503 4:1001 4:1002");
    // The second normal job waits for the next pass: the first one's pause, then the pass's.
    EXPECT_GE(requests[4].Ms - requests[3].Ms, 200 + 300 - 30);
}

TEST_F(ExecutorTest, RepliesCarryTheJobAndOnlyTheErrorWhenItFailed)
{
    sim.Command("state 1 5 6");
    Start();
    // A priority write followed by a normal read gives one OK reply named after the read.
    auto writeThenRead = job(site, device, TOperation::Priority, writeOf(501, 1011), TOperationsEnum::WRITE);
    auto read = std::make_unique<TOperation>(
        TOperation::Normal, TOperationsEnum::READ_GENERAL_STATE, nullptr, device);
    read->SetCommParams(device->CommParams());
    read->SetOperationParams(device->PrepareGeneralRead());
    // A write followed by a read gives one reply. It carries the job's ID, Zone and Sensor, the
    // read's name, and the value read: 6 from the simulator's state.
    writeThenRead->Add(std::move(read));
    writeThenRead->Zone = zone;
    const QUuid id = writeThenRead->ID();
    executor->Add(std::move(writeThenRead));

    // A job whose operation has no connection parameters fails before anything is sent.
    auto noParams = std::make_unique<TBulkCommand>();
    noParams->Add(
        std::make_unique<TOperation>(TOperation::Normal, TOperationsEnum::READ_DUST, nullptr, device));
    executor->Add(std::move(noParams));
    // A command type that is neither read nor write.
    auto wrong = readOf(1005);
    wrong->CommandType = 7;
    executor->Add(job(site, device, TOperation::Normal, std::move(wrong)));

    const auto replies = TakeReplies(3);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0]->ID, id);
    EXPECT_EQ(replies[0]->OperationName, "READ_GENERAL_STATE");
    ASSERT_TRUE(replies[0]->CommResult);
    EXPECT_EQ(replies[0]->CommResult->rwValue, 6);
    EXPECT_EQ(replies[0]->Sensor, device);
    EXPECT_EQ(replies[0]->Zone, zone);
    EXPECT_FALSE(replies[0]->Error);
    // Code 0 means no connection parameters and code 2 means a wrong command type, each with its
    // message.
    const std::pair<int, const char*> errors[] = { { 0, "No Comm Params" }, { 2, "Wrong Command Type" } };
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(replies[i + 1]->Error);
        EXPECT_EQ(replies[i + 1]->Error->Code, errors[i].first);
        EXPECT_EQ(replies[i + 1]->Error->Msg, errors[i].second);
        // No OK reply with a value nobody read follows a failure.
        EXPECT_FALSE(replies[i + 1]->CommResult);
    }
    // Only the first job's write reached the panel; both failing jobs sent nothing.
    EXPECT_EQ(sim.Writes(), QStringList { "501=1011" });
    // Negative codes map to fixed messages, and any other code, such as 42, gives "Unknown Error".
    EXPECT_EQ(TCommExecutionerBase::CreateError(-1)->Msg, "Can't Connect");
    EXPECT_EQ(TCommExecutionerBase::CreateError(-2)->Msg, "Wrong Register");
    EXPECT_EQ(TCommExecutionerBase::CreateError(-3)->Msg, "Read Error");
    EXPECT_EQ(TCommExecutionerBase::CreateError(-4)->Msg, "Refused");
    EXPECT_EQ(TCommExecutionerBase::CreateError(42)->Msg, "Unknown Error");
}

// The test connects the client itself and lends it through SetModbusReader. The simulator then
// answers with an exception, and the single reply carries error -3, "Read Error".
TEST_F(ExecutorTest, FailedReadOnALentConnectionGivesItsErrorOnly)
{
    TModbusStop stop;
    TModbusClient client(*device->CommParams(), true, &stop);
    ASSERT_TRUE(client.Connect());
    Start();
    executor->SetModbusReader(&client);
    sim.Command("mode exception 2");
    executor->Add(job(site, device, TOperation::Normal, device->PrepareGeneralRead()));
    const auto replies = TakeReplies(1);
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_TRUE(replies[0]->Error);
    EXPECT_EQ(replies[0]->Error->Code, -3);
    // After more than one pass the reply queue is still empty, so the failure produced exactly one
    // reply.
    QThread::msleep(400);
    EXPECT_EQ(executor->getQueueCount(TCommExecutionerBase::ReplyQueue), 0);
    // Processing is turned off before client and stop go out of scope at the end of the test,
    // which comes before TearDown stops the executor.
    executor->SetProcessQueues(false);
}

// With a 5 s pause between the two reads, Terminate during the pause must end the job well under
// 2.5 s. The first read's reply, value 9, is kept, and the second read is never sent.
TEST_F(ExecutorTest, StopDuringThePauseEndsTheJobWithItsReply)
{
    options.OperationPauseMs = 5000;
    sim.Command("state 1 5 9");
    Start();
    auto twoReads = job(site, device, TOperation::Normal, device->PrepareGeneralRead());
    auto second
        = std::make_unique<TOperation>(TOperation::Normal, TOperationsEnum::READ_DUST, nullptr, device);
    second->SetCommParams(device->CommParams());
    second->SetOperationParams(readOf(1010));
    twoReads->Add(std::move(second));
    executor->Add(std::move(twoReads));
    ASSERT_TRUE(WaitFor([&] { return sim.RequestTotal() == 1; }));
    QElapsedTimer clock;
    clock.start();
    executor->Terminate();
    executor->WaitFor();
    EXPECT_LT(clock.elapsed(), 2500);
    auto reply = executor->GetFirstReply();
    ASSERT_TRUE(reply && reply->CommResult);
    EXPECT_EQ(reply->CommResult->rwValue, 9);
    EXPECT_EQ(sim.RequestTotal(), 1);
}

// DropQueuedJobs returns how many jobs it removed and logs each with the given reason. With
// SetAcceptJobs(false), and after the executor has stopped, Add refuses the job, returns false and
// logs a line of its own.
TEST_F(ExecutorTest, JobsAreDroppedWithALineOnceTheyCannotRun)
{
    Start(false);
    executor->Add(job(site, device, TOperation::Priority, writeOf(503, 11)));
    executor->Add(job(site, device, TOperation::Normal, readOf(1001)));
    EXPECT_EQ(executor->DropQueuedJobs("the panel went offline"), 2);
    executor->SetAcceptJobs(false);
    EXPECT_FALSE(executor->Add(job(site, device, TOperation::Priority, writeOf(503, 21))));
    executor->SetAcceptJobs(true);
    executor->Terminate();
    executor->WaitFor();
    EXPECT_FALSE(executor->Add(job(site, device, TOperation::Priority, writeOf(503, 31))));
    // The executor holds a raw pointer to the log, so it is destroyed first; both are gone before
    // the file is read back.
    executor.reset();
    log.reset();
    const QStringList lines = ReadLogLines("executor_test.log");
    EXPECT_EQ(lines.filter("dropped: the panel went offline").size(), 2);
    EXPECT_EQ(lines.filter("dropped: the panel is offline").size(), 1);
    EXPECT_EQ(lines.filter("dropped: the executor has stopped").size(), 1);
    EXPECT_EQ(sim.RequestTotal(), 0);
}

} // namespace
