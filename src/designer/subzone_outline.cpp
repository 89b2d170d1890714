/*
 * Keeps a sub-zone being drawn: a new TVirtualZoneSubObject collecting corners in bitmap pixels,
 * and a path item on a scene showing them. Start begins an outline, AddPoint adds corners, and
 * UpdatePath redraws them in view coordinates through TPlanViewMath. Take hands the object over,
 * and Abandon drops it and its path. FScene is a QPointer, so the path is deleted only while its
 * scene still exists.
 */
#include "designer/subzone_outline.h"

#include "designer/plan_view_math.h"
#include "model/plans/virtual_zone_sub_object.h"

#include <QColor>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPainterPath>
#include <QPen>

TSubzoneOutline::TSubzoneOutline() = default;

TSubzoneOutline::~TSubzoneOutline()
{
    Abandon();
}

void TSubzoneOutline::Start(QGraphicsScene& scene, std::uint32_t lineColor, int lineWidth)
{
    // A second Start drops the earlier outline and its path first.
    Abandon();
    FArea = std::make_unique<TVirtualZoneSubObject>();
    FArea->LineColor = lineColor;
    FArea->LineWidth = static_cast<float>(lineWidth);
    FCurrPoint = QPointF();
    FLastPoint = QPointF();
    FScene = &scene;
    FPath = new QGraphicsPathItem;
    // The path is placed above items of lower Z value. Its pen is always 2 wide; lineWidth goes
    // only into the sub-zone.
    FPath->setZValue(1000);
    FPath->setPen(QPen(QColor::fromRgba(lineColor), 2));
    scene.addItem(FPath);
}

// Needs an outline started, because FArea is used without a check. For example, clicks at (10,20)
// and then (30,40) store both; a right click at (50,60) then stores (50,60), stores (30,40) again
// and returns true.
bool TSubzoneOutline::AddPoint(const QPointF& bitmapPoint, bool rightButton)
{
    FCurrPoint = bitmapPoint;
    FArea->Points.push_back({ static_cast<float>(FCurrPoint.x()), static_cast<float>(FCurrPoint.y()) });
    // The first corner only becomes the last point, even when it came from a right click, so an
    // outline never closes on its first corner.
    if (FLastPoint.isNull()) {
        FLastPoint = FCurrPoint;
    } else if (rightButton) {
        FArea->Points.push_back({ static_cast<float>(FLastPoint.x()), static_cast<float>(FLastPoint.y()) });
        return true;
    } else {
        FLastPoint = FCurrPoint;
    }
    return false;
}

void TSubzoneOutline::UpdatePath(
    const std::optional<QPointF>& rubberTo, const QSizeF& image, const QSizeF& bitmap)
{
    if (!FPath || !FArea)
        return;
    // The outline so far, and the rubber band from the last point to the pointer, in view coordinates.
    QPainterPath path;
    bool first = true;
    for (const TSubZonePoint& point : FArea->Points) {
        const QPointF v = TPlanViewMath::BitmapPointToImage(QPointF(point.X, point.Y), image, bitmap);
        if (first)
            path.moveTo(v);
        else
            path.lineTo(v);
        first = false;
    }
    // The rubber band is drawn only once there is at least one corner, and it is appended in view
    // coordinates as given.
    if (rubberTo && !first && !FCurrPoint.isNull())
        path.lineTo(*rubberTo);
    FPath->setPath(path);
}

std::unique_ptr<TVirtualZoneSubObject> TSubzoneOutline::Take()
{
    // FArea is moved out first so that Abandon's reset does not destroy the result.
    std::unique_ptr<TVirtualZoneSubObject> area = std::move(FArea);
    Abandon();
    return area;
}

void TSubzoneOutline::Abandon()
{
    // A scene that went first took the path with it.
    if (FScene)
        delete FPath;
    // Both pointers are cleared in every case, so later UpdatePath calls return early.
    FPath = nullptr;
    FScene = nullptr;
    FArea.reset();
}
