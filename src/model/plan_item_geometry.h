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

    // Alarm overlay: half the icon's size, centred on the icon, not rounded.
    static QRectF OverlayRect(const QRectF& icon);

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
};
