#pragma once
// The outline of a sub-zone while the installer draws it on the plan view: its corners in plan bitmap
// pixels, and a path item on the scene that shows them joined, with a rubber band from the last corner
// to the pointer. A click adds a corner; a right click adds one and closes the outline, which is then
// taken out as the new sub-zone. GUI thread only.
#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <optional>

class QGraphicsPathItem;
class QGraphicsScene;
class TVirtualZoneSubObject;

class TSubzoneOutline {
public:
    TSubzoneOutline();
    ~TSubzoneOutline();
    TSubzoneOutline(const TSubzoneOutline&) = delete;
    TSubzoneOutline& operator=(const TSubzoneOutline&) = delete;

    // A new outline of that line colour and width, shown on scene.
    void Start(QGraphicsScene& scene, std::uint32_t lineColor, int lineWidth);
    bool IsDrawing() const { return FArea != nullptr; }
    // The outline being drawn, or none.
    const TVirtualZoneSubObject* Area() const { return FArea.get(); }
    // Adds a corner (plan bitmap pixels); true when the right button closed the outline.
    bool AddPoint(const QPointF& bitmapPoint, bool rightButton);
    // The path shown again for a view of that size showing a bitmap of that size, the rubber band
    // drawn to rubberTo (view coordinates) when there is one.
    void UpdatePath(const std::optional<QPointF>& rubberTo, const QSizeF& image, const QSizeF& bitmap);
    // The outline taken out (none when none was drawn); its path leaves the scene.
    std::unique_ptr<TVirtualZoneSubObject> Take();
    // The outline forgotten, its path gone from the scene.
    void Abandon();

private:
    std::unique_ptr<TVirtualZoneSubObject> FArea;
    QPointer<QGraphicsScene> FScene;
    QGraphicsPathItem* FPath = nullptr;
    QPointF FCurrPoint;
    QPointF FLastPoint;
};
