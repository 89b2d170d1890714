/*
 * Converts plan-bitmap pixels into coordinates of the control showing the plan by dividing by the
 * bitmap-to-control ratio per axis. It also finds a sub-zone's centre in those coordinates from
 * the bounding box of its corners; the sub-zone overload only copies the corners into a list for
 * the point overload.
 */
#include "model/plans/calculations_helper.h"

#include "model/plans/virtual_zone_sub_object.h"

#include <algorithm>
#include <cmath>

QPointF TCalculationsHelper::RecalculateBitmapCoordinatesToMouseCoordinates(
    const QPointF& point, float imageWidth, float imageHeight, float bitmapWidth, float bitmapHeight)
{
    // Example: a 2000 x 1000 bitmap shown at 500 x 250 gives a scale of 4 on both axes, so bitmap
    // point (800, 400) becomes (200, 100).
    const double scaleX = static_cast<double>(bitmapWidth) / imageWidth;
    const double scaleY = static_cast<double>(bitmapHeight) / imageHeight;
    return QPointF(static_cast<float>(point.x() / scaleX), static_cast<float>(point.y() / scaleY));
}

QPointF TCalculationsHelper::CalcSubzoneCenter(
    const QList<QPointF>& points, float imageWidth, float imageHeight, float bitmapWidth, float bitmapHeight)
{
    if (points.isEmpty())
        return QPointF(0, 0);
    // The largest values start from 0, the smallest from the largest: a sub-zone left of or above the
    // bitmap's origin is measured against 0.
    double maxX = 0;
    double maxY = 0;
    for (const QPointF& p : points) {
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    double minX = maxX;
    double minY = maxY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
    }
    // Example: corners (11, 20) and (30, 61) give a box centre of (20.5, 40.5), which truncates to
    // (20, 40) before scaling.
    const QPointF centre(std::trunc(minX + (maxX - minX) / 2), std::trunc(minY + (maxY - minY) / 2));
    return RecalculateBitmapCoordinatesToMouseCoordinates(
        centre, imageWidth, imageHeight, bitmapWidth, bitmapHeight);
}

QPointF TCalculationsHelper::CalcSubzoneCenter(const TVirtualZoneSubObject* subzone, float imageWidth,
    float imageHeight, float bitmapWidth, float bitmapHeight)
{
    if (!subzone)
        return QPointF(0, 0);
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(subzone->Points.size()));
    for (const TSubZonePoint& p : subzone->Points)
        points.append(QPointF(p.X, p.Y));
    return CalcSubzoneCenter(points, imageWidth, imageHeight, bitmapWidth, bitmapHeight);
}
