/*
 * Draws one event row as a widget of its own: a fixed-height frame that makes itself the row's
 * view, paints the date, time and three text lines in the row's colours, and reports presses
 * through OnRightDown and OnClick. It reads the same eight texts as TEventRowFace, but each line
 * is drawn unwrapped in a box LineHeight high, and the text colour is used as given.
 */
#include "monitor/event_row_widget.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int LeftPadding = 10;
constexpr int TopPadding = 5;
constexpr int TimeGap = 20;

} // namespace

TEventRowWidget::TEventRowWidget(TeventLogItem* row, QWidget* parent)
    : QFrame(parent)
    , FRow(row)
{
    setObjectName(QStringLiteral("TeventLogItem"));
    setCursor(Qt::PointingHandCursor);
    // The height never changes with the texts; anything longer than the widget is cut at its edge.
    setFixedHeight(RowHeight);
    if (FRow)
        FRow->SetView(this);
}

TEventRowWidget::~TEventRowWidget()
{
    Detach();
}

void TEventRowWidget::Detach()
{
    // Clears the row's view only while it still points at this widget.
    if (FRow && FRow->View() == this)
        FRow->SetView(nullptr);
    FRow = nullptr;
}

void TEventRowWidget::Repaint()
{
    // Schedules a Qt repaint on a later pass instead of painting at once.
    update();
}

QString TEventRowWidget::Text(int index) const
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

void TEventRowWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!FRow)
        return;
    QPainter painter(this);
    painter.setPen(QColor::fromRgba(StrokeColour));
    painter.setBrush(QColor::fromRgba(FRow->FillColor()));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    painter.setPen(QColor::fromRgba(FRow->TextColor()));
    QFont small = font();
    small.setPointSizeF(std::max(1.0f, FRow->TextSize() - 1));
    small.setBold(false);
    QFont bold = font();
    bold.setPointSizeF(std::max(1.0f, FRow->TextSize()));
    bold.setBold(true);
    for (int line = 0; line < 4; ++line) {
        const bool dateLine = line == 0;
        painter.setFont(dateLine ? small : bold);
        const QFontMetrics metrics(painter.font());
        // Lines are stacked LineHeight apart from TopPadding; the last one starts at 5 + 3 * 18 =
        // 59.
        const int top = TopPadding + line * LineHeight;
        const QString left = Text(line * 2);
        const QString right = Text(line * 2 + 1);
        // The right text follows the left one (the time keeps its gap after the date).
        const int leftWidth = metrics.horizontalAdvance(left);
        const QRect leftBox(LeftPadding, top, leftWidth, LineHeight);
        // The right text starts where the measured left text ends, with TimeGap added only on the
        // date line.
        const QRect rightBox(LeftPadding + leftWidth + (dateLine ? TimeGap : 0), top, width(), LineHeight);
        painter.drawText(leftBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, left);
        painter.drawText(rightBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, right);
    }
}

void TEventRowWidget::mousePressEvent(QMouseEvent* event)
{
    // A right press is acted on at once, is not passed to QFrame and leaves FPressed untouched.
    if (event->button() == Qt::RightButton) {
        event->accept();
        if (OnRightDown)
            OnRightDown(this);
        return;
    }
    // A press of any other button clears FPressed, so a later left release does not count as a
    // click.
    FPressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void TEventRowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press on this widget and a left release inside it; a release outside
    // cancels it.
    const bool click
        = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    QFrame::mouseReleaseEvent(event);
    // FPressed is already cleared and QFrame has had the release by the time OnClick runs.
    if (click && OnClick)
        OnClick(this);
}
