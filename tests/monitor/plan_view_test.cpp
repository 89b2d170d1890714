// The plan view: fit and zoom sizes, the zoom box and the wheel, the sub-zone view, bringing a
// device's plan forward, and blinking that stops with the picture it blinks.
#include "monitor/plan_view.h"

#include "live_notice_recorder.h"
#include "model/fire/sensor_object.h"
#include "model/items/plan_item_presentation.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_picture_maker.h"
#include "model/ui/plan_scene.h"
#include "sanitizers.h"
#include "test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using vantor::test::waitUntil;

// The turns of a timer: each of its ticks is one, from its delivery until the timer's last timeout
// handler has run (this one's, connected after the program's).
class TTimerTurns : public QObject {
public:
    explicit TTimerTurns(QTimer* timer)
        : FTimer(timer)
    {
        timer->installEventFilter(this);
        connect(timer, &QTimer::timeout, this, [this] { FInTurn = false; });
    }
    // The turn that runs now; -1 outside the timer's ticks.
    qint64 Current() const { return FInTurn ? FTurns : -1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FTimer && event->type() == QEvent::Timer) {
            ++FTurns;
            FInTurn = true;
        }
        return false;
    }

private:
    QTimer* FTimer;
    qint64 FTurns = 0;
    bool FInTurn = false;
};

TEST(PlanZoom, ZoomStepsTruncateAndFitKeepsTheAspectRatio)
{
    struct Case {
        QSize bitmap;
        int index;
        QSize expected;
    } cases[] = {
        { { 1001, 601 }, 5, { 1501, 901 } }, // 150 %: 1001 x 6 div 4
        { { 1001, 601 }, 1, { 250, 150 } }, { { 1001, 601 }, 4, { 1001, 601 } },
        { { 1001, 601 }, 7, { 4004, 2404 } }, { { 3, 3 }, 3, { 2, 2 } },
        { { 1001, 601 }, 0, { 0, 0 } }, // "Fit" is no factor
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPlanView::ZoomSize(c.bitmap, c.index), c.expected) << c.index;
    EXPECT_EQ(TPlanView::ZoomItems().size(), 8);

    const QSizeF panel(800, 600);
    // Wider than the view: the full width; taller: the full height; square in a wide panel: the height.
    EXPECT_EQ(TPlanView::FitSize(panel, { 2000, 500 }), QSizeF(800, 200));
    EXPECT_EQ(TPlanView::FitSize(panel, { 500, 2000 }), QSizeF(150, 600));
    EXPECT_EQ(TPlanView::FitSize(panel, { 1000, 1000 }), QSizeF(600, 600));
    EXPECT_EQ(TPlanView::ApplyZoomFit(panel, { 2000, 500 }), QSizeF(800, 200));
    EXPECT_EQ(TPlanView::ApplyZoomFit(panel, { 500, 2000 }), QSizeF(150, 600));
    // An empty or degenerate picture fills the panel and divides by nothing.
    for (const QSize bitmap : { QSize(), QSize(0, 100), QSize(100, 0), QSize(-5, 10) }) {
        EXPECT_EQ(TPlanView::FitSize(panel, bitmap), panel);
        EXPECT_EQ(TPlanView::ApplyZoomFit(panel, bitmap), panel);
    }
}

class PlanView : public ::testing::Test {
protected:
    PlanView()
        : Master(TProgramMode::Monitor)
    {
        QImage picture(400, 200, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        First = new TvirtualZoneObject(picture, "first");
        Second = new TvirtualZoneObject(picture, "second");
        System = new TvirtualZoneObject(picture, "system");
        System->IsSystemVzone = true;
        Master.VirtualZones() << First << Second << System;
        auto room = std::make_unique<TVirtualZoneSubObject>();
        room->Points = { { 100, 50 }, { 300, 50 }, { 300, 150 }, { 100, 150 } };
        Room = room.get();
        Second->SubZonesList.push_back(std::move(room));
        auto line = std::make_unique<TVirtualZoneSubObject>();
        line->Points = { { 10, 10 }, { 200, 10 } }; // no height
        Line = line.get();
        Second->SubZonesList.push_back(std::move(line));

        Smoke = Placed("smoke", 0x26, First);
        Camera = Placed("camera", TsensorObject::CameraType, First);
        InRoom = Placed("in room", 0x26, Second);
        InRoom->SetSubZoneId(Room->ID);
        InRoom->SetPosX(200);
        InRoom->SetPosY(100);

        View = std::make_unique<TPlanView>(&Master);
        View->resize(820, 620);
        View->show();
        View->SetItemsBuilder([this](TvirtualZoneObject* plan, TPlanScene& scene, const QSizeF& holder,
                                  const TVirtualZoneSubObject* sub) {
            for (TsensorObject* sensor : plan->sensors) {
                if (sub && sensor->SubZoneId() != sub->ID)
                    continue;
                auto* graphic = new TimageSensor(sensor);
                if (sub)
                    graphic->AttachSensor(
                        sensor->Name(), QImage(), { plan->Image.size(), sub->GetRect() }, holder);
                else
                    graphic->SetIconRect(QRectF(10, 10, 20, 20));
                scene.AddPlanItem(graphic);
            }
            for (TPlanItemPresentation* item : Items)
                if (!sub && item->VZoneID == plan->ID()) {
                    auto* graphic = new TPlanItemGraphic;
                    graphic->AttachPresentation(item);
                    scene.AddPlanItem(graphic);
                }
        });
    }
    ~PlanView() override
    {
        View.reset();
        for (TvirtualZoneObject* plan : Master.VirtualZones())
            delete plan;
        Master.VirtualZones().clear();
    }
    TsensorObject* Placed(const QString& name, int type, TvirtualZoneObject* plan)
    {
        auto sensor = std::make_unique<TsensorObject>(TProgramMode::Monitor);
        sensor->SetName(name);
        sensor->SetsensType(QString::number(type, 16));
        sensor->setSensorType();
        sensor->Setadded(true);
        sensor->SetVzoneID(plan->ID());
        sensor->SetImageSize(5);
        sensor->SetStartWidth(400);
        plan->sensors << sensor.get();
        Sensors.push_back(std::move(sensor));
        return Sensors.back().get();
    }

    TMasterObject Master;
    TvirtualZoneObject* First;
    TvirtualZoneObject* Second;
    TvirtualZoneObject* System;
    TVirtualZoneSubObject* Room;
    TVirtualZoneSubObject* Line;
    TsensorObject* Smoke;
    TsensorObject* Camera;
    TsensorObject* InRoom;
    std::vector<std::unique_ptr<TsensorObject>> Sensors;
    QList<TPlanItemPresentation*> Items;
    std::unique_ptr<TPlanView> View;
};

TEST_F(PlanView, PlansAreShownFittedOrZoomedAndTheSystemPlanEmpty)
{
    View->ShowPlan(First);
    ASSERT_EQ(View->GlblVirtualZoneObject(), First);
    const QSizeF panel = QSizeF(View->viewport()->size()) - QSizeF(4, 4);
    EXPECT_EQ(View->HolderSize(), TPlanView::FitSize(panel, { 400, 200 }));
    EXPECT_EQ(View->Scene()->PlanItems().size(), 2);

    // The system plan holds the items placed on no plan: an empty plan, never the picture shown before.
    View->ShowPlan(System);
    EXPECT_EQ(View->GlblVirtualZoneObject(), System);
    ASSERT_NE(View->Scene(), nullptr);
    EXPECT_TRUE(View->Scene()->PlanItems().isEmpty());
    EXPECT_TRUE(View->Scene()->PlanPicture()->Look().Icon.isNull());
    // As is a plan without a picture.
    TvirtualZoneObject blank(QImage(), "blank");
    View->ShowPlan(&blank);
    EXPECT_TRUE(View->Scene()->PlanPicture()->Look().Icon.isNull());
    View->ShowPlan(First);

    // The zoom box re-shows the plan at its zoom; the wheel steps through the box and stops at its ends.
    View->ZoomBox()->setCurrentIndex(5);
    EXPECT_EQ(View->HolderSize(), QSizeF(600, 300));
    const auto wheel = [this](int delta) {
        QWheelEvent event(QPointF(50, 50), View->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View->viewport(), &event);
    };
    wheel(-120);
    EXPECT_EQ(View->ZoomBox()->currentIndex(), 6);
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(View->ZoomBox()->currentIndex(), 7) << "no step past 400 %";
    EXPECT_EQ(View->HolderSize(), QSizeF(1600, 800));
    for (int i = 0; i < 9; ++i)
        wheel(120);
    EXPECT_EQ(View->ZoomBox()->currentIndex(), 0) << "no step before Fit";
    EXPECT_EQ(View->HolderSize(), TPlanView::ApplyZoomFit(panel, { 400, 200 }));
}

TEST_F(PlanView, ASubZoneIsShownEnlargedWithItsOwnDevicesUntilAPlanIsChosen)
{
    View->ZoomBox()->setCurrentIndex(4); // 100 %
    View->ZoomToSubzone(Room);
    EXPECT_TRUE(View->SubzoneZoomActive());
    EXPECT_EQ(View->GlblVirtualZoneObject(), Second);
    EXPECT_EQ(View->HolderSize(), QSizeF(200, 100)) << "the sub-zone's bounds at 100 %";
    ASSERT_EQ(View->Scene()->PlanItems().size(), 1);
    EXPECT_EQ(View->SensorGraphic(InRoom), View->Scene()->PlanItems().first());
    EXPECT_DOUBLE_EQ(View->SensorGraphic(InRoom)->IconRect().center().x(), 100.0) << "placed in the sub-zone";

    // Another zoom shows the same sub-zone at that zoom.
    View->ZoomBox()->setCurrentIndex(6);
    EXPECT_TRUE(View->SubzoneZoomActive());
    EXPECT_EQ(View->HolderSize(), QSizeF(400, 200));

    // A sub-zone without area changes nothing.
    View->ZoomToSubzone(Line);
    EXPECT_EQ(View->Area(), Room);

    View->ShowPlan(First);
    EXPECT_FALSE(View->SubzoneZoomActive());
    View->ZoomBox()->setCurrentIndex(4);
    EXPECT_EQ(View->GlblVirtualZoneObject(), First);
    EXPECT_EQ(View->HolderSize(), QSizeF(400, 200)) << "the whole plan at the new zoom";
}

TEST_F(PlanView, BlinkingDevicesToggleTogetherAndAFocusAgainRestartsTheBlink)
{
    TsensorObject* heat = Placed("heat", 0x26, First);
    View->FocusSensorPlan(Smoke);
    QPointer<TPlanItemGraphic> smoke = View->SensorGraphic(Smoke);
    QPointer<TPlanItemGraphic> other = View->SensorGraphic(heat);
    ASSERT_TRUE(smoke && other);
    // Each toggle is stamped with the turn of the fire devices' blink clock it came in (-1: outside its
    // turns), however late a busy machine lets the turns come.
    QTimer* fireBlinkClock = nullptr;
    for (QTimer* timer : View->findChildren<QTimer*>())
        if (timer->interval() == TPlanView::FireBlinkPeriodMs)
            fireBlinkClock = timer;
    ASSERT_NE(fireBlinkClock, nullptr);
    const TTimerTurns turns(fireBlinkClock);
    std::vector<qint64> smokeToggles;
    std::vector<qint64> otherToggles;
    QObject::connect(
        smoke, &QGraphicsObject::visibleChanged, [&] { smokeToggles.push_back(turns.Current()); });
    QObject::connect(
        other, &QGraphicsObject::visibleChanged, [&] { otherToggles.push_back(turns.Current()); });

    // The second alarm comes while the first blinks: both toggle in the same turns, so a burst of alarms
    // costs one repaint a toggle.
    ASSERT_TRUE(waitUntil([&] { return !smokeToggles.empty(); }));
    // Halfway between two toggles of the first.
    waitUntil([] { return false; }, std::chrono::milliseconds(TPlanView::FireBlinkPeriodMs / 2));
    View->FocusSensorPlan(heat);
    EXPECT_EQ(View->BlinksRunning(), 2);
    ASSERT_TRUE(waitUntil([&] { return View->BlinksRunning() == 0; }));
    ASSERT_FALSE(otherToggles.empty());
    // While both blink (the first ends a tick before the second).
    for (const qint64 at : otherToggles) {
        EXPECT_GE(at, 0) << "a toggle outside the blink clock's turns";
        if (at <= smokeToggles.back()) {
            EXPECT_TRUE(std::find(smokeToggles.begin(), smokeToggles.end(), at) != smokeToggles.end())
                << "a toggle in turn " << at << " that the other blink did not share";
        }
    }
    EXPECT_TRUE(smoke->isVisible());
    EXPECT_TRUE(other->isVisible());

    // A device focused again while it blinks blinks once more from the start, not twice a tick (which
    // would show no blink at all).
    View->FocusSensorPlan(Smoke);
    ASSERT_TRUE(waitUntil([&] { return smoke && !smoke->isVisible(); }));
    View->FocusSensorPlan(Smoke);
    EXPECT_EQ(View->BlinksRunning(), 1);
    const std::size_t before = smokeToggles.size();
    ASSERT_TRUE(waitUntil([&] { return View->BlinksRunning() == 0; }));
    EXPECT_GE(smokeToggles.size() - before, std::size_t(TPlanView::BlinkToggles));
    EXPECT_TRUE(smoke->isVisible());
}

// When a picture's visibility changed while it blinked, in milliseconds from the start of the blink.
std::vector<qint64> BlinkToggleTimes(
    TPlanView& view, TPlanItemGraphic* picture, const std::function<void()>& start)
{
    QElapsedTimer clock;
    std::vector<qint64> toggles;
    const auto connection = QObject::connect(
        picture, &QGraphicsObject::visibleChanged, [&] { toggles.push_back(clock.elapsed()); });
    clock.start();
    start();
    EXPECT_TRUE(waitUntil([&] { return view.BlinksRunning() == 0; }));
    QObject::disconnect(connection);
    return toggles;
}

TEST_F(PlanView, AnIntruderItemBlinksEvery200MsAndAFireDeviceEvery150Ms)
{
    TPlanItemPresentation zone(
        TProgramMode::Monitor, TPlanItemPresentation::TRules {}, TItemKind::VostrelZone);
    zone.Added = true;
    zone.VZoneID = First->ID();
    Items << &zone;
    View->ShowPlan(First);
    QPointer<TPlanItemGraphic> item = View->ItemGraphic(&zone);
    ASSERT_TRUE(item);

    // Seven toggles and the last step that leaves the picture shown, each a full step after the one
    // before: a timer may come late under load, never early (the clock reads whole milliseconds).
    const auto itemToggles = BlinkToggleTimes(*View, item, [&] { EXPECT_TRUE(View->BlinkItem(&zone)); });
    ASSERT_EQ(itemToggles.size(), std::size_t(TPlanView::BlinkToggles + 1));
    EXPECT_GE(itemToggles.back(), 8 * 200 - 1) << "an intruder item steps every 200 ms";
    EXPECT_TRUE(item->isVisible());

    QPointer<TPlanItemGraphic> smoke = View->SensorGraphic(Smoke);
    ASSERT_TRUE(smoke);
    const auto fireToggles = BlinkToggleTimes(*View, smoke, [&] { View->FocusSensorPlan(Smoke); });
    ASSERT_EQ(fireToggles.size(), std::size_t(TPlanView::BlinkToggles + 1));
    EXPECT_GE(fireToggles.back(), 8 * 150 - 1) << "a fire device steps every 150 ms";
    EXPECT_TRUE(smoke->isVisible());
}

TEST_F(PlanView, AFocusedDeviceBlinksAndTheBlinkEndsWithItsPicture)
{
    View->ShowPlan(Second);
    View->FocusSensorPlan(Camera);
    EXPECT_EQ(View->GlblVirtualZoneObject(), Second) << "a camera's alarm does not switch the plan";
    EXPECT_EQ(View->BlinksRunning(), 0);

    View->FocusSensorPlan(Smoke);
    ASSERT_EQ(View->GlblVirtualZoneObject(), First);
    ASSERT_EQ(View->BlinksRunning(), 1);
    QPointer<TPlanItemGraphic> picture = View->SensorGraphic(Smoke);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(waitUntil([&] { return !picture->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return View->BlinksRunning() == 0; }));
    EXPECT_TRUE(picture->isVisible()) << "left shown on the plan shown";

    // Another plan takes the picture away mid-blink: the blink ends with it.
    View->FocusSensorPlan(Smoke);
    ASSERT_EQ(View->BlinksRunning(), 1);
    picture = View->SensorGraphic(Smoke);
    View->ShowPlan(Second);
    EXPECT_FALSE(picture);
    EXPECT_EQ(View->BlinksRunning(), 0);
    View->FocusSensorPlan(Smoke);
    View->Clear();
    EXPECT_EQ(View->BlinksRunning(), 0);
    EXPECT_EQ(View->Scene(), nullptr);

    // A device in fire alarm blinks its sub-zone's alarm look, which stays once the blink ends.
    View->ShowPlan(Second);
    const auto roomPixel = [this] { return View->Scene()->PlanPicture()->Look().Icon.pixelColor(200, 100); };
    EXPECT_EQ(roomPixel(), QColor(Qt::white));
    InRoom->SetGeneralState(2);
    View->FocusSensorPlan(InRoom);
    ASSERT_EQ(View->BlinksRunning(), 1);
    EXPECT_TRUE(waitUntil([&] { return roomPixel() == QColor(Qt::white); })) << "the look blinks";
    EXPECT_TRUE(waitUntil([&] { return View->BlinksRunning() == 0; }));
    EXPECT_NE(roomPixel(), QColor(Qt::white));

    // A device whose plan is unknown changes nothing.
    View->ShowPlan(Second);
    Smoke->SetVzoneID(QUuid::createUuid());
    View->FocusSensorPlan(Smoke);
    EXPECT_EQ(View->GlblVirtualZoneObject(), Second);
}

// The sub-zone's look follows the states of its devices as their notices come: filled red while one of
// them is in fire alarm, at rest again once none is, whether or not a blink runs meanwhile.
TEST_F(PlanView, ASubZoneIsRedWhileADeviceInItIsInFireAlarmAndAtRestAfter)
{
    vantor::test::LiveNoticeRecorder notices;
    TsensorObject* second = Placed("second in room", 0x26, Second);
    second->SetSubZoneId(Room->ID);
    // The devices' pictures follow their states, as the monitor's plan binds them.
    View->SetItemsBuilder([](TvirtualZoneObject* plan, TPlanScene& scene, const QSizeF& holder,
                              const TVirtualZoneSubObject* sub) {
        for (TsensorObject* sensor : plan->sensors)
            if (!sub || sensor->SubZoneId() == sub->ID) {
                auto* graphic = new TimageSensor(sensor);
                graphic->AttachSensor(sensor->Name(), QImage(), { plan->Image.size(), QRectF() }, holder);
                scene.AddPlanItem(graphic);
            }
    });
    for (TsensorObject* device : { InRoom, second })
        device->SetGeneralState(6);
    View->ShowPlan(Second);
    const auto red = [this] {
        const QColor room = View->Scene()->PlanPicture()->Look().Icon.pixelColor(200, 100);
        return room != QColor(Qt::white);
    };
    // Until the pictures asked of the maker's thread have come and been taken up.
    const auto settle = [&notices] {
        notices.Deliver();
        QApplication::processEvents();
        TPlanPictureMaker::WaitForMaking();
        QApplication::processEvents();
    };
    ASSERT_FALSE(red());

    // The alarm's notice fills the sub-zone; the fire over, it is at rest again, without the plan being
    // chosen again.
    InRoom->SetGeneralState(2);
    EXPECT_TRUE(waitUntil([&] {
        settle();
        return red();
    })) << "the alarm shows";
    InRoom->SetGeneralState(6);
    EXPECT_TRUE(waitUntil([&] {
        settle();
        return !red();
    })) << "the sub-zone stays red after its fire";

    // A focused alarm blinks the sub-zone and leaves it red; its end turns it back, and the plan shown
    // afresh while the fire goes on shows it red at once.
    InRoom->SetGeneralState(2);
    View->FocusSensorPlan(InRoom);
    ASSERT_TRUE(waitUntil([&] { return View->BlinksRunning() == 0; }));
    settle();
    EXPECT_TRUE(red());
    View->ShowPlan(First);
    View->ShowPlan(Second);
    EXPECT_TRUE(red()) << "a plan opened during a fire";
    InRoom->SetGeneralState(6);
    EXPECT_TRUE(waitUntil([&] {
        settle();
        return !red();
    }));

    // Two devices in the sub-zone: red until the last one is at rest, also when the end comes while the
    // sub-zone blinks.
    InRoom->SetGeneralState(2);
    second->SetGeneralState(2);
    View->FocusSensorPlan(InRoom);
    ASSERT_EQ(View->BlinksRunning(), 1);
    InRoom->SetGeneralState(6);
    settle();
    ASSERT_TRUE(waitUntil([&] { return View->BlinksRunning() == 0; }));
    settle();
    EXPECT_TRUE(red()) << "the other device still burns";
    View->FocusSensorPlan(second);
    ASSERT_EQ(View->BlinksRunning(), 1);
    second->SetGeneralState(6);
    settle();
    ASSERT_TRUE(waitUntil([&] { return View->BlinksRunning() == 0; }));
    settle();
    EXPECT_FALSE(red()) << "a blink that ended after the fire leaves the sub-zone at rest";
}

// A sub-zone's alarm picture is made on a thread of its own: what it shows once it is there is the states
// of then, on the plan shown then. A fire over before its picture came leaves the sub-zone at rest, and a
// picture that comes after its plan was left changes nothing on the plan shown, while that plan shown again
// is red at once.
TEST_F(PlanView, AnAlarmPictureThatComesLateShowsOnlyWhatIsNow)
{
    vantor::test::LiveNoticeRecorder notices;
    View->SetItemsBuilder(
        [](TvirtualZoneObject* plan, TPlanScene& scene, const QSizeF& holder, const TVirtualZoneSubObject*) {
            for (TsensorObject* sensor : plan->sensors) {
                auto* graphic = new TimageSensor(sensor);
                graphic->AttachSensor(sensor->Name(), QImage(), { plan->Image.size(), QRectF() }, holder);
                scene.AddPlanItem(graphic);
            }
        });
    InRoom->SetGeneralState(6);
    View->ShowPlan(Second);
    const auto red = [this] {
        return View->Scene()->PlanPicture()->Look().Icon.pixelColor(200, 100) != QColor(Qt::white);
    };
    // Until what was asked of the maker's thread has come and been taken up.
    const auto settle = [&notices] {
        notices.Deliver();
        QApplication::processEvents();
        TPlanPictureMaker::WaitForMaking();
        QApplication::processEvents();
    };
    settle();
    ASSERT_FALSE(red());

    // Comes and goes: the alarm's picture is asked for, the fire is over before it is taken up.
    InRoom->SetGeneralState(2);
    notices.Deliver();
    QApplication::processEvents();
    InRoom->SetGeneralState(6);
    settle();
    EXPECT_FALSE(red()) << "a fire that is over shows at rest";

    // Late: the plan is left while the alarm's picture is being made.
    InRoom->SetGeneralState(2);
    notices.Deliver();
    QApplication::processEvents();
    View->ShowPlan(First);
    settle();
    ASSERT_EQ(View->GlblVirtualZoneObject(), First);
    EXPECT_FALSE(red()) << "another plan's alarm picture on the plan shown";
    View->ShowPlan(Second);
    EXPECT_TRUE(waitUntil([&] {
        settle();
        return red();
    }));
    InRoom->SetGeneralState(6);
    settle();
}

// What the process's address space holds now, in bytes.
rlim_t AddressSpaceInUse()
{
    unsigned long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
}

// A scanned plan whose picture with its sub-zones cannot be made, the machine short of memory for a copy
// of its size: the plan and a fire in its sub-zone show all the same, drawn at the size the view shows,
// and the failure is logged.
TEST_F(PlanView, ASubZoneInFireShowsRedWhenThePlansPictureCannotBeMade)
{
#ifdef VANTOR_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than a limit for this test leaves";
#endif
    // The address-space limit stays with the process.
    if (!vantor::test::InOwnProcess())
        return;
    vantor::test::LiveNoticeRecorder notices;
    vantor::test::CapturedLog log;
    // 6000 x 4000 pixels: a copy of it takes 96 MB.
    QImage scan(6000, 4000, QImage::Format_RGB32);
    scan.fill(Qt::white);
    auto* scanned = new TvirtualZoneObject(scan, "scanned");
    Master.VirtualZones().insert(Master.VirtualZones().indexOf(System), scanned);
    auto hall = std::make_unique<TVirtualZoneSubObject>();
    hall->Points = { { 1500, 1000 }, { 4500, 1000 }, { 4500, 3000 }, { 1500, 3000 } };
    const TVirtualZoneSubObject* sub = hall.get();
    scanned->SubZonesList.push_back(std::move(hall));
    TsensorObject* inHall = Placed("in hall", 0x26, scanned);
    inHall->SetSubZoneId(sub->ID);
    inHall->SetGeneralState(6);
    View->SetItemsBuilder(
        [](TvirtualZoneObject* plan, TPlanScene& scene, const QSizeF& holder, const TVirtualZoneSubObject*) {
            for (TsensorObject* sensor : plan->sensors) {
                auto* graphic = new TimageSensor(sensor);
                graphic->AttachSensor(sensor->Name(), QImage(), { plan->Image.size(), QRectF() }, holder);
                scene.AddPlanItem(graphic);
            }
        });
    // The threads that make and draw pictures (the maker's, and those the toolkit draws large pictures
    // with) are running before memory gets short: only what a picture itself needs is short.
    View->ShowPlan(Second);
    bool warm = false;
    QObject waiter;
    TPlanPictureMaker::MakeAhead(*First, {}, QSize(), &waiter, [&warm](bool) { warm = true; });
    ASSERT_TRUE(waitUntil([&warm] { return warm; }));
    ASSERT_FALSE(TPlanPictureMaker::PictureAt(*scanned, {}, QSize(800, 533)).isNull());
    View->viewport()->grab();

    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
    rlimit scarce = saved;
    scarce.rlim_cur = AddressSpaceInUse() + rlim_t(48) * 1024 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &scarce), 0);
    // The colour the view shows at a pixel of the plan's picture, away from the device's icon.
    const auto shownAt = [this](const QPointF& planPixel) {
        QApplication::processEvents();
        const QSizeF holder = View->HolderSize();
        const QPoint at = View->mapFromScene(
            QPointF(planPixel.x() * holder.width() / 6000, planPixel.y() * holder.height() / 4000));
        return View->viewport()->grab().toImage().pixelColor(at);
    };
    const QPointF inside(1700, 2800);
    const auto red = [&] {
        const QColor shown = shownAt(inside);
        return shown.red() > 200 && shown.green() < 120 && shown.blue() < 120;
    };

    View->ShowPlan(scanned);
    EXPECT_EQ(shownAt(inside), QColor(Qt::white)) << "the plan at rest";
    inHall->SetGeneralState(2);
    // The picture asked for goes ahead of those waiting to be made, not of one being made: the plan's
    // own picture at rest, made ahead meanwhile, takes seconds on a busy machine.
    const bool shown = waitUntil([&] {
        notices.Deliver();
        return red();
    });
    ::setrlimit(RLIMIT_AS, &saved);
    EXPECT_TRUE(shown) << "the fire shows in the sub-zone";
    EXPECT_EQ(shownAt(QPointF(1000, 500)), QColor(Qt::white)) << "only the sub-zone";
    const QStringList lines = log.Lines().filter(QStringLiteral("could not be made"));
    ASSERT_FALSE(lines.isEmpty()) << log.Lines().join(u'\n').toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("\"scanned\" (6000 x 4000)")))
        << lines.first().toStdString();

    // The fire over, the sub-zone is at rest again.
    inHall->SetGeneralState(6);
    EXPECT_TRUE(waitUntil([&] {
        notices.Deliver();
        return !red();
    }));
}

} // namespace
