/*
 * Tests for the live state that site items carry: the TLiveValues flag groups and starting values
 * chosen by item kind, the indicator rules applied through TResourceImageHelpers, and
 * TLiveNotices, which merges changes per item key and delivers them in batches that a
 * LiveNoticeRecorder captures. Several tests start writer threads with QThread::create and check
 * three things: notices reach listeners only on the GUI thread, compound writes look whole to a
 * concurrent reader, and a notice refers to its item only by GUID. The last two tests check when
 * shadow items share live state with their source and when they keep their own.
 */
#include "model/live/live_state.h"

#include "live_notice_recorder.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/items/resource_image_helpers.h"
#include "model/items/vantor_artwork.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_siren.h"
#include "model/live/live_notices.h"
#include "model/plans/jorv_object_helpers.h"
#include "model/plans/master_object.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "test_support.h"

#include <QDomDocument>
#include <QHash>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using vantor::test::LiveNoticeRecorder;

// Property reader handed to item constructors; it answers every lookup with an empty string, so
// each item is built without properties from the document.
QString NoProperty(const QDomNode&, const QString&)
{
    return {};
}

TEST(LiveState, FlagGroupsKeepAtMostOneFlagAndAnswerByKind)
{
    // One item kind with the sizes expected for its status and alarm groups; a size of 0 means the
    // kind has no such group, and the flag loop then does nothing.
    struct Row {
        TItemKind kind;
        int statusSize;
        int alarmSize;
    };
    for (const Row r : { Row { TItemKind::VostrelArea, 8, 4 }, Row { TItemKind::KeltoArea, 8, 4 },
             Row { TItemKind::VostrelZone, 5, 4 }, Row { TItemKind::KeltoZone, 5, 4 },
             Row { TItemKind::KeltoSiren, 5, 3 }, Row { TItemKind::VostrelPGM, 4, 0 },
             Row { TItemKind::FirePanel, 0, 0 } }) {
        TLiveValues v = TLiveValues::For(r.kind);
        EXPECT_EQ(v.StatusGroupSize(), r.statusSize);
        EXPECT_EQ(v.AlarmGroupSize(), r.alarmSize);
        // Setting each index in turn must leave only that flag set, so a new true replaces the old
        // one: for a zone with 5 status flags, after setting 3 only StatusFlag(3) reads true.
        for (int i = 0; i < r.statusSize; ++i) {
            v.SetStatusFlag(i, true);
            for (int j = 0; j < r.statusSize; ++j)
                EXPECT_EQ(v.StatusFlag(j), i == j);
        }
        // False clears only its own flag; an index outside the group sets nothing but true still clears.
        if (r.statusSize > 0) {
            v.SetStatusFlag(0, false);
            EXPECT_TRUE(v.StatusFlag(r.statusSize - 1));
            v.SetStatusFlag(r.statusSize, true);
            // With a group of 8, index 8 is past its end: the flag still set at 7 is cleared and
            // the whole status word reads 0.
            EXPECT_EQ(v.Flags.Status, 0);
            EXPECT_FALSE(v.StatusFlag(r.statusSize));
        }
    }
    // The same index means what the kind says: 2 is "opened" for a zone, "lost" for a siren.
    TLiveValues zone = TLiveValues::For(TItemKind::KeltoZone);
    zone.SetStatusFlag(2, true);
    zone.SetAlarmFlag(TAlarmFlags::PanicAlarm, true);
    EXPECT_TRUE(zone.isOpened());
    EXPECT_FALSE(zone.isLost());
    EXPECT_TRUE(zone.isPanicAlarm());
    TLiveValues siren = TLiveValues::For(TItemKind::KeltoSiren);
    siren.SetStatusFlag(2, true);
    siren.SetAlarmFlag(TSirenActivity::Failed, true);
    EXPECT_TRUE(siren.isLost());
    EXPECT_FALSE(siren.isOpened());
    EXPECT_TRUE(siren.isFailed());
    EXPECT_FALSE(siren.isPanicAlarm()); // the siren's second group is its activity
    TLiveValues area = TLiveValues::For(TItemKind::VostrelArea);
    // Status flags are exclusive, so FullArmed replaces DisarmedReady instead of joining it.
    area.SetStatusFlag(TAreaFlags::DisarmedReady, true);
    area.SetStatusFlag(TAreaFlags::FullArmed, true);
    EXPECT_TRUE(area.isFullArmed());
    EXPECT_FALSE(area.isDisarmedReady());
}

TEST(LiveState, StartingValuesByKind)
{
    EXPECT_EQ(TLiveValues::For(TItemKind::VostrelZone).Registers.OldRegisterValue, 255);
    EXPECT_EQ(TLiveValues::For(TItemKind::VostrelArea).Registers.OldRegisterValue, 0);
    EXPECT_EQ(TLiveValues::For(TItemKind::KeltoArea).Registers.OldRegisterValue, 0);
    const TLiveValues vostrel = TLiveValues::For(TItemKind::VostrelPanel);
    // Both panel families start the zone counter at -1 but differ on the area counter: -1 for
    // Vostrel, 0 for Kelto.
    EXPECT_EQ(vostrel.Link.ZoneCounter, -1);
    EXPECT_EQ(vostrel.Link.AreaCounter, -1);
    EXPECT_EQ(vostrel.Link.Status, 1);
    const TLiveValues kelto = TLiveValues::For(TItemKind::KeltoPanel);
    EXPECT_EQ(kelto.Link.ZoneCounter, -1);
    EXPECT_EQ(kelto.Link.AreaCounter, 0);
    EXPECT_EQ(kelto.Link.PreviousStatus, 1);
    EXPECT_EQ(TLiveValues::For(TItemKind::FireZone).Registers.Disabled, TzoneObject::NoDisablement);
    EXPECT_TRUE(TLiveValues::For(TItemKind::Sensor).Indicator.Name.isEmpty());
    EXPECT_EQ(TLiveValues::For(TItemKind::KeltoPanel).Indicator.Name, "green_circle");
}

// The site items take part in the state-picture rules through their own live state, with their own
// kind and type text.
class LiveStateRules : public ::testing::Test {
protected:
    // Runs before each rules test so that IndicatorPicture can find a picture for the indicator
    // the zone ends up with.
    void SetUp() override { ASSERT_TRUE(TVantorArtwork::WriteIconFolders(".")); }
    QDomDocument Doc;
};

TEST_F(LiveStateRules, SiteItemsFollowTheRules)
{
    TVostrelZone zone(Doc, NoProperty, QString());
    zone.ZoneType = QStringLiteral("1");
    // Tamper gives the zone the "tamper" circle and moves its state indicator to AlarmState.
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::VostrelZoneTamper, &zone.Live(), false);
    EXPECT_EQ(zone.Live().Circle(), "tamper");
    EXPECT_EQ(zone.Live().getStateIndicator(), TZoneStateEnumerator::AlarmState);
    // A type of 1 read from the item itself: "nomovement", shown with the "movement" icon.
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::VostrelZoneOpen, &zone.Live(), false);
    EXPECT_EQ(zone.Live().Circle(), "nomovement");
    EXPECT_FALSE(
        TResourceImageHelpers::IndicatorPicture(TItemKind::VostrelZone, zone.Live().Indicator()).isNull());
    // A Common priority brings the zone back to the green circle and NormalState, so this call
    // also lowers the indicator, not only raises it.
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::Common, &zone.Live(), false);
    EXPECT_EQ(zone.Live().Circle(), "green_circle");
    EXPECT_EQ(zone.Live().getStateIndicator(), TZoneStateEnumerator::NormalState);

    TKeltoSiren siren(Doc, NoProperty, QString());
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::VostrelAlarm, &siren.Live(), false);
    EXPECT_EQ(siren.Live().Circle(), "red_circle");
    EXPECT_EQ(siren.Live().getStateIndicator(), TZoneStateEnumerator::AlarmState);

    TVostrelPGM pgm(NoProperty);
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::VostrelPGMSiren, &pgm.Live(), false);
    EXPECT_EQ(pgm.Live().Circle(), "siren");

    TVostrelArea area;
    TResourceImageHelpers::ChangeIndicatorByPriority(
        TEventPriority::VostrelAreaDisarmReady, &area.Live(), false);
    // For an area, the circle name and the indicator picture differ: "disarm" against
    // "red_circle".
    EXPECT_EQ(area.Live().Circle(), "disarm");
    EXPECT_EQ(area.Live().Indicator().Picture, "red_circle");

    TsensorObject sensor;
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::Alarm, &sensor.Live(), false);
    // Fire sensors and panels expose the same rule through their own CircleIndicator and Circle
    // accessors.
    EXPECT_EQ(sensor.CircleIndicator(), "red_circle");

    TPanelObject panel;
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::Fault, &panel.Live(), false);
    EXPECT_EQ(panel.Circle(), "orange_circle");
}

TEST(LiveNotices, ChangesAreMergedPerItemAndOnlyRealChangesAreNoticed)
{
    LiveNoticeRecorder notices;
    TVostrelArea a;
    TVostrelArea b;
    a.ID = QUuid::createUuid();
    b.ID = QUuid::createUuid();
    // Three writes go to a and one goes to b, yet only two notices wait, because changes are
    // merged per item.
    a.Live().SetStatusFlag(TAreaFlags::FullArmed, true);
    a.Live().UpdatePriority(TEventPriority::VostrelAreaFullArm);
    a.Live().SetImageIndicatorBitmapByName(QStringLiteral("full_arm"));
    b.Live().AddStatusMessage(TPanelMsgObj(QStringLiteral("armed"), TEventPriority::Common, 0));
    // Writing what is already there changes nothing and posts nothing.
    EXPECT_FALSE(a.Live().Update([](TLiveValues& v) { v.SetStatusFlag(TAreaFlags::FullArmed, true); }));
    EXPECT_EQ(TLiveNotices::Instance().PendingCount(), 2);
    notices.Deliver();
    ASSERT_EQ(notices.Batches.size(), 1u);
    ASSERT_EQ(notices.Batches[0].size(), 2u);
    EXPECT_EQ(notices.Batches[0][0].Key, a.ID);
    // a's three writes fold into one notice whose Changes combine Flags, Priority and Indicator;
    // the no-op Update adds nothing.
    EXPECT_EQ(notices.Batches[0][0].Changes,
        TLiveChanges(TLiveChange::Flags) | TLiveChange::Priority | TLiveChange::Indicator);
    // The batch lists items in the order they first changed: a, then b.
    EXPECT_EQ(notices.Batches[0][1].Key, b.ID);
    EXPECT_EQ(notices.Batches[0][1].Changes, TLiveChanges(TLiveChange::Messages));
    // Nothing waiting: a second delivery hands nothing on.
    notices.Deliver();
    EXPECT_EQ(notices.Batches.size(), 1u);
    // Without a bridge nobody shows the state: notices are dropped, never piled up.
    TLiveNotices::Instance().Disconnect(notices.Bridge());
    // After the bridge is gone, a real change still queues nothing.
    a.Live().ResetPriority();
    EXPECT_EQ(TLiveNotices::Instance().PendingCount(), 0);
}

// Writers on link threads change the state; the views hear of it once per delivery, on the GUI thread.
TEST(LiveNotices, WorkerWritesReachListenersOnlyOnTheGuiThread)
{
    LiveNoticeRecorder notices;
    std::vector<std::unique_ptr<TVostrelZone>> zones;
    QDomDocument doc;
    for (int i = 0; i < 20; ++i)
        zones.push_back(std::make_unique<TVostrelZone>(doc, NoProperty, QString()));
    std::vector<std::unique_ptr<QThread>> writers;
    for (int t = 0; t < 4; ++t) {
        // Each of the 4 threads sweeps all 20 zones 500 times, writing flag index (round + t) % 5
        // and a priority cycling through the values 0 to 20.
        writers.emplace_back(QThread::create([&zones, t] {
            for (int round = 0; round < 500; ++round)
                for (const auto& zone : zones) {
                    zone->Live().SetStatusFlag((round + t) % 5, true);
                    zone->Live().UpdatePriority(static_cast<TEventPriority>(round % 21));
                }
        }));
        writers.back()->start();
    }
    for (auto& w : writers)
        w->wait();
    // Nothing was delivered while the GUI thread did not run its event loop.
    EXPECT_TRUE(notices.Batches.empty());
    ASSERT_TRUE(vantor::test::waitUntil([&] { return !notices.Batches.empty(); }));
    EXPECT_TRUE(notices.DeliveredOnGuiThread);
    // 40,000 writes, at most one notice per zone in the first batch.
    EXPECT_LE(notices.Batches[0].size(), zones.size());
    for (const auto& zone : zones) {
        EXPECT_TRUE(notices.ChangesOf(zone->ID) & TLiveChange::Flags);
        // Every zone is expected to settle on Alarm whatever order the threads ran in.
        EXPECT_EQ(zone->Live().CurrentEventPriority(), TEventPriority::Alarm);
    }
}

// A notice names an item by GUID only: a reload that frees the items before the notice is delivered
// leaves the view nothing to look up, and nothing freed is touched.
TEST(LiveNotices, AReloadBeforeDeliveryFreesNothingANoticeStillUses)
{
    auto site = std::make_unique<TMasterObject>();
    TPanelObject* panel = site->AddPanel(std::make_unique<TPanelObject>());
    LiveNoticeRecorder notices;
    const QUuid panelId = panel->ID();
    // Stands for a view's table from GUID to item; it is the only way a listener reaches an item.
    QHash<QUuid, TPanelObject*> viewIndex { { panelId, panel } };
    int lookedUp = 0;
    int found = 0;
    QObject view;
    // Counts every notice it looks up and, among those, the ones whose GUID still resolves to an
    // item with a circle.
    TLiveNotices::Instance().AddListener(&view, [&](const std::vector<TLiveNotice>& batch) {
        for (const TLiveNotice& n : batch) {
            ++lookedUp;
            if (TPanelObject* p = viewIndex.value(n.Key))
                found += p->Circle().isEmpty() ? 0 : 1;
        }
    });
    std::unique_ptr<QThread> link(
        QThread::create([panel] { panel->setErrorList(QUuid::createUuid(), TEventPriority::Alarm); }));
    link->start();
    link->wait();
    // The project is loaded again before the GUI thread gets to the notice.
    viewIndex.clear();
    // The panel is freed while its notice is still pending.
    site.reset();
    notices.Deliver();
    // The notice is still delivered once, but its GUID finds nothing, so the freed panel is never
    // touched.
    EXPECT_EQ(lookedUp, 1);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(notices.ChangesOf(panelId), TLiveChanges(TLiveChange::Errors));
}

TEST(LiveState, CompoundWritesAreOneStep)
{
    // Two link threads reporting at once never leave a summary that disagrees with the list.
    TPanelObject panel;
    const QUuid alarmItem = QUuid::createUuid();
    const QUuid commonItem = QUuid::createUuid();
    // Thread a keeps switching its item between Alarm and Common while thread b keeps writing
    // Common for another item, so the summary keeps changing.
    std::unique_ptr<QThread> a(QThread::create([&] {
        for (int i = 0; i < 20000; ++i)
            panel.setErrorList(alarmItem, i % 2 ? TEventPriority::Alarm : TEventPriority::Common);
    }));
    std::unique_ptr<QThread> b(QThread::create([&] {
        for (int i = 0; i < 20000; ++i)
            panel.setErrorList(commonItem, TEventPriority::Common);
    }));
    bool consistent = true;
    a->start();
    b->start();
    while (!a->isFinished() || !b->isFinished()) {
        // The stored summary and one recomputed from the priority list are taken in a single Read;
        // a mismatch would mean a reader saw a write half done.
        const auto both = panel.Live().Read([](const TLiveValues& v) {
            return std::pair(v.Errors.Summary, TPanelObject::Summarize(v.Errors.Priorities));
        });
        consistent = consistent && both.first == both.second;
    }
    a->wait();
    b->wait();
    EXPECT_TRUE(consistent);
    // Once both writers stop, the stored error priority must match a fresh check.
    EXPECT_EQ(panel.ErrorPriority(), panel.CheckPriority());
}

TEST(LiveState, ShadowAreasShowTheirSourceAndOutliveIt)
{
    LiveNoticeRecorder notices;
    auto source = std::make_unique<TVostrelArea>(TProgramMode::Monitor);
    source->ID = QUuid::createUuid();
    TVostrelArea copy;
    // The copy is made to share the source's live state, so a flag written through the source is
    // seen through the copy.
    TJorvObjectHelpers::CopyVostrelArea(*source, copy);
    EXPECT_TRUE(copy.SharesLiveState(*source));
    source->Live().SetStatusFlag(TAreaFlags::SleepArmed, true);
    EXPECT_TRUE(copy.Live().Values().isSleepArmed());
    // One write, one notice, under the source's GUID (the copies' views know it by that GUID too).
    notices.Deliver();
    EXPECT_EQ(notices.NoticeCount(), 1);
    EXPECT_TRUE(notices.ChangesOf(source->ID) & TLiveChange::Flags);

    const QUuid id = source->ID;
    // The source is freed, but the shared state lives on: the copy can still write, and its key
    // stays the source's GUID.
    source.reset();
    copy.Live().UpdatePriority(TEventPriority::VostrelAlarm);
    EXPECT_EQ(copy.Live().Key(), id);

    TKeltoArea kelto(NoProperty, QDomNode());
    TKeltoArea bare;
    // Kelto area copies share state the same way, so a plan assignment made on the source shows on
    // the bare copy.
    TJorvObjectHelpers::CopyKeltoArea(kelto, bare);
    kelto.Live().SetisAssignedToPlan(true);
    EXPECT_TRUE(bare.Live().isAssignedToPlan());
}

TEST(LiveState, FireShadowZonesKeepTheirOwnStateUnderTheirOwnGuid)
{
    LiveNoticeRecorder notices;
    auto panel = std::make_unique<TPanelObject>();
    TzoneObject* zone = panel->AddZone(std::make_unique<TzoneObject>());
    TsensorObject* detector = zone->AddSensor(std::make_unique<TsensorObject>());
    const QUuid plan = QUuid::createUuid();
    std::unique_ptr<TzoneObject> shadow = TzoneObject::CreateShadow(*zone, plan);
    // The shadow refers to the detector while the detector stays with its main zone.
    shadow->ReferSensor(detector);
    EXPECT_EQ(shadow->OriginalSensors(), QList<TsensorObject*> { detector });
    // Referring a detector is allowed only on a shadow; the main zone throws instead.
    EXPECT_THROW(zone->ReferSensor(detector), EVantorError);
    // Errors written to the shadow turn only the shadow red; the main zone's indicator stays empty
    // because the two do not share state.
    shadow->SetErrorList(detector->ID(), 3);
    EXPECT_EQ(shadow->IndicatorName(), "red_circle");
    EXPECT_TRUE(zone->IndicatorName().isEmpty());
    notices.Deliver();
    // The notice carries the shadow's own GUID, and the main zone gets none.
    EXPECT_TRUE(notices.ChangesOf(shadow->ShadowID()) & TLiveChange::Indicator);
    EXPECT_FALSE(notices.ChangesOf(zone->ID()));
    // The main zone (and its detectors) may go first: the shadow then sees no detectors.
    panel.reset();
    EXPECT_TRUE(shadow->OriginalSensors().isEmpty());
}

} // namespace
