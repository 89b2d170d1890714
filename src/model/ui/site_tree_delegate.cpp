/*
 * Builds the small pictures a site tree row shows and caches them together with row sizes. Preview
 * fits a picture into a square pixmap, initStyleOption joins the row's state icon and preview into
 * one icon, and sizeHint asks the base delegate once per distinct key. Each cache is static or per
 * delegate and is emptied whole once it grows past its bound.
 */
#include "model/ui/site_tree_delegate.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QVariant>

QPixmap TSiteTreeDelegate::Preview(const QImage& picture)
{
    if (picture.isNull())
        return {};
    // Keyed by the image's cacheKey, so rows sharing one image share one pixmap.
    static QHash<qint64, QPixmap> previews;
    const auto known = previews.constFind(picture.cacheKey());
    if (known != previews.constEnd())
        return *known;
    QPixmap preview(PreviewSide, PreviewSide);
    preview.fill(Qt::transparent);
    {
        QPainter painter(&preview);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QImage fitted
            = picture.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Centred in the square: a 300x150 picture scales to 30x15 and is drawn at (0, 7).
        painter.drawImage(
            QPoint((PreviewSide - fitted.width()) / 2, (PreviewSide - fitted.height()) / 2), fitted);
    }
    // Emptied whole rather than trimmed, so memory stays bounded after many pictures.
    if (previews.size() > 2000)
        previews.clear();
    previews.insert(picture.cacheKey(), preview);
    return preview;
}

QPixmap TSiteTreeDelegate::PreviewOf(const QModelIndex& index)
{
    const QVariant preview = index.data(PreviewRole);
    // Anything else stored under PreviewRole counts as no preview.
    return preview.typeId() == QMetaType::QPixmap ? preview.value<QPixmap>() : QPixmap();
}

void TSiteTreeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QPixmap picture = PreviewOf(index);
    if (picture.isNull())
        return;
    // The state picture, then the preview: drawn as one picture where the row's picture goes.
    // Known by the state picture's icon and the preview themselves: each pair has an entry of its own.
    const QPair<qint64, qint64> key(option->icon.isNull() ? 0 : option->icon.cacheKey(), picture.cacheKey());
    static QHash<QPair<qint64, qint64>, QIcon> both;
    auto known = both.constFind(key);
    if (known == both.constEnd()) {
        const QPixmap indicator
            = option->icon.isNull() ? QPixmap() : option->icon.pixmap(IndicatorSide, IndicatorSide);
        // 18 + 4 + 30 = 52 wide and 30 high; the indicator is drawn at y (30 - 18) / 2 = 6.
        QPixmap combined(IndicatorSide + 4 + PreviewSide, PreviewSide);
        combined.fill(Qt::transparent);
        QPainter painter(&combined);
        if (!indicator.isNull())
            painter.drawPixmap(0, (PreviewSide - IndicatorSide) / 2, indicator);
        painter.drawPixmap(IndicatorSide + 4, 0, picture);
        // The painter must finish before the pixmap is copied into the icon.
        painter.end();
        if (both.size() > 2000)
            both.clear();
        known = both.insert(key, QIcon(combined));
    }
    option->icon = *known;
    option->decorationSize = QSize(IndicatorSide + 4 + PreviewSide, PreviewSide);
    option->features |= QStyleOptionViewItem::HasDecoration;
}

QSize TSiteTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant font = index.data(Qt::FontRole);
    const QVariant decoration = index.data(Qt::DecorationRole);
    // An empty icon in DecorationRole counts as no picture.
    const bool picture
        = decoration.isValid() && !(decoration.canConvert<QIcon>() && decoration.value<QIcon>().isNull());
    // QChar(0) separators keep the text and font parts from running together.
    const QString key = index.data(Qt::DisplayRole).toString() + QChar(0)
        + (font.isValid() ? font.value<QFont>().key() : option.font.key()) + QChar(0)
        + QString::number(option.decorationSize.width()) + QLatin1Char('x')
        + QString::number(option.decorationSize.height()) + (picture ? QLatin1Char('p') : QLatin1Char('-'))
        + (PreviewOf(index).isNull() ? QLatin1Char('-') : QLatin1Char('v'));
    const auto known = FSizes.constFind(key);
    if (known != FSizes.constEnd())
        return *known;
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (FSizes.size() >= MaxSizes)
        FSizes.clear();
    FSizes.insert(key, size);
    return size;
}
