#pragma once
// Where a placed item's icon, caption, caption background and alarm overlay stand on a plan. All of it
// is arithmetic on plan-layout pixels (origin top left), shared by both programs and their views.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class TPlanItemGeometry {
public:
    // Rounding to the nearest whole number, halves to even.
    static double Rnd(double v);

    // An item's icon is at most as wide as the plan it stands on.
    static constexpr int MaxImageSizePercent = 100;
    // An item's size percent read from a project record: a whole number from 0 to MaxImageSizePercent.
    // Raises EConvertError naming the value otherwise.
    static int ImageSizeFromText(const QString& text);
    // The percent within 0 to MaxImageSizePercent.
    static int BoundedPercent(int percent);

    // Icon side in pixels: holder width x percent / 100, rounded; the percent is bounded first.
    static double IconSide(double holderWidth, int percent);
    // Icon top-left corner from positions in percent of the holder's width and height (not rounded).
    static QPointF IconTopLeft(double posX, double posY, const QSizeF& holder);
    // Icon rectangle of an item placed by percentages.
    static QRectF IconRect(int imageSize, double posX, double posY, const QSizeF& holder);

    struct TCaptionBoxes {
        QRectF Caption;
        QRectF Background;
    };
    // Caption box and its background above an icon whose horizontal centre is centreX and top is top.
    // The caption is the text size plus 10 x 2; it stands captionGap above the icon, the background
    // (20 wider, 4 higher) backgroundGap above it. A drag of an intruder item uses 6 and 4.
    static TCaptionBoxes CaptionBoxes(
        double centreX, double top, const QSizeF& textSize, double captionGap = 5, double backgroundGap = 2);
    // The same for an icon rectangle: the centre is rounded first.
    static TCaptionBoxes CaptionBoxesForIcon(const QRectF& icon, const QSizeF& textSize);

    // Alarm overlay of an intruder item: half the icon's size, centred on the icon, not rounded.
    static QRectF OverlayRect(const QRectF& icon);
    // Alert overlay of a fire device or camera on a whole plan: the icon's size, 10 pixels below the
    // icon's top.
    static QRectF FireOverlayOnPlan(const QRectF& icon);
    // The same in an enlarged sub-zone: 10 pixels smaller than the icon (never below 0), on its centre.
    static QRectF FireOverlayInSubZone(const QRectF& icon);

    // A fire item kept in plan-bitmap pixels (the middle of its icon's top edge), drawn against a picture
    // shown at imageSize whose bitmap is bitmapSize. With subZoneView the bitmap is the crop of the
    // sub-zone's bounding rectangle subZoneRect. Gives no rectangle for a degenerate bitmap.
    struct TAdjusted {
        QRectF Icon;
        double CaptionCentreX = 0; // caption anchor: the stored point itself
        double CaptionTop = 0;
    };
    static std::optional<TAdjusted> AdjustInImage(double posX, double posY, bool subZoneView,
        const QRectF& subZoneRect, const QSizeF& bitmapSize, const QSizeF& imageSize, double startWidth,
        double holderWidth, int imageSize_);

    // The picture a fire device is drawn against: the plan bitmap's size and, while one sub-zone of the
    // plan is shown enlarged, that sub-zone's bounding rectangle in plan-bitmap pixels.
    struct TPlanPicture {
        QSizeF PlanBitmap;
        std::optional<QRectF> SubZone;
        // The bitmap shown: the plan's, or the part of it under the sub-zone's rectangle, cut to whole
        // pixels.
        QSizeF ShownBitmap() const;
    };
    // Where a fire device or camera stands on a view of holder's size, read the one way both programs
    // read it. Outside sub-zones its position is in percent of the plan (the icon's top-left corner);
    // in a sub-zone (inSubZone) it is in plan-bitmap pixels (the middle of the icon's top edge, the
    // caption anchored there), and the icon keeps its size in proportion to the plan, so it grows in the
    // enlarged sub-zone. startWidth is the plan bitmap's width the item was placed on (the plan's own when
    // not set). Gives nothing for an item in a sub-zone on a picture without pixels.
    struct TFireItemPlace {
        QRectF Icon;
        std::optional<QPointF> CaptionAnchor; // (centre x, top)
        QRectF Overlay;
    };
    static std::optional<TFireItemPlace> FireItemPlace(bool inSubZone, double posX, double posY,
        int imageSize, double startWidth, const TPlanPicture& picture, const QSizeF& holder);

    // Where a fire item centred on its plan stands: StartWidth is the plan bitmap's width; in a sub-zone
    // (subZoneCentre given) the position is that centre in plan-bitmap pixels, otherwise the middle of
    // the plan in percent (50, 50), as every other writer of such an item's position stores it.
    struct TCentred {
        double StartWidth = 0;
        double PosX = 50;
        double PosY = 50;
    };
    static TCentred CenterInVZ(const QSizeF& bitmapSize, const std::optional<QPointF>& subZoneCentre);

    // The icon's top-left corner of an intruder item placed in a sub-zone: the centre of the sub-zone's
    // bounding rectangle, truncated to whole bitmap pixels, converted to picture coordinates; (0, 0)
    // for no sub-zone, an empty one or a degenerate bitmap.
    static QPointF SubZoneCentreInImage(
        const std::optional<QRectF>& subZoneRect, const QSizeF& imageSize, const QSizeF& bitmapSize);
    // The icon of an intruder item placed in a sub-zone (subZoneRect: that sub-zone's bounding rectangle
    // in plan-bitmap pixels, none when the plan has no such sub-zone) on a view of holder's size showing
    // picture. On the whole plan its top-left corner is SubZoneCentreInImage and its side is the item's
    // percent of the view. In the enlarged sub-zone (picture.SubZone) the corner is the same point of the
    // crop and the icon keeps its size in proportion to the plan, as a fire device's does.
    static QRectF IntruderIconInSubZone(int imageSize, const std::optional<QRectF>& subZoneRect,
        const TPlanPicture& picture, const QSizeF& holder);
};
