// The whole fire link against the panel simulator and a real SMTP server: pollers, the global
// executor and the reply decoder running together, from a register the panel changes to what the
// main window would be handed.
#include "fire_link/comm_executioner.h"
#include "fire_link/fire_register_map.h"
#include "fire_link/mbus_manager.h"
#include "fire_link/result_reader_thread.h"
#include "fire_test_support.h"
#include "model/services/log_file.h"
#include "model/services/value_text.h"
#include "records/email_sender.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace vantor::test;

namespace {

// The fire link's threads on a test site: the global executor, the site's poller and the reply decoder,
// started as the program starts them, and stopped executor first, then poller and decoder, so that
// nothing is freed while a thread still uses it.
struct TLinkThreads {
    std::unique_ptr<TLogFile> opLog;
    std::unique_ptr<TCommExecutioner> global;
    std::unique_ptr<TMbusManager> poller;
    std::unique_ptr<TResultReaderThread> decoder;

    void Start(TRecordingSink& sink, TFireTestSite& site, const TFireLinkOptions& options)
    {
        opLog = std::make_unique<TLogFile>("Operation.txt", true);
        global = std::make_unique<TCommExecutioner>(std::make_unique<TCommandsQueue>(),
            std::make_unique<TCommandsQueue>(), std::make_unique<TrepliesQueue>(), nullptr, options);
        global->start();
        poller = std::make_unique<TMbusManager>(sink, site.Master, opLog.get(), 0, *global, options);
        decoder = std::make_unique<TResultReaderThread>(*global, site.Master, sink, options);
        decoder->start();
        poller->start();
    }
    void Stop()
    {
        global->Terminate();
        poller->Terminate();
        decoder->Terminate();
        poller.reset();
        decoder.reset();
        global.reset();
    }
};

class FireLinkEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateEventTypes();
        ASSERT_GT(smtp.Port(), 0);
        options.PollPeriodMs = 300;
        options.ReconnectPauseMs = 100;
        options.ReturnFromOfflineMs = 300;
        panel = site.AddPanel("North", sim.Port());
        hall = site.AddZone(panel, 1, "Hall");
        TzoneObject* store = site.AddZone(panel, 2, "Store");
        plan = site.AddPlan("Ground floor");
        camera = site.AddCamera(store, "Store camera", plan);
        smoke = site.AddDevice(hall, "26", 1, 7, "Smoke 7", plan);
        smoke->SetAssociatedCameraId(camera->ID());
        input = site.AddDevice(hall, "22", 1, 8, "Door contact", plan);
        site.SetReceivers(panel,
            { { "first@site.test", { TEventType::Fire } },
                { "second@site.test", { TEventType::Fire, TEventType::Fault } },
                { "faults@site.test", { TEventType::Fault } } },
            smtp.Port());
        sink.SetRealMail(true);
        sim.Command("autochange off");
        sim.Command("state 1 7 6");
        sim.Command("state 1 8 6");
        sim.Command("autochange on");

        link.Start(sink, site, options);
        ASSERT_TRUE(WaitFor([&] { return sim.Requests().value("4 596 1") >= 1; }));
        // The first full read found nothing that differs; its status words are decoded and dropped.
        ASSERT_TRUE(
            WaitFor([&] { return link.global->getQueueCount(TCommExecutionerBase::ReplyQueue) == 0; }));
        QThread::msleep(50);
        EXPECT_EQ(sink.Calls(), 0);
        sink.Clear();
    }
    void TearDown() override
    {
        link.Stop();
        WaitFor([] { return TEmailSender::ActiveCount() == 0; });
    }
    QList<TRecordingSink::TRow> WaitRows(int count)
    {
        WaitFor([&] { return sink.Rows().size() >= count; });
        return sink.Rows();
    }

    TFirePanelSim sim;
    TSmtpSink smtp;
    TFireTestSite site;
    TRecordingSink sink;
    TFireLinkOptions options;
    TPanelObject* panel = nullptr;
    TzoneObject* hall = nullptr;
    TvirtualZoneObject* plan = nullptr;
    TsensorObject* camera = nullptr;
    TsensorObject* smoke = nullptr;
    TsensorObject* input = nullptr;
    TLinkThreads link;
};

TEST_F(FireLinkEndToEnd, DetectorInFire)
{
    sim.Command("state 1 7 2");
    const auto rows = WaitRows(1);
    ASSERT_EQ(rows.size(), 1);
    const TRecordingSink::TRow& row = rows[0];
    EXPECT_EQ(QStringList({ row.Line2L, row.Line2R, row.Line3L, row.Line3R, row.Line4L, row.Line4R }),
        QStringList({ "Panel: ", "North", "Device: ", "Smoke 7", "State: ", "Fire" }));
    EXPECT_EQ(row.EventState, "Fire");
    EXPECT_EQ(row.EventDevice, "[7] Smoke 7");
    EXPECT_EQ(row.EventZone, "[1] Hall");
    EXPECT_EQ(row.EventPanel, "North");
    EXPECT_EQ(row.TextColor, 0xFFB22222u);
    EXPECT_TRUE(row.BothLogs);
    EXPECT_EQ(row.EventType, EventTypeId("fire"));
    EXPECT_EQ(row.Sensor, smoke);

    ASSERT_TRUE(WaitFor([&] { return smtp.Mails().size() >= 2; }));
    EXPECT_EQ(
        sink.Indicators(), QStringList { "sensor:" + TValueText::GuidToText(smoke->ID()) + ":red_circle" });
    // The fire sound with the fire alarm button, from the indicator update and from the alarm itself.
    QStringList sounds;
    for (const auto& s : sink.Sounds())
        sounds << QStringLiteral("%1 %2 %3").arg(s.Song).arg(s.Cmd).arg(s.Button);
    EXPECT_EQ(sounds, QStringList({ "3 play 1", "3 play 1" }));
    EXPECT_EQ(sink.CameraCommands(), QStringList { "CMD WRITE|create|0|ended " });
    EXPECT_EQ(smoke->LayoutIndicator(), "fireAlarm_indicator");
    EXPECT_TRUE(smoke->ViewImageIndicatorVisible());

    QStringList receivers;
    for (const QJsonObject& mail : smtp.Mails()) {
        for (const QJsonValue& to : mail.value("rcpt_tos").toArray())
            receivers << to.toString();
        const QString body = mail.value("body").toString();
        EXPECT_TRUE(body.contains("[007/1] Smoke 7")) << body.toStdString();
        EXPECT_TRUE(body.contains("North / 127.0.0.1 / " + QString::number(sim.Port())))
            << body.toStdString();
    }
    receivers.sort();
    EXPECT_EQ(receivers, QStringList({ "first@site.test", "second@site.test" }));

    // The model holds the new state: later full reads report nothing more.
    sim.Command("change");
    QThread::msleep(1000);
    EXPECT_EQ(sink.Rows().size(), 1);
    EXPECT_EQ(smtp.Mails().size(), 2);
}

TEST_F(FireLinkEndToEnd, ModuleInputActiveAndBack)
{
    sim.Command("io 1 8 256");
    auto rows = WaitRows(1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].EventState, "Inputs[1] Active");
    EXPECT_EQ(rows[0].Line4L, "Inputs[1] : ");
    EXPECT_EQ(rows[0].Line4R, "Active");
    EXPECT_TRUE(rows[0].BothLogs);
    EXPECT_EQ(rows[0].EventType, EventTypeId("active"));
    // The indicator follows the row from the same thread a moment later.
    ASSERT_TRUE(WaitFor([&] { return sink.Sequence().size() >= 3; }));
    EXPECT_EQ(sink.Sequence(),
        QStringList({ "sound 5 -", "row Inputs[1] Active",
            "indicator sensor:" + TValueText::GuidToText(input->ID()) + ":red_circle" }));
    // The overlay is set right after the indicator is posted, on the decoder's thread.
    EXPECT_TRUE(WaitFor([&] { return input->LayoutIndicator() == "LightBulb_indicator"; }))
        << input->LayoutIndicator().toStdString();

    sink.Clear();
    sim.Command("io 1 8 0");
    rows = WaitRows(1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].EventState, "Inputs[1] Normal");
    EXPECT_FALSE(rows[0].BothLogs);
    EXPECT_EQ(rows[0].EventType, EventTypeId("normal"));
    ASSERT_TRUE(WaitFor([&] { return sink.Sounds().size() >= 1; }));
    EXPECT_EQ(sink.Sequence(),
        QStringList({ "row Inputs[1] Normal",
            "indicator sensor:" + TValueText::GuidToText(input->ID()) + ":green_circle", "sound 1 button" }));
    EXPECT_FALSE(input->ViewImageIndicatorVisible());
    EXPECT_TRUE(smtp.Mails().isEmpty());
}

// A detector in fire while the link is lost and back: the fire keeps its one row, its mails and its
// sound; the detector shows it again; only what changed meanwhile is reported.
TEST_F(FireLinkEndToEnd, StandingFireIsNotAnnouncedAgainAfterTheLinkWasDown)
{
    sim.Command("state 1 7 2");
    ASSERT_EQ(WaitRows(1).size(), 1);
    ASSERT_TRUE(WaitFor([&] { return smtp.Mails().size() >= 2; }));
    QThread::msleep(300);
    const int soundsBefore = int(sink.Sounds().size());
    sink.Clear();

    sim.Command("mode refuse");
    ASSERT_TRUE(WaitFor([&] { return panel->State() == 4 && smoke->CircleIndicator() == "gray_circle"; }));
    sim.Command("autochange off");
    sim.Command("state 1 8 5"); // the door contact reports a fault meanwhile
    sim.Command("autochange on");
    sim.Command("mode normal");
    ASSERT_TRUE(WaitFor([&] { return panel->State() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return sink.Rows().size() >= 2; }));
    // The fault's row comes with the first reads after the return, and its mails through the mail server
    // (checked below).
    WaitFor([&] { return sink.Rows().size() >= 3 && smtp.Mails().size() >= 2 + 2; });
    QThread::msleep(3 * options.PollPeriodMs);

    QStringList rows;
    for (const auto& r : sink.Rows())
        rows << r.EventState + (r.Sensor ? " " + r.Sensor->Name() : QString());
    EXPECT_EQ(rows, QStringList({ "Offline", "Online", "Fault Door contact" }));
    for (const auto& sound : sink.Sounds())
        EXPECT_NE(sound.Song, 3) << "the fire sound is not played again";
    EXPECT_GT(soundsBefore, 0);
    EXPECT_EQ(smtp.Mails().size(), 2 + 2) << "the fault's two mails, none more for the standing fire";
    EXPECT_EQ(smoke->LayoutIndicator(), "fireAlarm_indicator");
    EXPECT_TRUE(smoke->ViewImageIndicatorVisible()) << "the detector shows its fire again";
    EXPECT_EQ(smoke->GeneralState(), 2);
}

// A change that comes while the poller reads the panel in full, after the block that holds it was read:
// the panel reports it in its change register, which some blocks of the full read take in (the zone
// words of type 3 and the system sensors of loop 5 on types 2 and 3), and takes it back there. The
// simulator makes the change right after the given block was answered.
struct TChangeCase {
    const char* Name;
    int Type;
    enum TWhat { FireAfterItsBlock, TwoFiresInOneRead, RestoreAfterItsBlock, ZoneAfterItsBlock } What;
    // Whether a block that takes the change register in takes the change back (off: only a read of the
    // change register alone does).
    bool BlockClear = true;
};

void PrintTo(const TChangeCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ChangeDuringAFullRead : public ::testing::TestWithParam<TChangeCase> {
protected:
    void SetUp() override
    {
        CreateEventTypes();
        options.PollPeriodMs = 150;
        options.ReconnectPauseMs = 100;
        const int type = GetParam().Type;
        sim.Command(QStringLiteral("type %1").arg(type));
        panel = site.AddPanel("North", sim.Port(), type);
        hall = site.AddZone(panel, 1, "Hall");
        TvirtualZoneObject* plan = site.AddPlan("Ground floor");
        first = site.AddDevice(hall, "26", 1, 1, "Smoke 1", plan);
        second = site.AddDevice(hall, "26", 2, 3, "Smoke 3", plan);
        sim.Command("autochange off");
        sim.Command("state 1 1 6");
        sim.Command("state 2 3 6");
        sim.Command("autochange on");
        if (!GetParam().BlockClear)
            sim.Command("blockclear off");

        link.Start(sink, site, options);
        ASSERT_TRUE(WaitFor([&] { return sim.Requests().value("4 596 1") >= 1; }));
        ASSERT_TRUE(
            WaitFor([&] { return link.global->getQueueCount(TCommExecutionerBase::ReplyQueue) == 0; }));
        QThread::msleep(50);
        sink.Clear();
    }
    void TearDown() override { link.Stop(); }
    QStringList Rows() const
    {
        QStringList rows;
        for (const auto& r : sink.Rows())
            rows << (r.Sensor ? r.Sensor->Name() : r.EventZone) + " " + r.EventState;
        return rows;
    }
    // Until the poller asked the change register alone twice in a row: a whole cycle without a full read.
    bool WaitIdle()
    {
        return WaitFor([&] {
            const QList<TFirePanelSim::TLogged> log = sim.Log();
            const auto alone = [](const TFirePanelSim::TLogged& r) {
                return r.Address == TFireRegisterMap::ChangeRegister && r.CountOrValue == 1;
            };
            return log.size() >= 2 && alone(log.last()) && alone(log.at(log.size() - 2));
        });
    }

    TFirePanelSim sim;
    TFireTestSite site;
    TRecordingSink sink;
    TFireLinkOptions options;
    TPanelObject* panel = nullptr;
    TzoneObject* hall = nullptr;
    TsensorObject* first = nullptr;
    TsensorObject* second = nullptr;
    TLinkThreads link;
};

TEST_P(ChangeDuringAFullRead, IsReportedOnceAndThePollerComesToRest)
{
    const TChangeCase c = GetParam();
    const TFireRegisterMap map(c.Type);
    const auto afterRead = [&](int reg, const QString& command) {
        sim.Command(QStringLiteral("afterread %1 %2").arg(reg).arg(command));
    };
    QStringList expected;
    switch (c.What) {
    case TChangeCase::FireAfterItsBlock:
        afterRead(map.GeneralRegister(1, 1), "state 1 1 2");
        expected << "Smoke 1 Fire";
        break;
    case TChangeCase::TwoFiresInOneRead:
        afterRead(map.GeneralRegister(1, 1), "state 1 1 2");
        afterRead(map.GeneralRegister(2, 3), "state 2 3 2");
        expected << "Smoke 1 Fire"
                 << "Smoke 3 Fire";
        break;
    case TChangeCase::RestoreAfterItsBlock:
        sim.Command("state 1 1 2");
        ASSERT_TRUE(WaitFor([&] { return Rows() == QStringList { "Smoke 1 Fire" }; }))
            << Rows().join(", ").toStdString();
        ASSERT_TRUE(WaitIdle());
        sink.Clear();
        afterRead(map.GeneralRegister(1, 1), "state 1 1 6");
        expected << "Smoke 1 Normal";
        break;
    case TChangeCase::ZoneAfterItsBlock:
        afterRead(map.ZoneRegister(1), "zone 1 2");
        expected << "[1] Hall Fire";
        break;
    }
    sim.Clear();
    sim.Command("change");
    const bool reported = WaitFor(
        [&] {
            QStringList rows = Rows();
            rows.sort();
            return rows == expected;
        },
        std::chrono::seconds(5));
    EXPECT_TRUE(reported) << Rows().join(", ").toStdString();
    // However the panel takes its change back, the reads end with it: no full read follows another for
    // ever, and nothing is reported twice.
    EXPECT_TRUE(WaitIdle());
    QStringList rows = Rows();
    rows.sort();
    EXPECT_EQ(rows, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeDuringAFullRead,
    ::testing::Values(TChangeCase { "Type0_FireAfterItsBlock", 0, TChangeCase::FireAfterItsBlock },
        TChangeCase { "Type1_FireAfterItsBlock", 1, TChangeCase::FireAfterItsBlock },
        TChangeCase { "Type2_FireAfterItsBlock", 2, TChangeCase::FireAfterItsBlock },
        TChangeCase { "Type3_FireAfterItsBlock", 3, TChangeCase::FireAfterItsBlock },
        TChangeCase { "Type3_TwoFiresInOneRead", 3, TChangeCase::TwoFiresInOneRead },
        TChangeCase { "Type2_RestoreAfterItsBlock", 2, TChangeCase::RestoreAfterItsBlock },
        TChangeCase { "Type3_ZoneAfterItsBlock", 3, TChangeCase::ZoneAfterItsBlock },
        TChangeCase { "Type0_ZoneAfterItsBlock", 0, TChangeCase::ZoneAfterItsBlock },
        TChangeCase { "Type2_PanelKeepsItsChangeOnBlockReads", 2, TChangeCase::FireAfterItsBlock, false },
        TChangeCase { "Type3_PanelKeepsItsChangeOnBlockReads", 3, TChangeCase::TwoFiresInOneRead, false }),
    [](const ::testing::TestParamInfo<TChangeCase>& info) { return std::string(info.param.Name); });

} // namespace
