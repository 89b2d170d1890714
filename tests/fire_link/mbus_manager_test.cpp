// The fire panel poller against the panel simulator: what it reads and when, the replies it makes, the
// zone words it decodes itself, and the panel going offline and coming back.
#include "fire_link/comm_executioner.h"
#include "fire_link/fire_job_router.h"
#include "fire_link/mbus_manager.h"
#include "fire_link/modbus_client.h"
#include "fire_test_support.h"
#include "model/fire/comm_params.h"
#include "model/services/descriptor_budget.h"
#include "model/services/log_file.h"
#include "model/services/value_text.h"
#include "sanitizers.h"
#include "silent_name_server.h"
#include "stalled_resolver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include <sys/resource.h>
#include <sys/select.h>

#include <algorithm>
#include <vector>

using namespace vantor::test;

namespace {

QString guid(const QUuid& id)
{
    return TValueText::GuidToText(id);
}

class PollerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateEventTypes();
        options.PollPeriodMs = 300;
        options.ReconnectPauseMs = 100;
        options.ReturnFromOfflineMs = 300;
        options.OperationPauseMs = 20;
        options.ExecutorPassMs = 50;
        opLog = std::make_unique<TLogFile>("Operation.txt", true);
        global = std::make_unique<TCommExecutioner>(std::make_unique<TCommandsQueue>(),
            std::make_unique<TCommandsQueue>(), std::make_unique<TrepliesQueue>(), nullptr, options);
    }
    void TearDown() override
    {
        for (auto& poller : pollers)
            poller->Terminate();
        pollers.clear();
        global.reset();
    }
    // A panel of the type with one zone on two plans: a smoke detector (loop 1, number 1) and an input
    // module (loop 1, number 2) on the first plan, a detector on loop 2 unplaced, a camera.
    void Build(int type = 0, int timeoutMs = 400)
    {
        panel = site.AddPanel("Panel A", sim->Port(), type, timeoutMs);
        zone = site.AddZone(panel, 1, "Hall");
        plan1 = site.AddPlan("Ground floor");
        plan2 = site.AddPlan("First floor");
        smoke = site.AddDevice(zone, "26", 1, 1, "Smoke 1", plan1);
        module = site.AddDevice(zone, "1B", 1, 2, "Inputs 2", plan1);
        unplaced = site.AddDevice(zone, "26", 2, 3, "Smoke 3");
        site.Place(unplaced, plan2, false);
        camera = site.AddCamera(zone, "Cam", plan1);
        site.SetReceivers(panel,
            { { "alarm@site.test", { TEventType::Alarm } }, { "fire@site.test", { TEventType::Fire } },
                { "fault@site.test", { TEventType::Fault, TEventType::Disabled } } });
        // The simulator holds what the model holds: nothing differs yet, nothing changed.
        Quietly({ "state 1 1 6", "state 1 2 6", "state 2 3 6" });
    }
    // Sets registers in the simulator without the change register reporting it.
    void Quietly(const QStringList& commands)
    {
        sim->Command("autochange off");
        for (const QString& c : commands)
            sim->Command(c);
        sim->Command("autochange on");
    }
    // Makes the change register report a change and waits until the full read it starts has ended (the
    // next read of the change register follows it).
    bool ChangeAndWaitFullRead()
    {
        const int before = sim->Requests().value("4 597 1");
        sim->Command("change");
        return WaitFor([&] {
            const QList<TFirePanelSim::TLogged> log = sim->Log();
            int reads597 = 0;
            bool idleAfter = false;
            for (const auto& r : log) {
                if (r.Address == 597) {
                    ++reads597;
                    idleAfter = false;
                } else if (r.Address == 596 && reads597 > 0) {
                    idleAfter = true;
                }
            }
            return reads597 > before && idleAfter;
        });
    }
    TMbusManager* Start(int index = 0)
    {
        pollers.push_back(
            std::make_unique<TMbusManager>(sink, site.Master, opLog.get(), index, *global, options));
        pollers.back()->start();
        return pollers.back().get();
    }
    // Until the poller has read everything once and asked the change register since.
    bool WaitIdle(int panelIndex = 0)
    {
        return WaitFor([&] { return sim->Requests(panelIndex).value("4 596 1") >= 1; });
    }
    // Until the simulator saw the request (function, address, count) at least times.
    bool WaitRequest(const QString& request, int times = 1, int ms = 10000)
    {
        return WaitFor(
            [&] { return sim->Requests().value(request) >= times; }, std::chrono::milliseconds(ms));
    }
    std::vector<std::unique_ptr<TBulkReply>> TakeReplies()
    {
        std::vector<std::unique_ptr<TBulkReply>> replies;
        while (auto r = global->GetFirstReply())
            replies.push_back(std::move(r));
        return replies;
    }
    QList<TRecordingSink::TRow> RowsWithState(const QString& state) const
    {
        QList<TRecordingSink::TRow> rows;
        for (const auto& r : sink.Rows())
            if (r.EventState == state)
                rows << r;
        return rows;
    }

    std::unique_ptr<TFirePanelSim> sim = std::make_unique<TFirePanelSim>();
    TFireTestSite site;
    TRecordingSink sink;
    TFireLinkOptions options;
    std::unique_ptr<TLogFile> opLog;
    std::unique_ptr<TCommExecutioner> global;
    std::vector<std::unique_ptr<TMbusManager>> pollers;
    TPanelObject* panel = nullptr;
    TzoneObject* zone = nullptr;
    TvirtualZoneObject* plan1 = nullptr;
    TvirtualZoneObject* plan2 = nullptr;
    TsensorObject* smoke = nullptr;
    TsensorObject* module = nullptr;
    TsensorObject* unplaced = nullptr;
    TsensorObject* camera = nullptr;
};

TEST_F(PollerTest, IdlePanelIsAskedOnlyForItsChangeRegisterOncePerPeriod)
{
    EXPECT_EQ(TFireLinkOptions().PollPeriodMs, 3000);
    Build();
    Start();
    ASSERT_TRUE(WaitIdle());
    // The first read after the start is a full one, without an online row; nothing differs, so the
    // status words are the only replies.
    EXPECT_TRUE(RowsWithState("Online").isEmpty());
    const auto first = TakeReplies();
    QStringList names;
    for (const auto& r : first)
        names << r->OperationName;
    EXPECT_EQ(names, QStringList({ "READ_PANEL_ADDRESS_597", "READ_PANEL_ADDRESS_598" }));

    sim->Clear();
    ASSERT_TRUE(WaitFor([&] { return sim->Log().size() >= 10; }, std::chrono::seconds(60)))
        << "the poller goes on reading";
    const QList<TFirePanelSim::TLogged> log = sim->Log();
    const auto requests = sim->Requests();
    EXPECT_EQ(requests.keys(), QStringList { "4 596 1" });
    // The period the poller keeps, from the times the panel was asked. It waits a period after each
    // answer before it asks again, so no two reads lie closer than a period, however fast or slow the
    // machine. A busy machine makes a read later, now and then: the typical gap (the median) lies about
    // one period, and its bound of three lies as far from that as from the five of a poller five times
    // too slow, which would see a fire up to five periods late.
    std::vector<qint64> gaps;
    for (qsizetype i = 1; i < log.size(); ++i) {
        gaps.push_back(log[i].Ms - log[i - 1].Ms);
        EXPECT_GE(gaps.back(), 300) << "read " << i << " came sooner than a period after the one before";
    }
    std::vector<qint64> sorted = gaps;
    std::nth_element(sorted.begin(), sorted.begin() + qsizetype(sorted.size() / 2), sorted.end());
    const qint64 typical = sorted[sorted.size() / 2];
    EXPECT_LT(typical, 3 * 300) << "gaps between reads (ms): " << ::testing::PrintToString(gaps);
    EXPECT_TRUE(TakeReplies().empty());
}

// The requests of one full read, by panel type, as the register map of the panels lays them out.
QSet<QString> fullRead(int type, const QList<int>& loops)
{
    const bool wide = type == 2 || type == 3;
    QSet<QString> set { "4 597 1", "4 598 1" };
    if (wide) {
        const int zoneBase = type == 2 ? 4000 : 500;
        for (int q = 0; q < 4; ++q)
            set << QStringLiteral("4 %1 50").arg(zoneBase + 50 * q);
    } else {
        set << "4 500 96";
    }
    const int dustBase = type == 2 ? 8000 : 6000;
    for (const int loop : loops) {
        for (int b = 0; b < 5; ++b) {
            const int inLoop = 250 * (loop - 1) + 50 * b;
            set << QStringLiteral("4 %1 50").arg(wide ? 1000 + inLoop : 1000 * loop + 50 * b);
            set << QStringLiteral("4 %1 50").arg(wide ? dustBase + inLoop : 6001 + inLoop);
            set << QStringLiteral("4 %1 50").arg(wide ? 5000 + inLoop : 5001 + inLoop);
        }
    }
    const int systemLoops = type == 1 ? 0 : wide ? 8 : 4;
    for (int loop = 1; loop <= systemLoops; ++loop)
        set << QStringLiteral("4 %1 100").arg(100 * loop);
    return set;
}

class FullReadTest : public PollerTest, public ::testing::WithParamInterface<int> { };

TEST_P(FullReadTest, AChangeGivesOneFullReadAndOneReplyPerDifference)
{
    const int type = GetParam();
    sim->Command(QStringLiteral("type %1").arg(type));
    Build(type);
    // Loops 1 and 2 hold the zone's devices, loop 3 the system sensor below.
    QList<int> loops { 1, 2, 3 };
    if (type == 2) {
        // The further loops of the eight-loop panel are read where a detector sits.
        site.AddDevice(zone, "26", 6, 250, "Smoke 6/250");
        Quietly({ "state 6 250 6" });
        loops << 6;
    }
    TsensorObject* system = site.AddDevice(zone, "26", 3, 4, "System 3/4");
    system->SetIsSystemSensor(true);
    system->setSensorType();
    Quietly({ "system 3 4 6" });
    Start();
    ASSERT_TRUE(WaitIdle());
    TakeReplies();

    // What differs from the model: the detector's state and dust, the module's word, the system
    // sensor's state.
    Quietly({ "state 1 1 2", "dust 1 1 40", "io 1 2 256", "system 3 4 5" });
    sim->Clear();
    ASSERT_TRUE(ChangeAndWaitFullRead());
    auto requests = sim->Requests();
    EXPECT_GE(requests.take("4 596 1"), 2);
    const QSet<QString> expected = fullRead(type, loops);
    EXPECT_EQ(QSet<QString>(requests.keyBegin(), requests.keyEnd()), expected);
    for (auto it = requests.cbegin(); it != requests.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();

    QStringList replies;
    for (const auto& r : TakeReplies())
        replies << QStringLiteral("%1 %2 %3")
                       .arg(r->OperationName, r->Sensor ? r->Sensor->Name() : QStringLiteral("-"))
                       .arg(r->CommResult->rwValue);
    replies.sort();
    QStringList wanted { "READ_DUST Smoke 1 40", "READ_GENERAL_STATE Smoke 1 2",
        "READ_GENERAL_STATE System 3/4 5", "READ_IO Inputs 2 256", "READ_PANEL_ADDRESS_597 - 0",
        "READ_PANEL_ADDRESS_598 - 0" };
    if (type == 1)
        wanted.removeAll("READ_GENERAL_STATE System 3/4 5"); // its system sensors are not read
    EXPECT_EQ(replies, wanted);

    // The poller does not apply what it reports: the next full read reports the same differences.
    ASSERT_TRUE(ChangeAndWaitFullRead());
    QStringList again;
    for (const auto& r : TakeReplies())
        again << QStringLiteral("%1 %2 %3")
                     .arg(r->OperationName, r->Sensor ? r->Sensor->Name() : QStringLiteral("-"))
                     .arg(r->CommResult->rwValue);
    again.sort();
    EXPECT_EQ(again, wanted);
}

INSTANTIATE_TEST_SUITE_P(PanelTypes, FullReadTest, ::testing::Values(0, 1, 2, 3));

TEST_F(PollerTest, ZoneWordsGiveOneRowAndOneSetOfMailsWhateverThePlans)
{
    Build();
    site.CopyOn(zone, plan2); // the zone shows on both plans
    TzoneObject* loft = site.AddZone(panel, 2, "Loft"); // and this one on none
    Start();
    ASSERT_TRUE(WaitIdle());
    sink.Clear();

    auto waitRows = [&](int count) { return WaitFor([&] { return sink.Rows().size() >= count; }); };
    sim->Command("zone 1 2");
    ASSERT_TRUE(waitRows(1));
    // The mail and the word the zone remembers follow the row (checked below).
    WaitFor([&] { return !sink.Mails().isEmpty() && zone->isDisabled() == 2; });
    QThread::msleep(400);
    auto rows = sink.Rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Line2L, "Panel: ");
    EXPECT_EQ(rows[0].Line2R, "Panel A");
    EXPECT_EQ(rows[0].Line3L, "Zone: ");
    EXPECT_EQ(rows[0].Line3R, "[1] Hall");
    EXPECT_EQ(rows[0].Line4L, "State: ");
    EXPECT_EQ(rows[0].Line4R, "Fire");
    EXPECT_EQ(rows[0].EventState, "Fire");
    EXPECT_EQ(rows[0].EventZone, "[1] Hall");
    EXPECT_EQ(rows[0].EventPanel, "Panel A");
    EXPECT_EQ(rows[0].EventDevice, "");
    EXPECT_EQ(rows[0].TextColor, 0xFFB22222u);
    EXPECT_TRUE(rows[0].BothLogs);
    EXPECT_EQ(rows[0].EventType, EventTypeId("fire"));
    // A zone in fire is mailed to the receivers of Alarm, once.
    const auto mails = sink.Mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].Receiver, "alarm@site.test");
    EXPECT_EQ(sink.Indicators().filter("zone:").join('|'), "zone:" + guid(zone->ID()) + ":red_circle");
    for (TvirtualZoneObject* plan : { plan1, plan2 })
        EXPECT_EQ(plan->ErrorLevel(zone->ID()), TvirtualZoneObject::LevelFire);
    EXPECT_EQ(zone->isDisabled(), 2);

    // The same word again (something else changed) gives nothing; fire, normal, fire gives three rows.
    sim->Command("state 1 1 6");
    QThread::msleep(700);
    EXPECT_EQ(sink.Rows().size(), 1);
    sim->Command("zone 1 0");
    ASSERT_TRUE(waitRows(2));
    sim->Command("zone 1 2");
    ASSERT_TRUE(waitRows(3));
    rows = sink.Rows();
    EXPECT_EQ(rows[1].EventState, "Normal");
    EXPECT_EQ(rows[1].EventZone, "Hall");
    EXPECT_FALSE(rows[1].BothLogs);
    EXPECT_EQ(rows[2].EventState, "Fire");

    // A zone shown on no plan reports its change all the same, once.
    sim->Command("zone 2 5");
    ASSERT_TRUE(waitRows(4));
    EXPECT_EQ(sink.Rows()[3].EventZone, "[2] Loft");
    EXPECT_EQ(sink.Rows()[3].EventState, "Fault");
    EXPECT_EQ(sink.Indicators().filter("zone:").last(), "zone:" + guid(loft->ID()) + ":orange_circle");
    sink.Clear();

    // Words the table does not know change only what the zone remembers; disabled greys the copies.
    sim->Command("zone 1 3");
    ASSERT_TRUE(WaitFor([&] { return zone->isDisabled() == 3; }));
    EXPECT_EQ(sink.Rows().size(), 0);
    sim->Command("zone 1 130");
    ASSERT_TRUE(waitRows(1));
    EXPECT_EQ(sink.Rows()[0].EventState, "Disabled");
    EXPECT_EQ(sink.Indicators().filter("zone:").last(), "zone:" + guid(zone->ID()) + ":gray_circle");
    TzoneObject* copy = nullptr;
    ASSERT_TRUE(plan2->CheckZoneCreated(zone->ID(), copy));
    EXPECT_EQ(sink.Enabled().value(copy->Live().Key(), true), false);
    EXPECT_EQ(plan2->ErrorLevel(zone->ID()), TvirtualZoneObject::LevelDisabled);
    // Detectors of a disabled zone are reported as disabled until the model holds a disabled state.
    QThread::msleep(300);
    TakeReplies();
    ASSERT_TRUE(ChangeAndWaitFullRead());
    int disabledReplies = 0;
    for (const auto& r : TakeReplies())
        if (r->OperationName == "READ_GENERAL_STATE" && r->CommResult->rwValue == 128)
            ++disabledReplies;
    EXPECT_EQ(disabledReplies, 3); // smoke, module and the unplaced detector; not the camera
}

TEST_F(PollerTest, ThreeFailedConnectsTakeThePanelOfflineOnceAndItsReturnReportsWhatChanged)
{
    Build();
    options.ReconnectPauseMs = 400;
    TMbusManager* poller = Start();
    ASSERT_TRUE(WaitIdle());
    TakeReplies();
    sink.Clear();
    TFireJobRouter router(*global, nullptr);
    router.SetPollers({ poller });

    const QString smokeLook = smoke->CircleIndicator();
    sim->Command("mode refuse");
    // An operator job queued while the link is down is not kept for the reconnect.
    QThread::msleep(300 + 200);
    auto write = TBulkCommand::Single(TOperation::Priority, TOperationsEnum::WRITE, nullptr, smoke,
        panel->CommParams(), smoke->PrepareEnableDisable(false));
    write->Panel = panel;
    EXPECT_TRUE(router.Add(std::move(write)));
    // The row comes first; the panel's state and its detectors follow on the poller's thread.
    ASSERT_TRUE(WaitFor([&] {
        return !RowsWithState("Offline").isEmpty() && panel->State() == 4
            && unplaced->CircleIndicator() == "gray_circle" && smoke->CircleIndicator() == "gray_circle"
            && module->CircleIndicator() == "gray_circle";
    }));
    EXPECT_EQ(poller->CommandExecutor()->getQueueCount(TCommExecutionerBase::PriorityQueue), 0);

    const auto offline = RowsWithState("Offline");
    ASSERT_EQ(offline.size(), 1);
    EXPECT_EQ(offline[0].EventDevice, "Panel A");
    EXPECT_EQ(offline[0].TextColor, 0xFF000000u);
    EXPECT_TRUE(offline[0].BothLogs);
    EXPECT_EQ(offline[0].EventType, EventTypeId("offline"));
    EXPECT_TRUE(sink.Indicators().contains("panel:" + guid(panel->ID()) + ":gray_circle"));
    EXPECT_EQ(sink.Enabled().value(panel->ID(), true), false);
    EXPECT_EQ(panel->Register597(), 0xFFFF);
    EXPECT_EQ(panel->State(), 4);
    EXPECT_EQ(panel->PreviousState(), 4);
    EXPECT_FALSE(panel->ManualOnlineStatus());
    for (TvirtualZoneObject* plan : { plan1, plan2 }) {
        TzoneObject* copy = nullptr;
        ASSERT_TRUE(plan->CheckZoneCreated(zone->ID(), copy));
        EXPECT_EQ(copy->IndicatorName(), "gray_circle");
    }
    // Placed detectors show the disabled overlay; an unplaced one only turns grey; the camera stays.
    for (TsensorObject* d : { smoke, module, unplaced }) {
        EXPECT_EQ(d->CircleIndicator(), "gray_circle") << d->Name().toStdString();
        EXPECT_EQ(sink.Enabled().value(d->ID(), true), false);
    }
    EXPECT_TRUE(smoke->ViewImageIndicatorVisible());
    EXPECT_EQ(smoke->LayoutIndicator(), "Disabled_indicator");
    EXPECT_FALSE(unplaced->ViewImageIndicatorVisible());
    EXPECT_NE(camera->CircleIndicator(), "gray_circle");

    // More failures give no further row.
    QThread::msleep(6 * 400);
    EXPECT_EQ(RowsWithState("Offline").size(), 1);
    auto jobAfter = TBulkCommand::Single(TOperation::Priority, TOperationsEnum::WRITE, nullptr, smoke,
        panel->CommParams(), smoke->PrepareEnableDisable(true));
    jobAfter->Panel = panel;
    EXPECT_FALSE(router.Add(std::move(jobAfter)));

    // While the link is down one detector changes; the others keep what they reported.
    Quietly({ "state 1 2 5" });
    sim->Clear();
    sim->Command("mode normal");
    ASSERT_TRUE(WaitFor([&] { return !RowsWithState("Online").isEmpty(); }));
    ASSERT_TRUE(WaitFor([&] { return panel->State() == 1; }));
    // The poller hides the progress just after it marks the panel online (checked below).
    WaitFor([&] { return sink.ProgressHidden() >= 1; });
    EXPECT_EQ(RowsWithState("Online").size(), 1);
    EXPECT_EQ(RowsWithState("Online")[0].TextColor, 0xFF228B22u);
    EXPECT_FALSE(RowsWithState("Online")[0].BothLogs);
    EXPECT_EQ(sim->Requests().value("4 597 1"), 1);
    EXPECT_TRUE(sink.Indicators().contains("panel:" + guid(panel->ID()) + ":green_circle"));
    EXPECT_EQ(smoke->CircleIndicator(), smokeLook) << "as it was before the loss";
    EXPECT_FALSE(smoke->ViewImageIndicatorVisible());
    EXPECT_GE(sink.ProgressUpdates(), 3);
    EXPECT_EQ(sink.ProgressHidden(), 1);
    // Only what changed while the link was down is reported; the job dropped while offline never ran.
    QStringList states;
    for (const auto& r : TakeReplies())
        if (r->OperationName == "READ_GENERAL_STATE")
            states << QStringLiteral("%1 %2").arg(r->Sensor->Name()).arg(r->CommResult->rwValue);
    EXPECT_EQ(states, QStringList { "Inputs 2 5" });
    EXPECT_TRUE(sim->Writes().isEmpty());
}

TEST_F(PollerTest, PanelThatTakesConnectionsButStaysSilentGoesOffline)
{
    Build();
    Start();
    ASSERT_TRUE(WaitIdle());
    sink.Clear();
    sim->Command("mode silent");
    ASSERT_TRUE(WaitFor([&] { return !RowsWithState("Offline").isEmpty(); }));
    QThread::msleep(2000);
    EXPECT_EQ(RowsWithState("Offline").size(), 1);
    EXPECT_TRUE(RowsWithState("Online").isEmpty());
    sim->Command("mode normal");
    ASSERT_TRUE(WaitFor([&] { return !RowsWithState("Online").isEmpty(); }));
    EXPECT_EQ(RowsWithState("Online").size(), 1);
}

TEST_F(PollerTest, ZoneStillInFireAfterTheLinkWasDownIsShownAsItIsWithoutANewRow)
{
    Build();
    TzoneObject* loft = site.AddZone(panel, 2, "Loft");
    sim->Command("zone 1 2");
    Start();
    ASSERT_TRUE(WaitFor([&] { return RowsWithState("Fire").size() == 1; }));
    ASSERT_TRUE(WaitIdle());
    TzoneObject* copy = nullptr;
    ASSERT_TRUE(plan1->CheckZoneCreated(zone->ID(), copy));
    // As the window does with the zone's picture.
    copy->SetImageIndicatorResourceByName("red_circle");
    sim->Command("mode refuse");
    // The zones are greyed on the poller's thread after the offline row.
    ASSERT_TRUE(WaitFor([&] {
        return !RowsWithState("Offline").isEmpty()
            && plan1->ErrorLevel(zone->ID()) == TvirtualZoneObject::LevelNormal
            && copy->IndicatorName() == QLatin1String("gray_circle");
    })) << copy->IndicatorName().toStdString();
    // While the link is down the other zone reports a fault.
    Quietly({ "zone 2 5" });
    sim->Command("mode normal");
    ASSERT_TRUE(WaitFor([&] { return RowsWithState("Fault").size() == 1 && panel->State() == 1; }));
    QThread::msleep(3 * 300);
    // The standing fire keeps its one row and mail; the zone shows it again; nothing is "Normal" again.
    EXPECT_EQ(RowsWithState("Fire").size(), 1);
    EXPECT_TRUE(RowsWithState("Normal").isEmpty());
    EXPECT_EQ(RowsWithState("Fault").size(), 1);
    EXPECT_EQ(RowsWithState("Fault")[0].EventZone, "[2] Loft");
    int alarmMails = 0;
    for (const auto& m : sink.Mails())
        alarmMails += m.Receiver == "alarm@site.test";
    EXPECT_EQ(alarmMails, 1);
    EXPECT_EQ(copy->IndicatorName(), "red_circle");
    EXPECT_EQ(plan1->ErrorLevel(zone->ID()), TvirtualZoneObject::LevelFire);
    EXPECT_TRUE(sink.Indicators().contains("zone:" + guid(zone->ID()) + ":red_circle"));
    EXPECT_EQ(sink.Indicators().filter("zone:" + guid(loft->ID())).last(),
        "zone:" + guid(loft->ID()) + ":orange_circle");
}

// Whatever the panel reported while there was no connection is read on the next one, even when the
// change register says nothing changed: a lost answer may have taken the change with it.
TEST_F(PollerTest, EveryNewConnectionStartsWithAFullRead)
{
    Build();
    Start();
    ASSERT_TRUE(WaitIdle());
    TakeReplies();
    Quietly({ "state 1 1 2" });
    sim->Command("drop");
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& r : TakeReplies())
            if (r->OperationName == "READ_GENERAL_STATE" && r->Sensor == smoke && r->CommResult->rwValue == 2)
                return true;
        return false;
    }));
    EXPECT_TRUE(RowsWithState("Offline").isEmpty()) << "one lost connection is not a lost panel";
}

// The connection drops in the middle of the full read that a change started: the panel has already
// reset its change register, so the next connection reads the panel in full again.
TEST_F(PollerTest, AFullReadCutOffByALostConnectionIsReadAgain)
{
    Build();
    Start();
    ASSERT_TRUE(WaitIdle());
    TakeReplies();
    // The change register, 597, 598 and the zone words are answered; the connection ends at the first
    // detector block.
    sim->Command("dropafter 4");
    sim->Command("autochange off");
    sim->Command("state 1 1 2");
    sim->Command("change");
    sim->Command("autochange on");
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& r : TakeReplies())
            if (r->OperationName == "READ_GENERAL_STATE" && r->Sensor == smoke && r->CommResult->rwValue == 2)
                return true;
        return false;
    }));
    const QStringList stats = sim->Command("stats").value(0).split(' ');
    EXPECT_GE(stats.value(2).toInt(), 2) << "the read was cut off and the panel connected to again";
}

// A request of the full read that a change started, refused by the panel at every attempt: the panel
// has already reset its change register, so the request stays due and is asked again at the next pass
// (and only then), whatever it holds: detector words, zone words, a status word.
struct TRefusedRead {
    const char* Name;
    const char* Change; // what the panel reports differently
    int Register; // the first register of the request refused
    int Count;
    int Attempts; // the attempts of one read of it
    const char* Reported; // the reply, or the row's state, that the change gives
};

class RefusedReadTest : public PollerTest, public ::testing::WithParamInterface<TRefusedRead> { };

TEST_P(RefusedReadTest, IsAskedAgainAtTheNextPassUntilAnswered)
{
    const TRefusedRead& c = GetParam();
    Build();
    Start();
    ASSERT_TRUE(WaitIdle());
    TakeReplies();
    sink.Clear();
    Quietly({ c.Change });
    sim->Command(QStringLiteral("refusereads %1 %2").arg(c.Register).arg(c.Attempts));
    sim->Clear();
    sim->Command("change");

    QStringList reported;
    const auto collect = [&] {
        for (const auto& r : TakeReplies())
            reported << QStringLiteral("%1 %2 %3")
                            .arg(r->OperationName, r->Sensor ? r->Sensor->Name() : QStringLiteral("-"))
                            .arg(r->CommResult->rwValue);
        for (const auto& row : sink.Rows())
            if (!reported.contains("row " + row.EventState))
                reported << "row " + row.EventState;
        return reported.contains(c.Reported);
    };
    ASSERT_TRUE(WaitFor(collect, std::chrono::seconds(5))) << reported.join(", ").toStdString();
    const QString request = QStringLiteral("4 %1 %2").arg(c.Register).arg(c.Count);
    EXPECT_EQ(sim->Requests().value(request), c.Attempts + 1);
    // Once answered it is due no more: the following passes ask the change register only.
    const int polls = sim->Requests().value("4 596 1");
    ASSERT_TRUE(WaitFor([&] { return sim->Requests().value("4 596 1") >= polls + 2; }));
    EXPECT_EQ(sim->Requests().value(request), c.Attempts + 1);
    EXPECT_EQ(sim->Requests().value("4 598 1"), 1) << "no further full read";
}

INSTANTIATE_TEST_SUITE_P(Requests, RefusedReadTest,
    ::testing::Values(
        TRefusedRead { "DetectorStates", "state 1 1 2", 1000, 50, 6, "READ_GENERAL_STATE Smoke 1 2" },
        TRefusedRead { "ZoneWords", "zone 1 2", 500, 96, 6, "row Fire" },
        TRefusedRead { "StatusWord", "in 597 5", 597, 1, 1, "READ_PANEL_ADDRESS_597 - 5" }),
    [](const ::testing::TestParamInfo<TRefusedRead>& info) { return std::string(info.param.Name); });

TEST_F(PollerTest, OperatorJobsRunOnThePollersConnectionBetweenCycles)
{
    Build();
    TMbusManager* poller = Start();
    ASSERT_TRUE(WaitIdle());
    TakeReplies();
    TFireJobRouter router(*global, nullptr);
    router.SetPollers({ poller });
    auto write = TBulkCommand::Single(TOperation::Priority, TOperationsEnum::WRITE, nullptr, smoke,
        panel->CommParams(), smoke->PrepareEnableDisable(false));
    write->Panel = panel;
    ASSERT_TRUE(router.Add(std::move(write)));
    ASSERT_TRUE(WaitFor([&] { return !sim->Writes().isEmpty(); }));
    EXPECT_EQ(sim->Writes(), QStringList { "501=1002" });
    const QStringList stats = sim->Command("stats").value(0).split(' ');
    EXPECT_EQ(stats.value(2), "1"); // one connection, the poller's
    // Nothing reads the replies of the poller's executor.
    EXPECT_EQ(global->getQueueCount(TCommExecutionerBase::ReplyQueue), 0);
}

TEST_F(PollerTest, PanelWithoutAddressGoesOfflineOnceAndIsNeverPolled)
{
    Build();
    panel->SetIP("0.0.0.0");
    TMbusManager* poller = Start();
    ASSERT_TRUE(WaitFor([&] { return poller->isFinished(); }));
    EXPECT_EQ(RowsWithState("Offline").size(), 1);
    EXPECT_FALSE(panel->CanReportStatus());
    EXPECT_TRUE(sink.Indicators().contains("panel:" + guid(panel->ID()) + ":gray_circle"));
    EXPECT_EQ(sim->RequestTotal(), 0);
    TFireJobRouter router(*global, nullptr);
    router.SetPollers({ poller });
    auto write = TBulkCommand::Single(TOperation::Priority, TOperationsEnum::WRITE, nullptr, smoke,
        panel->CommParams(), smoke->PrepareEnableDisable(false));
    write->Panel = panel;
    EXPECT_FALSE(router.Add(std::move(write)));
    EXPECT_EQ(global->getQueueCount(TCommExecutionerBase::PriorityQueue), 0);
}

// The panel's time-out is a minute: a stop that waited for the answer would take that long, far beyond
// the bound of a prompt stop however busy the machine.
TEST_F(PollerTest, StopIsBoundedWhileThePanelIsSilent)
{
    Build(0, 60000);
    options.PollPeriodMs = 3000;
    TMbusManager* poller = Start();
    ASSERT_TRUE(WaitIdle());
    sim->Command("mode silent");
    sim->Command("change");
    QThread::msleep(3500); // the poller now waits for an answer that does not come
    QElapsedTimer clock;
    clock.start();
    poller->Terminate();
    EXPECT_TRUE(poller->WaitFor(3000));
    EXPECT_LT(clock.elapsed(), 2500);
    clock.restart();
    pollers.clear();
    EXPECT_LT(clock.elapsed(), 2500);
}

// A panel given by a host name whose lookup is not answered (its DNS server takes no requests): the
// poller's stop is as prompt as ever, nothing waits for the lookup; once names are answered, the panel is
// read at the address its name has.
TEST_F(PollerTest, StopIsBoundedWhileAHostLookupIsNotAnswered)
{
    TStalledResolver resolver;
    Build(0, 60000);
    panel->CommParams()->IP = QStringLiteral("fire-panel.example");
    TMbusManager* poller = Start();
    ASSERT_TRUE(WaitFor([&] { return resolver.Asked() >= 1; }));
    QThread::msleep(300);
    QElapsedTimer clock;
    clock.start();
    poller->Terminate();
    EXPECT_TRUE(poller->WaitFor(3000));
    EXPECT_LT(clock.elapsed(), 2500);
    pollers.clear();
    EXPECT_LT(clock.elapsed(), 2500);

    resolver.Answer();
    Start();
    EXPECT_TRUE(WaitIdle());
}

// A fire panel given by a host name whose name server never answers: the failed connect says the lookup
// timed out, whether the connect's own wait ends first or the system's resolver gives up first, and also
// when a later connect takes up the lookup left running and gets its end; never that the host is unknown.
TEST(ModbusClientLookup, ALookupWhoseNameServerNeverAnswersIsToldAsTimedOut)
{
    RunInNamespacesOfItsOwn(
        QStringLiteral("ModbusClientLookup.DISABLED_LookupsOfASilentNameServerInNamespacesOfTheirOwn"));
}

// Run by the test above in a process of its own.
TEST(ModbusClientLookup, DISABLED_LookupsOfASilentNameServerInNamespacesOfTheirOwn)
{
    // The system's resolver gives up after 2 s.
    TSilentNameServer server(2);
    ASSERT_TRUE(server.Ready());
    for (const TSilentLookupCase& c : kSilentLookupCases) {
        SCOPED_TRACE(c.what);
        TcommParams params;
        params.IP = QStringLiteral("fire-panel.example");
        params.Port = 502;
        params.ConnectTimeOut = c.connectTimeoutMs;
        params.TimeOut = 1000;
        TModbusClient client(params, true, nullptr);
        for (int i = 0; i < c.connects; ++i) {
            EXPECT_FALSE(client.Connect());
            EXPECT_EQ(client.LastError(), QStringLiteral("Host lookup of fire-panel.example timed out")) << i;
        }
    }
}

// ---- a process whose hard open-files limit keeps every descriptor below FD_SETSIZE ----

// The descriptors the process holds, and how many of them are copies of /dev/null.
std::pair<int, int> openDescriptors()
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int open = 0;
    int nulls = 0;
    for (const QFileInfo& fd : fds.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        ++open;
        nulls += fd.symLinkTarget() == QLatin1String("/dev/null") ? 1 : 0;
    }
    return { open, nulls };
}

// The open-files limit under which exactly room descriptor numbers are free (those open above it, such
// as ones the process was started with, stay open).
rlim_t limitLeaving(int room)
{
    QSet<int> open;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd"))
                                   .entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        // The listing's own descriptor is closed by now: it links nowhere.
        if (!fd.symLinkTarget().isEmpty())
            open.insert(fd.fileName().toInt());
    int free = 0;
    for (int n = 0;; ++n)
        if (!open.contains(n) && ++free == room)
            return rlim_t(n + 1);
}

// Run by the test below in a process of its own, under a hard open-files limit of FD_SETSIZE: the link
// keeps no reserve of low descriptors there, and once the descriptors run out every panel is either
// polled or shown offline with a row that says why.
TEST(PollersUnderAHardOpenFilesLimit, DISABLED_InAProcessOfItsOwn)
{
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max > rlim_t(FD_SETSIZE))
        GTEST_SKIP() << "run by PollersUnderAHardOpenFilesLimit.EveryPanelIsPolledOrShownOfflineWithWhy";

    // Nothing was set aside at the start, and growing the reserve for a site takes nothing either.
    const auto [before, nulls] = openDescriptors();
    EXPECT_LT(nulls, 4) << "no copies of /dev/null held in reserve";
    EXPECT_EQ(TModbusClient::ReserveLowDescriptors(500), 500);
    EXPECT_EQ(openDescriptors().first, before);
#ifdef VANTOR_SANITIZED
    // The sanitizers' own checks need descriptors (a pipe to probe memory): with none left they report
    // faults that are not there. The plain build runs the rest.
    return;
#endif

    constexpr int Panels = 6;
    constexpr int Room = 2;
    CreateEventTypes();
    TFirePanelSim sim(Panels);
    TFireTestSite site;
    for (int i = 0; i < Panels; ++i)
        site.AddPanel(QStringLiteral("Panel %1").arg(i), sim.Port(i));
    TRecordingSink sink;
    TFireLinkOptions options;
    options.PollPeriodMs = 300;
    options.ReconnectPauseMs = 100;
    TCommExecutioner global(std::make_unique<TCommandsQueue>(), std::make_unique<TCommandsQueue>(),
        std::make_unique<TrepliesQueue>(), nullptr, options);

    // From here on the process can open Room more descriptors: fewer than the panels need.
    rlimit scarce = limit;
    scarce.rlim_cur = limitLeaving(Room);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &scarce), 0);
    std::vector<std::unique_ptr<TMbusManager>> pollers;
    for (int i = 0; i < Panels; ++i) {
        pollers.push_back(std::make_unique<TMbusManager>(sink, site.Master, nullptr, i, global, options));
        pollers.back()->start();
    }
    // The limit leaves no room beyond the program's reserve: the row says it is too low, with both numbers
    // (or, when not even the descriptors open can be counted, that it is used up).
    const QString tooLow
        = QStringLiteral("No connection to this panel can be opened: the program's open-files "
                         "limit (%1) is too low, it leaves no room beyond the %2 descriptors "
                         "the program keeps for itself. The panel is not polled.")
              .arg(scarce.rlim_cur)
              .arg(TDescriptorBudget::Kept);
    const QString usedUp = QStringLiteral(
        "No connection to this panel can be opened: the program's open-files limit is used up. The panel is "
        "not polled.");
    const auto isWhy = [&](const QString& state) { return state == tooLow || state == usedUp; };
    const auto told = [&](int panel) {
        for (const auto& row : sink.Rows())
            if (isWhy(row.EventState) && row.EventPanel == QStringLiteral("Panel %1").arg(panel))
                return true;
        return false;
    };
    const auto settled = [&] {
        const QStringList totals = sim.Command(QStringLiteral("totals"));
        for (int i = 0; i < Panels; ++i)
            if (totals.value(i).section(' ', 2, 2).toInt() == 0 && !told(i))
                return false;
        return true;
    };
    const bool done = WaitFor(settled, std::chrono::seconds(10));
    int unserved = 0;
    for (int i = 0; i < Panels; ++i) {
        if (!told(i))
            continue;
        ++unserved;
        // Shown offline: its offline row comes first.
        QStringList states;
        for (const auto& row : sink.Rows())
            if (row.EventDevice == QStringLiteral("Panel %1").arg(i))
                states << row.EventState;
        EXPECT_EQ(states.value(0), "Offline") << i;
        EXPECT_EQ(std::count_if(states.cbegin(), states.cend(), isWhy), 1) << "told once";
    }
    for (auto& poller : pollers)
        poller->Terminate();
    pollers.clear();
    ::setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_TRUE(done) << "every panel is polled, or shown offline with why";
    // The panels that got no connection (one more may have got a descriptor another thread gave back).
    EXPECT_GE(unserved, Panels - Room - 1);
    // Which of the two rows a panel gets depends on whether the descriptors open could be counted at that
    // moment (the log files of the other pollers take the last ones now and then): the too-low row with its
    // numbers is checked where the count is sure, in the intruder link's descriptor tests.
    int toldWhy = 0;
    for (const auto& row : sink.Rows())
        toldWhy += isWhy(row.EventState) ? 1 : 0;
    EXPECT_GT(toldWhy, 0) << "the limit is told";
}

TEST(PollersUnderAHardOpenFilesLimit, EveryPanelIsPolledOrShownOfflineWithWhy)
{
    QProcess child;
    child.setChildProcessModifier([] {
        const rlimit limit { FD_SETSIZE, FD_SETSIZE };
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=PollersUnderAHardOpenFilesLimit.DISABLED_InAProcessOfItsOwn") });
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
}

} // namespace
