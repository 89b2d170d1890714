#include "model/ui/plan_item_graphic.h"

#include "model/plan_item_geometry.h"
#include "model/ui/plan_scene.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmapCache>

#include <QHash>

#include <cmath>
#include <memory>

TPlanItemGraphic::TPlanItemGraphic(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    FFont = CaptionFont(FLook.FontSize, FLook.Bold);
    FStatic.setPerformanceHint(QStaticText::AggressiveCaching);
}

TPlanItemGraphic::~TPlanItemGraphic()
{
    TLiveViews::Unregister(this);
}

QFont TPlanItemGraphic::CaptionFont(float fontSize, bool bold)
{
    QFont f;
    f.setPixelSize(std::max(1, static_cast<int>(std::nearbyint(fontSize))));
    f.setBold(bold);
    return f;
}

void TPlanItemGraphic::SetLook(const TPlanItemLook& look)
{
    const bool remeasure
        = look.Caption != FLook.Caption || look.FontSize != FLook.FontSize || look.Bold != FLook.Bold;
    // Pictures are compared by identity: a state change swaps the picture, it never paints into it.
    const bool sameFace = !remeasure && look.Icon.cacheKey() == FLook.Icon.cacheKey()
        && look.TextColor == FLook.TextColor && look.Background == FLook.Background
        && look.Overlay == FLook.Overlay && look.OverlayPicture.cacheKey() == FLook.OverlayPicture.cacheKey();
    const bool sameBounds = !remeasure && look.CaptionVisible == FLook.CaptionVisible
        && look.BackgroundVisible == FLook.BackgroundVisible;
    // Live notices come for many reasons; one that changes nothing shown costs no repaint.
    if (sameFace && sameBounds)
        return;
    if (!sameBounds)
        prepareGeometryChange();
    FLook = look;
    if (remeasure)
        Remeasure();
    if (!sameBounds)
        RelayoutCaption();
    update();
}

namespace {

// Captions of a plan share a handful of fonts: their metrics are made once per font (GUI thread only).
const QFontMetricsF& Metrics(const QFont& font)
{
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    auto& slot = cache[font.key()];
    if (!slot)
        slot = std::make_shared<QFontMetricsF>(font);
    return *slot;
}

} // namespace

void TPlanItemGraphic::Remeasure()
{
    FFont = CaptionFont(FLook.FontSize, FLook.Bold);
    const QFontMetricsF& fm = Metrics(FFont);
    // Whole pixels, so that caption boxes stand on the pixel grid.
    FTextSize = QSizeF(std::ceil(fm.horizontalAdvance(FLook.Caption)), std::ceil(fm.height()));
    FStatic.setText(FLook.Caption);
    FStatic.setTextFormat(Qt::PlainText);
    FStaticPrepared = false;
}

void TPlanItemGraphic::SetIconRect(const QRectF& icon)
{
    if (icon == FIcon && !FCustomAnchor)
        return;
    prepareGeometryChange();
    FIcon = icon;
    FCustomAnchor = false;
    RelayoutCaption();
    update();
}

void TPlanItemGraphic::PlaceCaption(double centreX, double top)
{
    prepareGeometryChange();
    FCustomAnchor = true;
    FAnchorX = centreX;
    FAnchorTop = top;
    RelayoutCaption();
    update();
}

void TPlanItemGraphic::RelayoutCaption()
{
    const auto boxes = FCustomAnchor ? TPlanItemGeometry::CaptionBoxes(FAnchorX, FAnchorTop, FTextSize)
                                     : TPlanItemGeometry::CaptionBoxesForIcon(FIcon, FTextSize);
    FCaption = boxes.Caption;
    FBackground = boxes.Background;
}

QRectF TPlanItemGraphic::OverlayRect() const
{
    return TPlanItemGeometry::OverlayRect(FIcon);
}

QRectF TPlanItemGraphic::boundingRect() const
{
    QRectF r = FIcon;
    if (FLook.CaptionVisible)
        r |= FCaption;
    if (FLook.BackgroundVisible)
        r |= FBackground;
    return r;
}

QPainterPath TPlanItemGraphic::shape() const
{
    // The caption and the overlay never take mouse hits: only the icon does.
    QPainterPath p;
    p.addRect(FIcon);
    return p;
}

QPixmap TPlanItemGraphic::ScaledIcon() const
{
    if (FLook.Icon.isNull() || FIcon.width() < 1 || FIcon.height() < 1)
        return {};
    const QSize size(static_cast<int>(std::ceil(FIcon.width())), static_cast<int>(std::ceil(FIcon.height())));
    if (!FScaled.isNull() && FScaledFrom == FLook.Icon.cacheKey() && FScaledSize == size)
        return FScaled;
    // Items sharing a picture at one size share one scaled copy.
    const QString key = QStringLiteral("vantor-icon-%1-%2x%3")
                            .arg(FLook.Icon.cacheKey())
                            .arg(size.width())
                            .arg(size.height());
    QPixmap pm;
    if (!QPixmapCache::find(key, &pm)) {
        pm = QPixmap::fromImage(FLook.Icon.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        QPixmapCache::insert(key, pm);
    }
    FScaled = pm;
    FScaledFrom = FLook.Icon.cacheKey();
    FScaledSize = size;
    return pm;
}

void TPlanItemGraphic::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QPixmap icon = ScaledIcon();
    if (!icon.isNull())
        painter->drawPixmap(FIcon, icon, QRectF(icon.rect()));
    if (FLook.Overlay && !FLook.OverlayPicture.isNull())
        painter->drawImage(OverlayRect(), FLook.OverlayPicture);
    if (FLook.BackgroundVisible)
        painter->fillRect(FBackground, QColor::fromRgba(FLook.Background));
    if (FLook.CaptionVisible && !FLook.Caption.isEmpty()) {
        painter->setFont(FFont);
        if (!FStaticPrepared) {
            FStatic.prepare(QTransform(), FFont);
            FStaticPrepared = true;
        }
        painter->setPen(QColor::fromRgba(FLook.TextColor));
        // The text is centred in its box, 1 pixel below the box's top.
        const QPointF at(FCaption.x() + (FCaption.width() - FTextSize.width()) / 2, FCaption.y() + 1);
        painter->drawStaticText(at, FStatic);
    }
}

void TPlanItemGraphic::AttachPresentation(TPlanItemPresentation* item, const QImage& overlayPicture)
{
    TLiveViews::Unregister(this);
    FItem = item;
    FOverlayPicture = overlayPicture;
    if (FItem) {
        TLiveViews::Register(FItem->Live().Key(), this);
        SyncFromPresentation();
    }
}

void TPlanItemGraphic::Realign(const QSizeF& holder)
{
    FHolder = holder;
    if (FItem)
        SetIconRect(TPlanItemGeometry::IconRect(FItem->ImageSize, FItem->PosX, FItem->PosY, holder));
}

void TPlanItemGraphic::SyncFromPresentation()
{
    if (!FItem)
        return;
    TPlanItemLook look;
    look.Icon = FItem->Icon();
    look.Caption = FItem->CustomName();
    look.FontSize = FItem->FontSize();
    look.TextColor = FItem->textColor();
    look.Background = FItem->textBackground();
    look.Bold = FItem->textBold();
    look.CaptionVisible = FItem->CaptionShown();
    look.BackgroundVisible = FItem->hasBackground();
    look.Overlay = FItem->Live().getStateIndicator() == TZoneStateEnumerator::AlarmState;
    look.OverlayPicture = FOverlayPicture;
    SetLook(look);
    if (auto* plan = dynamic_cast<TPlanScene*>(scene()); plan && plan->PlaceChangedItem) {
        plan->PlaceChangedItem(*this);
        return;
    }
    setVisible(FItem->Added);
    if (FHolder.isValid())
        Realign(FHolder);
}

void TPlanItemGraphic::LiveStateChanged(TLiveChanges changes)
{
    // Only what the plan icon shows; flags, priority and messages are for the tree and the popups.
    if (changes & (TLiveChanges(TLiveChange::Presentation) | TLiveChange::Overlay | TLiveChange::Indicator))
        SyncFromPresentation();
}
