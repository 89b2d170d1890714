#pragma once
// Conversions between pixels of a plan bitmap and coordinates of the control that shows it, and the
// centre of a plan sub-zone in control coordinates. Stateless; the designer's window and its plan items
// may each hold one or call the class functions directly.
#include <QList>
#include <QPointF>

class TVirtualZoneSubObject;

class TCalculationsHelper {
public:
    // x / (bitmapWidth / imageWidth), y / (bitmapHeight / imageHeight); each quotient in double
    // precision, the result held as single-precision values. imageWidth/imageHeight: size of the control
    // showing the plan; bitmapWidth/bitmapHeight: the plan bitmap's size in pixels.
    static QPointF RecalculateBitmapCoordinatesToMouseCoordinates(
        const QPointF& point, float imageWidth, float imageHeight, float bitmapWidth, float bitmapHeight);

    // Centre of the bounding box of a sub-zone's corners (bitmap pixels), with the box's far corner never
    // below 0 and the centre truncated toward zero to whole pixels, converted to control coordinates.
    // No corners give (0, 0).
    static QPointF CalcSubzoneCenter(const QList<QPointF>& points, float imageWidth, float imageHeight,
        float bitmapWidth, float bitmapHeight);
    // The same for a plan sub-zone's corners; no sub-zone gives (0, 0).
    static QPointF CalcSubzoneCenter(const TVirtualZoneSubObject* subzone, float imageWidth,
        float imageHeight, float bitmapWidth, float bitmapHeight);
};
