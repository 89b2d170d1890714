#include "model/ui/image_sensor.h"
#include "model/ui/panel_extended.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"
#include "model/ui/sensor_button.h"

#include "live_notice_recorder.h"
#include "model/fire/sensor_object.h"
#include "model/items/plan_item_geometry.h"
#include "model/items/resource_image_helpers.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QGraphicsView>
#include <QPainter>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

class TestItem : public TPlanItemPresentation {
public:
    TestItem()
        : TPlanItemPresentation(TProgramMode::Monitor, TRules {}, TItemKind::VostrelZone)
    {
    }
    void SetAlarm(bool a)
    {
        Live().setStateIndicatorOverlay(
            a ? TZoneStateEnumerator::AlarmState : TZoneStateEnumerator::NormalState);
    }
};

QImage Solid(QColor c, int side = 64)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

QImage Render(QGraphicsScene& scene, const QSize& size)
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter p(&out);
    scene.render(&p, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    return out;
}

TEST(PlanItemGraphic, FollowsThePresentationOfItsItem)
{
    vantor::test::LiveNoticeRecorder notices;
    TestItem item;
    item.Added = true;
    item.SetImageBitmap(Solid(Qt::blue));
    TPlanScene scene;
    scene.SetHolderSize(QSizeF(800, 600));
    auto* view = new TPlanItemGraphic;
    view->AttachPresentation(&item, Solid(Qt::red, 32));
    scene.AddPlanItem(view);
    EXPECT_EQ(TLiveViews::ViewsOf(item.ID), QList<TLiveView*> { view });
    EXPECT_EQ(view->IconRect(), QRectF(400, 300, 40, 40));

    item.setLabelText(QStringLiteral("Hall"));
    item.SetTextLabelVis(true);
    item.setHasBackground(true);
    item.setBackGround(0xFF00FF00u);
    item.alignSelf();
    // The view redraws when the notice arrives, not when the item changes.
    EXPECT_TRUE(view->Look().Caption.isEmpty());
    notices.Deliver();
    EXPECT_EQ(view->Look().Caption, "Hall");
    const auto boxes = TPlanItemGeometry::CaptionBoxesForIcon(view->IconRect(), view->CaptionTextSize());
    EXPECT_EQ(view->CaptionRect(), boxes.Caption);
    EXPECT_EQ(view->BackgroundRect(), boxes.Background);
    EXPECT_EQ(view->BackgroundRect().bottom(), 298);

    // Only the icon takes hits.
    EXPECT_TRUE(view->contains(QPointF(420, 320)));
    EXPECT_FALSE(view->contains(view->CaptionRect().center()));

    QImage shot = Render(scene, QSize(800, 600));
    EXPECT_EQ(shot.pixelColor(402, 302), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(420, 320), QColor(Qt::blue)); // no overlay
    EXPECT_EQ(shot.pixelColor(view->BackgroundRect().topLeft().toPoint() + QPoint(1, 1)), QColor(Qt::green));

    item.SetAlarm(true);
    notices.Deliver();
    shot = Render(scene, QSize(800, 600));
    EXPECT_EQ(shot.pixelColor(420, 320), QColor(Qt::red)); // overlay on the icon's centre
    EXPECT_EQ(view->OverlayRect(), QRectF(410, 310, 20, 20));

    // A bigger layout re-aligns: 1000 wide at 5 % gives 50.
    scene.SetHolderSize(QSizeF(1000, 500));
    EXPECT_EQ(view->IconRect(), QRectF(500, 250, 50, 50));

    item.SetTextLabelVis(false);
    notices.Deliver();
    EXPECT_FALSE(view->Look().CaptionVisible);
    EXPECT_FALSE(view->Look().BackgroundVisible);

    item.Added = false;
    item.alignSelf();
    notices.Deliver();
    EXPECT_FALSE(view->isVisible());
    delete view;
    EXPECT_TRUE(TLiveViews::ViewsOf(item.ID).isEmpty());
    // A notice for an item whose view is gone reaches nobody.
    item.SetAlarm(false);
    notices.Deliver();
}

// A small plan view draws the plan small while captions keep their size: a caption of an item near the
// plan's edge moves along that edge and stays whole on the plan (all a plan view shows), while one with
// room stands centred above its icon as ever.
TEST(PlanItemGraphic, ACaptionNearThePlansEdgeStaysWholeOnThePlan)
{
    vantor::test::LiveNoticeRecorder notices;
    struct TCase {
        const char* what;
        double posX, posY;
        const char* caption;
    };
    const TCase cases[] = {
        { "room around it", 50, 50, "Area camera 40" },
        { "at the right edge", 96, 60, "Area camera 40" },
        { "at the left edge", 0, 60, "Area camera 40" },
        { "at the top", 40, 0, "Area camera 40" },
        { "wider than the plan", 50, 60, "An area camera with a name far longer than the plan is wide" },
    };
    const QSize holder(300, 200);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestItem item;
        item.Added = true;
        item.PosX = c.posX;
        item.PosY = c.posY;
        item.SetImageBitmap(Solid(Qt::blue));
        item.setLabelText(QString::fromLatin1(c.caption));
        item.SetTextLabelVis(true);
        item.setHasBackground(true);
        item.setBackGround(0xFF00FF00u);
        TPlanScene scene;
        scene.SetHolderSize(QSizeF(holder));
        auto* view = new TPlanItemGraphic;
        view->AttachPresentation(&item);
        scene.AddPlanItem(view);
        notices.Deliver();
        ASSERT_EQ(view->Look().Caption, QString::fromLatin1(c.caption));
        const QRectF background = view->BackgroundRect();
        const auto anchored
            = TPlanItemGeometry::CaptionBoxesForIcon(view->IconRect(), view->CaptionTextSize());
        if (anchored.Background.left() >= 0 && anchored.Background.right() <= holder.width()
            && anchored.Background.top() >= 0) {
            EXPECT_EQ(background, anchored.Background) << "as ever";
            EXPECT_EQ(view->CaptionRect(), anchored.Caption);
        } else {
            EXPECT_NE(background, anchored.Background) << "the case needs the edge";
        }
        // The whole background is drawn on the plan: every one of its pixels is there, none cut off.
        const QImage shot = Render(scene, holder);
        int green = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                green += shot.pixelColor(x, y) == QColor(Qt::green) ? 1 : 0;
        const QRectF onPlan = background.intersected(QRectF(QPointF(0, 0), QSizeF(holder)));
        if (background.width() <= holder.width()) {
            EXPECT_EQ(onPlan, background);
            EXPECT_GE(green, int(background.width() * background.height() * 0.6))
                << "the caption's box is drawn";
        } else {
            EXPECT_EQ(background.left(), 0) << "a caption wider than the plan starts at its left edge";
        }
        EXPECT_GE(background.top(), 0);
        // On the pixel grid.
        EXPECT_EQ(background.left(), std::round(background.left()));
        EXPECT_EQ(view->CaptionRect().left(), std::round(view->CaptionRect().left()));
        delete view;
    }
}

TEST(PlanItemGraphic, ChangesFromALinkThreadAreAppliedOnTheGuiThread)
{
    vantor::test::LiveNoticeRecorder notices;
    TestItem item;
    item.Added = true;
    TPlanScene scene;
    auto* view = new TPlanItemGraphic;
    view->AttachPresentation(&item);
    scene.AddPlanItem(view);
    std::unique_ptr<QThread> link(QThread::create([&] { item.SetAlarm(true); }));
    link->start();
    link->wait();
    // The link wrote the state only; the view follows once the GUI thread runs.
    EXPECT_FALSE(view->Look().Overlay);
    EXPECT_TRUE(vantor::test::waitUntil([&] { return view->Look().Overlay; }));
    EXPECT_TRUE(notices.DeliveredOnGuiThread);
}

// An item of any kind, for the rules that tell kinds apart.
class KindItem : public TPlanItemPresentation {
public:
    explicit KindItem(TItemKind kind)
        : TPlanItemPresentation(TProgramMode::Monitor, TRules {}, kind)
    {
    }
};

TEST(PlanItemGraphic, AnIntruderItemGoesGreyWithItsTreeRowWhileItsPanelIsLostAndComesBackAsItWas)
{
    vantor::test::LiveNoticeRecorder notices;
    const struct {
        const char* What;
        TItemKind Kind;
        bool Greys;
    } cases[] = {
        { "Vostrel zone", TItemKind::VostrelZone, true },
        { "Vostrel output", TItemKind::VostrelPGM, true },
        { "Kelto zone", TItemKind::KeltoZone, true },
        { "Kelto siren", TItemKind::KeltoSiren, true },
        // A fire device's grey indicator is its own business: its picture stays.
        { "fire device", TItemKind::Sensor, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        KindItem item(c.Kind);
        item.Added = true;
        item.SetImageBitmap(Solid(Qt::blue));
        TPlanScene scene;
        scene.SetHolderSize(QSizeF(800, 600));
        auto* view = new TPlanItemGraphic;
        view->AttachPresentation(&item, Solid(Qt::red, 32));
        scene.AddPlanItem(view);
        // A standing alarm: the icon with the alarm overlay.
        item.Live().setStateIndicatorOverlay(TZoneStateEnumerator::AlarmState);
        notices.Deliver();
        const TLiveIndicator before = item.Live().Indicator();
        ASSERT_TRUE(view->Look().Overlay);

        // The panel is lost: the link shows the item by the priority of no state (its tree row's picture
        // turns "gray_circle").
        TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::None, &item.Live(), false);
        notices.Deliver();
        EXPECT_EQ(item.Live().Indicator().Picture, "gray_circle");
        EXPECT_EQ(view->Look().Greyed, c.Greys);
        QImage shot = Render(scene, QSize(800, 600));
        const QColor icon = shot.pixelColor(402, 302);
        if (c.Greys) {
            EXPECT_EQ(icon.red(), icon.green());
            EXPECT_EQ(icon.green(), icon.blue());
        } else {
            EXPECT_EQ(icon, QColor(Qt::blue));
        }

        // The panel answers: the item shows what it showed before the loss.
        item.Live().Update([&before](TLiveValues& v) {
            v.Indicator = before;
            v.State = TZoneStateEnumerator::AlarmState;
        });
        notices.Deliver();
        EXPECT_FALSE(view->Look().Greyed);
        EXPECT_TRUE(view->Look().Overlay);
        shot = Render(scene, QSize(800, 600));
        EXPECT_EQ(shot.pixelColor(402, 302), QColor(Qt::blue));
        EXPECT_EQ(shot.pixelColor(420, 320), QColor(Qt::red));
        delete view;
    }
}

TEST(PlanItemGraphic, PlanPictureWithSubZones)
{
    TvirtualZoneObject plan(Solid(Qt::white, 200), QStringLiteral("P"));
    auto sub = std::make_unique<TVirtualZoneSubObject>();
    sub->Points = { { 50, 50 }, { 150, 50 }, { 150, 150 }, { 50, 150 } };
    sub->LabelPos = { 0, -40 };
    plan.SubZonesList.push_back(std::move(sub));
    TPlanScene scene;
    scene.SetPlan(&plan, QSizeF(400, 400));
    EXPECT_EQ(scene.PlanPicture()->VirtualZone, &plan);
    EXPECT_EQ(scene.PlanPicture()->IconRect(), QRectF(0, 0, 400, 400));
    EXPECT_EQ(Render(scene, QSize(400, 400)).pixelColor(200, 200), QColor(Qt::white));
    scene.SetPlan(&plan, QSizeF(400, 400), true);
    const QColor alarm = Render(scene, QSize(400, 400)).pixelColor(200, 200);
    EXPECT_GT(alarm.red(), 200);
    EXPECT_LT(alarm.green(), 80);
}

// A plan brought forward again (a new scene) shows the picture of its last showing, the same image, so its
// screen-size copy is not made again; another alarm state or a moved sub-zone draws it anew.
TEST(PlanItemGraphic, PlanPictureWithSubZonesIsDrawnOncePerShape)
{
    TvirtualZoneObject plan(Solid(Qt::white, 200), QStringLiteral("P"));
    auto sub = std::make_unique<TVirtualZoneSubObject>();
    sub->Points = { { 50, 50 }, { 150, 50 }, { 150, 150 }, { 50, 150 } };
    plan.SubZonesList.push_back(std::move(sub));
    const auto shown = [&plan](bool alarm) {
        TPlanScene scene;
        scene.SetPlan(&plan, QSizeF(400, 400), alarm);
        return scene.PlanPicture()->Look().Icon;
    };
    const QImage atRest = shown(false);
    EXPECT_EQ(shown(false).cacheKey(), atRest.cacheKey());
    const QImage inAlarm = shown(true);
    EXPECT_NE(inAlarm.cacheKey(), atRest.cacheKey());
    EXPECT_EQ(shown(true).cacheKey(), inAlarm.cacheKey());
    EXPECT_EQ(shown(false).cacheKey(), atRest.cacheKey());

    plan.SubZonesList.front()->Points.front() = { 10, 10 };
    const QImage moved = shown(false);
    EXPECT_NE(moved.cacheKey(), atRest.cacheKey());
    EXPECT_NE(moved, atRest);
}

// A fire device's alert overlay: the icon's size 10 pixels below the icon's top on the plan, 10 pixels
// smaller than the icon on its centre in the enlarged sub-zone; drawn whole either way.
TEST(PlanItemGraphic, AFireDevicesOverlayStandsBelowTheIconsTopOrInsideTheEnlargedSubZone)
{
    TsensorObject sensor(TProgramMode::Monitor);
    sensor.SetIcon(Solid(Qt::blue));
    sensor.SetImageSize(5);
    sensor.SetPosX(50);
    sensor.SetPosY(50);
    sensor.Setadded(true);
    sensor.SetAlerted(true);
    const QSizeF holder(700, 400);
    TPlanScene scene;
    scene.SetHolderSize(holder);
    auto* view = new TimageSensor(&sensor);
    view->AttachSensor(QString(), Solid(Qt::red, 32), { QSizeF(1400, 800), std::nullopt }, holder);
    scene.AddPlanItem(view);
    ASSERT_EQ(view->IconRect(), QRectF(350, 200, 35, 35));
    EXPECT_EQ(view->OverlayRect(), QRectF(350, 210, 35, 35));
    EXPECT_TRUE(view->boundingRect().contains(view->OverlayRect()));
    QImage shot = Render(scene, holder.toSize());
    EXPECT_EQ(shot.pixelColor(352, 202), QColor(Qt::blue)) << "the icon's top stays free";
    EXPECT_EQ(shot.pixelColor(352, 212), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(367, 242), QColor(Qt::red)) << "the overlay reaches below the icon";

    // In a sub-zone, enlarged: the crop (200, 100) to (400, 300) of a 1400 x 800 plan shown at 700 x 700.
    sensor.SetSubZoneId(QUuid::createUuid());
    sensor.SetStartWidth(1400);
    sensor.SetPosX(300);
    sensor.SetPosY(150);
    view->AttachSensor(
        QString(), Solid(Qt::red, 32), { QSizeF(1400, 800), QRectF(200, 100, 200, 200) }, QSizeF(700, 700));
    scene.SetHolderSize(QSizeF(700, 700));
    // x = 100 x 700 / 200, y = 50 x 700 / 200; side = 1400 x 700 x 5 / (200 x 100).
    ASSERT_EQ(view->IconRect(), QRectF(350 - 122.5, 175, 245, 245));
    EXPECT_EQ(view->OverlayRect(), QRectF(232.5, 180, 235, 235));
    shot = Render(scene, QSize(700, 700));
    EXPECT_EQ(shot.pixelColor(229, 177), QColor(Qt::blue)) << "a rim of the icon shows around the overlay";
    EXPECT_EQ(shot.pixelColor(350, 297), QColor(Qt::red));
}

TEST(PlanBoundControls, KeepTheirReferences)
{
    auto* sensor = reinterpret_cast<TsensorObject*>(0x10);
    auto* plan = reinterpret_cast<TvirtualZoneObject*>(0x20);
    auto* panel = reinterpret_cast<TPanelObject*>(0x30);
    TsensorButton b1(sensor), b2(plan), b3(panel);
    EXPECT_EQ(b1.Sensor, sensor);
    EXPECT_EQ(b1.VirtualZone, nullptr);
    EXPECT_EQ(b2.VirtualZone, plan);
    EXPECT_EQ(b2.Panel, nullptr);
    EXPECT_EQ(b3.Panel, panel);
    TimageSensor i1(sensor), i2(plan);
    EXPECT_EQ(i1.Sensor, sensor);
    EXPECT_EQ(i2.VirtualZone, plan);
    EXPECT_EQ(i2.Sensor, nullptr);
    TpanelExtended p1(sensor), p2(plan);
    EXPECT_EQ(p1.Sensor, sensor);
    EXPECT_EQ(p2.VirtualZone, plan);
}

// Not a timed test: prints how long a plan of 2,000 items takes to build and to repaint.
TEST(PlanSceneBenchmark, DISABLED_TwoThousandItems)
{
    const QSize screen(1920, 1080);
    TvirtualZoneObject plan(Solid(QColor(230, 230, 230), 1600), QStringLiteral("Benchmark"));
    const QImage icons[] = { TResourceImageHelpers::loadImageFromResource("green_circle"),
        TResourceImageHelpers::loadImageFromResource("red_circle"),
        TResourceImageHelpers::loadImageFromResource("fireAlarm_indicator") };
    std::vector<std::unique_ptr<TestItem>> items;
    QElapsedTimer timer;
    timer.start();
    TPlanScene scene;
    scene.SetPlan(&plan, QSizeF(screen));
    for (int i = 0; i < 2000; ++i) {
        auto item = std::make_unique<TestItem>();
        item->Added = true;
        item->ImageSize = 2;
        item->PosX = (i % 50) * 2.0;
        item->PosY = (i / 50) * 2.5;
        item->SetImageBitmap(icons[i % 3]);
        item->setLabelText(QStringLiteral("Detector %1").arg(i));
        item->SetTextLabelVis(true);
        item->setHasBackground(i % 2 == 0);
        auto* view = new TPlanItemGraphic;
        view->AttachPresentation(item.get());
        scene.AddPlanItem(view);
        items.push_back(std::move(item));
    }
    const double buildMs = timer.nsecsElapsed() / 1e6;

    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(screen);
    view.show();
    QImage frame(screen, QImage::Format_ARGB32_Premultiplied);
    auto repaint = [&] {
        QPainter painter(&frame);
        view.render(&painter);
    };
    repaint(); // the first paint fills the caches
    double best = 1e9;
    double total = 0;
    const int rounds = 10;
    for (int r = 0; r < rounds; ++r) {
        timer.restart();
        repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        best = std::min(best, ms);
        total += ms;
    }
    std::printf("BENCH plan scene, 2000 items: build %.1f ms\n", buildMs);
    std::printf("BENCH plan scene, 2000 items: full repaint at %dx%d %.1f ms (best of %d: %.1f ms)\n",
        screen.width(), screen.height(), total / rounds, rounds, best);

    // The same plan with each item cached whole by the scene, for comparison.
    for (TPlanItemGraphic* item : scene.PlanItems())
        item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    repaint();
    best = 1e9;
    total = 0;
    for (int r = 0; r < rounds; ++r) {
        timer.restart();
        repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        best = std::min(best, ms);
        total += ms;
    }
    std::printf(
        "BENCH plan scene, 2000 items: full repaint, each item cached whole by the scene %.1f ms (best "
        "of %d: %.1f ms)\n",
        total / rounds, rounds, best);

    // Opening a plan in the running program: the site's items exist and the fonts are loaded; only the
    // scene and the items' views are made. The first build above also makes the 2,000 site items and is
    // the first use of the process's fonts and heap.
    std::vector<double> rebuilds;
    for (int r = 0; r < 5; ++r) {
        timer.restart();
        TPlanScene again;
        again.SetPlan(&plan, QSizeF(screen));
        for (const auto& item : items) {
            auto* itemView = new TPlanItemGraphic;
            itemView->AttachPresentation(item.get());
            again.AddPlanItem(itemView);
        }
        rebuilds.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double first = rebuilds.front();
    std::sort(rebuilds.begin(), rebuilds.end());
    std::printf(
        "BENCH plan scene, 2000 items: build from a loaded site %.1f ms (median of 5; the first, next "
        "to the plan above: %.1f ms)\n",
        rebuilds[2], first);
    SUCCEED();
}

} // namespace
