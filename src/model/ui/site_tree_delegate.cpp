#include "model/ui/site_tree_delegate.h"

#include <QFont>
#include <QIcon>
#include <QVariant>

QSize TSiteTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant font = index.data(Qt::FontRole);
    const QVariant decoration = index.data(Qt::DecorationRole);
    const bool picture = decoration.isValid()
        && !(decoration.canConvert<QIcon>() && decoration.value<QIcon>().isNull());
    const QString key = index.data(Qt::DisplayRole).toString() + QChar(0)
        + (font.isValid() ? font.value<QFont>().key() : option.font.key()) + QChar(0)
        + QString::number(option.decorationSize.width()) + QLatin1Char('x')
        + QString::number(option.decorationSize.height()) + (picture ? QLatin1Char('p') : QLatin1Char('-'));
    const auto known = FSizes.constFind(key);
    if (known != FSizes.constEnd())
        return *known;
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (FSizes.size() >= MaxSizes)
        FSizes.clear();
    FSizes.insert(key, size);
    return size;
}
