#include "monitor/event_row_face.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int LeftPadding = 10;
constexpr int TopPadding = 5;
constexpr int TimeGap = 20;

} // namespace

TEventRowFace::TEventRowFace(TeventLogItem* row, std::function<void(const TEventRowFace*)> repaint)
    : FRow(row)
    , FRepaint(std::move(repaint))
{
    if (FRow)
        FRow->SetView(this);
}

TEventRowFace::~TEventRowFace()
{
    Detach();
}

void TEventRowFace::Detach()
{
    if (FRow && FRow->View() == this)
        FRow->SetView(nullptr);
    FRow = nullptr;
}

void TEventRowFace::Repaint()
{
    if (FRow && FRepaint)
        FRepaint(this);
}

QString TEventRowFace::Text(int index) const
{
    if (!FRow)
        return QString();
    switch (index) {
    case 0:
        return FRow->DateLabelText();
    case 1:
        return FRow->TimeLabelText();
    case 2:
        return FRow->Line2L();
    case 3:
        return FRow->Line2R();
    case 4:
        return FRow->Line3L();
    case 5:
        return FRow->Line3R();
    case 6:
        return FRow->Line4L();
    case 7:
        return FRow->Line4R();
    default:
        return QString();
    }
}

void TEventRowFace::Paint(QPainter& painter, const QRect& band, const QFont& base) const
{
    if (!FRow)
        return;
    painter.save();
    painter.setPen(QColor::fromRgba(StrokeColour));
    painter.setBrush(QColor::fromRgba(FRow->FillColor()));
    painter.drawRect(band.adjusted(0, 0, -1, -1));
    painter.setClipRect(band);

    painter.setPen(QColor::fromRgba(FRow->TextColor()));
    QFont small = base;
    small.setPointSizeF(std::max(1.0f, FRow->TextSize() - 1));
    small.setBold(false);
    QFont bold = base;
    bold.setPointSizeF(std::max(1.0f, FRow->TextSize()));
    bold.setBold(true);
    for (int line = 0; line < 4; ++line) {
        const bool dateLine = line == 0;
        painter.setFont(dateLine ? small : bold);
        const QFontMetrics metrics(painter.font());
        const int top = band.top() + TopPadding + line * LineHeight;
        const QString left = Text(line * 2);
        const QString right = Text(line * 2 + 1);
        // The right text follows the left one (the time keeps its gap after the date).
        const int leftWidth = metrics.horizontalAdvance(left);
        const int x = band.left() + LeftPadding;
        // Single lines, centred on the line's height: drawn at their baseline, which spares the painter
        // the layout of a text box for each of them.
        const int baseline = top + (LineHeight - metrics.height()) / 2 + metrics.ascent();
        painter.drawText(QPoint(x, baseline), left);
        painter.drawText(QPoint(x + leftWidth + (dateLine ? TimeGap : 0), baseline), right);
    }
    painter.restore();
}
