/*
 * Checks how TResourceImageHelpers turns an event priority into an item's indicator picture,
 * recorded name, alarm overlay, alarm sound and selection notices. Each case builds Item helpers,
 * each owning a TLiveState bound to its own GUID and type text. Before each test the fixture
 * writes the icon folders into the working folder and installs a CountingSound as the current
 * sound requester. One table drives ChangeIndicatorByPriority and ExtractIndicatorByPriority side
 * by side, so each row states both what is shown and what name is extracted. Selection notices are
 * read back through a LiveNoticeRecorder, whose Deliver must run before its batches are counted.
 */
#include "live_notice_recorder.h"
#include "model/items/icon_list.h"
#include "model/items/resource_image_helpers.h"
#include "model/items/vantor_artwork.h"
#include "model/services/sound_requester.h"
#include "model/services/vantor_error.h"
#include "test_support.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using K = TItemKind;
using P = TEventPriority;

// A live state with the GUID and type text an item would give it; it starts recording "start".
struct Item {
    // Live is given the addresses of Id and Type, which are declared above it and so are built
    // first. The default type "0" is the one most table rows use.
    explicit Item(K kind, QString zoneType = QStringLiteral("0"))
        : Type(std::move(zoneType))
        , Live(kind, &Id, nullptr, &Type)
    {
        // Name and Picture both start as "start", so a later check can tell an indicator no helper
        // touched from one that a helper rewrote.
        Live.Initialize(
            [](TLiveValues& v) { v.Indicator.Name = v.Indicator.Picture = QStringLiteral("start"); });
    }
    // true puts AlarmState into the overlay and false puts NormalState, which lets a test see
    // whether a helper cleared or kept the overlay.
    void SetAlarm(bool alarm)
    {
        Live.setStateIndicatorOverlay(
            alarm ? TZoneStateEnumerator::AlarmState : TZoneStateEnumerator::NormalState);
    }
    bool Alarm() const { return Live.getStateIndicator() == TZoneStateEnumerator::AlarmState; }
    // The recorded name is read from Circle(). The table's "recorded" column and the "already
    // shown" case below are checked against it.
    QString Name() const { return Live.Circle(); }
    // Renders the picture for the item's kind and current indicator, so checks compare images
    // rather than names.
    QImage Shown() const { return TResourceImageHelpers::IndicatorPicture(Live.Kind(), Live.Indicator()); }

    QUuid Id = QUuid::createUuid();
    QString Type;
    TLiveState Live;
};

// Counts only PlaySong calls with song 0 and the "play" command; StopSound does nothing. Plays is
// atomic so that a count made from another thread is read whole.
class CountingSound : public TSoundRequester {
public:
    void PlaySong(int songN, const QString& cmd) override
    {
        if (songN == 0 && cmd == QLatin1String("play"))
            ++Plays;
    }
    void StopSound() override { }
    std::atomic<int> Plays { 0 };
};

class IndicatorPriority : public ::testing::Test {
protected:
    // ASSERT_TRUE ends the test if the icon folders cannot be written, because the icon lists read
    // from them. TearDown puts nullptr back, so no later test keeps a pointer to this fixture's
    // counter.
    void SetUp() override
    {
        ASSERT_TRUE(TVantorArtwork::WriteIconFolders("."));
        TSoundRequester::SetCurrent(&Sound);
    }
    void TearDown() override { TSoundRequester::SetCurrent(nullptr); }
    // Resource and Icon load the expected pictures from the embedded resources by name, or from
    // the item kind's icon list, so expected and actual images come from the same sources.
    static QImage Resource(const char* n) { return TResourceImageHelpers::loadImageFromResource(n); }
    static QImage Icon(K kind, const char* n) { return TIconList::ForItem(kind)->getBitMapByName(n); }
    // Selection requests delivered so far, for key.
    int Selections(const QUuid& key)
    {
        // Deliver flushes queued notices into Batches first; without it, pending notices would be
        // missed and the count would read low. Batches are not cleared here, so callers clear
        // between checks.
        Notices.Deliver();
        int n = 0;
        for (const auto& batch : Notices.Batches)
            for (const TLiveNotice& notice : batch)
                n += notice.Key == key && (notice.Changes & TLiveChange::Select) ? 1 : 0;
        return n;
    }

    CountingSound Sound;
    vantor::test::LiveNoticeRecorder Notices;
};

// One row per (priority, item): the picture ChangeIndicatorByPriority shows (a state picture "r:name",
// an icon "i:name", or nothing ""), the name it leaves recorded, the overlay after it, the alarm sounds,
// and the name ExtractIndicatorByPriority gives ("start" when it leaves the name alone).
struct Row {
    P priority;
    K kind;
    const char* type;
    const char* shown;
    const char* recorded;
    // true when the overlay is still AlarmState after the call. Every table item starts in
    // AlarmState, so false means the helper cleared it.
    bool overlay;
    // Number of "play" requests expected from one call of either helper.
    int songs;
    const char* extracted;
};

TEST_F(IndicatorPriority, TablePerItemClass)
{
    // Rows pin the cases where the two helpers disagree. KeltoZone with VostrelZoneOpen shows an
    // orange circle, yet the extracted name is "movement" for type "1" and "person-nomovement" for
    // "7". An unknown type "x" shows a green circle but extracts nothing. Only the
    // None/VostrelZone and Common/KeltoSiren rows clear the overlay. Rows with an empty shown
    // entry leave both picture and name at "start".
    const Row rows[] = {
        { P::None, K::VostrelZone, "0", "r:gray_circle", "gray_circle", false, 0, "gray_circle" },
        { P::None, K::FirePanel, "0", "r:gray_circle", "gray_circle", true, 0, "gray_circle" },
        { P::Common, K::KeltoSiren, "0", "r:green_circle", "green_circle", false, 0, "green_circle" },
        { P::Common, K::Plan, "0", "r:green_circle", "start", true, 0, "green_circle" },
        { P::Attention, K::Sensor, "0", "r:orange_circle", "orange_circle", true, 0, "orange_circle" },
        { P::Fault, K::KeltoArea, "0", "r:orange_circle", "orange_circle", true, 0, "orange_circle" },
        { P::Restore, K::VostrelZone, "0", "", "start", true, 0, "start" },
        { P::VostrelAreaMemory, K::VostrelArea, "0", "", "start", true, 0, "start" },
        { P::VostrelZoneMemory, K::VostrelZone, "0", "", "start", true, 0, "start" },
        { P::VostrelZoneBypass, K::KeltoZone, "0", "", "start", true, 0, "start" },
        { P::VostrelPGMDisabled, K::VostrelPGM, "0", "", "start", true, 0, "start" },
        { P::VostrelAreaDisarmReady, K::VostrelArea, "0", "r:red_circle", "disarm", true, 0, "disarm" },
        { P::VostrelAreaDisarmNotReady, K::KeltoArea, "0", "i:disarm", "disarm", true, 0, "disarm" },
        { P::VostrelAreaDisarmReady, K::VostrelZone, "0", "", "start", true, 0, "start" },
        { P::VostrelAreaFullArm, K::VostrelArea, "0", "i:full_arm", "full_arm", true, 0, "full_arm" },
        { P::VostrelAreaFullArm, K::VostrelPanel, "0", "", "start", true, 0, "start" },
        { P::VostrelAreaStayArm, K::KeltoArea, "0", "i:stay_arm", "stay_arm", true, 0, "stay_arm" },
        { P::VostrelAreaSleepArm, K::VostrelArea, "0", "i:sleep_arm", "sleep_arm", true, 0, "sleep_arm" },
        { P::VostrelZoneOpen, K::VostrelZone, "3", "i:person-nomovement", "person-nomovement", true, 0,
            "person-nomovement" },
        // The zone icons hold no "nomovement": the list shows "movement" for it.
        { P::VostrelZoneOpen, K::VostrelZone, "1", "i:movement", "nomovement", true, 0, "nomovement" },
        { P::VostrelZoneOpen, K::KeltoZone, "1", "r:orange_circle", "orange_circle", true, 0, "movement" },
        { P::VostrelZoneOpen, K::KeltoZone, "7", "r:orange_circle", "orange_circle", true, 0,
            "person-nomovement" },
        { P::VostrelZoneOpen, K::VostrelZone, "x", "r:green_circle", "green_circle", true, 0, "start" },
        { P::VostrelZoneOpen, K::Sensor, "0", "", "start", true, 0, "start" },
        { P::VostrelPGMActive, K::VostrelPGM, "0", "i:trouble", "trouble", true, 0, "trouble" },
        { P::VostrelPGMActive, K::VostrelPanel, "0", "r:green_circle", "green_circle", true, 0, "trouble" },
        { P::VostrelPGMSiren, K::VostrelPGM, "0", "i:siren", "siren", true, 0, "siren" },
        { P::VostrelPGMSiren, K::Sensor, "0", "r:green_circle", "green_circle", true, 0, "siren" },
        { P::VostrelAreaTamper, K::VostrelArea, "0", "i:trouble", "trouble", true, 1, "trouble" },
        { P::VostrelAreaTamper, K::KeltoArea, "0", "i:trouble", "trouble", true, 1, "trouble" },
        { P::VostrelAreaTamper, K::VostrelZone, "0", "", "start", true, 0, "start" },
        { P::VostrelZoneTamper, K::VostrelZone, "0", "i:tamper", "tamper", true, 0, "tamper" },
        { P::VostrelZoneTamper, K::KeltoSiren, "0", "r:red_circle", "red_circle", true, 0, "tamper" },
        { P::VostrelZoneTamper, K::VostrelArea, "0", "", "start", true, 0, "start" },
        { P::VostrelAlarm, K::KeltoArea, "0", "i:siren", "siren", true, 0, "siren" },
        { P::VostrelAlarm, K::VostrelZone, "0", "i:siren", "siren", true, 0, "siren" },
        { P::VostrelAlarm, K::KeltoZone, "0", "r:red_circle", "red_circle", true, 0, "siren" },
        { P::VostrelAlarm, K::VostrelPGM, "0", "", "start", true, 0, "start" },
        { P::Alarm, K::FireZone, "0", "r:red_circle", "start", true, 0, "red_circle" },
        { P::Alarm, K::VostrelPGM, "0", "r:red_circle", "red_circle", true, 0, "red_circle" },
    };
    // Each row gets two fresh Items, so the second helper never sees what the first one wrote.
    for (const Row& row : rows) {
        // Labels failures as priority number / kind number / type text, for example "0/3/0".
        const std::string what = std::to_string(static_cast<int>(row.priority)) + "/"
            + std::to_string(static_cast<int>(row.kind)) + "/" + row.type;
        // Every item starts in AlarmState so that clearing shows; items without an overlay keep it.
        Item changed(row.kind, row.type);
        changed.SetAlarm(true);
        // Both calls are measured from this one snapshot, so the later check expects twice
        // row.songs once ExtractIndicatorByPriority has played its sounds as well.
        const int songs = Sound.Plays;
        TResourceImageHelpers::ChangeIndicatorByPriority(row.priority, &changed.Live, false);
        const QString shown = QString::fromLatin1(row.shown);
        // An empty entry means the picture must stay "start". An "r:" entry must come from the
        // resources and an "i:" entry from the kind's icon list; mid(2) strips the prefix.
        if (shown.isEmpty()) {
            EXPECT_EQ(changed.Live.Indicator().Picture, "start") << what;
        } else if (shown.startsWith("r:")) {
            EXPECT_EQ(changed.Live.Indicator().Source, TIndicatorSource::Resource) << what;
            EXPECT_EQ(changed.Shown(), Resource(shown.mid(2).toLatin1().constData())) << what;
        } else {
            EXPECT_EQ(changed.Live.Indicator().Source, TIndicatorSource::IconList) << what;
            EXPECT_EQ(changed.Shown(), Icon(row.kind, shown.mid(2).toLatin1().constData())) << what;
        }
        // Plans and fire zones record no name of their own: the name is the picture.
        const bool records = row.kind != K::Plan && row.kind != K::FireZone;
        // Example: for P::Alarm with a FireZone, recorded is "start", but a fire zone records no
        // name, so Name() must equal shown.mid(2), which is "red_circle". For a Plan row with an
        // empty shown entry, "recorded" is used instead.
        EXPECT_EQ(
            changed.Name(), records || shown.isEmpty() ? QString::fromLatin1(row.recorded) : shown.mid(2))
            << what;
        EXPECT_EQ(changed.Alarm(), row.overlay) << what;
        EXPECT_EQ(Sound.Plays - songs, row.songs) << what;

        Item extracted(row.kind, row.type);
        extracted.SetAlarm(true);
        QString name = QStringLiteral("start");
        // Extraction reports the name through name alone. The checks below require the picture and
        // the recorded name to stay "start", while overlay and sound follow the same rules as the
        // change call.
        TResourceImageHelpers::ExtractIndicatorByPriority(row.priority, &extracted.Live, false, name);
        EXPECT_EQ(name, QString::fromLatin1(row.extracted)) << what;
        EXPECT_EQ(extracted.Live.Indicator().Picture, "start") << what;
        EXPECT_EQ(extracted.Name(), "start") << what;
        EXPECT_EQ(extracted.Alarm(), row.overlay) << what;
        EXPECT_EQ(Sound.Plays - songs, 2 * row.songs) << what;
        // shouldClick is false in every row, so neither helper may raise a selection notice for
        // either item.
        EXPECT_EQ(Selections(changed.Id) + Selections(extracted.Id), 0) << what;
    }
}

TEST_F(IndicatorPriority, ZoneTamperAndAlarmSetTheOverlay)
{
    // These items start in NormalState, without SetAlarm. Zone tamper and VostrelAlarm must raise
    // the overlay through both helpers for each of the three kinds.
    for (K kind : { K::VostrelZone, K::KeltoZone, K::KeltoSiren }) {
        for (P p : { P::VostrelZoneTamper, P::VostrelAlarm }) {
            Item a(kind);
            TResourceImageHelpers::ChangeIndicatorByPriority(p, &a.Live, false);
            EXPECT_TRUE(a.Alarm());
            Item b(kind);
            QString n;
            TResourceImageHelpers::ExtractIndicatorByPriority(p, &b.Live, false, n);
            EXPECT_TRUE(b.Alarm());
        }
    }
}

TEST_F(IndicatorPriority, AlreadyShownPictureIsNotTakenAgainButOverlayClears)
{
    Item zone(K::VostrelZone);
    // Recording "green_circle" first makes the Common priority find its picture already named. It
    // skips taking the picture but still clears the AlarmState set on the next line.
    zone.Live.SetCircle(QStringLiteral("green_circle"));
    zone.SetAlarm(true);
    TResourceImageHelpers::ChangeIndicatorByPriority(P::Common, &zone.Live, false);
    // The recorded name says the picture is shown: the picture is not taken again.
    EXPECT_EQ(zone.Live.Indicator().Picture, "start");
    EXPECT_FALSE(zone.Alarm());
    // A plan records no name: it always takes the picture.
    Item plan(K::Plan);
    // ChangeIndicatorResource is called directly here, without a priority.
    TResourceImageHelpers::ChangeIndicatorResource("red_circle", &plan.Live);
    EXPECT_EQ(plan.Live.Indicator().Picture, "red_circle");
    try {
        // An unknown resource name raises EVantorError with the shown message prefix, and the
        // earlier picture "red_circle" stays in place.
        TResourceImageHelpers::ChangeIndicatorResource("nothing_here", &plan.Live);
        FAIL();
    } catch (const EVantorError& e) {
        EXPECT_TRUE(e.Message().startsWith("Error Error changing Bitmap "));
    }
    EXPECT_EQ(plan.Live.Indicator().Picture, "red_circle");
    // No item: nothing happens.
    QString name = QStringLiteral("kept");
    // shouldClick is true here, so a null state must be ignored even when a selection would
    // otherwise be asked for.
    TResourceImageHelpers::ExtractIndicatorByPriority(P::Alarm, nullptr, true, name);
    TResourceImageHelpers::ChangeIndicatorByPriority(P::Alarm, nullptr, true);
    EXPECT_EQ(name, "kept");
}

struct SelectRow {
    K kind;
    // Each flag is fed into the live values before ShouldSelect is called; selected is the answer
    // expected from it.
    bool shouldClick, assigned, panic, burglary, fire, activeTamper, tampered, lost;
    bool selected;
};

TEST_F(IndicatorPriority, SelectionRule)
{
    // Kinds read different flags. KeltoArea is selected on activeTamper but not on tampered, while
    // VostrelZone is the reverse. KeltoSiren is selected when lost but not for panic. A
    // VostrelArea or VostrelPGM that is assigned is selected only when shouldClick is set. In
    // these rows Sensor and VostrelPanel are not selected even with shouldClick, assigned, panic
    // and both tamper flags set.
    const SelectRow rows[] = {
        { K::VostrelArea, true, true, false, false, false, false, false, false, true },
        { K::VostrelArea, false, true, false, false, false, false, false, false, false },
        { K::KeltoArea, false, false, false, false, false, true, false, false, true },
        { K::KeltoArea, false, false, false, false, false, false, true, false, false },
        { K::VostrelZone, false, false, true, false, false, false, false, false, true },
        { K::KeltoZone, false, false, false, true, false, false, false, false, true },
        { K::VostrelZone, false, false, false, false, true, false, false, false, true },
        { K::VostrelZone, false, false, false, false, false, false, true, false, true },
        { K::VostrelZone, false, false, false, false, false, true, false, false, false },
        { K::KeltoSiren, false, false, false, false, false, false, false, true, true },
        { K::KeltoSiren, false, false, true, false, false, false, false, false, false },
        { K::VostrelPGM, true, true, false, false, false, false, false, false, true },
        { K::VostrelPGM, false, true, true, false, false, true, true, false, false },
        { K::Sensor, true, true, true, false, false, true, true, false, false },
        { K::VostrelPanel, true, true, true, false, false, true, true, false, false },
    };
    for (const auto& r : rows) {
        Item item(r.kind);
        // Alarm and Status are assigned, not or-ed, so a later flag would replace an earlier one.
        // Each row sets at most one alarm flag and at most one status flag.
        item.Live.Update([&r](TLiveValues& v) {
            v.Flags.AssignedToPlan = r.assigned;
            v.Flags.ActiveTamper = r.activeTamper;
            if (r.panic)
                v.Flags.Alarm = 1u << TAlarmFlags::PanicAlarm;
            if (r.burglary)
                v.Flags.Alarm = 1u << TAlarmFlags::BurglaryAlarm;
            if (r.fire)
                v.Flags.Alarm = 1u << TAlarmFlags::FireAlarm;
            if (r.tampered)
                v.Flags.Status = 1u << TZoneFlags::Tampered;
            if (r.lost)
                v.Flags.Status = 1u << TSirenFlags::Lost;
        });
        // ShouldSelect is checked on its own first. Then each helper, run with Restore, must raise
        // exactly one selection notice when the row is selected and none otherwise.
        EXPECT_EQ(TResourceImageHelpers::ShouldSelect(item.Live.Values(), r.shouldClick), r.selected)
            << static_cast<int>(r.kind);
        QString n = QStringLiteral("x");
        // Restore has no entry: only the selection step runs, and the name stays.
        TResourceImageHelpers::ExtractIndicatorByPriority(P::Restore, &item.Live, r.shouldClick, n);
        EXPECT_EQ(Selections(item.Id), r.selected ? 1 : 0);
        EXPECT_EQ(n, "x");
        // Clearing between the two calls makes each Selections count cover only the call just
        // made.
        Notices.Clear();
        TResourceImageHelpers::ChangeIndicatorByPriority(P::Restore, &item.Live, r.shouldClick);
        EXPECT_EQ(Selections(item.Id), r.selected ? 1 : 0);
        Notices.Clear();
    }
    // A lost siren is selected and clicked whatever shouldClick says.
    Item siren(K::KeltoSiren);
    // shouldClick is false and the priority is Alarm, yet the lost siren must get both Select and
    // Click in its delivered changes.
    siren.Live.SetStatusFlag(TSirenFlags::Lost, true);
    TResourceImageHelpers::ChangeIndicatorByPriority(P::Alarm, &siren.Live, false);
    Notices.Deliver();
    EXPECT_TRUE(
        Notices.ChangesOf(siren.Id).testFlags(TLiveChanges(TLiveChange::Select) | TLiveChange::Click));
}

TEST_F(IndicatorPriority, SelectAndClickByKind)
{
    // A null state returns false. A plan also returns false and gets no notice.
    EXPECT_FALSE(TResourceImageHelpers::SelectAndClick(nullptr));
    Item panel(K::KeltoPanel);
    Item fireZone(K::FireZone);
    Item plan(K::Plan);
    EXPECT_TRUE(TResourceImageHelpers::SelectAndClick(&panel.Live));
    EXPECT_TRUE(TResourceImageHelpers::SelectAndClick(&fireZone.Live));
    EXPECT_FALSE(TResourceImageHelpers::SelectAndClick(&plan.Live));
    Notices.Deliver();
    // A panel is only selected; other items are clicked too; a plan is neither.
    EXPECT_EQ(Notices.ChangesOf(panel.Id), TLiveChanges(TLiveChange::Select));
    EXPECT_EQ(Notices.ChangesOf(fireZone.Id), TLiveChanges(TLiveChange::Select) | TLiveChange::Click);
    EXPECT_FALSE(Notices.ChangesOf(plan.Id));
}

TEST_F(IndicatorPriority, ExtractOnAWorkerThreadWritesTheStateAndTheViewsHearOfItOnTheGuiThread)
{
    Item zone(K::VostrelZone);
    zone.Live.SetAlarmFlag(TAlarmFlags::PanicAlarm, true);
    // The panic flag raises its own notice; delivering and clearing it here leaves only what the
    // worker thread raises.
    Notices.Deliver();
    Notices.Clear();
    QString name;
    // QThread::create runs the lambda on a new thread, and wait() returns only after it finishes,
    // so name can be read safely afterwards.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        TResourceImageHelpers::ExtractIndicatorByPriority(P::VostrelAlarm, &zone.Live, false, name);
    }));
    worker->start();
    worker->wait();
    EXPECT_EQ(name, "siren");
    // The state is written at once; nothing reached the views yet.
    EXPECT_TRUE(zone.Alarm());
    EXPECT_TRUE(Notices.Batches.empty());
    // waitUntil lets the GUI thread run until the queued delivery arrives, and fails if it never
    // does.
    EXPECT_TRUE(vantor::test::waitUntil([&] { return !Notices.Batches.empty(); }));
    EXPECT_TRUE(Notices.DeliveredOnGuiThread);
    // One notice: selection, click and overlay merged.
    ASSERT_EQ(Notices.NoticeCount(), 1);
    EXPECT_EQ(Notices.ChangesOf(zone.Id),
        TLiveChanges(TLiveChange::Select) | TLiveChange::Click | TLiveChange::Overlay);
}

} // namespace
