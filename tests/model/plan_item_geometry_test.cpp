#include "model/plan_item_geometry.h"
#include "model/resource_image_helpers.h"

#include <gtest/gtest.h>

namespace {

struct SideCase {
    double holder;
    int percent;
    double side;
};

TEST(PlanItemGeometry, IconSideRoundsHalvesToEven)
{
    const SideCase cases[] = {
        { 800, 5, 40 },
        { 1000, 3, 30 },
        { 150, 1, 2 },
        { 250, 1, 2 },
        { 700, 3, 21 },
        { 700, 5, 35 },
        { 650, 3, 20 },
        { 350, 1, 4 },
        { 50, 1, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TPlanItemGeometry::IconSide(c.holder, c.percent), c.side) << c.holder << " " << c.percent;
        EXPECT_EQ(TResourceImageHelpers::calcImageSize(c.holder, c.percent), static_cast<float>(c.side));
    }
}

TEST(PlanItemGeometry, PercentagesPlaceTheTopLeftCorner)
{
    EXPECT_EQ(TPlanItemGeometry::IconTopLeft(50, 50, QSizeF(800, 600)), QPointF(400, 300));
    EXPECT_EQ(TPlanItemGeometry::IconRect(3, 50, 50, QSizeF(700, 400)), QRectF(350, 200, 21, 21));
    // Not rounded.
    EXPECT_DOUBLE_EQ(TPlanItemGeometry::IconTopLeft(33.3, 0, QSizeF(101, 10)).x(), 33.3 * 101 / 100);
}

TEST(PlanItemGeometry, CaptionAndBackgroundStandAboveTheIcon)
{
    // Icon at (100, 200), 40 wide; text 50 x 14.
    auto b = TPlanItemGeometry::CaptionBoxesForIcon(QRectF(100, 200, 40, 40), QSizeF(50, 14));
    EXPECT_EQ(b.Caption, QRectF(90, 179, 60, 16));
    EXPECT_EQ(b.Background, QRectF(80, 178, 80, 20));
    // Icon at (100, 200) side 20, caption 60 x 16 once padded.
    b = TPlanItemGeometry::CaptionBoxesForIcon(QRectF(100, 200, 20, 20), QSizeF(50, 14));
    EXPECT_EQ(b.Caption, QRectF(80, 179, 60, 16));
    EXPECT_EQ(b.Background, QRectF(70, 178, 80, 20));
    // Halves go to even: centre 100 + 21 / 2 = 110.5 -> 110; 110 - 61 / 2 = 79.5 -> 80.
    b = TPlanItemGeometry::CaptionBoxesForIcon(QRectF(100, 200, 21, 21), QSizeF(51, 14));
    EXPECT_EQ(b.Caption.x(), 80);
    EXPECT_EQ(b.Background.x(), 70); // 110 - 81 / 2 = 69.5 -> 70
    // While dragging an intruder item the gaps are 6 and 4.
    b = TPlanItemGeometry::CaptionBoxes(120, 200, QSizeF(50, 14), 6, 4);
    EXPECT_EQ(b.Caption.y(), 178);
    EXPECT_EQ(b.Background.y(), 176);
}

TEST(PlanItemGeometry, OverlayIsHalfTheIconOnItsCentre)
{
    EXPECT_EQ(TPlanItemGeometry::OverlayRect(QRectF(10, 20, 41, 40)), QRectF(20.25, 30, 20.5, 20));
}

TEST(PlanItemGeometry, AdjustInImageFromPlanPixels)
{
    // Whole plan 2400 x 1600 shown at 600 x 400; the stored point is the middle of the icon's top edge.
    auto a = TPlanItemGeometry::AdjustInImage(
        1200, 800, false, {}, QSizeF(2400, 1600), QSizeF(600, 400), 2400, 600, 3);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Icon, QRectF(291, 200, 18, 18));
    EXPECT_EQ(a->CaptionCentreX, 300);
    EXPECT_EQ(a->CaptionTop, 200);
    // Enlarged sub-zone: bounding rectangle from (1000, 600), crop 400 x 300 shown at 600 x 450.
    a = TPlanItemGeometry::AdjustInImage(
        1200, 800, true, QRectF(1000, 600, 400, 300), QSizeF(400, 300), QSizeF(600, 450), 2400, 600, 3);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Icon.width(), 108);
    EXPECT_EQ(a->Icon.topLeft(), QPointF(300 - 54, 300));
    // A degenerate bitmap never divides by zero.
    EXPECT_FALSE(
        TPlanItemGeometry::AdjustInImage(1, 1, false, {}, QSizeF(0, 300), QSizeF(600, 450), 1, 1, 3));
    EXPECT_FALSE(
        TPlanItemGeometry::AdjustInImage(1, 1, false, {}, QSizeF(300, 0), QSizeF(600, 450), 1, 1, 3));
}

// One reading of a fire device's stored position for both programs and every view of its plan.
TEST(PlanItemGeometry, AFireDeviceIsReadInPercentOrInPlanPixelsWithItsOverlay)
{
    using Picture = TPlanItemGeometry::TPlanPicture;
    const Picture whole { QSizeF(2400, 1600), std::nullopt };
    const Picture enlarged { QSizeF(2400, 1600), QRectF(1000, 600, 400.7, 300.2) };
    EXPECT_EQ(enlarged.ShownBitmap(), QSizeF(400, 300)) << "the crop is cut to whole pixels";

    // Outside sub-zones: percent of the layout, the icon's corner; the overlay has the icon's size and
    // stands 10 pixels below the icon's top.
    auto p = TPlanItemGeometry::FireItemPlace(false, 50, 50, 5, 2400, whole, QSizeF(700, 400));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Icon, QRectF(350, 200, 35, 35));
    EXPECT_FALSE(p->CaptionAnchor);
    EXPECT_EQ(p->Overlay, QRectF(350, 210, 35, 35));

    // In a sub-zone on the whole plan: plan pixels, the middle of the icon's top edge.
    p = TPlanItemGeometry::FireItemPlace(true, 1200, 800, 3, 2400, whole, QSizeF(600, 400));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Icon, QRectF(291, 200, 18, 18));
    EXPECT_EQ(p->CaptionAnchor, QPointF(300, 200));
    EXPECT_EQ(p->Overlay, QRectF(291, 210, 18, 18));
    // Without the plan width it was placed on, the plan's own is taken: the icon never shrinks to nothing.
    const auto unset = TPlanItemGeometry::FireItemPlace(true, 1200, 800, 3, 0, whole, QSizeF(600, 400));
    ASSERT_TRUE(unset);
    EXPECT_EQ(unset->Icon, p->Icon);

    // The enlarged sub-zone (crop 400 x 300 shown at 600 x 450): measured from the crop's corner, the
    // icon grows with the plan, the overlay is 10 pixels smaller than the icon, on its centre.
    p = TPlanItemGeometry::FireItemPlace(true, 1200, 800, 3, 2400, enlarged, QSizeF(600, 450));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Icon, QRectF(246, 300, 108, 108));
    EXPECT_EQ(p->CaptionAnchor, QPointF(300, 300));
    EXPECT_EQ(p->Overlay, QRectF(251, 305, 98, 98));
    EXPECT_EQ(TPlanItemGeometry::FireOverlayInSubZone(QRectF(0, 0, 6, 6)), QRectF(3, 3, 0, 0));

    // A plan without a picture has no pixels to read a sub-zone position against.
    EXPECT_FALSE(TPlanItemGeometry::FireItemPlace(true, 1, 1, 3, 0, Picture {}, QSizeF(600, 400)));
}

TEST(PlanItemGeometry, CenterInVZKeepsEachPositionInItsOwnUnit)
{
    // Without a sub-zone the item lands in the middle of the plan, in percent, and stays there when the
    // plan is shown again at any size.
    auto c = TPlanItemGeometry::CenterInVZ(QSizeF(2400, 1600), std::nullopt);
    EXPECT_EQ(c.StartWidth, 2400);
    EXPECT_EQ(c.PosX, 50);
    EXPECT_EQ(c.PosY, 50);
    EXPECT_EQ(TPlanItemGeometry::IconTopLeft(c.PosX, c.PosY, QSizeF(600, 400)), QPointF(300, 200));
    // In a sub-zone: its centre in plan-bitmap pixels, not rounded.
    c = TPlanItemGeometry::CenterInVZ(QSizeF(2400, 1600), QPointF(1200.5, 800.25));
    EXPECT_EQ(c.PosX, 1200.5);
    EXPECT_EQ(c.PosY, 800.25);
}

TEST(PlanItemGeometry, IntruderItemInSubZoneTakesTheTruncatedCentre)
{
    const QRectF span(QPointF(100, 100), QPointF(301, 201));
    EXPECT_EQ(
        TPlanItemGeometry::SubZoneCentreInImage(span, QSizeF(500, 400), QSizeF(1000, 800)), QPointF(100, 75));
    EXPECT_EQ(TPlanItemGeometry::SubZoneCentreInImage(std::nullopt, QSizeF(500, 400), QSizeF(1000, 800)),
        QPointF(0, 0));
    EXPECT_EQ(TPlanItemGeometry::SubZoneCentreInImage(span, QSizeF(500, 400), QSizeF(0, 800)), QPointF(0, 0));
}

} // namespace
