/*
 * Pure arithmetic for the plan view: no function keeps state, and each one tests sizes for zero or
 * below before dividing by them. Zoom items are numbered 0 .. ZoomItemCount - 1, 0 being the fit,
 * and ZoomQuarters, ZoomSize and WheelZoomIndex share that numbering. Several results are rounded
 * through float.
 */
#include "designer/plan_view_math.h"

#include "model/items/plan_item_geometry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

QSize TPlanViewMath::LoadedPlanSize(const QSize& picture)
{
    const std::int32_t w = picture.width();
    const std::int32_t h = picture.height();
    if (w <= 0 || h <= 0)
        return picture;
    std::int32_t nw = 0;
    std::int32_t nh = 0;
    if (w > h) {
        nw = w >= MaxLandscapeWidth ? MaxLandscapeWidth : w;
        // The product is taken in 64 bits so a large side cannot overflow before the division;
        // e.g. 5000 x 3000 gives 4096 x 2457 (12288000 / 5000, truncated).
        nh = static_cast<std::int32_t>(static_cast<std::int64_t>(nw) * h / w);
    } else {
        nh = h >= MaxPortraitHeight ? MaxPortraitHeight : h;
        nw = static_cast<std::int32_t>(static_cast<std::int64_t>(nh) * w / h);
    }
    return { nw, nh };
}

int TPlanViewMath::ZoomQuarters(int k)
{
    static constexpr int Quarters[] = { 0, 1, 2, 3, 4, 6, 8, 16 };
    return k >= 1 && k < ZoomItemCount ? Quarters[k] : 0;
}

std::optional<QSizeF> TPlanViewMath::ZoomSize(int k, const QSize& bitmap, const QSizeF& holder)
{
    if (bitmap.width() <= 0 || bitmap.height() <= 0)
        return std::nullopt;
    // Any other k, 0 or out of range, falls to the fit below.
    if (k >= 1 && k < ZoomItemCount) {
        const auto q = static_cast<std::uint32_t>(ZoomQuarters(k));
        // (side x q) >> 2 is side x q / 4 truncated: a 1001-pixel side at item 1 gives 250.
        const std::uint32_t w = (static_cast<std::uint32_t>(bitmap.width()) * q) >> 2;
        const std::uint32_t h = (static_cast<std::uint32_t>(bitmap.height()) * q) >> 2;
        return QSizeF(w, h);
    }
    const double bw = bitmap.width();
    const double bh = bitmap.height();
    double w = holder.width();
    double h = bh * w / bw;
    // e.g. a 200 x 100 bitmap in a 300 x 100 holder: h = 150 is too high, so h = 100 and w = 200.
    if (h > holder.height()) {
        h = holder.height();
        w = bw * h / bh;
    }
    // Kept at single precision, as the view's sizes are.
    return QSizeF(static_cast<float>(w), static_cast<float>(h));
}

std::optional<QSizeF> TPlanViewMath::FitSize(const QSize& bitmap, const QSizeF& holder)
{
    if (bitmap.width() <= 0 || bitmap.height() <= 0)
        return std::nullopt;
    const double iw = bitmap.width();
    const double ih = bitmap.height();
    double w = 0;
    double h = 0;
    if (iw > ih) {
        h = holder.width() / iw * ih;
        w = holder.width();
        if (h > holder.height()) {
            w = holder.height() / ih * iw;
            h = holder.height();
        }
    } else {
        w = holder.height() / ih * iw;
        h = holder.height();
        if (w > holder.width()) {
            h = holder.width() / iw * ih;
            w = holder.width();
        }
    }
    return QSizeF(static_cast<float>(w), static_cast<float>(h));
}

int TPlanViewMath::WheelZoomIndex(int index, int wheelDelta)
{
    if (wheelDelta > 0)
        return index > 0 ? index - 1 : index;
    // A delta of 0 moves one step up, as a turn towards the user does.
    return index < ZoomItemCount - 1 ? index + 1 : index;
}

QPointF TPlanViewMath::ImageToBitmap(const QPointF& p, const QSizeF& image, const QSizeF& bitmap)
{
    if (image.width() <= 0 || image.height() <= 0 || bitmap.width() <= 0 || bitmap.height() <= 0)
        return {};
    return { static_cast<float>(p.x() * bitmap.width() / image.width()),
        static_cast<float>(p.y() * bitmap.height() / image.height()) };
}

QPointF TPlanViewMath::BitmapPointToImage(const QPointF& p, const QSizeF& image, const QSizeF& bitmap)
{
    if (image.width() <= 0 || image.height() <= 0 || bitmap.width() <= 0 || bitmap.height() <= 0)
        return {};
    return { static_cast<float>(p.x() * image.width() / bitmap.width()),
        static_cast<float>(p.y() * image.height() / bitmap.height()) };
}

QPointF TPlanViewMath::DragIconTopLeft(
    const QPointF& p, const QPointF& grab, const QSizeF& dragged, const QSizeF& layout)
{
    double x = p.x();
    double y = p.y();
    if (x > layout.width() + grab.x() - dragged.width())
        x = layout.width() + grab.x() - dragged.width();
    if (y > layout.height() + grab.y() - dragged.height())
        y = layout.height() + grab.y() - dragged.height();
    // The lower bounds come last, so an icon larger than the layout ends at 0; e.g. layout 500
    // wide, icon 40, grab 10: x at most 470, left at most 460.
    if (x < grab.x())
        x = grab.x();
    if (y < grab.y())
        y = grab.y();
    return { x - grab.x(), y - grab.y() };
}

QPoint TPlanViewMath::EdgeScrollStep(const QPoint& pointer, const QSize& viewport)
{
    const auto step = [](int at, int length) {
        if (length <= 2 * EdgeBand)
            return 0;
        int depth = 0;
        // e.g. length 400: at 5 gives depth -19 and speed 10; at 399 depth 24 and speed 12; far
        // outside, the speed stops at EdgeBand.
        if (at < EdgeBand)
            depth = at - EdgeBand;
        else if (at >= length - EdgeBand)
            depth = at - (length - EdgeBand) + 1;
        if (depth == 0)
            return 0;
        const int speed = std::clamp((std::abs(depth) + 1) / 2, 1, EdgeBand);
        return depth < 0 ? -speed : speed;
    };
    return { step(pointer.x(), viewport.width()), step(pointer.y(), viewport.height()) };
}

QPointF TPlanViewMath::DropPercent(const QPointF& topLeft, const QSizeF& layout)
{
    // e.g. left 50 on a 400-wide layout gives 12.5 before Rnd.
    const double x = layout.width() > 0 ? TPlanItemGeometry::Rnd(topLeft.x() / layout.width() * 100) : 0;
    const double y = layout.height() > 0 ? TPlanItemGeometry::Rnd(topLeft.y() / layout.height() * 100) : 0;
    return { x, y };
}

QSize TPlanViewMath::SubZoneCropSize(const QRectF& bounds)
{
    return { static_cast<int>(bounds.width()), static_cast<int>(bounds.height()) };
}

int TPlanViewMath::FirstRectContaining(const QList<QRectF>& rects, const QPointF& p)
{
    for (int i = 0; i < rects.size(); ++i) {
        const QRectF& r = rects.at(i);
        // Half-open, so of two rectangles sharing an edge only one holds a point on it.
        if (p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom())
            return i;
    }
    return -1;
}

int TPlanViewMath::NeighbourAfterRemoval(int n, int i, const std::function<bool(int)>& isSystem)
{
    if (n <= 1)
        return -1;
    if (i > 0) {
        // The previous plan, or the one before it when the previous is the system plan; e.g. i = 3
        // with the system plan at 2 gives 1.
        int j = i - 1;
        if (isSystem && isSystem(j))
            --j;
        return j;
    }
    if (n <= 2)
        return -1;
    // Removing the first plan offers the next one, skipping the system plan: n = 3 with the system
    // plan at 1 gives 2.
    int j = 1;
    if (isSystem && isSystem(1))
        j = 2;
    // Only a list that still holds a plan there offers it.
    return j < n ? j : -1;
}

QString TPlanViewMath::FirstNonNumericChar(const QString& text)
{
    for (const QChar c : text) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('+')
            && c != QLatin1Char('-'))
            return QString(c);
    }
    return {};
}

std::optional<int> TPlanViewMath::StripHeightAfterDrag(
    int height, int dy, int pointerY, int areaHeight, int headerHeight)
{
    // e.g. an area 800 high under a 40-high header: pointerY 41 .. 660 gives a height.
    if (pointerY > areaHeight - 5 || pointerY <= headerHeight || pointerY > areaHeight - 100 - headerHeight)
        return std::nullopt;
    // Dragging the top edge down shrinks the strip: height 200 with dy 30 gives 170, with dy 250
    // the grip's 9.
    return std::max(StripGripHeight, height - dy);
}
