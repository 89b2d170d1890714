#include "model/ui/plan_picture_maker.h"

#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/ui/plan_item_graphic.h"
#include "test_support.h"

#include <QObject>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace vantor::test;

namespace {

// A plan of a solid colour with two square sub-zones; each plan made has a picture of its own.
std::unique_ptr<TvirtualZoneObject> Plan(QRgb colour)
{
    QImage picture(240, 160, QImage::Format_RGB32);
    picture.fill(colour);
    auto plan = std::make_unique<TvirtualZoneObject>(picture, QStringLiteral("P"));
    for (int s = 0; s < 2; ++s) {
        auto sub = std::make_unique<TVirtualZoneSubObject>();
        const float left = 20.0f + 110 * s;
        sub->Points = { { left, 40 }, { left + 80, 40 }, { left + 80, 120 }, { left, 120 } };
        sub->SetName(QStringLiteral("Room %1").arg(s + 1));
        plan->SubZonesList.push_back(std::move(sub));
    }
    return plan;
}

} // namespace

// A picture asked for ahead is made on the maker's thread and kept once there: the same pixels as made on
// the spot, its screen-size copy kept for the plan view, made once however often it is asked for
// meanwhile, and told once to each who asked and is still there.
TEST(PlanPictureMaker, PicturesAskedForAheadAreMadeOnceOffTheGuiThreadAndKept)
{
    const auto plan = Plan(qRgb(250, 250, 240));
    const TPlanPictureMaker::TAlarmed alarmed { plan->SubZonesList.front().get() };
    const QSize screen(120, 80);
    QObject waiter;
    QObject another;
    int told = 0;
    auto gone = std::make_unique<QObject>();
    int toldGone = 0;
    // A view that asks again meanwhile is told once: a burst of alarms costs it one look.
    TPlanPictureMaker::MakeAhead(*plan, alarmed, screen, &waiter, [&told](bool) { ++told; });
    TPlanPictureMaker::MakeAhead(*plan, alarmed, screen, &waiter, [&told](bool) { ++told; });
    TPlanPictureMaker::MakeAhead(*plan, alarmed, screen, &another, [&told](bool) { told += 10; });
    TPlanPictureMaker::MakeAhead(*plan, alarmed, screen, gone.get(), [&toldGone](bool) { ++toldGone; });
    gone.reset();
    // Kept only on a turn of the GUI thread's event loop, never in the middle of what it does.
    TPlanPictureMaker::WaitForMaking();
    EXPECT_FALSE(TPlanPictureMaker::Made(*plan, alarmed));
    ASSERT_TRUE(waitUntil([&told] { return told == 11; }));
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(told, 11);
    EXPECT_EQ(toldGone, 0);

    const std::optional<QImage> made = TPlanPictureMaker::Made(*plan, alarmed);
    ASSERT_TRUE(made);
    EXPECT_EQ(TPlanPictureMaker::Picture(*plan, alarmed).cacheKey(), made->cacheKey()) << "made once";
    EXPECT_TRUE(TPlanItemGraphic::HasScaledPicture(*made, screen));
    // The same pixels as the picture made on the GUI thread: the first room filled, the second not.
    const auto other = Plan(qRgb(250, 250, 240));
    const TPlanPictureMaker::TAlarmed otherAlarmed { other->SubZonesList.front().get() };
    EXPECT_EQ(made->convertToFormat(QImage::Format_RGB32),
        TPlanPictureMaker::Picture(*other, otherAlarmed).convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(made->pixelColor(60, 80), QColor(250, 250, 240));
    EXPECT_EQ(made->pixelColor(190, 80), QColor(250, 250, 240));

    // Asked for once it is kept: told at once.
    TPlanPictureMaker::MakeAhead(*plan, alarmed, screen, &waiter, [&told](bool) { ++told; });
    EXPECT_EQ(told, 12);
}

// The plans' pictures at rest are made ahead for every plan that has a picture and sub-zones, at the size
// the view tells, so a plan brought forward finds them made.
TEST(PlanPictureMaker, EveryPlansPictureAtRestIsMadeAhead)
{
    const auto first = Plan(qRgb(200, 240, 250));
    const auto second = Plan(qRgb(240, 200, 250));
    TvirtualZoneObject bare(QImage(), QStringLiteral("no picture"));
    TvirtualZoneObject system(QImage(), QStringLiteral("system"));
    system.IsSystemVzone = true;
    TPlanPictureMaker::MakeAtRestAhead({ first.get(), &bare, &system, second.get() },
        [](const TvirtualZoneObject&) { return QSize(96, 64); });
    ASSERT_TRUE(waitUntil(
        [&] { return TPlanPictureMaker::Made(*first, {}) && TPlanPictureMaker::Made(*second, {}); }));
    EXPECT_TRUE(TPlanItemGraphic::HasScaledPicture(*TPlanPictureMaker::Made(*first, {}), QSize(96, 64)));
    EXPECT_TRUE(TPlanItemGraphic::HasScaledPicture(*TPlanPictureMaker::Made(*second, {}), QSize(96, 64)));
    EXPECT_FALSE(TPlanPictureMaker::Made(*first, { first->SubZonesList.front().get() }));

    // The view at another size: the pictures kept, their copies at the new size made.
    const qint64 firstKey = TPlanPictureMaker::Made(*first, {})->cacheKey();
    TPlanPictureMaker::MakeAtRestAhead(
        { first.get() }, [](const TvirtualZoneObject&) { return QSize(48, 32); });
    ASSERT_TRUE(waitUntil([&] {
        return TPlanItemGraphic::HasScaledPicture(*TPlanPictureMaker::Made(*first, {}), QSize(48, 32));
    }));
    EXPECT_EQ(TPlanPictureMaker::Made(*first, {})->cacheKey(), firstKey);
}
