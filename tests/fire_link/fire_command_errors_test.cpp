// The operator's fire commands that are not carried out, against the panel simulator: whichever executor
// was to run them, the operator gets one error row naming the panel, the command and why, and the
// command error callout at the panel; a refusal is told as a refusal.
#include "fire_link/comm_executioner.h"
#include "fire_link/fire_command_errors.h"
#include "fire_link/fire_job_router.h"
#include "fire_link/mbus_manager.h"
#include "fire_test_support.h"
#include "model/fire/comm_params.h"
#include "model/services/log_file.h"
#include "model/services/value_text.h"

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

std::unique_ptr<ToperationParams> writeOf(int reg, int value)
{
    auto p = std::make_unique<ToperationParams>();
    p->CommandType = ToperationParams::Write;
    p->WordCommand = static_cast<std::uint16_t>(reg);
    p->Address = static_cast<std::uint16_t>(value);
    return p;
}

class CommandErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateEventTypes();
        options.PollPeriodMs = 300;
        options.ReconnectPauseMs = 100;
        options.WriteRetryPauseMs = 20;
        options.OperationPauseMs = 20;
        options.ExecutorPassMs = 50;
        panel = site.AddPanel("Panel A", sim.Port(), 0, 200);
        zone = site.AddZone(panel, 12, "Hall");
        smoke = site.AddDevice(zone, "26", 1, 1, "Smoke 1");
        sim.Command("autochange off");
        sim.Command("state 1 1 6");
        log = std::make_unique<TLogFile>("command_errors_test.log", true);
        global = std::make_unique<TCommExecutioner>(std::make_unique<TCommandsQueue>(),
            std::make_unique<TCommandsQueue>(), std::make_unique<TrepliesQueue>(), log.get(), options);
        global->SetCommandErrorSink(&sink);
        global->start();
    }
    void TearDown() override
    {
        if (poller)
            poller->Terminate();
        poller.reset();
        global.reset();
    }
    // Disabling zone 12, as the operator's zone switch asks it.
    std::unique_ptr<TBulkCommand> ZoneCommand() const
    {
        auto job = TBulkCommand::Single(TOperation::Priority, TOperationsEnum::WRITE, nullptr, nullptr,
            panel->CommParams(), writeOf(503, 120));
        job->Panel = panel;
        job->Zone = zone;
        job->CommandKey = "log_event_command_zone_disable";
        job->CommandName = "Disable zone";
        return job;
    }
    // Disabling the detector, then reading its state back, as the device popup asks it.
    std::unique_ptr<TBulkCommand> DeviceCommand() const
    {
        auto job = TBulkCommand::Single(TOperation::Priority, TOperationsEnum::WRITE, nullptr, smoke,
            panel->CommParams(), smoke->PrepareEnableDisable(false));
        auto read = std::make_unique<TOperation>(
            TOperation::Normal, TOperationsEnum::READ_GENERAL_STATE, nullptr, smoke);
        read->SetCommParams(panel->CommParams());
        read->SetOperationParams(smoke->PrepareGeneralRead());
        job->Add(std::move(read));
        job->Panel = panel;
        job->Zone = zone;
        job->CommandKey = "log_event_command_device_disable";
        job->CommandName = "Disable device";
        return job;
    }
    TMbusManager* StartPoller()
    {
        poller = std::make_unique<TMbusManager>(sink, site.Master, log.get(), 0, *global, options);
        poller->start();
        return poller.get();
    }
    QList<TRecordingSink::TRow> ErrorRows() const
    {
        QList<TRecordingSink::TRow> rows;
        for (const auto& r : sink.Rows())
            if (r.EventType == EventTypeId("error"))
                rows << r;
        return rows;
    }
    QString Callout(TFireCommandFailure why) const
    {
        return TValueText::GuidToText(panel->ID()) + "|" + TFireCommandErrors::Key(why);
    }

    TFirePanelSim sim;
    TFireTestSite site;
    TRecordingSink sink;
    TFireLinkOptions options;
    std::unique_ptr<TLogFile> log;
    std::unique_ptr<TCommExecutioner> global;
    std::unique_ptr<TMbusManager> poller;
    TPanelObject* panel = nullptr;
    TzoneObject* zone = nullptr;
    TsensorObject* smoke = nullptr;
};

struct TFailureCase {
    const char* Panel; // the simulator's command
    TFireCommandFailure Why;
    const char* Reason; // the row's text of why
};

class GlobalExecutorFailure : public CommandErrorTest, public ::testing::WithParamInterface<TFailureCase> { };

// A command that the executor of no poller runs, on a connection of its own.
TEST_P(GlobalExecutorFailure, IsShownWithItsPanelItsCommandAndWhy)
{
    const TFailureCase& c = GetParam();
    sim.Command(c.Panel);
    global->Add(ZoneCommand());
    ASSERT_TRUE(WaitFor([&] { return !sink.Errors().isEmpty(); }));
    EXPECT_EQ(sink.Errors(), QStringList { Callout(c.Why) });
    const auto rows = ErrorRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Line2L, "Panel: ");
    EXPECT_EQ(rows[0].Line2R, "Panel A");
    EXPECT_EQ(rows[0].Line3L, "Command: ");
    EXPECT_EQ(rows[0].Line3R, "Disable zone - [12] Hall");
    EXPECT_EQ(rows[0].Line4L, "Error: ");
    EXPECT_EQ(rows[0].Line4R, c.Reason);
    EXPECT_EQ(rows[0].EventState, c.Reason);
    EXPECT_EQ(rows[0].EventPanel, "Panel A");
    EXPECT_EQ(rows[0].EventZone, "[12] Hall");
    EXPECT_EQ(rows[0].TextColor, 0xFFB22222u);
    EXPECT_TRUE(rows[0].BothLogs);
}

INSTANTIATE_TEST_SUITE_P(Panels, GlobalExecutorFailure,
    ::testing::Values(
        TFailureCase { "refusewrites on 4", TFireCommandFailure::Refused, "The panel refused the command" },
        TFailureCase { "mode refuse", TFireCommandFailure::ConnectionRefused,
            "The panel refused the connection: the command was not sent" },
        TFailureCase {
            "mode silent", TFireCommandFailure::NotAnswered, "The panel did not answer the command" }));

// The poller's executor runs it on the poller's connection: a refusal is the panel's answer, the
// connection and the panel's online state stay.
TEST_F(CommandErrorTest, ACommandThePanelRefusesOnThePollersConnectionIsShownAsRefused)
{
    TMbusManager* running = StartPoller();
    ASSERT_TRUE(WaitFor([&] { return sim.Requests().value("4 596 1") >= 1; }));
    TFireJobRouter router(*global, nullptr);
    router.SetPollers({ running });
    sink.SetTexts({ { "log_event_command_refused", "Von der Zentrale abgelehnt" },
        { "log_event_command_device_disable", "Gerät abschalten" } });
    sim.Command("refusewrites on");
    ASSERT_TRUE(router.Add(DeviceCommand()));
    ASSERT_TRUE(WaitFor([&] { return !sink.Errors().isEmpty(); }));
    EXPECT_EQ(sink.Errors(), QStringList { Callout(TFireCommandFailure::Refused) });
    const auto rows = ErrorRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Line3R, "Gerät abschalten - Smoke 1");
    EXPECT_EQ(rows[0].Line4R, "Von der Zentrale abgelehnt");
    EXPECT_EQ(rows[0].EventDevice, "[1] Smoke 1");
    EXPECT_EQ(sim.Requests().value("6 501 1002"), 1) << "the write reached the panel once";
    EXPECT_EQ(sim.Requests().value("4 1000 1"), 0) << "nothing is read back after a refusal";

    // Polling goes on over the same connection; nothing says the panel went offline.
    const int polls = sim.Requests().value("4 596 1");
    ASSERT_TRUE(WaitFor([&] { return sim.Requests().value("4 596 1") >= polls + 2; }));
    EXPECT_EQ(sim.Command("stats").value(0).section(' ', 2, 2), "1");
    for (const auto& r : sink.Rows())
        EXPECT_NE(r.EventState, "Offline");

    // Taken again, the same command is carried out and shows nothing more.
    sim.Command("refusewrites off");
    ASSERT_TRUE(router.Add(DeviceCommand()));
    ASSERT_TRUE(WaitFor([&] { return sim.Writes().contains("501=1002"); }));
    ASSERT_TRUE(WaitFor([&] { return sim.Requests().value("4 1000 1") == 1; }));
    EXPECT_EQ(sink.Errors().size(), 1);
}

// A panel that went offline takes no command: the command is dropped and shown as such, and so is one
// for a panel without an address (never polled).
TEST_F(CommandErrorTest, ACommandForAnOfflinePanelIsShownAsNotSent)
{
    TMbusManager* running = StartPoller();
    ASSERT_TRUE(WaitFor([&] { return sim.Requests().value("4 596 1") >= 1; }));
    TFireJobRouter router(*global, nullptr);
    router.SetPollers({ running });
    sim.Command("mode refuse");
    ASSERT_TRUE(WaitFor([&] { return !panel->CanReportStatus(); }));
    EXPECT_FALSE(router.Add(ZoneCommand()));
    EXPECT_EQ(sink.Errors(), QStringList { Callout(TFireCommandFailure::Offline) });
    ASSERT_EQ(ErrorRows().size(), 1);
    EXPECT_EQ(ErrorRows()[0].Line4R, "The panel is offline: the command was not sent");

    // A job of the link's own is no command: dropped with its log line only.
    auto read = TBulkCommand::Single(TOperation::Normal, TOperationsEnum::READ_GENERAL_STATE, nullptr, smoke,
        panel->CommParams(), smoke->PrepareGeneralRead());
    read->Panel = panel;
    EXPECT_FALSE(router.Add(std::move(read)));
    EXPECT_EQ(sink.Errors().size(), 1);

    running->Terminate();
    ASSERT_TRUE(running->WaitFor(5000));
    panel->SetIP("0.0.0.0");
    EXPECT_FALSE(router.Add(ZoneCommand()));
    EXPECT_EQ(sink.Errors().size(), 2);
    EXPECT_EQ(ErrorRows().size(), 2);
}

// Commands waiting in the queue of a panel that goes offline are dropped: each is shown as not sent.
TEST_F(CommandErrorTest, QueuedCommandsDroppedWhenThePanelGoesOfflineAreShown)
{
    global->SetProcessQueues(false);
    ASSERT_TRUE(global->Add(ZoneCommand()));
    ASSERT_TRUE(global->Add(DeviceCommand()));
    EXPECT_EQ(global->DropQueuedJobs("the panel went offline"), 2);
    EXPECT_EQ(sink.Errors(),
        QStringList({ Callout(TFireCommandFailure::Offline), Callout(TFireCommandFailure::Offline) }));
    QStringList commands;
    for (const auto& r : ErrorRows())
        commands << r.Line3R;
    commands.sort();
    EXPECT_EQ(commands, QStringList({ "Disable device - Smoke 1", "Disable zone - [12] Hall" }));
}

// A command whose write the panel took and whose read-back failed was carried out: no error.
TEST_F(CommandErrorTest, AFailedReadBackAfterTheWriteIsNoFailedCommand)
{
    sim.Command("refusereads 1000 1");
    global->Add(DeviceCommand());
    ASSERT_TRUE(WaitFor([&] {
        while (auto reply = global->GetFirstReply())
            if (reply->Error)
                return true;
        return false;
    }));
    EXPECT_EQ(sim.Writes(), QStringList { "501=1002" });
    EXPECT_TRUE(sink.Errors().isEmpty());
    EXPECT_TRUE(ErrorRows().isEmpty());
}

} // namespace
