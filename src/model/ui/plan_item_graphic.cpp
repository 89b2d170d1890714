#include "model/ui/plan_item_graphic.h"

#include "model/items/plan_item_geometry.h"
#include "model/live/state_picture.h"
#include "model/ui/plan_scene.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmapCache>

#include <QHash>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// The pixmap cache's key of a picture drawn at a size.
QString ScaledKey(const QImage& picture, const QSize& size)
{
    return QStringLiteral("vantor-icon-%1-%2x%3")
        .arg(picture.cacheKey())
        .arg(size.width())
        .arg(size.height());
}

// What the captions of one font need, made once per font (GUI thread only): the font, its metrics, its
// line height and the advances of the characters that are laid out one after the other without shaping.
struct TCaptionFont {
    explicit TCaptionFont(const QFont& font)
        : Font(font)
        , Metrics(font)
        , Height(Metrics.height())
    {
        Advances.fill(std::numeric_limits<qreal>::quiet_NaN());
    }
    QFont Font;
    QFontMetricsF Metrics;
    qreal Height;
    // Printable characters of the Latin blocks (U+0020 to U+024F); NaN until first asked for.
    std::array<qreal, 0x250> Advances;
};

int PixelSize(float fontSize)
{
    return std::max(1, static_cast<int>(std::nearbyint(fontSize)));
}

// A plan of thousands of items has a handful of caption fonts, all of the program's default family,
// which stays as it is while the program runs.
TCaptionFont& CaptionFontOf(float fontSize, bool bold)
{
    static QHash<int, std::shared_ptr<TCaptionFont>> fonts;
    const int pixels = PixelSize(fontSize);
    auto& slot = fonts[pixels * 2 + (bold ? 1 : 0)];
    if (!slot) {
        QFont f;
        f.setPixelSize(pixels);
        f.setBold(bold);
        // Captions are laid out glyph after glyph: their width is the sum of the glyphs' advances.
        f.setKerning(false);
        slot = std::make_shared<TCaptionFont>(f);
    }
    return *slot;
}

// The width of a caption. Text of the Latin blocks adds up the advances of its characters, each taken
// from the font once; any other text (combining marks, other scripts) is shaped as a whole.
qreal CaptionWidth(TCaptionFont& font, const QString& text)
{
    qreal width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= font.Advances.size() || (u >= 0x7F && u < 0xA0))
            return font.Metrics.horizontalAdvance(text);
        qreal& advance = font.Advances[u];
        if (std::isnan(advance))
            advance = font.Metrics.horizontalAdvance(c);
        width += advance;
    }
    return width;
}

} // namespace

TPlanItemGraphic::TPlanItemGraphic(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    FFont = CaptionFontOf(FLook.FontSize, FLook.Bold).Font;
}

TPlanItemGraphic::~TPlanItemGraphic()
{
    TLiveViews::Unregister(this);
}

QFont TPlanItemGraphic::CaptionFont(float fontSize, bool bold)
{
    return CaptionFontOf(fontSize, bold).Font;
}

QImage TPlanItemGraphic::GreyedPicture(const QImage& picture)
{
    if (picture.isNull())
        return picture;
    // A plan holds a handful of distinct pictures; each grey face is made once (GUI thread only).
    static QHash<qint64, QImage> faces;
    const auto found = faces.constFind(picture.cacheKey());
    if (found != faces.cend())
        return *found;
    QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Lightness kept but pressed towards a middle grey: no colour, and no strong contrast.
            const int g = 96 + qGray(line[x]) * 3 / 8;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    if (faces.size() > 256)
        faces.clear();
    faces.insert(picture.cacheKey(), grey);
    return grey;
}

bool TPlanItemGraphic::ShowsGrey(TItemKind kind, const TLiveIndicator& indicator)
{
    switch (kind) {
    case TItemKind::VostrelZone:
    case TItemKind::VostrelPGM:
    case TItemKind::VostrelDevice:
    case TItemKind::KeltoZone:
    case TItemKind::KeltoSiren:
        return indicator.Source == TIndicatorSource::Resource
            && indicator.Picture == StatePictureName(TStatePicture::Gray);
    default:
        return false;
    }
}

void TPlanItemGraphic::SetLook(const TPlanItemLook& look)
{
    const bool remeasure
        = look.Caption != FLook.Caption || look.FontSize != FLook.FontSize || look.Bold != FLook.Bold;
    // Pictures are compared by identity: a state change swaps the picture, it never paints into it.
    const bool sameFace = !remeasure && look.Icon.cacheKey() == FLook.Icon.cacheKey()
        && look.Greyed == FLook.Greyed && look.TextColor == FLook.TextColor
        && look.Background == FLook.Background && look.Overlay == FLook.Overlay
        && look.OverlayPicture.cacheKey() == FLook.OverlayPicture.cacheKey();
    const bool sameBounds = !remeasure && look.CaptionVisible == FLook.CaptionVisible
        && look.BackgroundVisible == FLook.BackgroundVisible && look.Overlay == FLook.Overlay
        && look.OverlayPicture.isNull() == FLook.OverlayPicture.isNull();
    // Live notices come for many reasons; one that changes nothing shown costs no repaint.
    if (sameFace && sameBounds)
        return;
    if (!sameBounds)
        prepareGeometryChange();
    const bool captionChanged = remeasure || look.CaptionVisible != FLook.CaptionVisible
        || look.BackgroundVisible != FLook.BackgroundVisible || look.TextColor != FLook.TextColor
        || look.Background != FLook.Background;
    FLook = look;
    if (captionChanged)
        FCaptionFace = QPixmap();
    if (remeasure)
        Remeasure();
    if (!sameBounds)
        RelayoutCaption();
    update();
}

void TPlanItemGraphic::Remeasure()
{
    TCaptionFont& font = CaptionFontOf(FLook.FontSize, FLook.Bold);
    FFont = font.Font;
    // Whole pixels, so that caption boxes stand on the pixel grid.
    FTextSize = QSizeF(std::ceil(CaptionWidth(font, FLook.Caption)), std::ceil(font.Height));
    FStatic.reset();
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

void TPlanItemGraphic::SetCaptionRoom(const QRectF& room)
{
    if (room == FCaptionRoom)
        return;
    prepareGeometryChange();
    FCaptionRoom = room;
    RelayoutCaption();
    update();
}

void TPlanItemGraphic::RelayoutCaption()
{
    auto boxes = FCustomAnchor ? TPlanItemGeometry::CaptionBoxes(FAnchorX, FAnchorTop, FTextSize)
                               : TPlanItemGeometry::CaptionBoxesForIcon(FIcon, FTextSize);
    // An item near the plan's edge keeps its caption on the plan: moved along the edge by whole pixels,
    // so the boxes stay on the pixel grid; a caption wider than the plan starts at its left edge.
    QRectF drawn;
    if (FLook.CaptionVisible)
        drawn |= boxes.Caption;
    if (FLook.BackgroundVisible)
        drawn |= boxes.Background;
    if (!FCaptionRoom.isEmpty() && !drawn.isEmpty()) {
        double dx = 0;
        double dy = 0;
        if (drawn.right() > FCaptionRoom.right())
            dx = std::floor(FCaptionRoom.right() - drawn.right());
        if (drawn.left() + dx < FCaptionRoom.left())
            dx = std::ceil(FCaptionRoom.left() - drawn.left());
        if (drawn.top() < FCaptionRoom.top())
            dy = std::ceil(FCaptionRoom.top() - drawn.top());
        boxes.Caption.translate(dx, dy);
        boxes.Background.translate(dx, dy);
    }
    FCaption = boxes.Caption.translated(FCaptionShift);
    FBackground = boxes.Background.translated(FCaptionShift);
    const QRectF home = CaptionArea().translated(-FCaptionShift);
    if (home != FCaptionHome) {
        FCaptionHome = home;
        Q_EMIT CaptionHomeChanged();
    }
}

QRectF TPlanItemGraphic::CaptionArea() const
{
    QRectF area;
    if (FLook.CaptionVisible)
        area |= FCaption;
    if (FLook.BackgroundVisible)
        area |= FBackground;
    return area;
}

void TPlanItemGraphic::SetCaptionShift(const QPointF& shift)
{
    if (shift == FCaptionShift)
        return;
    prepareGeometryChange();
    FCaption.translate(shift - FCaptionShift);
    FBackground.translate(shift - FCaptionShift);
    FCaptionShift = shift;
    update();
}

QRectF TPlanItemGraphic::OverlayRect() const
{
    return FOverlay ? *FOverlay : TPlanItemGeometry::OverlayRect(FIcon);
}

void TPlanItemGraphic::SetOverlayRect(const std::optional<QRectF>& overlay)
{
    if (overlay == FOverlay)
        return;
    prepareGeometryChange();
    FOverlay = overlay;
    update();
}

QRectF TPlanItemGraphic::boundingRect() const
{
    QRectF r = FIcon;
    // A device's overlay reaches below its icon.
    if (FLook.Overlay && !FLook.OverlayPicture.isNull())
        r |= OverlayRect();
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

QSize TPlanItemGraphic::DrawnSize(const QSizeF& box)
{
    return { static_cast<int>(std::ceil(box.width())), static_cast<int>(std::ceil(box.height())) };
}

QImage TPlanItemGraphic::ScaledPicture(const QImage& picture, const QSize& size)
{
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TPlanItemGraphic::KeepScaledPicture(const QImage& picture, QImage scaled)
{
    const QString key = ScaledKey(picture, scaled.size());
    QPixmap kept;
    if (!QPixmapCache::find(key, &kept))
        QPixmapCache::insert(key, QPixmap::fromImage(std::move(scaled)));
}

bool TPlanItemGraphic::HasScaledPicture(const QImage& picture, const QSize& size)
{
    QPixmap kept;
    return QPixmapCache::find(ScaledKey(picture, size), &kept);
}

QPixmap TPlanItemGraphic::TScaled::Of(const QImage& picture, const QRectF& rect) const
{
    if (picture.isNull() || rect.width() < 1 || rect.height() < 1)
        return {};
    const QSize size = DrawnSize(rect.size());
    if (!Pixmap.isNull() && From == picture.cacheKey() && Size == size)
        return Pixmap;
    // Items sharing a picture at one size share one scaled copy.
    QPixmap pm;
    if (!QPixmapCache::find(ScaledKey(picture, size), &pm)) {
        pm = QPixmap::fromImage(ScaledPicture(picture, size));
        QPixmapCache::insert(ScaledKey(picture, size), pm);
    }
    Pixmap = pm;
    From = picture.cacheKey();
    Size = size;
    return pm;
}

QPixmap TPlanItemGraphic::ScaledIcon() const
{
    return FScaledIcon.Of(FLook.Icon, FIcon);
}

QPointF TPlanItemGraphic::CaptionTextAt() const
{
    // The text is centred in its box, 1 pixel below the box's top.
    return { FCaption.x() + (FCaption.width() - FTextSize.width()) / 2, FCaption.y() + 1 };
}

QStaticText TPlanItemGraphic::PreparedCaption() const
{
    QStaticText text(FLook.Caption);
    text.setTextFormat(Qt::PlainText);
    text.setPerformanceHint(QStaticText::AggressiveCaching);
    text.prepare(QTransform(), FFont);
    return text;
}

void TPlanItemGraphic::PaintCaption(QPainter* painter, const QPointF& origin, const QStaticText& text) const
{
    if (FLook.BackgroundVisible)
        painter->fillRect(FBackground.translated(-origin), QColor::fromRgba(FLook.Background));
    if (FLook.CaptionVisible && !FLook.Caption.isEmpty()) {
        painter->setFont(FFont);
        painter->setPen(QColor::fromRgba(FLook.TextColor));
        painter->drawStaticText(CaptionTextAt() - origin, text);
    }
}

bool TPlanItemGraphic::PaintCaptionFace(QPainter* painter) const
{
    // A copy lands on the very pixels the text would: only without scaling or turning, one device pixel
    // per pixel. An item the scene caches draws straight into its cache.
    if (cacheMode() != QGraphicsItem::NoCache || painter->worldTransform().type() > QTransform::TxTranslate
        || !painter->device() || painter->device()->devicePixelRatio() != 1)
        return false;
    QRectF box;
    if (FLook.BackgroundVisible)
        box = FBackground;
    if (FLook.CaptionVisible && !FLook.Caption.isEmpty())
        box |= FCaption;
    if (box.isEmpty())
        return true;
    const QSize size = DrawnSize(box.size());
    const QPointF textAt = CaptionTextAt() - box.topLeft();
    if (FCaptionFace.isNull() || FCaptionFace.size() != size || FCaptionFaceTextAt != textAt) {
        // Captions outlive their items: a plan shown again (a new scene of new items) finds the pictures
        // of its captions made, and items of the same caption share one. The key holds everything the
        // picture is drawn from.
        const bool text = FLook.CaptionVisible && !FLook.Caption.isEmpty();
        const QRectF background = FLook.BackgroundVisible ? FBackground.translated(-box.topLeft()) : QRectF();
        const QString key = QStringLiteral("vantor-caption-%1x%2-%3-%4-%5-%6,%7-%8,%9,%10,%11-")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(PixelSize(FLook.FontSize) * 2 + (FLook.Bold ? 1 : 0))
                                .arg(text ? FLook.TextColor : 0u, 8, 16, QLatin1Char('0'))
                                .arg(FLook.BackgroundVisible ? FLook.Background : 0u, 8, 16, QLatin1Char('0'))
                                .arg(textAt.x(), 0, 'g', 17)
                                .arg(textAt.y(), 0, 'g', 17)
                                .arg(background.x(), 0, 'g', 17)
                                .arg(background.y(), 0, 'g', 17)
                                .arg(background.width(), 0, 'g', 17)
                                .arg(background.height(), 0, 'g', 17)
            + (text ? FLook.Caption : QString());
        if (!QPixmapCache::find(key, &FCaptionFace)) {
            FCaptionFace = QPixmap(size);
            FCaptionFace.fill(Qt::transparent);
            {
                QPainter face(&FCaptionFace);
                // Laid out for this one drawing: the picture is what stays.
                PaintCaption(&face, box.topLeft(), PreparedCaption());
            }
            QPixmapCache::insert(key, FCaptionFace);
        }
        FCaptionFaceTextAt = textAt;
    }
    painter->drawPixmap(box.topLeft(), FCaptionFace);
    return true;
}

void TPlanItemGraphic::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QPixmap icon = ScaledIcon();
    if (!icon.isNull()) {
        // On whole pixels a picture of the icon's size is copied, never resampled (a smooth view would
        // interpolate every pixel of it for a fraction of a pixel's shift).
        if (QSizeF(icon.size()) == FIcon.size()
            && painter->worldTransform().type() <= QTransform::TxTranslate)
            painter->drawPixmap(QPointF(std::round(FIcon.x()), std::round(FIcon.y())), icon);
        else
            painter->drawPixmap(FIcon, icon, QRectF(icon.rect()));
    }
    if (FLook.Overlay) {
        const QRectF overlay = OverlayRect();
        const QPixmap picture = FScaledOverlay.Of(FLook.OverlayPicture, overlay);
        if (!picture.isNull())
            painter->drawPixmap(overlay, picture, QRectF(picture.rect()));
    }
    // Caption text is the dearest part of a plan to draw: it is drawn once into a picture of its own and
    // then only copied, until it changes.
    if (PaintCaptionFace(painter))
        return;
    if (!FStatic)
        FStatic = std::make_unique<QStaticText>(PreparedCaption());
    PaintCaption(painter, QPointF(), *FStatic);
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

void TPlanItemGraphic::SetSubZonePlace(
    const TPlanItemGeometry::TPlanPicture& picture, const std::optional<QRectF>& subZone)
{
    FSubZonePlace = TSubZonePlace { picture, subZone };
}

void TPlanItemGraphic::Realign(const QSizeF& holder)
{
    FHolder = holder;
    if (!FItem)
        return;
    if (FSubZonePlace && !FItem->SubZoneId.isNull())
        SetIconRect(TPlanItemGeometry::IntruderIconInSubZone(
            FItem->ImageSize, FSubZonePlace->SubZone, FSubZonePlace->Picture, holder));
    else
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
    look.Greyed = ShowsGrey(FItem->Live().Kind(), FItem->Live().Indicator());
    if (look.Greyed)
        look.Icon = GreyedPicture(look.Icon);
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
