#pragma once
// The numbers of the designer's plan view: how a loaded plan picture is scaled down, how big the view is
// drawn at each zoom step or fitted into its holder, the conversions between plan-bitmap pixels and view
// coordinates, where a dragged icon may go and what a drop stores, the crop of a sub-zone, and which plan
// is selected after the selected one is removed. Pure functions; the plan controller and views call them.
// Degenerate sizes (zero or negative) never divide: the functions say what they give for them.
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class TPlanViewMath {
public:
    // ---- plan pictures ----
    // Longest side limits of a loaded picture: landscape pictures to 4096 wide, any other to 3112 high.
    static constexpr int MaxLandscapeWidth = 4096;
    static constexpr int MaxPortraitHeight = 3112;
    // The size a picture of w x h is loaded at: never enlarged; 32-bit integer products and quotients,
    // truncated. An empty size stays as it is.
    static QSize LoadedPlanSize(const QSize& picture);

    // ---- zoom ----
    // The zoom box's items: "Fit", then 25 % .. 400 %.
    static constexpr int ZoomItemCount = 8;
    // Quarters of the zoom factor of item k (1..7): 1, 2, 3, 4, 6, 8, 16; 0 for "Fit" or anything else.
    static int ZoomQuarters(int k);
    // The view size for zoom item k and a bitmap: item 1..7 truncates (bitmap x quarters) >> 2; "Fit"
    // (k <= 0) fits the bitmap into holder, width first. Nothing for an empty bitmap (the view keeps its
    // size).
    static std::optional<QSizeF> ZoomSize(int k, const QSize& bitmap, const QSizeF& holder);
    // The fit of the plan view into its holder after a resize: landscape bitmaps fit the width first,
    // others the height first. Nothing for an empty bitmap (the view fills its holder).
    static std::optional<QSizeF> FitSize(const QSize& bitmap, const QSizeF& holder);
    // The zoom item after one wheel turn: away from the user (delta > 0) one step down, towards one step
    // up, within 0 .. ZoomItemCount - 1.
    static int WheelZoomIndex(int index, int wheelDelta);

    // ---- coordinate conversions (view of size image showing a bitmap of size bitmap) ----
    // View coordinates to bitmap pixels; (0, 0) when either size is empty.
    static QPointF ImageToBitmap(const QPointF& p, const QSizeF& image, const QSizeF& bitmap);
    // Bitmap pixels to view coordinates; (0, 0) when either size is empty.
    static QPointF BitmapPointToImage(const QPointF& p, const QSizeF& image, const QSizeF& bitmap);

    // ---- item drag ----
    // The top-left corner of a dragged icon for a pointer at p, grabbed at grab inside an icon of size
    // dragged, kept inside a layout of size layout.
    static QPointF DragIconTopLeft(
        const QPointF& p, const QPointF& grab, const QSizeF& dragged, const QSizeF& layout);
    // Whole percentages stored for an icon dropped at topLeft on a layout: rnd(x / width x 100), halves to
    // even; 0 on an empty side.
    static QPointF DropPercent(const QPointF& topLeft, const QSizeF& layout);
    // How far the view scrolls at each tick while an item is dragged with the pointer at pointer in a
    // viewport of size viewport: nothing inside, towards a side within EdgeBand of it or beyond it, the
    // further in (or out) the faster, at most EdgeBand a tick.
    static constexpr int EdgeBand = 24;
    static QPoint EdgeScrollStep(const QPoint& pointer, const QSize& viewport);

    // ---- sub-zones ----
    // The bitmap a sub-zone is shown on: its bounding rectangle's size, truncated to whole pixels.
    static QSize SubZoneCropSize(const QRectF& bounds);
    // The first rectangle (in list order) that holds p, left and top inclusive, right and bottom
    // exclusive; -1 for none.
    static int FirstRectContaining(const QList<QRectF>& rects, const QPointF& p);

    // ---- plans ----
    // The card of the index-th plan in the strip: 150 x 100, at X index x 150.
    static constexpr int CardWidth = 150;
    static constexpr int CardHeight = 100;
    static int PlaceThumbnailX(int index) { return index * CardWidth; }
    // The plan selected after the selected plan at position i of a list of n plans (the removed plan
    // still counted) goes; isSystem tells whether the plan at a position is the system plan. -1 for none.
    static int NeighbourAfterRemoval(int n, int i, const std::function<bool(int)>& isSystem);

    // ---- stored numbers ----
    // The first character of text that is not a digit, "+" or "-"; empty when there is none.
    static QString FirstNonNumericChar(const QString& text);

    // The plan strip's height after its top edge was dragged dy pixels down (negative: up), the pointer
    // at pointerY in a window area areaHeight high under a toolbar headerHeight high. None when the
    // pointer is on the toolbar, in the last 5 pixels, or where the plan view would keep less than 100
    // pixels.
    static constexpr int StripGripHeight = 9;
    static std::optional<int> StripHeightAfterDrag(
        int height, int dy, int pointerY, int areaHeight, int headerHeight);
};
