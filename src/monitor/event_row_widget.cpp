#include "monitor/event_row_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QString colourSheet(quint32 argb)
{
    return QStringLiteral("color: %1;").arg(QColor::fromRgba(argb).name(QColor::HexArgb));
}

} // namespace

TEventRowWidget::TEventRowWidget(TeventLogItem* row, QWidget* parent)
    : QFrame(parent)
    , FRow(row)
{
    setObjectName(QStringLiteral("TeventLogItem"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(RowHeight);
    setAttribute(Qt::WA_StyledBackground, false);
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(10, 5, 4, 0);
    lines->setSpacing(0);
    for (int line = 0; line < 4; ++line) {
        auto* holder = new QWidget(this);
        holder->setFixedHeight(LineHeight);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(line == 0 ? 20 : 0);
        for (int side = 0; side < 2; ++side) {
            auto* label = new QLabel(holder);
            // Names come from the project and the panels: never rich text.
            label->setTextFormat(Qt::PlainText);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(label);
            FLabels[static_cast<std::size_t>(line * 2 + side)] = label;
        }
        row->addStretch(1);
        lines->addWidget(holder);
    }
    lines->addStretch(1);
    if (FRow)
        FRow->SetView(this);
    Sync();
}

TEventRowWidget::~TEventRowWidget()
{
    Detach();
}

void TEventRowWidget::Detach()
{
    if (FRow && FRow->View() == this)
        FRow->SetView(nullptr);
    FRow = nullptr;
}

void TEventRowWidget::Repaint()
{
    Sync();
    update();
}

void TEventRowWidget::Sync()
{
    if (!FRow)
        return;
    const QString texts[8] = { FRow->DateLabelText(), FRow->TimeLabelText(), FRow->Line2L(), FRow->Line2R(),
        FRow->Line3L(), FRow->Line3R(), FRow->Line4L(), FRow->Line4R() };
    const QString sheet = colourSheet(FRow->TextColor());
    for (std::size_t i = 0; i < FLabels.size(); ++i) {
        QLabel* label = FLabels[i];
        QFont font = label->font();
        const bool dateLine = i < 2;
        font.setPointSizeF(std::max(1.0f, dateLine ? FRow->TextSize() - 1 : FRow->TextSize()));
        font.setBold(!dateLine);
        label->setFont(font);
        label->setText(texts[i]);
        label->setStyleSheet(sheet);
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
}

void TEventRowWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        if (OnRightDown)
            OnRightDown(this);
        return;
    }
    FPressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void TEventRowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    QFrame::mouseReleaseEvent(event);
    if (click && OnClick)
        OnClick(this);
}
