/*
 * Turns an item's stored position and size percent into rectangles on a plan view. Positions are
 * either percentages of the view (items on the whole plan, icon top-left) or plan-bitmap pixels
 * (fire items in a sub-zone, middle of the icon's top edge). FireItemPlace picks between the two
 * and leaves the pixel case to AdjustInImage, which scales by the shown bitmap. Every icon side
 * goes through BoundedPercent, so out-of-range percentages are clamped here; only
 * ImageSizeFromText rejects them.
 */
#include "model/items/plan_item_geometry.h"

#include "model/services/value_text.h"
#include "model/services/vantor_error.h"

#include <algorithm>
#include <cmath>

double TPlanItemGeometry::Rnd(double v)
{
    // std::nearbyint follows the current floating-point rounding mode, which by default rounds
    // halves to even: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(v);
}

int TPlanItemGeometry::BoundedPercent(int percent)
{
    return std::clamp(percent, 0, MaxImageSizePercent);
}

int TPlanItemGeometry::ImageSizeFromText(const QString& text)
{
    const std::int32_t percent = TValueText::TextToInt(text);
    // A value equal to its clamped self is in range. For example, 150 clamps to 100 and is
    // rejected, while 0 is accepted.
    if (percent != BoundedPercent(percent))
        throw EConvertError(QStringLiteral("Image size %1 is out of range (0 to %2 percent)")
                                .arg(percent)
                                .arg(MaxImageSizePercent));
    return percent;
}

double TPlanItemGeometry::IconSide(double holderWidth, int percent)
{
    // Example: a holder 800 wide at 5 percent gives 40; a holder 803 wide gives 40.15, which
    // rounds to 40.
    return Rnd(holderWidth * BoundedPercent(percent) / 100.0);
}

QPointF TPlanItemGeometry::IconTopLeft(double posX, double posY, const QSizeF& holder)
{
    // Example: posX 25 on an 800-wide holder gives x 200; 33.3 gives 266.4, which is kept as is.
    return { posX * holder.width() / 100.0, posY * holder.height() / 100.0 };
}

QRectF TPlanItemGeometry::IconRect(int imageSize, double posX, double posY, const QSizeF& holder)
{
    const double side = IconSide(holder.width(), imageSize);
    return { IconTopLeft(posX, posY, holder), QSizeF(side, side) };
}

TPlanItemGeometry::TCaptionBoxes TPlanItemGeometry::CaptionBoxes(
    double centreX, double top, const QSizeF& textSize, double captionGap, double backgroundGap)
{
    TCaptionBoxes b;
    const double cw = textSize.width() + 10;
    const double ch = textSize.height() + 2;
    // Worked example: centre 100, top 200, text 40 x 14. Then cw is 50 and ch is 16, and the
    // caption stands at (75, 179).
    b.Caption = QRectF(Rnd(centreX - cw / 2), Rnd(top - ch - captionGap), cw, ch);
    const double bw = cw + 20;
    const double bh = ch + 4;
    // With the same numbers the background is 70 x 20 at (65, 178). It reaches 1 pixel above the
    // caption and 3 below it.
    b.Background = QRectF(Rnd(centreX - bw / 2), Rnd(top - bh - backgroundGap), bw, bh);
    return b;
}

TPlanItemGeometry::TCaptionBoxes TPlanItemGeometry::CaptionBoxesForIcon(
    const QRectF& icon, const QSizeF& textSize)
{
    // Only the centre is rounded here. The icon's top is passed as it is, and CaptionBoxes rounds
    // the results again.
    return CaptionBoxes(Rnd(icon.x() + icon.width() / 2), icon.y(), textSize);
}

QRectF TPlanItemGeometry::OverlayRect(const QRectF& icon)
{
    const double w = icon.width() / 2;
    const double h = icon.height() / 2;
    // The corner is the icon centre minus half the box. A 40 x 40 icon at (100, 50) gives a 20 x
    // 20 box at (110, 60).
    return { icon.x() + icon.width() / 2 - w / 2, icon.y() + icon.height() / 2 - h / 2, w, h };
}

QRectF TPlanItemGeometry::FireOverlayOnPlan(const QRectF& icon)
{
    const double side = icon.width();
    // Since side equals the icon's width, x works out to icon.x().
    return { icon.x() + icon.width() / 2 - side / 2, icon.y() + 10, side, side };
}

QRectF TPlanItemGeometry::FireOverlayInSubZone(const QRectF& icon)
{
    // Clamped at 0, so an icon narrower than 10 pixels gives an empty box rather than a negative
    // size.
    const double side = std::max(0.0, icon.width() - 10);
    return { icon.x() + icon.width() / 2 - side / 2, icon.y() + icon.height() / 2 - side / 2, side, side };
}

QSizeF TPlanItemGeometry::TPlanPicture::ShownBitmap() const
{
    if (!SubZone)
        return PlanBitmap;
    // Example: a 120.7 x 80.2 sub-zone is shown as 120 x 80.
    return { std::trunc(SubZone->width()), std::trunc(SubZone->height()) };
}

std::optional<TPlanItemGeometry::TFireItemPlace> TPlanItemGeometry::FireItemPlace(bool inSubZone, double posX,
    double posY, int imageSize, double startWidth, const TPlanPicture& picture, const QSizeF& holder)
{
    TFireItemPlace place;
    if (!inSubZone) {
        place.Icon = IconRect(imageSize, posX, posY, holder);
        place.Overlay = FireOverlayOnPlan(place.Icon);
        return place;
    }
    // When startWidth is 0 or negative, the current plan bitmap's width stands in.
    const double planWidth = startWidth > 0 ? startWidth : picture.PlanBitmap.width();
    // Without a sub-zone picture, AdjustInImage receives an empty rectangle it does not read, and
    // the full plan bitmap as the shown size.
    const auto adjusted
        = AdjustInImage(posX, posY, picture.SubZone.has_value(), picture.SubZone.value_or(QRectF()),
            picture.ShownBitmap(), holder, planWidth, holder.width(), imageSize);
    // When the shown bitmap is degenerate there is no place at all, not even an overlay.
    if (!adjusted)
        return std::nullopt;
    place.Icon = adjusted->Icon;
    place.CaptionAnchor = QPointF(adjusted->CaptionCentreX, adjusted->CaptionTop);
    // The overlay follows the picture, not inSubZone. An item stored in sub-zone pixels but shown
    // on the whole plan gets the plan overlay.
    place.Overlay = picture.SubZone ? FireOverlayInSubZone(place.Icon) : FireOverlayOnPlan(place.Icon);
    return place;
}

std::optional<TPlanItemGeometry::TAdjusted> TPlanItemGeometry::AdjustInImage(double posX, double posY,
    bool subZoneView, const QRectF& subZoneRect, const QSizeF& bitmapSize, const QSizeF& imageSize,
    double startWidth, double holderWidth, int imageSize_)
{
    const double bw = bitmapSize.width();
    const double bh = bitmapSize.height();
    // Written as !(x > 0) so that NaN is rejected along with zero and negative sizes.
    if (!(bw > 0) || !(bh > 0))
        return std::nullopt;
    double x;
    double y;
    if (subZoneView) {
        // The stored pixel is made relative to the crop's corner, then scaled by view size over
        // bitmap size. Example: posX 300, left 200, view 800, crop 400 gives x = 100 * 2 = 200.
        x = (posX - subZoneRect.left()) * imageSize.width() / bw;
        y = (posY - subZoneRect.top()) * imageSize.height() / bh;
    } else {
        x = posX * imageSize.width() / bw;
        y = posY * imageSize.height() / bh;
    }
    // The icon keeps its share of the original plan. Placed on a 1000-pixel plan, 5 percent of an
    // 800 view is 40; in a 400-pixel crop it becomes 1000*800*5/(400*100) = 100.
    const double side = Rnd(startWidth * holderWidth * BoundedPercent(imageSize_) / (bw * 100.0));
    TAdjusted a;
    // The stored point is the middle of the icon's top edge, so the icon is shifted left by half
    // its side.
    a.Icon = QRectF(x - side / 2, y, side, side);
    a.CaptionCentreX = x;
    a.CaptionTop = y;
    return a;
}

QPointF TPlanItemGeometry::SubZoneCentreInImage(
    const std::optional<QRectF>& subZoneRect, const QSizeF& imageSize, const QSizeF& bitmapSize)
{
    if (!subZoneRect || !(bitmapSize.width() > 0) || !(bitmapSize.height() > 0))
        return {};
    // Example: left 10 and right 21 give a centre of 15.5, which is truncated to 15 before
    // scaling.
    const double cx = std::trunc((subZoneRect->left() + subZoneRect->right()) / 2);
    const double cy = std::trunc((subZoneRect->top() + subZoneRect->bottom()) / 2);
    return { cx * imageSize.width() / bitmapSize.width(), cy * imageSize.height() / bitmapSize.height() };
}

QRectF TPlanItemGeometry::IntruderIconInSubZone(int imageSize, const std::optional<QRectF>& subZoneRect,
    const TPlanPicture& picture, const QSizeF& holder)
{
    // On the whole-plan view the side is a plain percentage of the view, not proportioned to a
    // crop.
    if (!picture.SubZone) {
        const double side = IconSide(holder.width(), imageSize);
        return { SubZoneCentreInImage(subZoneRect, holder, picture.PlanBitmap), QSizeF(side, side) };
    }
    const QSizeF shown = picture.ShownBitmap();
    if (!(shown.width() > 0) || !(shown.height() > 0))
        return {};
    // This is the same proportion rule as AdjustInImage, with the plan bitmap's width as the start
    // width.
    const double side = Rnd(
        picture.PlanBitmap.width() * holder.width() * BoundedPercent(imageSize) / (shown.width() * 100.0));
    // The picture is cropped but the item names no sub-zone: the icon keeps its size at the
    // origin.
    if (!subZoneRect)
        return { QPointF(), QSizeF(side, side) };
    const double cx = std::trunc((subZoneRect->left() + subZoneRect->right()) / 2);
    const double cy = std::trunc((subZoneRect->top() + subZoneRect->bottom()) / 2);
    // Unlike SubZoneCentreInImage, this subtracts the crop's corner first, so the point lands
    // where it lies in the enlarged view.
    return { QPointF((cx - picture.SubZone->left()) * holder.width() / shown.width(),
                 (cy - picture.SubZone->top()) * holder.height() / shown.height()),
        QSizeF(side, side) };
}

TPlanItemGeometry::TCentred TPlanItemGeometry::CenterInVZ(
    const QSizeF& bitmapSize, const std::optional<QPointF>& subZoneCentre)
{
    TCentred c;
    // PosX and PosY keep their defaults of 50 and 50 when no centre is given.
    c.StartWidth = bitmapSize.width();
    if (subZoneCentre) {
        c.PosX = subZoneCentre->x();
        c.PosY = subZoneCentre->y();
    }
    return c;
}
