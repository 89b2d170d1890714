#pragma once
// The picture of one item on a plan view: its icon, the caption above it with the caption's background,
// and the alarm overlay over the icon, drawn as one graphics item in plan-layout pixels (the scene's
// coordinates). Only the icon takes mouse hits. The plan-bound controls of the item families derive
// from it and add their references back to the model object. A view bound to an item redraws when a
// notice of that item's GUID arrives on the GUI thread; the item never calls it.
#include "model/items/plan_item_geometry.h"
#include "model/items/plan_item_presentation.h"
#include "model/ui/live_views.h"

#include <QFont>
#include <QGraphicsObject>
#include <QImage>
#include <QPixmap>
#include <QStaticText>

#include <cstdint>
#include <memory>
#include <optional>

// Everything the view needs to draw an item, whatever the item's class.
struct TPlanItemLook {
    QImage Icon;
    QString Caption;
    float FontSize = 12;
    std::uint32_t TextColor = 0xFFFFFFFFu;
    std::uint32_t Background = 0xFF000000u;
    bool Bold = false;
    bool CaptionVisible = false;
    bool BackgroundVisible = false;
    bool Overlay = false;
    QImage OverlayPicture;
    // The icon is drawn grey: an intruder item whose panel is lost shows no state, as its tree row.
    bool Greyed = false;
};

class TPlanItemGraphic : public QGraphicsObject, public TLiveView {
    Q_OBJECT
public:
    explicit TPlanItemGraphic(QGraphicsItem* parent = nullptr);
    ~TPlanItemGraphic() override;

    // Draws this look; the caption is measured once per change.
    void SetLook(const TPlanItemLook& look);
    const TPlanItemLook& Look() const { return FLook; }

    // Icon rectangle in layout pixels; the caption and its background are placed above it as every
    // plan item places them, unless PlaceCaption gives another anchor.
    void SetIconRect(const QRectF& icon);
    QRectF IconRect() const { return FIcon; }
    // Caption anchored on (centreX, top) instead of the icon's rounded centre and top.
    void PlaceCaption(double centreX, double top);
    QRectF CaptionRect() const { return FCaption; }
    QRectF BackgroundRect() const { return FBackground; }
    // The rectangle the caption and its background keep inside (the plan layout, all a plan view shows
    // of the plan): where they would run past an edge, they move along it as far as they fit. An empty
    // rectangle (the default) keeps them where their anchor puts them.
    void SetCaptionRoom(const QRectF& room);
    // Where the alarm overlay stands: as SetOverlayRect gave it, else half the icon on the icon's centre.
    QRectF OverlayRect() const;
    // The overlay placed by the item's own rule (nothing: the intruder items' rule above).
    void SetOverlayRect(const std::optional<QRectF>& overlay);
    // What the caption and its background take, as drawn; empty when neither is shown.
    QRectF CaptionArea() const;
    // The same where the item's own rule puts it, before any shift.
    QRectF CaptionHome() const { return FCaptionHome; }
    // Moves the caption and its background by whole pixels from where the item's rule puts them (a scene
    // that keeps captions apart moves one off another's place).
    void SetCaptionShift(const QPointF& shift);
    QPointF CaptionShift() const { return FCaptionShift; }
    // Text size of the caption at the look's font (what the caption box is measured from).
    QSizeF CaptionTextSize() const { return FTextSize; }

    // Binds the view to an item of the shared presentation: the look follows every change noticed for
    // the item's GUID, and the icon is placed from ImageSize, PosX and PosY on a holder of the given size.
    void AttachPresentation(TPlanItemPresentation* item, const QImage& overlayPicture = QImage());
    TPlanItemPresentation* Presentation() const { return FItem; }
    // Re-applies size and position on a holder (the plan layout) of that size.
    virtual void Realign(const QSizeF& holder);
    // For an item placed in a sub-zone: the picture the view shows and that sub-zone's bounding
    // rectangle (none when the plan has no such sub-zone). The item then stands on the sub-zone's centre
    // (TPlanItemGeometry::IntruderIconInSubZone); without it, or for an item in no sub-zone, by its
    // stored percentages.
    void SetSubZonePlace(
        const TPlanItemGeometry::TPlanPicture& picture, const std::optional<QRectF>& subZone);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // TLiveView
    void LiveStateChanged(TLiveChanges changes) override;

Q_SIGNALS:
    // The caption's place by the item's rule changed (its text, its size, the icon moved): a scene that
    // keeps captions apart places them again.
    void CaptionHomeChanged();

public:
    static QFont CaptionFont(float fontSize, bool bold);
    // The grey face of a picture (its lightness kept, softened, its transparency kept); made once per
    // picture.
    static QImage GreyedPicture(const QImage& picture);
    // The whole pixels a picture drawn over a box of that size takes.
    static QSize DrawnSize(const QSizeF& box);
    // A picture drawn at a size: smoothly scaled, shared by every item that draws it at that size
    // (kept in the pixmap cache), and what is kept there for it.
    static QImage ScaledPicture(const QImage& picture, const QSize& size);
    static void KeepScaledPicture(const QImage& picture, QImage scaled);
    static bool HasScaledPicture(const QImage& picture, const QSize& size);
    // Whether an item of that kind with that indicator is drawn grey: an intruder zone, output, bus device
    // or siren whose indicator shows the gray circle, the look of an item whose panel is lost.
    static bool ShowsGrey(TItemKind kind, const TLiveIndicator& indicator);

private:
    void Remeasure();
    void RelayoutCaption();
    void SyncFromPresentation();
    QPixmap ScaledIcon() const;
    QPointF CaptionTextAt() const;
    // The caption's text laid out in its font, ready to draw.
    QStaticText PreparedCaption() const;
    // The caption's background and text, drawn with origin at the painter's (0, 0).
    void PaintCaption(QPainter* painter, const QPointF& origin, const QStaticText& text) const;
    // Copies the caption from its picture (made when missing); false where a copy would not look the same.
    bool PaintCaptionFace(QPainter* painter) const;

    TPlanItemLook FLook;
    QRectF FIcon;
    QRectF FCaption;
    QRectF FBackground;
    QRectF FCaptionRoom;
    QRectF FCaptionHome;
    QPointF FCaptionShift;
    QSizeF FTextSize;
    std::optional<QRectF> FOverlay;
    bool FCustomAnchor = false;
    double FAnchorX = 0;
    double FAnchorTop = 0;
    QFont FFont;
    // The laid-out caption of an item drawn without its caption picture (scaled, turned or cached by the
    // scene), made on the first such paint. Most items never need it: they copy their caption picture.
    mutable std::unique_ptr<QStaticText> FStatic;
    QImage FOverlayPicture;
    QSizeF FHolder;
    TPlanItemPresentation* FItem = nullptr;
    struct TSubZonePlace {
        TPlanItemGeometry::TPlanPicture Picture;
        std::optional<QRectF> SubZone;
    };
    std::optional<TSubZonePlace> FSubZonePlace;
    // A picture at the size last drawn, and what it was made from: a repaint never scales again, and
    // never depends on the shared pixmap cache, which a large plan's pictures may overrun.
    struct TScaled {
        QPixmap Of(const QImage& picture, const QRectF& rect) const;
        mutable QPixmap Pixmap;
        mutable qint64 From = 0;
        mutable QSize Size;
    };
    TScaled FScaledIcon;
    TScaled FScaledOverlay;
    // The caption as last drawn (background and text), and where its text stands in it.
    mutable QPixmap FCaptionFace;
    mutable QPointF FCaptionFaceTextAt;
};
