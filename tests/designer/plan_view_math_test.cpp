// The plan view's numbers: picture scaling, zoom and fit, conversions, drag limits, drop percentages,
// sub-zone crops and hits, the neighbour selected after a removal, and stored-number separators.
#include "designer/plan_view_math.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using M = TPlanViewMath;

// The expected sizes show a cap of 4096 wide and 3112 high, with the other side scaled by the same
// ratio and truncated: 5000x2000 gives 2000*4096/5000 = 1638.4, so 1638, and 4097x4000 loses a
// whole pixel of height, to 3999.
TEST(PlanViewMath, LoadedPictureIsNeverEnlargedAndKeepsItsProportions)
{
    const struct {
        QSize in, out;
    } cases[] = {
        { { 5000, 2000 }, { 4096, 1638 } },
        { { 2000, 5000 }, { 1244, 3112 } },
        { { 3000, 3000 }, { 3000, 3000 } },
        { { 4096, 100 }, { 4096, 100 } },
        { { 4097, 4000 }, { 4096, 3999 } },
        { { 3200, 3200 }, { 3112, 3112 } },
        { { 640, 480 }, { 640, 480 } },
        { { 0, 0 }, { 0, 0 } },
    };
    // The input size is streamed so that a failing row names itself, since EXPECT lets the loop go
    // on through every case.
    for (const auto& c : cases)
        EXPECT_EQ(M::LoadedPlanSize(c.in), c.out) << c.in.width() << "x" << c.in.height();
}

// The cases read as zoom item 0 or below fitting the holder and other items scaling by fixed
// factors: item 2 halves 1000x601 to 500x300 (300.5 truncated), item 7 quadruples it, item 1
// quarters 1001 to 250 and 3 to 0, and item 5 takes 100x50 to 150x75.
TEST(PlanViewMath, ZoomStepsTruncateAndFitKeepsTheProportions)
{
    const struct {
        int k;
        QSize bitmap;
        QSizeF holder, out;
    } cases[] = {
        { 2, { 1000, 601 }, { 800, 600 }, { 500, 300 } },
        { 7, { 1000, 601 }, { 800, 600 }, { 4000, 2404 } },
        { 1, { 3, 3 }, { 800, 600 }, { 0, 0 } },
        { 1, { 1001, 1001 }, { 800, 600 }, { 250, 250 } },
        { 5, { 100, 50 }, { 800, 600 }, { 150, 75 } },
        { 0, { 2000, 1000 }, { 1000, 800 }, { 1000, 500 } },
        { 0, { 1000, 2000 }, { 1000, 800 }, { 400, 800 } },
        { -1, { 1000, 2000 }, { 1000, 800 }, { 400, 800 } },
    };
    for (const auto& c : cases) {
        const auto size = M::ZoomSize(c.k, c.bitmap, c.holder);
        // ASSERT rather than EXPECT, so an empty result stops the test before the dereference on
        // the next line.
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(*size, c.out) << "item " << c.k << " bitmap " << c.bitmap.width();
    }
    // A null or zero-sided bitmap yields no size, whether the item fits or scales.
    EXPECT_FALSE(M::ZoomSize(0, QSize(), QSizeF(800, 600)).has_value());
    EXPECT_FALSE(M::ZoomSize(4, QSize(0, 10), QSizeF(800, 600)).has_value());

    // After a resize: landscape fits the width first, portrait the height first.
    EXPECT_EQ(*M::FitSize(QSize(2000, 1000), QSizeF(1000, 800)), QSizeF(1000, 500));
    // Fitting the width would make it 500 high, over the 400 holder, so the height decides and the
    // width becomes 800.
    EXPECT_EQ(*M::FitSize(QSize(2000, 1000), QSizeF(1000, 400)), QSizeF(800, 400));
    EXPECT_EQ(*M::FitSize(QSize(1000, 2000), QSizeF(1000, 800)), QSizeF(400, 800));
    // Fitting the height would make it 400 wide, over the 300 holder, so the width decides and the
    // height becomes 600.
    EXPECT_EQ(*M::FitSize(QSize(1000, 2000), QSizeF(300, 800)), QSizeF(300, 600));
    EXPECT_FALSE(M::FitSize(QSize(), QSizeF(300, 800)).has_value());
}

// Per the cases, a positive delta moves to a lower index and a negative or zero one to a higher,
// held within 0 to 7.
TEST(PlanViewMath, WheelStepsStayWithinTheZoomItems)
{
    const struct {
        int index, delta, out;
    } cases[] = { { 0, 120, 0 }, { 0, -120, 1 }, { 7, -120, 7 }, { 7, 120, 6 }, { 3, 0, 4 } };
    for (const auto& c : cases)
        EXPECT_EQ(M::WheelZoomIndex(c.index, c.delta), c.out) << c.index << " " << c.delta;
}

TEST(PlanViewMath, ConversionsScaleBothWaysAndNeverDivideByZero)
{
    // The bitmap is four times the image each way, so the two conversions undo each other exactly:
    // 300,200 maps to 1200,800 and back.
    EXPECT_EQ(M::ImageToBitmap({ 300, 200 }, { 600, 400 }, { 2400, 1600 }), QPointF(1200, 800));
    EXPECT_EQ(M::BitmapPointToImage({ 1200, 800 }, { 600, 400 }, { 2400, 1600 }), QPointF(300, 200));
    EXPECT_EQ(M::ImageToBitmap({ 1, 1 }, { 3, 3 }, { 1, 1 }), QPointF(1.f / 3, 1.f / 3));
    // A zero width or height on the dividing side gives the null point instead of a division by
    // zero.
    EXPECT_EQ(M::ImageToBitmap({ 10, 10 }, { 0, 400 }, { 100, 100 }), QPointF());
    EXPECT_EQ(M::BitmapPointToImage({ 10, 10 }, { 100, 100 }, { 100, 0 }), QPointF());
}

TEST(PlanViewMath, DraggedIconStaysInsideTheLayoutAndDropsStoreWholePercentages)
{
    const QSizeF layout(700, 400);
    const QSizeF icon(20, 20);
    const QPointF grab(5, 5);
    const struct {
        QPointF pointer, topLeft;
    } drags[] = {
        { { -50, 100 }, { 0, 95 } },
        { { 2, 2 }, { 0, 0 } },
        { { 900, 100 }, { 680, 95 } },
        { { 100, 900 }, { 95, 380 } },
        { { 355, 205 }, { 350, 200 } },
    };
    // The top-left is the pointer less the grab offset, held within 0 to layout minus icon:
    // pointer x 900 gives 895, held at 700 - 20 = 680, and pointer 2,2 gives -3,-3, held at 0,0.
    for (const auto& d : drags)
        EXPECT_EQ(M::DragIconTopLeft(d.pointer, grab, icon, layout), d.topLeft) << d.pointer.x();

    const struct {
        QPointF topLeft;
        QSizeF layout;
        QPointF percent;
    } drops[] = {
        { { 350, 199 }, { 700, 400 }, { 50, 50 } },
        { { 3.5, 0 }, { 700, 400 }, { 0, 0 } },
        { { 10.5, 6 }, { 700, 400 }, { 2, 2 } },
        { { 680, 380 }, { 700, 400 }, { 97, 95 } },
        { { 10, 10 }, { 0, 0 }, { 0, 0 } },
    };
    // Each coordinate becomes a whole percent of the layout: 199 of 400 is 49.75, stored as 50,
    // 680 of 700 is 97.1, stored as 97, and an empty layout stores 0,0.
    for (const auto& d : drops)
        EXPECT_EQ(M::DropPercent(d.topLeft, d.layout), d.percent) << d.topLeft.x();
}

// The cases show a 24-pixel band on each side: x 23 steps -1, x 0 steps -12, x -100 is held at
// -24, and on the right x 776 steps 1 while 799 steps 12; y 575 sits just above the bottom band.
TEST(PlanViewMath, EdgeScrollGoesTowardsTheSideThePointerHoldsAndFasterFurtherOut)
{
    const QSize view(800, 600);
    const struct {
        QPoint at;
        QPoint step;
    } cases[] = {
        { { 400, 300 }, { 0, 0 } },
        { { 24, 576 - 1 }, { 0, 0 } },
        { { 23, 300 }, { -1, 0 } },
        { { 0, 300 }, { -12, 0 } },
        { { -100, 300 }, { -24, 0 } },
        { { 799, 599 }, { 12, 12 } },
        { { 776, 300 }, { 1, 0 } },
        { { 2000, -5 }, { 24, -15 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(M::EdgeScrollStep(c.at, view), c.step) << c.at.x() << "," << c.at.y();
    // In a 40x40 view the bands would overlap, and no step is taken.
    EXPECT_EQ(M::EdgeScrollStep({ 0, 0 }, QSize(40, 40)), QPoint(0, 0)) << "a view too small for the bands";
}

TEST(PlanViewMath, SubZoneCropsTruncateAndHitsTakeTheFirstRectangle)
{
    // The crop truncates each side, so 300.7x120.2 gives 300x120, and an empty rectangle gives
    // 0x0.
    EXPECT_EQ(M::SubZoneCropSize(QRectF(10, 10, 300.7, 120.2)), QSize(300, 120));
    EXPECT_EQ(M::SubZoneCropSize(QRectF()), QSize(0, 0));

    const QList<QRectF> rects { { 0, 0, 100, 100 }, { 50, 50, 100, 100 } };
    // Both rectangles hold 60,60; the lower index wins.
    EXPECT_EQ(M::FirstRectContaining(rects, { 60, 60 }), 0);
    EXPECT_EQ(M::FirstRectContaining(rects, { 100, 100 }), 1); // right and bottom edges are outside
    EXPECT_EQ(M::FirstRectContaining(rects, { 0, 0 }), 0);
    EXPECT_EQ(M::FirstRectContaining(rects, { 150, 150 }), -1);
}

// Removing index 1 of 3 selects 0 and removing index 0 selects 1; a system plan is passed over, so
// with plan 1 a system plan, removing 2 of 4 selects 0 and removing 0 selects 2.
TEST(PlanViewMath, RemovingTheSelectedPlanSelectsItsNeighbour)
{
    const auto none = [](int) { return false; };
    const auto systemFirst = [](int j) { return j == 0; };
    const auto systemSecond = [](int j) { return j == 1; };
    const struct {
        int n, i;
        // std::function lets lambdas of different types share one array of cases.
        std::function<bool(int)> system;
        int out;
    } cases[] = {
        { 3, 1, none, 0 }, // second of three selects the first
        { 3, 0, none, 1 }, // first of three selects the second
        { 2, 1, none, 0 },
        { 2, 0, none, -1 }, // only one other plan left: nothing selected
        { 1, 0, none, -1 },
        { 3, 1, systemFirst, -1 }, // the system plan before it is skipped
        { 4, 2, systemSecond, 0 },
        { 4, 0, systemSecond, 2 },
        { 3, 0, systemSecond, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(M::NeighbourAfterRemoval(c.n, c.i, c.system), c.out) << c.n << " " << c.i;
}

// Digits and signs count as numeric, so "+42" has no such character and gives an empty string, as
// empty text does.
TEST(PlanViewMath, FirstNonNumericCharFindsTheDecimalMark)
{
    const struct {
        const char* text;
        const char* out;
    } cases[] = { { "12,5", "," }, { "-3.75", "." }, { "+42", "" }, { "", "" }, { "1e5", "e" } };
    for (const auto& c : cases)
        EXPECT_EQ(M::FirstNonNumericChar(QString::fromLatin1(c.text)), QString::fromLatin1(c.out)) << c.text;
}

TEST(PlanViewMath, StripDragResizesOnlyWhereThePlanViewKeepsItsRoom)
{
    // Window area 800 high under a 73 high toolbar; the strip is 118 high.
    struct TCase {
        int Dy;
        int PointerY;
        std::optional<int> Expected;
    };
    // The new height is the old one less the drag, 118 - (-50) = 168; a pointer at 73, the
    // toolbar's edge, is rejected, and the lowest pointer allowed is 800 - 100 - 73 = 627, so 628
    // fails.
    const TCase cases[] = {
        { -50, 500, 168 }, // dragged up: grows
        { 30, 600, 88 }, // dragged down: shrinks
        { -400, 73, std::nullopt }, // onto the toolbar
        { 10, 796, std::nullopt }, // into the last 5 pixels
        { 10, 628, std::nullopt }, // the last 100 plus the toolbar's height
        { 10, 627, 108 }, { 200, 600, TPlanViewMath::StripGripHeight }, // never less than its grip
    };
    // A drag of 200 would leave 118 - 200 = -82, which is raised to StripGripHeight.
    for (const TCase& c : cases)
        EXPECT_EQ(TPlanViewMath::StripHeightAfterDrag(118, c.Dy, c.PointerY, 800, 73), c.Expected)
            << c.Dy << " at " << c.PointerY;
}

} // namespace
