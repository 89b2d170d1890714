#include "model/plans/calculations_helper.h"
#include "model/plans/virtual_zone_sub_object.h"

#include <gtest/gtest.h>

TEST(CalculationsHelper, BitmapToControlCoordinates)
{
    const QPointF p = TCalculationsHelper::RecalculateBitmapCoordinatesToMouseCoordinates(
        QPointF(300, 200), 500, 400, 1000, 800);
    EXPECT_EQ(p, QPointF(150, 100));
    // Results are held in single precision: 1 / 3 is the float nearest to it.
    const QPointF third
        = TCalculationsHelper::RecalculateBitmapCoordinatesToMouseCoordinates(QPointF(1, 1), 1, 1, 3, 3);
    EXPECT_EQ(third.x(), static_cast<double>(1.0f / 3.0f));
}

TEST(CalculationsHelper, SubzoneCentreTruncatesBeforeScaling)
{
    const QList<QPointF> triangle { { 10, 20 }, { 31, 20 }, { 31, 41 } };
    EXPECT_EQ(TCalculationsHelper::CalcSubzoneCenter(triangle, 500, 400, 1000, 800), QPointF(10, 15));
    EXPECT_EQ(TCalculationsHelper::CalcSubzoneCenter({}, 500, 400, 1000, 800), QPointF(0, 0));
    EXPECT_EQ(TCalculationsHelper::CalcSubzoneCenter({}, 0, 0, 0, 0), QPointF(0, 0));
    // Fractional corners: centre (12.75, 7.5) truncates to (12, 7); same size control keeps it.
    const QList<QPointF> fractional { { 10.5, 5 }, { 15, 10 } };
    EXPECT_EQ(TCalculationsHelper::CalcSubzoneCenter(fractional, 100, 100, 100, 100), QPointF(12, 7));
    // The far corner starts from 0: corners left of the origin measure against 0.
    const QList<QPointF> negative { { -10, -20 }, { -4, -6 } };
    EXPECT_EQ(TCalculationsHelper::CalcSubzoneCenter(negative, 100, 100, 100, 100), QPointF(-5, -10));
}

TEST(CalculationsHelper, SubzoneObjectCentre)
{
    TVirtualZoneSubObject subzone;
    EXPECT_EQ(TCalculationsHelper::CalcSubzoneCenter(&subzone, 500, 400, 1000, 800), QPointF(0, 0));
    subzone.Points = { { 10, 20 }, { 31, 20 }, { 31, 41 } };
    EXPECT_EQ(TCalculationsHelper::CalcSubzoneCenter(&subzone, 500, 400, 1000, 800), QPointF(10, 15));
    // Unlike the sub-zone's own centre, this one is truncated to whole bitmap pixels first.
    EXPECT_EQ(subzone.GetCenter(), QPointF(20.5, 30.5));
    EXPECT_EQ(TCalculationsHelper::CalcSubzoneCenter(
                  static_cast<const TVirtualZoneSubObject*>(nullptr), 500, 400, 1000, 800),
        QPointF(0, 0));
}
