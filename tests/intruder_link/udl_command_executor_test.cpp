// The executor against the panel simulator: job order, read jobs and their failures, write sessions,
// the offline display of a lost panel and its return, the same-job check, dropped operator commands,
// bounded stops, and the user code kept out of the logs.
#include "intruder_link/kelto_bulk_commands.h"
#include "intruder_link/kelto_command_executor.h"
#include "intruder_link/thread_manager_creator.h"
#include "intruder_link/udl_frame_codec.h"
#include "intruder_link/vostrel_bulk_commands.h"
#include "intruder_link/vostrel_command_executor.h"
#include "intruder_link/vostrel_panel_manager.h"
#include "model/live/live_state.h"
#include "model/services/descriptor_budget.h"

#include "intruder_test_support.h"
#include "sanitizers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>

using namespace vantor::test;

namespace {

TIntruderLinkTimings fastTimings()
{
    TIntruderLinkTimings t;
    t.ConnectTimeoutMs = 1000;
    t.ReadTimeoutMs = 400;
    t.ConnectRetryWaitMs = 100;
    t.BusyRetryWaitMs = 100;
    t.RequestGapMs = 20;
    return t;
}

std::int32_t Status(const TLiveState& live)
{
    return live.Read([](const TLiveValues& v) { return v.Link.Status; });
}

// One Vostrel panel on a simulator, with its executor (not started until Start()).
class VostrelExecutor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sim.Ready()) << Sim.Errors().toStdString();
        Sim.Command("counts 0 2 40 3");
        Panel = Site.AddVostrel("V1", Sim.Port());
        Area1 = Site.AddArea(Panel, "Hall", 0);
        Area2 = Site.AddArea(Panel, "Store", 1);
        Zone = Site.AddZone(Area1, "Door", 5);
        PGM = Site.AddPGM(Area1, "Light", 2);
        Executor = std::make_unique<TVostrelCommandExecutor>(Panel, &Sink, fastTimings());
    }
    void TearDown() override { Executor.reset(); }

    std::unique_ptr<TVostrelBulkCommands> StatusJob(std::int32_t type, std::uint8_t sub, int lastBlock)
    {
        auto job = std::make_unique<TVostrelBulkCommands>(Panel, type, false);
        job->CreatePanelStatus(sub, 0x14, true, lastBlock);
        return job;
    }
    std::unique_ptr<TVostrelBulkCommands> WriteJob(std::int32_t type, const QString& code,
        TVostrelArea* area = nullptr, TVostrelZone* zone = nullptr, TVostrelPGM* pgm = nullptr)
    {
        auto job = std::make_unique<TVostrelBulkCommands>(Panel, type, true, zone, pgm, area);
        job->TainaMainaField = code;
        if (area)
            job->GuardGroup = { std::uint8_t(1u << area->IndexPosition), 0, 0, 0 };
        return job;
    }
    // Replies until count came or the time passed.
    std::vector<std::unique_ptr<TVostrelBulkReply>> Replies(std::size_t count, int timeoutMs = 5000)
    {
        std::vector<std::unique_ptr<TVostrelBulkReply>> replies;
        QElapsedTimer clock;
        clock.start();
        while (replies.size() < count && clock.elapsed() < timeoutMs)
            if (auto reply = Executor->GetFirstReply(50))
                replies.push_back(std::move(reply));
        return replies;
    }

    TPanelSimulator Sim;
    TIntruderSite Site;
    TRecordingSink Sink;
    TVostrelPanel* Panel = nullptr;
    TVostrelArea* Area1 = nullptr;
    TVostrelArea* Area2 = nullptr;
    TVostrelZone* Zone = nullptr;
    TVostrelPGM* PGM = nullptr;
    std::unique_ptr<TVostrelCommandExecutor> Executor;
};

} // namespace

TEST_F(VostrelExecutor, OperatorJobRunsBeforeWaitingPollJobs)
{
    Executor->Add(StatusJob(TUDLBulkCommands::ZoneStatus, 0x00, 1));
    Executor->Add(StatusJob(TUDLBulkCommands::AreaStatus, 0x20, 0));
    Executor->Add(StatusJob(TUDLBulkCommands::OutputStatus, 0x40, 0));
    Executor->Add(WriteJob(TUDLBulkCommands::AreaSet, "1234", Area1));
    Executor->start();
    // Session (OK), command (OK), the three re-reads, then the three poll jobs.
    const auto replies = Replies(8);
    ASSERT_EQ(replies.size(), 8u);
    EXPECT_EQ(replies[0]->CommandType, TUDLBulkCommands::AreaSet);
    EXPECT_EQ(replies[1]->CommandType, TUDLBulkCommands::AreaSet);
    for (const auto& r : replies)
        EXPECT_FALSE(r->Error) << r->CommandType;
    EXPECT_EQ(replies[5]->CommandType, TUDLBulkCommands::ZoneStatus);
    EXPECT_EQ(replies[5]->CommResult.size(), 2u);
    // The first request the panel saw opened the write session.
    const auto requests = Sim.Requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.first().Cop, 0x71);
}

TEST_F(VostrelExecutor, WriteSessionArmsAnAreaAndReadsTheStatesAgain)
{
    Sim.Set(0, "area", 0, 0x01);
    Sim.Set(0, "area", 1, 0x01);
    Executor->ZoneCount = 1;
    Executor->start();
    auto job = WriteJob(TUDLBulkCommands::AreaSet, "1234", Area1);
    job->GuardByte = 1; // stay
    Executor->Add(std::move(job));
    const auto replies = Replies(5);
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_EQ(Sim.Command("get 0 area 0"), QStringList { "VALUE 4" });
    EXPECT_EQ(Sim.Command("get 0 area 1"), QStringList { "VALUE 1" }) << "only the masked area";
    // The states read again after the command: zone blocks 0 to ZoneCount, areas, outputs.
    EXPECT_EQ(replies[2]->CommandType, TUDLBulkCommands::ZoneStatus);
    EXPECT_EQ(replies[2]->CommResult.size(), 2u);
    EXPECT_EQ(replies[3]->CommandType, TUDLBulkCommands::AreaStatus);
    const QByteArray areas = replies[3]->SumResult->rwValue;
    ASSERT_GT(areas.size(), 25);
    EXPECT_EQ(std::uint8_t(areas.at(24)), 0x04);
    EXPECT_EQ(replies[4]->CommandType, TUDLBulkCommands::OutputStatus);
    EXPECT_EQ(replies[2]->CommResult[1]->rwValue.size() + replies[2]->CommResult[0]->rwValue.size(),
        replies[2]->SumResult->rwValue.size());
}

TEST_F(VostrelExecutor, RefusedCodeIsFinalAndBusyIsAskedAgainWithANewSession)
{
    Executor->start();
    // A refused user code: one session, one error at once.
    Executor->Add(WriteJob(TUDLBulkCommands::AreaSet, "9999", Area1));
    auto replies = Replies(1);
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_TRUE(replies[0]->Error);
    EXPECT_EQ(replies[0]->Error->Code, -103);
    EXPECT_EQ(replies[0]->Error->Msg, "vostrel_error_51");
    EXPECT_TRUE(replies[0]->Error->report);
    EXPECT_TRUE(Replies(1, 600).empty());
    int setLogs = 0;
    for (const auto& r : Sim.Requests())
        setLogs += r.Cop == 0x21;
    EXPECT_EQ(setLogs, 1);

    // Busy at the challenge: the session starts again from identification, on the same connection; a
    // panel that closed the connection after its busy reply is connected to anew.
    struct TCase {
        const char* fault;
        int connections;
    };
    for (const TCase c : { TCase { "busy", 1 }, TCase { "busydrop", 2 } }) {
        SCOPED_TRACE(c.fault);
        Sim.Command("clearlog 0");
        Sim.Set(0, "zone", 5, 0x01);
        const int connectionsBefore = Sim.Command("stats 0").first().section(' ', 2, 2).toInt();
        Sim.Command(QStringLiteral("fault 0 %1 count=1 only=0x16").arg(c.fault));
        Executor->Add(WriteJob(TUDLBulkCommands::ZoneBypass, "1234", nullptr, Zone));
        replies = Replies(5);
        ASSERT_EQ(replies.size(), 5u);
        for (const auto& r : replies)
            EXPECT_FALSE(r->Error);
        const auto requests = Sim.Requests();
        ASSERT_GE(requests.size(), 4);
        EXPECT_EQ(requests[0].Cop, 0x71);
        EXPECT_EQ(requests[2].Cop, 0x16);
        EXPECT_EQ(requests[3].Cop, 0x71) << "a new session after the busy challenge";
        EXPECT_EQ(
            Sim.Command("stats 0").first().section(' ', 2, 2).toInt() - connectionsBefore, c.connections);
        EXPECT_EQ(Sim.Command("get 0 zone 5"), QStringList { "VALUE 4" });
        // The session is closed before the next case begins.
        ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) {
            const auto seen = Sim.Requests();
            return !seen.isEmpty() && seen.last().Cop == 0x70;
        }));
    }

    // A panel that stays busy: three attempts, then the refusal.
    Sim.Command("fault 0 busy only=0x71");
    Executor->Add(WriteJob(TUDLBulkCommands::AreaReset, "1234", Area1));
    replies = Replies(1);
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_TRUE(replies[0]->Error);
    EXPECT_EQ(replies[0]->Error->Code, -103);
}

TEST_F(VostrelExecutor, WrongReplyCodeAndPanelErrorByte)
{
    Executor->start();
    Sim.Command("fault 0 wrongcop only=0x37");
    Executor->Add(WriteJob(TUDLBulkCommands::PGMSet, "1234", nullptr, nullptr, PGM));
    auto replies = Replies(2);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_FALSE(replies[0]->Error) << "the session itself went well";
    ASSERT_TRUE(replies[1]->Error);
    EXPECT_EQ(replies[1]->Error->Code, -101);
    EXPECT_EQ(replies[1]->Error->Msg, "vostrel_error_FF");

    Sim.Command("fault 0 error byte=0x30 only=0x72");
    Executor->Add(WriteJob(TUDLBulkCommands::AreaSet, "1234", Area1));
    replies = Replies(1);
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_TRUE(replies[0]->Error);
    EXPECT_EQ(replies[0]->Error->Code, -102);
    EXPECT_EQ(replies[0]->Error->Msg, "vostrel_error_30");
}

TEST_F(VostrelExecutor, ReadJobsBusyShortAndAfterAFailure)
{
    Executor->start();
    // Busy on the second of three zone blocks: three results, the last two empty; the connection closed.
    Sim.Command("fault 0 busy count=1 after=1 only=0x14");
    Executor->Add(StatusJob(TUDLBulkCommands::ZoneStatus, 0x00, 2));
    auto replies = Replies(1);
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(replies[0]->CommResult.size(), 3u);
    EXPECT_FALSE(replies[0]->CommResult[0]->rwValue.isEmpty());
    EXPECT_TRUE(replies[0]->CommResult[1]->rwValue.isEmpty());
    EXPECT_TRUE(replies[0]->CommResult[2]->rwValue.isEmpty());
    EXPECT_FALSE(Executor->OperationManager().Connected());

    // A reply too short for its status byte fails the step: one failed read is one error reply (so one
    // error row); the next job is answered by its own reply.
    Sim.Command("fault 0 short count=1");
    Executor->Add(StatusJob(TUDLBulkCommands::AreaStatus, 0x20, 0));
    replies = Replies(1);
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_TRUE(replies[0]->Error);
    EXPECT_EQ(replies[0]->Error->Code, -4);
    EXPECT_EQ(replies[0]->Error->Msg, "Can't send command");
    Sim.Set(0, "area", 0, 0x03);
    Executor->Add(StatusJob(TUDLBulkCommands::AreaStatus, 0x20, 0));
    replies = Replies(1);
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_FALSE(replies[0]->Error);
    EXPECT_EQ(std::uint8_t(replies[0]->SumResult->rwValue.at(24)), 0x03);
}

// A reply too short for what is decoded from it fails its step, whatever its status byte: behind a short
// reply come its checksum and end marker, which decoded as trouble registers or counts would report
// troubles or counts the panel never sent. Error bytes carry nothing but their status and pass.
TEST_F(VostrelExecutor, ReplyTooShortForWhatIsDecodedFailsItsStep)
{
    TIntruderLinkTimings t = fastTimings();
    t.SilentJobsForOffline = 100; // each case fails one job: the panel is not to count as lost here
    Executor = std::make_unique<TVostrelCommandExecutor>(Panel, &Sink, t);
    Executor->start();
    struct TCase {
        const char* fault;
        std::int32_t type;
        bool fails;
    };
    const TCase cases[] = {
        { "short length=1 count=1 only=0x14", TUDLBulkCommands::AreaStatus, true },
        { "refuse count=1 only=0x14", TUDLBulkCommands::AreaStatus, true },
        { "refuse length=3 count=1 only=0x14", TUDLBulkCommands::AreaStatus, true },
        { "short length=5 count=1 only=0x71", TUDLBulkCommands::Identification, true },
        { "refuse length=2 count=1 only=0x71", TUDLBulkCommands::Identification, true },
        { "error byte=0x21 count=1 only=0x14", TUDLBulkCommands::AreaStatus, false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.fault);
        Sim.Command(QStringLiteral("fault 0 ") + c.fault);
        if (c.type == TUDLBulkCommands::Identification) {
            auto job = std::make_unique<TVostrelBulkCommands>(Panel, c.type, false);
            job->CreatePanelIdent();
            Executor->Add(std::move(job));
        } else {
            Executor->Add(StatusJob(c.type, 0x20, 0));
        }
        const auto replies = Replies(1);
        if (!c.fails) {
            ASSERT_EQ(replies.size(), 1u);
            EXPECT_FALSE(replies[0]->Error);
            EXPECT_EQ(std::uint8_t(replies[0]->SumResult->rwValue.at(4)), 0x21);
            continue;
        }
        ASSERT_EQ(replies.size(), 1u);
        ASSERT_TRUE(replies[0]->Error);
        EXPECT_EQ(replies[0]->Error->Code, -4);
        EXPECT_TRUE(replies[0]->CommResult.empty()) << "nothing of the reply is handed on";
        EXPECT_TRUE(Replies(1, 300).empty()) << "one failed read is one error reply";
    }
}

TEST_F(VostrelExecutor, LostPanelTurnsGreyDropsCommandsAndComesBack)
{
    Panel->Live().Update([](TLiveValues& v) { v.Link.OldStatusLow = 0x11; });
    Zone->Live().SetOldRegisterValue(0x09);
    Area1->Live().Update([](TLiveValues& v) {
        v.SetStatusFlag(TAreaFlags::FullArmed, true);
        v.Flags.Memory = true;
    });
    Sim.Command("listen 0 off");
    Executor->start();
    Executor->Add(StatusJob(TUDLBulkCommands::ZoneStatus, 0x00, 0));
    Executor->Add(WriteJob(TUDLBulkCommands::AreaSet, "1234", Area1));
    Executor->Add(WriteJob(TUDLBulkCommands::AreaSet, "1234", Area2));
    ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) { return Status(Panel->Live()) == 4; }, 5000));
    EXPECT_EQ(Panel->Live().Circle(), "gray_circle");
    for (TLiveState* live : { &Area1->Live(), &Zone->Live(), &PGM->Live() })
        EXPECT_EQ(live->Indicator().Picture, "gray_circle");
    // The items keep what they reported last (only what changes meanwhile is reported again); the
    // troubles start from none, so those standing at the return are reported.
    EXPECT_EQ(Zone->Live().OldRegisterValue(), 0x09);
    EXPECT_TRUE(Area1->Live().Values().isFullArmed());
    EXPECT_TRUE(Area1->Live().Values().isMemory());
    EXPECT_EQ(Panel->Live().Read([](const TLiveValues& v) { return v.Link.OldStatusLow; }), 0);
    // The operator commands that waited are dropped and reported, never run later.
    ASSERT_TRUE(Sink.WaitFor([](const TRecordingSink& s) { return s.Errors().size() == 2; }, 3000));
    for (const QString& e : Sink.Errors())
        EXPECT_TRUE(e.endsWith("|vostrel_cmd_dropped_offline")) << e.toStdString();
    EXPECT_TRUE(Replies(1, 300).empty()) << "an unreachable panel gives no reply";

    Sim.Command("listen 0 on");
    Executor->Add(StatusJob(TUDLBulkCommands::AreaStatus, 0x20, 0));
    ASSERT_EQ(Replies(1).size(), 1u);
    EXPECT_EQ(Status(Panel->Live()), 1) << "the panel answered";
    EXPECT_EQ(Panel->Live().Indicator().Picture, "green_circle");
    // Every item looks as it did before the loss (the states read since change it only where they
    // differ).
    EXPECT_EQ(Area1->Live().Indicator().Picture, "green_circle");
    EXPECT_EQ(Zone->Live().Indicator().Picture, "green_circle");
    EXPECT_EQ(PGM->Live().Indicator().Picture, "green_circle");
    EXPECT_EQ(PGM->Live().Circle(), "green_circle");
    EXPECT_TRUE(Sim.Requests().size() == 1) << "no dropped command reached the panel";
}

// A panel that takes connections and stays silent, refuses them, closes each one it takes, or answers
// nothing that can be read: it is shown offline once, stays offline whatever the connects do, and is back at
// its first reply. Its loss and its return write one journal row each.
class LostPanel : public VostrelExecutor, public ::testing::WithParamInterface<const char*> { };

TEST_P(LostPanel, StaysOfflineUntilItAnswersWithOneRowEachWay)
{
    const QString mode = GetParam();
    const QString lose = mode == "refuse" ? "listen 0 off" : "fault 0 " + mode;
    const QString heal = mode == "refuse" ? "listen 0 on" : "fault 0 none";
    Sim.Command("counts 0 2 8 0");
    TIntruderLinkTimings t = fastTimings();
    t.VostrelPollMs = 50;
    t.IdentPollMs = 50;
    Executor = std::make_unique<TVostrelCommandExecutor>(Panel, &Sink, t);
    TVostrelPanelManager poller(Panel, Executor.get(), &Sink, t);
    Executor->start();
    poller.start();
    ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) { return Sim.Requests().size() >= 2; }));

    const auto linkRows = [this] {
        QStringList rows;
        for (const TRowCopy& r : Sink.Rows())
            if (r.State == "Offline" || r.State == "Online")
                rows << r.State + "|" + r.R2 + "|" + (r.Confirm ? "confirm" : "-");
        return rows;
    };

    Sim.Command(lose);
    ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) { return Status(Panel->Live()) == 4; }, 10000));
    // The offline row is written just after the panel is shown offline (checked below).
    Sink.WaitFor([&](const TRecordingSink&) { return !linkRows().isEmpty(); });
    // The poller keeps asking: the executor keeps connecting (or trying to) and never hears an answer.
    QElapsedTimer clock;
    clock.start();
    bool green = false;
    while (clock.elapsed() < 2500) {
        green = green || Status(Panel->Live()) != 4 || Panel->Live().Indicator().Picture != "gray_circle"
            || Area1->Live().Indicator().Picture != "gray_circle";
        while (Executor->GetFirstReply(0)) { }
        QThread::msleep(5);
    }
    EXPECT_FALSE(green) << "a panel that does not answer is never shown online";
    EXPECT_EQ(linkRows(), QStringList { "Offline|V1|confirm" });

    Sim.Command(heal);
    ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) { return Status(Panel->Live()) == 1; }, 10000));
    EXPECT_EQ(Area1->Live().Indicator().Picture, "green_circle");
    // The online row is written just after the panel is shown online (checked below).
    Sink.WaitFor([&](const TRecordingSink&) { return linkRows().size() >= 2; });
    QThread::msleep(300);
    EXPECT_EQ(linkRows(), QStringList({ "Offline|V1|confirm", "Online|V1|-" }));
    for (const TRowCopy& r : Sink.Rows())
        if (r.State == "Online") {
            EXPECT_EQ(r.L2, "Panel: ");
            EXPECT_EQ(r.L3, "State: ");
            EXPECT_EQ(r.R3, "Online");
            EXPECT_EQ(r.Panel, "V1");
            EXPECT_EQ(r.Color, 0xFF228B22u);
        }
    poller.Terminate();
    poller.WaitFor();
}

// "badheader": the panel answers every request at once, each answer with a wrong header: none of its
// replies can be read, which is a lost link as silence is.
INSTANTIATE_TEST_SUITE_P(Modes, LostPanel, ::testing::Values("silent", "refuse", "drop", "badheader"));

TEST_F(VostrelExecutor, SilentPanelCountsAsLost)
{
    Sim.Command("fault 0 silent");
    Executor->start();
    for (int i = 0; i < 3; ++i) {
        Executor->Add(StatusJob(TUDLBulkCommands::AreaStatus, 0x20, 0));
        ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) { return Executor->WaitingJobs() == 0; }, 3000));
        QThread::msleep(100);
    }
    ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) { return Status(Panel->Live()) == 4; }, 3000));
    EXPECT_TRUE(Replies(1, 200).empty()) << "time-outs give no error rows, as failed connects give none";
}

TEST_F(VostrelExecutor, SameJobCheckComparesTheTarget)
{
    // Not started: the jobs stay queued.
    EXPECT_TRUE(Executor->Add(StatusJob(TUDLBulkCommands::ZoneStatus, 0x00, 0)));
    EXPECT_FALSE(Executor->Add(StatusJob(TUDLBulkCommands::ZoneStatus, 0x00, 0)))
        << "poll jobs stay one per type";
    EXPECT_TRUE(Executor->Add(StatusJob(TUDLBulkCommands::AreaStatus, 0x20, 0)));
    EXPECT_TRUE(Executor->Add(WriteJob(TUDLBulkCommands::AreaSet, "1234", Area1)));
    EXPECT_TRUE(Executor->Add(WriteJob(TUDLBulkCommands::AreaSet, "1234", Area2)))
        << "another area is another command";
    EXPECT_TRUE(Sink.Errors().isEmpty());
    EXPECT_FALSE(Executor->Add(WriteJob(TUDLBulkCommands::AreaSet, "1234", Area1)));
    ASSERT_EQ(Sink.Errors().size(), 1) << "the operator hears of the dropped command";
    EXPECT_TRUE(Sink.Errors().first().endsWith("|vostrel_cmd_dropped_duplicate"));
    // All areas of a panel: two identical jobs, the second refused.
    for (int i = 0; i < 2; ++i) {
        auto all = WriteJob(TUDLBulkCommands::AreaReset, "1234");
        all->GuardGroup = { 0xFF, 0xFF, 0xFF, 0xFF };
        EXPECT_EQ(Executor->Add(std::move(all)), i == 0);
    }
    EXPECT_EQ(Executor->WaitingJobs(), 5);
}

TEST_F(VostrelExecutor, StopIsBoundedWhileWaitingForAPanel)
{
    TIntruderLinkTimings slow; // the system's own time-outs: 6 s connect and read, 2 s between connects
    Executor = std::make_unique<TVostrelCommandExecutor>(Panel, &Sink, slow);
    Sim.Command("fault 0 silent");
    Executor->start();
    Executor->Add(StatusJob(TUDLBulkCommands::AreaStatus, 0x20, 0));
    QThread::msleep(300);
    QElapsedTimer clock;
    clock.start();
    Executor->Terminate();
    EXPECT_TRUE(Executor->WaitFor(3000));
    EXPECT_LT(clock.elapsed(), 2500);
}

TEST_F(VostrelExecutor, UserCodeNeverReachesTheLog)
{
    Sink.Debug = true;
    Sim.Command("code 0 917305");
    Executor->start();
    Executor->Add(WriteJob(TUDLBulkCommands::AreaSet, "917305", Area1));
    ASSERT_EQ(Replies(5).size(), 5u);
    Executor.reset(); // the log is written and closed
    QFile log("log/UDLExecutor.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("AREA SET : VALUE OF COMMAND IS :::::: AA 55 0D 31 ** ** "))
        << text.toStdString();
    EXPECT_FALSE(text.contains("917305"));
    EXPECT_FALSE(text.contains("91 73 05"));
}

TEST(KeltoExecutor, UnreachablePanelGreysOnceAndWaitsAfterEveryAttempt)
{
    TPanelSimulator sim(1, "kelto");
    ASSERT_TRUE(sim.Ready());
    sim.Command("listen 0 off");
    TIntruderSite site;
    TRecordingSink sink;
    TKeltoPanel* panel = site.AddKelto("K1", sim.Port());
    TKeltoArea* area = site.AddArea(panel, "Yard", 0);
    TKeltoZone* zone = site.AddZone(area, "Gate", 3);
    TKeltoSiren* siren = site.AddSiren(area, "Horn", 0);
    zone->Live().Update([](TLiveValues& v) {
        v.Registers.OldRegisterValue = 0x09;
        v.Messages.PreviousAlarm = "Burglary alarm";
    });
    TIntruderLinkTimings t = fastTimings();
    t.ConnectRetryWaitMs = 200;
    TKeltoCommandExecutor executor(panel, &sink, t);
    executor.start();
    QElapsedTimer clock;
    clock.start();
    auto job = std::make_unique<TKeltoBulkCommands>(panel, TUDLBulkCommands::AreaStatus, false);
    job->CreatePanelStatus(0x20, 0x14);
    executor.Add(std::move(job));
    ASSERT_TRUE(sink.WaitFor([&](const TRecordingSink&) { return Status(panel->Live()) == 4; }, 5000));
    EXPECT_GE(clock.elapsed(), 600) << "a wait after each of the three attempts";
    EXPECT_EQ(zone->Live().OldRegisterValue(), 0x09) << "kept: a standing alarm is not reported again";
    EXPECT_EQ(siren->Live().OldRegisterValue(), 255);
    EXPECT_EQ(zone->Live().Values().Messages.PreviousAlarm, "Burglary alarm");
    EXPECT_EQ(area->Live().Indicator().Picture, "gray_circle");
    EXPECT_EQ(panel->Live().Read([](const TLiveValues& v) { return v.Link.PreviousStatus; }), 4);

    // A later failure sets the panel's picture again but greys nothing again.
    zone->Live().SetOldRegisterValue(0x01);
    area->Live().SetImageIndicatorResourceByName("green_circle");
    panel->Live().SetImageIndicatorResourceByName("green_circle");
    job = std::make_unique<TKeltoBulkCommands>(panel, TUDLBulkCommands::AreaStatus, false);
    job->CreatePanelStatus(0x20, 0x14);
    executor.Add(std::move(job));
    ASSERT_TRUE(sink.WaitFor(
        [&](const TRecordingSink&) { return panel->Live().Indicator().Picture == "gray_circle"; }, 5000));
    EXPECT_EQ(zone->Live().OldRegisterValue(), 0x01);
    EXPECT_EQ(area->Live().Indicator().Picture, "green_circle");
    EXPECT_EQ(sink.States(), QStringList { "Offline" }) << "one row for the loss, however long it lasts";

    // The first reply writes the row of its return.
    sim.Command("listen 0 on");
    job = std::make_unique<TKeltoBulkCommands>(panel, TUDLBulkCommands::AreaStatus, false);
    job->CreatePanelStatus(0x20, 0x14);
    executor.Add(std::move(job));
    ASSERT_TRUE(sink.WaitFor([](const TRecordingSink& s) { return s.States().size() == 2; }, 5000));
    EXPECT_EQ(sink.States(), QStringList({ "Offline", "Online" }));
    EXPECT_EQ(Status(panel->Live()), 1) << "shown online again at its first reply";
}

// The states read again after a write: a part that fails (its reply unreadable, or answered only after its
// time-out) gets its error reply, and the parts after it are still asked on the same connection, each
// answered by its own reply, for both families.
class RereadAfterWrite : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        Kelto = QString(GetParam()) == "kelto";
        ASSERT_TRUE(Sim.Ready()) << Sim.Errors().toStdString();
        // Area 0 disarmed. The bypass leaves zone 3 at 0x04, which read as area 3 would be stay armed.
        Sim.Set(0, "area", 0, 0x01);
        TIntruderLinkTimings t = fastTimings();
        t.ReadTimeoutMs = ReadTimeoutMs;
        if (Kelto) {
            TKeltoPanel* panel = Site.AddKelto("K1", Sim.Port());
            TKeltoZone* zone = Site.AddZone(Site.AddArea(panel, "Yard", 0), "Gate", 3);
            auto* e = new TKeltoCommandExecutor(panel, &Sink, t);
            Executor.reset(e);
            Next = [e] { return e->GetFirstReply(50); };
            auto job = std::make_unique<TKeltoBulkCommands>(panel, TUDLBulkCommands::ZoneBypass, true, zone);
            job->TainaMainaField = "1234";
            e->Add(std::move(job));
        } else {
            TVostrelPanel* panel = Site.AddVostrel("V1", Sim.Port());
            TVostrelZone* zone = Site.AddZone(Site.AddArea(panel, "Hall", 0), "Door", 3);
            auto* e = new TVostrelCommandExecutor(panel, &Sink, t);
            Executor.reset(e);
            Next = [e] { return e->GetFirstReply(50); };
            auto job
                = std::make_unique<TVostrelBulkCommands>(panel, TUDLBulkCommands::ZoneBypass, true, zone);
            job->TainaMainaField = "1234";
            e->Add(std::move(job));
        }
    }
    void TearDown() override { Executor.reset(); }

    // Runs the command with the zone read after it failing by fault; checks what every part got.
    void RunWithFailingZoneRead(const QString& fault, int timeoutMs)
    {
        Sim.Command("fault 0 " + fault + " count=1 only=0x14 sub=0x00");
        Executor->start();
        const std::size_t expected = Kelto ? 4 : 5; // session, command, zones, areas (, outputs)
        std::vector<std::unique_ptr<TUDLBulkReply>> replies;
        QElapsedTimer clock;
        clock.start();
        while (replies.size() < expected && clock.elapsed() < timeoutMs)
            if (auto reply = Next())
                replies.push_back(std::move(reply));
        ASSERT_EQ(replies.size(), expected);
        EXPECT_FALSE(replies[0]->Error);
        EXPECT_FALSE(replies[1]->Error);
        EXPECT_EQ(Sim.Command("get 0 zone 3"), QStringList { "VALUE 4" }) << "the bypass was carried out";
        EXPECT_EQ(replies[2]->CommandType, TUDLBulkCommands::ZoneStatus);
        ASSERT_TRUE(replies[2]->Error);
        EXPECT_EQ(replies[2]->Error->Code, -6);
        // Each later part holds its own reply: its sub-command echoed, its own state bytes.
        const auto own = [](const TUDLBulkReply& reply, int sub) {
            ASSERT_FALSE(reply.Error) << reply.Error->Msg.toStdString();
            ASSERT_TRUE(reply.SumResult);
            const QByteArray& bytes = reply.SumResult->rwValue;
            ASSERT_GT(bytes.size(), 24);
            EXPECT_EQ(TUDLFrameCodec::Byte(bytes, TUDLFrameCodec::ReplySubCommandOffset), sub);
        };
        EXPECT_EQ(replies[3]->CommandType, TUDLBulkCommands::AreaStatus);
        own(*replies[3], 0x20);
        if (replies[3]->SumResult && replies[3]->SumResult->rwValue.size() > 27) {
            EXPECT_EQ(std::uint8_t(replies[3]->SumResult->rwValue.at(24)), 0x01) << "area 0 is disarmed";
            EXPECT_EQ(std::uint8_t(replies[3]->SumResult->rwValue.at(27)), 0x00) << "there is no area 3";
        }
        if (!Kelto) {
            EXPECT_EQ(replies[4]->CommandType, TUDLBulkCommands::OutputStatus);
            own(*replies[4], 0x40);
        }
        // One connection for the whole command: the parts after the failed one ran on it.
        EXPECT_EQ(Sim.Command("stats 0").first().section(' ', 2, 2).toInt(), 1);
        const auto requests = Sim.Requests();
        QList<int> reads;
        for (const auto& r : requests)
            if (r.Cop == 0x14)
                reads << r.Sub;
        EXPECT_EQ(reads, Kelto ? QList<int>({ 0x00, 0x20 }) : QList<int>({ 0x00, 0x20, 0x40 }));
    }

    static constexpr int ReadTimeoutMs = 1000;
    bool Kelto = false;
    TPanelSimulator Sim { 1, GetParam() };
    TIntruderSite Site;
    TRecordingSink Sink;
    std::unique_ptr<TUDLCommandExecutor> Executor;
    std::function<std::unique_ptr<TUDLBulkReply>()> Next;
};

TEST_P(RereadAfterWrite, PartsAfterAFailedOneAreStillAsked)
{
    // The zone read after the command gets an answer with a wrong header.
    RunWithFailingZoneRead("badheader", 5000);
}

TEST_P(RereadAfterWrite, ALateAnswerIsNotTakenForTheNextPart)
{
    // The zone read is answered after its time-out, while the area read waits for its answer.
    RunWithFailingZoneRead(QStringLiteral("late delay=%1").arg(ReadTimeoutMs * 8 / 5), 10000);
}

INSTANTIATE_TEST_SUITE_P(Families, RereadAfterWrite, ::testing::Values("vostrel", "kelto"));

namespace {

// Two panels of the family on one simulator, the link running for both, under an open-files limit that
// leaves room for one connection beyond the program's reserve.
class DescriptorReserve : public ::testing::TestWithParam<const char*> {
protected:
    static constexpr const char* Why = "No connection to this panel can be opened: the program's open-files "
                                       "limit is used up. The panel is not polled.";

    // The row of a panel not served because the limit (as it is now) leaves no room beyond the reserve.
    static QString TooLow()
    {
        return QStringLiteral(
            "No connection to this panel can be opened: the program's open-files limit (%1) "
            "is too low, it leaves no room beyond the %2 descriptors the program keeps for "
            "itself. The panel is not polled.")
            .arg(TDescriptorBudget::Limit())
            .arg(TDescriptorBudget::Kept);
    }
    // The link rows and the rows that say why ("why": the limit is used up by the panels' connections,
    // "too low": it leaves no room for any), of panel, in order.
    QStringList RowsOf(const QString& panel) const
    {
        QStringList rows;
        for (const TRowCopy& r : Sink.Rows()) {
            if (r.Panel != panel)
                continue;
            if (r.State == "Offline" || r.State == "Online")
                rows << r.State;
            else if (r.State == Why)
                rows << QStringLiteral("why");
            else if (r.State.startsWith("No connection to this panel can be opened: the program's open-files "
                                        "limit ("))
                rows << QStringLiteral("too low");
        }
        return rows;
    }
    std::int32_t StatusOf(int panel) const { return Status(*Lives[std::size_t(panel)]); }
    // The two panels, with an area each, answering on the simulator.
    void AddPanels()
    {
        for (int i = 0; i < 2; ++i) {
            Sim.Command(QStringLiteral("counts %1 1 8 1").arg(i));
            Sim.Set(i, "area", 0, 0x01);
            if (QString(GetParam()) == "vostrel") {
                TVostrelPanel* panel = Site.AddVostrel(Names[i], Sim.Port(i));
                Site.AddArea(panel, "Hall", 0);
                Lives.push_back(&panel->Live());
            } else {
                TKeltoPanel* panel = Site.AddKelto(Names[i], Sim.Port(i));
                Site.AddArea(panel, "Hall", 0);
                Lives.push_back(&panel->Live());
            }
        }
    }
    // Polls and retries quick enough for a test.
    static TIntruderLinkTimings QuickTimings()
    {
        TIntruderLinkTimings t = fastTimings();
        t.VostrelPollMs = 100;
        t.KeltoPollMs = 100;
        t.IdentPollMs = 100;
        t.NoDescriptorWaitMs = 200;
        return t;
    }

    const QStringList Names { "P1", "P2" };

    TPanelSimulator Sim { 2, GetParam() };
    TIntruderSite Site;
    TRecordingSink Sink;
    std::vector<TLiveState*> Lives;
};

} // namespace

// Panels beyond the program's descriptor reserve: a panel that finds no room is shown offline once, with
// the row that says why, however often it is tried again; it is served once descriptors come free; and each
// loss of a connection for want of a descriptor says why again. (That a panel served is served on while
// another waits is the connector's test.)
TEST_P(DescriptorReserve, PanelsBeyondTheReserveAreOfflineOnceWithWhyAndServedAsRoomComesFree)
{
    // The limit is the process's: no thread of another test may open or close anything meanwhile.
    if (!InOwnProcess())
        return;
    ASSERT_TRUE(Sim.Ready()) << Sim.Errors().toStdString();
    const QStringList& names = Names;
    AddPanels();
    const TIntruderLinkTimings t = QuickTimings();
    // No room beyond the reserve.
    TScarceDescriptors scarce(0);
    if (!scarce.Set())
        GTEST_SKIP() << "no open-files limit to work under";
    auto link = std::make_unique<TThreadManagerCreator>(&Site.Master, &Sink, t);
    link->start();

    // Both are offline with the row that says why (the limit leaves no room for any panel), once, while
    // they are tried again every 200 ms.
    ASSERT_TRUE(Sink.WaitFor(
        [&](const TRecordingSink&) {
            return RowsOf(names[0]).contains("too low") && RowsOf(names[1]).contains("too low");
        },
        10000));
    QThread::msleep(1000);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(StatusOf(i), 4);
        EXPECT_EQ(RowsOf(names[i]), QStringList({ "Offline", "too low" })) << i;
        EXPECT_TRUE(Sim.Requests(i).isEmpty()) << i;
    }

    // Descriptors come free: both are served.
    scarce.Widen(32);
    ASSERT_TRUE(
        Sink.WaitFor([&](const TRecordingSink&) { return StatusOf(0) == 1 && StatusOf(1) == 1; }, 5000));

#ifdef VANTOR_SANITIZED
    // The sanitizers' own checks need descriptors (a pipe to probe memory): with none left they report
    // faults that are not there. The plain build runs the rest.
    link.reset();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(RowsOf(names[i]), QStringList({ "Offline", "too low", "Online" })) << i;
    return;
#endif
    // No descriptor at all for a while: each panel loses its connection and says why again (no event loop
    // is served meanwhile: it could not wait for anything). Both are served again once there is room.
    scarce.UseUp(true);
    QElapsedTimer clock;
    clock.start();
    // With no descriptor left at all, not even for counting those open, the row says the limit is used up,
    // or too low when it can count them.
    const auto told = [&](int i) { return RowsOf(names[i]).size() >= 5; };
    while (clock.elapsed() < 30000 && (!told(0) || !told(1)))
        QThread::msleep(10);
    scarce.UseUp(false);
    ASSERT_TRUE(
        Sink.WaitFor([&](const TRecordingSink&) { return StatusOf(0) == 1 && StatusOf(1) == 1; }, 5000));
    link.reset();
    for (int i = 0; i < 2; ++i) {
        QStringList rows = RowsOf(names[i]);
        if (rows.value(4) == "too low")
            rows[4] = "why";
        EXPECT_EQ(rows, QStringList({ "Offline", "too low", "Online", "Offline", "why", "Online" })) << i;
    }
}

// A panel that counts as lost gives its place back: a panel that waits for one gets it and is served on
// without a break, while the lost one, even once it answers again, does not take the place back; it is
// served again once there is room.
TEST_P(DescriptorReserve, ALostPanelGivesItsPlaceToAPanelThatWaits)
{
    // The limit is the process's: no thread of another test may open or close anything meanwhile.
    if (!InOwnProcess())
        return;
    ASSERT_TRUE(Sim.Ready()) << Sim.Errors().toStdString();
    AddPanels();
    TScarceDescriptors scarce(0);
    if (!scarce.Set())
        GTEST_SKIP() << "no open-files limit to work under";
    auto link = std::make_unique<TThreadManagerCreator>(&Site.Master, &Sink, QuickTimings());
    link->start();
    ASSERT_TRUE(Sink.WaitFor(
        [&](const TRecordingSink&) {
            return RowsOf(Names[0]).contains("too low") && RowsOf(Names[1]).contains("too low");
        },
        10000));
    // Room for one: whichever panel gets it is served, the other waits.
    std::optional<TScarceDescriptors> room(std::in_place, 1);
    ASSERT_TRUE(room->Set());
    ASSERT_TRUE(
        Sink.WaitFor([&](const TRecordingSink&) { return StatusOf(0) == 1 || StatusOf(1) == 1; }, 5000));
    const int lost = StatusOf(0) == 1 ? 0 : 1;
    const int waits = 1 - lost;
    EXPECT_EQ(StatusOf(waits), 4);
    // The room as it is now, the descriptors that the served panel's thread opened with its first
    // connection included: the place given back is all the room there is.
    room.reset();
    room.emplace(0);

    // The served panel is lost: the one that waited gets its place.
    Sim.Command(QStringLiteral("listen %1 off").arg(lost));
    ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) { return StatusOf(waits) == 1; }, 10000))
        << "the lost panel kept its place";
    EXPECT_EQ(StatusOf(lost), 4);

    // Back again, the lost panel waits for room: the panel served is served on, never offline meanwhile.
    Sim.Command(QStringLiteral("listen %1 on").arg(lost));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 800) {
        EXPECT_EQ(StatusOf(waits), 1);
        EXPECT_EQ(StatusOf(lost), 4);
        QThread::msleep(20);
    }
    const qsizetype served = Sim.Requests(waits).size();
    EXPECT_GT(served, 0);
    room->Widen(8);
    ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) { return StatusOf(lost) == 1; }, 5000));
    link.reset();
    // Refused while the other held the one place there was, if it was tried meanwhile: the limit is used
    // up, told once room came (ALimitRowSaysWhatHoldsWhenItIsWrittenAndRoomComesLater waits for it).
    QStringList rows = RowsOf(Names[waits]);
    if (rows.value(2) == "why")
        rows.removeAt(2);
    EXPECT_EQ(rows, QStringList({ "Offline", "too low", "Online" }));
    // Refused while the other holds the one place there is: the limit is used up (or, counted at the moment
    // the place changed hands, when the other's descriptor was not yet open, too low, and then used up if it
    // was tried again meanwhile).
    rows = RowsOf(Names[lost]);
    if (rows.value(4) == "too low" && rows.value(5) == "why")
        rows.removeAt(4);
    else if (rows.value(4) == "too low")
        rows[4] = "why";
    EXPECT_EQ(rows, QStringList({ "Offline", "too low", "Online", "Offline", "why", "Online" }));
}

// The program holds more descriptors while it starts than afterwards (threads that end a while later).
// Each panel's first refusal is told as it stands then: the limit leaves no room beyond the reserve, even
// with the place another link holds (a fire panel's connection), it is too low. Once two of the program's
// descriptors go, there is room for one panel: the panel served has its online row, and the one still
// waiting is told that the limit is used up, once, however often it is refused. With room for both, both
// are served.
TEST_P(DescriptorReserve, ALimitRowSaysWhatHoldsWhenItIsWrittenAndRoomComesLater)
{
    // The limit is the process's: no thread of another test may open or close anything meanwhile.
    if (!InOwnProcess())
        return;
    ASSERT_TRUE(Sim.Ready()) << Sim.Errors().toStdString();
    AddPanels();
    // Another link's place.
    const int place = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(place, 0);
    TDescriptorBudget::Held(1);
    const auto givePlaceBack = qScopeGuard([place] {
        ::close(place);
        TDescriptorBudget::Held(-1);
    });
    TScarceDescriptors scarce(-1);
    if (!scarce.Set())
        GTEST_SKIP() << "no open-files limit to work under";
    auto link = std::make_unique<TThreadManagerCreator>(&Site.Master, &Sink, QuickTimings());
    link->start();
    ASSERT_TRUE(Sink.WaitFor(
        [&](const TRecordingSink&) {
            return RowsOf(Names[0]).contains("too low") && RowsOf(Names[1]).contains("too low");
        },
        10000));
    // Two descriptors of the starting program; the room as it is now, the link's own descriptors counted.
    std::vector<int> starting;
    for (int i = 0; i < 2; ++i)
        starting.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_GE(starting.back(), 0);
    std::optional<TScarceDescriptors> room(std::in_place, -1);
    ASSERT_TRUE(room->Set());
    QThread::msleep(600);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(RowsOf(Names[i]), QStringList({ "Offline", "too low" })) << "told once while it holds";

    // They go: room for one panel.
    for (int fd : starting)
        ::close(fd);
    ASSERT_TRUE(
        Sink.WaitFor([&](const TRecordingSink&) { return StatusOf(0) == 1 || StatusOf(1) == 1; }, 5000));
    const int served = StatusOf(0) == 1 ? 0 : 1;
    const int waits = 1 - served;
    ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) { return RowsOf(Names[waits]).size() >= 3; }, 5000));
    // The served panel's online row is written just after it is shown online (checked below).
    Sink.WaitFor([&](const TRecordingSink&) { return RowsOf(Names[served]).contains("Online"); }, 5000);
    // Refused again and again meanwhile: told once.
    QThread::msleep(1000);
    EXPECT_EQ(StatusOf(waits), 4);
    EXPECT_EQ(RowsOf(Names[served]), QStringList({ "Offline", "too low", "Online" }));
    EXPECT_EQ(RowsOf(Names[waits]), QStringList({ "Offline", "too low", "why" }));

    room->Widen(8);
    ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) { return StatusOf(waits) == 1; }, 5000));
    link.reset();
    EXPECT_EQ(RowsOf(Names[served]), QStringList({ "Offline", "too low", "Online" }));
    EXPECT_EQ(RowsOf(Names[waits]), QStringList({ "Offline", "too low", "why", "Online" }));
}

// Live panels among many dead ones (their ports refuse every connection), all waiting for a place, then
// places for the live ones and one more: the dead ones, none of which ever answers, take turns at the
// spare place, and every live panel is served within a minute and on. The waits are the system's, scaled
// down tenfold.
TEST_P(DescriptorReserve, LivePanelsAreServedWhateverTheDeadOnesDo)
{
    // The limit is the process's: no thread of another test may open or close anything meanwhile.
    if (!InOwnProcess())
        return;
    ASSERT_TRUE(Sim.Ready()) << Sim.Errors().toStdString();
    // The dead panels first: they ask for a place before the live ones.
    RefusingPort refusing;
    constexpr int Dead = 12;
    for (int i = 0; i < Dead; ++i) {
        const QString name = QStringLiteral("D%1").arg(i);
        if (QString(GetParam()) == "vostrel")
            Site.AddArea(Site.AddVostrel(name, quint16(refusing.Port())), "Hall", 0);
        else
            Site.AddArea(Site.AddKelto(name, quint16(refusing.Port())), "Hall", 0);
    }
    AddPanels();
    TIntruderLinkTimings t = fastTimings();
    t.ConnectRetryWaitMs = 200;
    t.NoDescriptorWaitMs = 500;
    t.VostrelPollMs = 100;
    t.KeltoPollMs = 500;
    t.IdentPollMs = 200;
    t.BackOnlinePauseMs = 100;
    TScarceDescriptors scarce(0);
    if (!scarce.Set())
        GTEST_SKIP() << "no open-files limit to work under";
    auto link = std::make_unique<TThreadManagerCreator>(&Site.Master, &Sink, t);
    link->start();
    // Every panel waits for a place, the dead ones among them.
    QThread::msleep(1500);
    // Places for the two live panels and one more.
    std::optional<TScarceDescriptors> room(std::in_place, 3);
    ASSERT_TRUE(room->Set());
    QElapsedTimer clock;
    clock.start();
    // Within a tenth of a minute, both are served.
    ASSERT_TRUE(
        Sink.WaitFor([&](const TRecordingSink&) { return StatusOf(0) == 1 && StatusOf(1) == 1; }, 6000))
        << "after " << clock.elapsed() << " ms: " << StatusOf(0) << " " << StatusOf(1);
    // And served on, while the dead ones take turns.
    std::vector<qsizetype> served { Sim.Requests(0).size(), Sim.Requests(1).size() };
    clock.restart();
    while (clock.elapsed() < 3000) {
        EXPECT_EQ(StatusOf(0), 1);
        EXPECT_EQ(StatusOf(1), 1);
        QThread::msleep(50);
    }
    EXPECT_GT(Sim.Requests(0).size(), served[0]);
    EXPECT_GT(Sim.Requests(1).size(), served[1]);

    link.reset();
}

// Under a limit that leaves less room than the program keeps for itself, a panel's row says so, with the
// limit and the reserve: the limit is too low, not used up by the panels.
TEST_P(DescriptorReserve, ALimitTooLowForTheReserveIsToldWithBothNumbers)
{
    if (!InOwnProcess())
        return;
    ASSERT_TRUE(Sim.Ready()) << Sim.Errors().toStdString();
    AddPanels();
    TScarceDescriptors scarce(-5);
    if (!scarce.Set())
        GTEST_SKIP() << "no open-files limit to work under";
    auto link = std::make_unique<TThreadManagerCreator>(&Site.Master, &Sink, QuickTimings());
    link->start();
    ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink& s) { return s.States().count(TooLow()) == 2; }, 10000))
        << Sink.States().join(" / ").toStdString();
    // The number told is the limit the program runs under.
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(TDescriptorBudget::Limit(), int(limit.rlim_cur));
    link.reset();
    EXPECT_EQ(Sink.States().count(Why), 0);
}

INSTANTIATE_TEST_SUITE_P(Families, DescriptorReserve, ::testing::Values("vostrel", "kelto"));
