/*
 * Fixes the rules TResourceImageHelpers applies when an event priority reaches an indicator item:
 * the picture it shows, the name it records and returns, the alarm overlay, the alarm sound, and
 * whether the item is selected and clicked. FakeItem stands in for any item kind and counts
 * picture copies. The fixture installs a counting sound requester and a select handler, both
 * process-wide, and resets them in TearDown. ChangeIndicatorByPriority applies the picture, while
 * ExtractIndicatorByPriority only reports the name; both set the overlay, play sounds and run
 * selection. The last test shows that from a worker thread the name comes back at once, while the
 * overlay and selection happen later.
 */
#include "model/icon_list.h"
#include "model/resource_image_helpers.h"
#include "model/sound_requester.h"
#include "model/vantor_artwork.h"
#include "model/vantor_error.h"
#include "test_support.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using K = TIndicatorKind;
using P = TEventPriority;

// Test item whose answers are all public fields, so each case can set the kind, zone type and
// alarm flags directly and then inspect what the helpers did.
class FakeItem : public TIndicatorTarget {
public:
    explicit FakeItem(K kind, QString zoneType = QStringLiteral("0"))
        : Kind(kind)
        , Type(std::move(zoneType))
    {
    }
    K IndicatorKind() const override { return Kind; }
    bool isAssignedToPlan() const override { return Assigned; }
    bool isPanicAlarm() const override { return Panic; }
    bool isBurglaryAlarm() const override { return Burglary; }
    bool isFireAlarm() const override { return Fire; }
    bool isActiveTamper() const override { return ActiveTamper; }
    bool isTampered() const override { return Tampered; }
    bool isLost() const override { return Lost; }
    QString ZoneType() const override { return Type; }
    // Plans and fire zones keep no picture name, so the helpers cannot skip a picture they already
    // show.
    bool RecordsPictureName() const override { return Kind != K::Plan && Kind != K::FireZone; }
    QString PictureName() const override { return Name; }
    void SetPictureName(const QString& n) override { Name = n; }
    // Copies counts how often a picture was actually handed over, which separates a shown picture
    // from a skipped one.
    void ShowIndicatorPicture(const QImage& picture) override
    {
        Shown = picture;
        ++Copies;
    }
    // Kinds without an icon list return null; the rows that expect an icon ("i:...") use only
    // kinds listed here.
    const TIconList* IconList() const override
    {
        switch (Kind) {
        case K::VostrelZone:
            return &TIconList::ForClass(TIconList::TKind::VostrelZone);
        case K::KeltoZone:
            return &TIconList::ForClass(TIconList::TKind::KeltoZone);
        case K::KeltoSiren:
            return &TIconList::ForClass(TIconList::TKind::KeltoSiren);
        case K::VostrelPGM:
            return &TIconList::ForClass(TIconList::TKind::VostrelPGM);
        case K::VostrelArea:
            return &TIconList::ForClass(TIconList::TKind::VostrelArea);
        case K::KeltoArea:
            return &TIconList::ForClass(TIconList::TKind::KeltoArea);
        case K::VostrelPanel:
            return &TIconList::ForClass(TIconList::TKind::VostrelPanel);
        default:
            return nullptr;
        }
    }
    bool InAlarmState() const override { return Alarm; }
    // OverlayWrites counts every overlay write, whether or not the value changes.
    void SetAlarmState(bool a) override
    {
        Alarm = a;
        ++OverlayWrites;
    }

    K Kind;
    QString Type;
    bool Assigned = false, Panic = false, Burglary = false, Fire = false, ActiveTamper = false,
         Tampered = false, Lost = false;
    QString Name = QStringLiteral("start");
    QImage Shown;
    int Copies = 0;
    bool Alarm = false;
    int OverlayWrites = 0;
};

class CountingSound : public TSoundRequester {
public:
    // Counts only requests to play song 0 with the "play" command, which is the sound the table
    // rows count.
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
    // The sound requester and select handler are process-wide hooks, so during the test they point
    // at this fixture's members.
    void SetUp() override
    {
        ASSERT_TRUE(TVantorArtwork::WriteIconFolders("."));
        TSoundRequester::SetCurrent(&Sound);
        TResourceImageHelpers::SetSelectHandler([this](TIndicatorTarget& obj, bool click) {
            ++Selections;
            Clicked = click;
            LastSelected = &obj;
        });
    }
    // Both hooks are cleared so that no later test calls into a destroyed fixture.
    void TearDown() override
    {
        TSoundRequester::SetCurrent(nullptr);
        TResourceImageHelpers::SetSelectHandler({});
    }
    static QImage Resource(const char* n) { return TResourceImageHelpers::loadImageFromResource(n); }
    // Icon assumes the item has an icon list, and it is used only for kinds that provide one.
    static QImage Icon(const TIndicatorTarget& o, const char* n) { return o.IconList()->getBitMapByName(n); }

    CountingSound Sound;
    int Selections = 0;
    bool Clicked = false;
    TIndicatorTarget* LastSelected = nullptr;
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
    bool overlay;
    int songs;
    const char* extracted;
};

TEST_F(IndicatorPriority, TablePerItemClass)
{
    // Rows worth tracing: a type-1 zone under VostrelZoneOpen shows the movement icon but records
    // and returns nomovement. A KeltoZone under the same priority only shows orange, yet it
    // returns the name for its type. A priority that a kind does not handle, such as VostrelAlarm
    // for a VostrelPGM, changes nothing and keeps the overlay. Plan and FireZone show pictures
    // without recording a name. VostrelAreaTamper is the only priority here that plays the sound.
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
    for (const Row& row : rows) {
        const std::string what = std::to_string(static_cast<int>(row.priority)) + "/"
            + std::to_string(static_cast<int>(row.kind)) + "/" + row.type;
        // Every item starts in AlarmState so that clearing shows; items without an overlay keep it.
        FakeItem changed(row.kind, row.type);
        changed.Alarm = true;
        // Plays is read once before both calls; Extract must add the same number of plays again,
        // hence the doubled count below.
        const int songs = Sound.Plays;
        TResourceImageHelpers::ChangeIndicatorByPriority(row.priority, &changed, false);
        const QString shown = QString::fromLatin1(row.shown);
        if (shown.isEmpty()) {
            EXPECT_EQ(changed.Copies, 0) << what;
        } else if (shown.startsWith("r:")) {
            EXPECT_EQ(changed.Shown, Resource(shown.mid(2).toLatin1().constData())) << what;
        } else {
            EXPECT_EQ(changed.Shown, Icon(changed, shown.mid(2).toLatin1().constData())) << what;
        }
        EXPECT_EQ(changed.Name, QString::fromLatin1(row.recorded)) << what;
        EXPECT_EQ(changed.Alarm, row.overlay) << what;
        EXPECT_EQ(Sound.Plays - songs, row.songs) << what;

        // A separate fresh item, so Extract is judged from the same starting state as Change.
        FakeItem extracted(row.kind, row.type);
        extracted.Alarm = true;
        QString name = QStringLiteral("start");
        TResourceImageHelpers::ExtractIndicatorByPriority(row.priority, &extracted, false, name);
        EXPECT_EQ(name, QString::fromLatin1(row.extracted)) << what;
        // Extract never hands over a picture, whatever the row.
        EXPECT_EQ(extracted.Copies, 0) << what;
        EXPECT_EQ(extracted.Alarm, row.overlay) << what;
        EXPECT_EQ(Sound.Plays - songs, 2 * row.songs) << what;
    }
    // No row passes shouldClick, assigns a plan or sets an alarm flag, so nothing is ever
    // selected.
    EXPECT_EQ(Selections, 0);
}

TEST_F(IndicatorPriority, ZoneTamperAndAlarmSetTheOverlay)
{
    // With a fresh item whose overlay starts off, both priorities switch it on for these three
    // kinds, through either call.
    for (K kind : { K::VostrelZone, K::KeltoZone, K::KeltoSiren }) {
        for (P p : { P::VostrelZoneTamper, P::VostrelAlarm }) {
            FakeItem a(kind);
            TResourceImageHelpers::ChangeIndicatorByPriority(p, &a, false);
            EXPECT_TRUE(a.Alarm);
            FakeItem b(kind);
            QString n;
            TResourceImageHelpers::ExtractIndicatorByPriority(p, &b, false, n);
            EXPECT_TRUE(b.Alarm);
        }
    }
}

TEST_F(IndicatorPriority, AlreadyShownPictureIsNotCopiedAgainButOverlayClears)
{
    // The zone already records green_circle, so Common skips the copy but still clears the
    // overlay.
    FakeItem zone(K::VostrelZone);
    zone.Name = QStringLiteral("green_circle");
    zone.Alarm = true;
    TResourceImageHelpers::ChangeIndicatorByPriority(P::Common, &zone, false);
    EXPECT_EQ(zone.Copies, 0);
    EXPECT_FALSE(zone.Alarm);
    // A plan records no name: it always takes the picture.
    FakeItem plan(K::Plan);
    plan.Name = QStringLiteral("red_circle");
    // ChangeIndicatorResource loads a picture directly by its resource name.
    TResourceImageHelpers::ChangeIndicatorResource("red_circle", &plan);
    EXPECT_EQ(plan.Copies, 1);
    EXPECT_THROW(TResourceImageHelpers::ChangeIndicatorResource("nothing_here", &plan), EVantorError);
    // Called again to catch the error and inspect its message text.
    try {
        TResourceImageHelpers::ChangeIndicatorResource("nothing_here", &plan);
    } catch (const EVantorError& e) {
        EXPECT_TRUE(e.Message().startsWith("Error Error changing Bitmap "));
    }
    // No item: nothing happens.
    QString name = QStringLiteral("kept");
    TResourceImageHelpers::ExtractIndicatorByPriority(P::Alarm, nullptr, true, name);
    TResourceImageHelpers::ChangeIndicatorByPriority(P::Alarm, nullptr, true);
    EXPECT_EQ(name, "kept");
}

// One selection case: the item kind, the shouldClick argument, the item's flags, and whether
// ShouldSelect must pick it.
struct SelectRow {
    K kind;
    bool shouldClick, assigned, panic, burglary, fire, activeTamper, tampered, lost;
    bool selected;
};

TEST_F(IndicatorPriority, SelectionRule)
{
    // These rows fix the rules. Areas and PGMs are selected when shouldClick is set and the item
    // is assigned to a plan, and not when shouldClick is off (a PGM not even with every flag set).
    // A KeltoArea is also selected on an active tamper. Zones are selected on panic, burglary,
    // fire or tamper, but not on an active tamper alone. Sirens are selected only when lost.
    // Sensors and Vostrel panels are never selected.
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
        { K::KeltoSiren, false, false, true, true, true, false, false, false, false },
        { K::VostrelPGM, true, true, false, false, false, false, false, false, true },
        { K::VostrelPGM, false, true, true, true, true, true, true, true, false },
        { K::Sensor, true, true, true, true, true, true, true, true, false },
        { K::VostrelPanel, true, true, true, true, true, true, true, true, false },
    };
    for (const auto& r : rows) {
        FakeItem item(r.kind);
        item.Assigned = r.assigned;
        item.Panic = r.panic;
        item.Burglary = r.burglary;
        item.Fire = r.fire;
        item.ActiveTamper = r.activeTamper;
        item.Tampered = r.tampered;
        item.Lost = r.lost;
        EXPECT_EQ(TResourceImageHelpers::ShouldSelect(item, r.shouldClick), r.selected)
            << static_cast<int>(r.kind);
        const int before = Selections;
        QString n = QStringLiteral("x");
        // Restore has no entry: only the selection step runs, and the name stays.
        TResourceImageHelpers::ExtractIndicatorByPriority(P::Restore, &item, r.shouldClick, n);
        EXPECT_EQ(Selections - before, r.selected ? 1 : 0);
        EXPECT_EQ(n, "x");
        // Every call that selects runs the handler once, so the two calls give two selections in
        // total.
        TResourceImageHelpers::ChangeIndicatorByPriority(P::Restore, &item, r.shouldClick);
        EXPECT_EQ(Selections - before, r.selected ? 2 : 0);
    }
    // A lost siren is selected and clicked whatever shouldClick says.
    FakeItem siren(K::KeltoSiren);
    siren.Lost = true;
    // The siren is lost, so Alarm selects and clicks it even though shouldClick is false.
    TResourceImageHelpers::ChangeIndicatorByPriority(P::Alarm, &siren, false);
    EXPECT_EQ(LastSelected, &siren);
    EXPECT_TRUE(Clicked);
}

TEST_F(IndicatorPriority, SelectAndClickByKind)
{
    // Null is rejected. A KeltoPanel is selected without a click, a fire zone is selected with
    // one, and a plan is refused without the handler even being called.
    EXPECT_FALSE(TResourceImageHelpers::SelectAndClick(nullptr));
    FakeItem panel(K::KeltoPanel);
    EXPECT_TRUE(TResourceImageHelpers::SelectAndClick(&panel));
    EXPECT_FALSE(Clicked);
    FakeItem fireZone(K::FireZone);
    EXPECT_TRUE(TResourceImageHelpers::SelectAndClick(&fireZone));
    EXPECT_TRUE(Clicked);
    FakeItem plan(K::Plan);
    const int before = Selections;
    EXPECT_FALSE(TResourceImageHelpers::SelectAndClick(&plan));
    EXPECT_EQ(Selections, before);
    // An EVantorError thrown by the handler reaches the caller as an EVantorError whose message
    // gains the prefix "Error Message: ".
    TResourceImageHelpers::SetSelectHandler([](TIndicatorTarget&, bool) { throw EVantorError("tree gone"); });
    try {
        TResourceImageHelpers::SelectAndClick(&panel);
        FAIL();
    } catch (const EVantorError& e) {
        EXPECT_EQ(e.Message(), "Error Message: tree gone");
    }
}

TEST_F(IndicatorPriority, ExtractFromAWorkerThreadDefersGuiChangesToTheGuiThread)
{
    FakeItem zone(K::VostrelZone);
    // Panic makes the zone selectable, so the deferred part has a selection to run.
    zone.Panic = true;
    QString name;
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { TResourceImageHelpers::ExtractIndicatorByPriority(P::VostrelAlarm, &zone, false, name); }));
    worker->start();
    // Once the worker has finished the name is already set, but the overlay and selection have not
    // yet happened.
    worker->wait();
    EXPECT_EQ(name, "siren");
    EXPECT_EQ(Selections, 0);
    EXPECT_FALSE(zone.Alarm);
    // waitUntil keeps checking until both the overlay and the selection have happened on the
    // test's own thread.
    EXPECT_TRUE(vantor::test::waitUntil([&] { return zone.Alarm && Selections == 1; }));
    EXPECT_EQ(LastSelected, &zone);
}

} // namespace
