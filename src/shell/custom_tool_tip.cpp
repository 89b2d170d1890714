/*
 * Holds two kinds of tooltip. TCustomToolTip is a self-painted callout: either a frameless
 * top-level tooltip window or a mouse-transparent child of its owner. ShowAt sets its text and
 * width, then MoveTo picks the side and keeps the callout inside a room rectangle. paintEvent
 * draws a rounded body with a point, mirrored when the callout stands left of its target.
 * TFullTextToolTip is an event filter sharing one popup label. Watch installs it on controls;
 * Enter shows a control's cut-off text below it, and Leave or Hide closes it.
 */
#include "shell/custom_tool_tip.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

namespace {

int textWidth(const QString& text, const QFont& font)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

TCustomToolTip::TCustomToolTip(QWidget* owner, TPlacement placement)
    : QWidget(owner, placement == TPlacement::Popup ? Qt::ToolTip | Qt::FramelessWindowHint : Qt::Widget)
    , FPlacement(placement)
    , Flabel(new QLabel(this))
{
    // The translucent background keeps the corners outside the painted path see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (placement == TPlacement::InOwner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QWidget::hide();
    }
    setObjectName(QStringLiteral("TCustomToolTip"));
    Flabel->setTextFormat(Qt::PlainText);
    Flabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QFont font = Flabel->font();
    font.setPixelSize(12);
    Flabel->setFont(font);
    // The callout is drawn in its own colours whatever the look.
    Flabel->setStyleSheet(QStringLiteral("background: transparent; color: black;"));
    // The height is fixed; only the width follows the text, so extra lines share the same 40
    // pixels.
    setFixedHeight(CalloutHeight);
}

void TCustomToolTip::show(QWidget* Target, const QString& txt, bool WidthCheck)
{
    Q_UNUSED(WidthCheck)
    if (Target)
        ShowAt(Target, Target->rect(), txt);
}

void TCustomToolTip::ShowAt(QWidget* Target, const QRect& area, const QString& txt)
{
    // Stored in a QPointer, which reads null once the target is destroyed; a null Target also
    // stops here with nothing shown.
    FTarget = Target;
    if (FTarget.isNull())
        return;
    // Lines may be parted by CR (the texts of the panel links) or LF; the callout is as wide as its widest.
    QString text = txt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Flabel->setText(text);
    Flabel->setAlignment(Qt::AlignCenter);
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        width = std::max(width, textWidth(line, Flabel->font()));
    setFixedWidth(width + 20);
    FLabelWidth = width + 5;
    MoveTo(Target, area);
    QWidget::show();
    raise();
}

void TCustomToolTip::MoveTo(QWidget* Target, const QRect& area)
{
    if (!Target)
        return;
    FTarget = Target;
    // The target rectangle is in global coordinates, so every comparison below is in global
    // pixels.
    const QRect target(Target->mapToGlobal(area.topLeft()), area.size());
    // The room a callout has, in global pixels: its owner's for one inside it; else the target's window,
    // within the screen the target is on, or that screen where the window has no room for it on either
    // side.
    QRect screen;
    // The screen counts only when the target's centre lies in its available area; otherwise no
    // screen clamp applies.
    if (QScreen* shown = Target->screen(); shown && shown->availableGeometry().contains(target.center()))
        screen = shown->availableGeometry();
    QRect room;
    if (FPlacement == TPlacement::InOwner && parentWidget())
        room = QRect(parentWidget()->mapToGlobal(QPoint(0, 0)), parentWidget()->size());
    else
        room = QRect(Target->window()->mapToGlobal(QPoint(0, 0)), Target->window()->size());
    if (!screen.isEmpty())
        room = room.intersected(screen);
    // right() is the last pixel column: with target right 500, width 100 and room right 640, the
    // callout ends at 600 and fits.
    const auto fitsRight = [&](const QRect& r) { return target.right() + width() <= r.right(); };
    const auto fitsLeft = [&](const QRect& r) { return target.left() - width() >= r.left(); };
    // Only a popup may fall back to the whole screen; an InOwner callout stays within its owner.
    if (FPlacement == TPlacement::Popup && !fitsRight(room) && !fitsLeft(room) && !screen.isEmpty())
        room = screen;
    // On the right as before; on the left where only the left has room, or more of it.
    FPointsRight
        = !fitsRight(room) && (fitsLeft(room) || target.left() - room.left() > room.right() - target.right());
    // On the left the callout ends at target.left − 1; on the right it starts at target.right + 1.
    int x = FPointsRight ? target.left() - width() : target.right() + 1;
    // The callout is centred on the target: a 24-high target at y 200 gives y = 200 + (24 − 40)/2
    // = 192.
    int y = target.top() + (target.height() - CalloutHeight) / 2;
    if (!room.isEmpty()) {
        // Beside the target where a side has room; else as far inside as the room lets it.
        if (!fitsRight(room) && !fitsLeft(room))
            x = std::max(room.left(), std::min(x, room.right() + 1 - width()));
        // Within the room's height, and level with some of the target still.
        const int top = std::max(room.top(), target.top() - height() + 1);
        const int bottom = std::min(room.bottom() + 1 - height(), target.bottom());
        // When the room is shorter than the callout, top exceeds bottom and the room's top wins
        // over keeping level with the target.
        y = top <= bottom ? std::max(top, std::min(y, bottom)) : std::max(room.top(), std::min(y, bottom));
    }
    Flabel->setGeometry(
        FPointsRight ? width() - LeftPadding - FLabelWidth : LeftPadding, 5, FLabelWidth, CalloutHeight - 10);
    const QPoint at(x, y);
    // A child callout needs coordinates relative to its parent.
    move(FPlacement == TPlacement::Popup || !parentWidget() ? at : parentWidget()->mapFromGlobal(at));
    update();
}

void TCustomToolTip::hide()
{
    QWidget::hide();
}

void TCustomToolTip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The body starts CalloutLength in, leaving a strip for the point; the half-pixel offsets keep
    // the one-pixel outline on whole pixels.
    const QRectF body(CalloutLength, 0.5, width() - CalloutLength - 0.5, height() - 1);
    path.addRoundedRect(body, 4, 4);
    QPainterPath point;
    // The point is 12 pixels high with its tip at x 0; its base reaches one pixel into the body so
    // the union leaves no seam.
    point.moveTo(CalloutLength + 1, height() / 2.0 - 6);
    point.lineTo(0, height() / 2.0);
    point.lineTo(CalloutLength + 1, height() / 2.0 + 6);
    point.closeSubpath();
    path = path.united(point);
    // Mirrored: the point on the right edge.
    if (FPointsRight)
        path = QTransform(-1, 0, 0, 1, width(), 0).map(path);
    p.fillPath(path, QColor::fromRgba(FillColor));
    p.setPen(QColor(0x80, 0x70, 0x30));
    p.drawPath(path);
}

TFullTextToolTip::TFullTextToolTip(QWidget* owner)
    : QObject(owner)
    , FPopup(new QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint))
    , FLabel(new QLabel(FPopup))
{
    FPopup->setObjectName(QStringLiteral("tooltip_popup"));
    FPopup->setAttribute(Qt::WA_ShowWithoutActivating);
    FPopup->setStyleSheet(QStringLiteral("background: #f0e68c; color: black; border: 1px solid #807030;"));
    FLabel->setObjectName(QStringLiteral("tooltip_lbl"));
    FLabel->setTextFormat(Qt::PlainText);
    auto* layout = new QHBoxLayout(FPopup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(FLabel);
}

void TFullTextToolTip::Watch(QWidget* control)
{
    control->installEventFilter(this);
    // Read by the screen checks: this control may be narrower than its text.
    control->setProperty("fullTextTip", true);
}

QString TFullTextToolTip::CutOffText(const QWidget* control)
{
    // Check boxes are tested before other buttons because QCheckBox is itself a QAbstractButton.
    if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
        QFont font = check->font();
        font.setPixelSize(12);
        const int w = textWidth(check->text(), font);
        // 20 pixels are left for the indicator: a box 120 wide with text 90 is 100 > 92, so it
        // fits and gives empty; with text 99 it does not fit and gives the full text.
        return check->width() - 20 > w + 2 ? QString() : check->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        const int w = textWidth(button->text(), button->font());
        // Buttons are measured in their own font; check boxes and labels are measured at 12
        // pixels.
        return button->width() > w + 2 ? QString() : button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        QFont font = label->font();
        font.setPixelSize(12);
        const int w = textWidth(label->text(), font);
        return label->width() > w + 2 ? QString() : label->text();
    }
    return {};
}

void TFullTextToolTip::ToolTipMouseOver(QWidget* sender)
{
    const QString text = CutOffText(sender);
    if (text.isEmpty())
        return;
    QFont font = FLabel->font();
    // The popup's font matches the one CutOffText measured with, so the measured width fits the
    // shown text.
    if (qobject_cast<const QAbstractButton*>(sender) && !qobject_cast<const QCheckBox*>(sender))
        font.setPointSizeF(sender->font().pointSizeF() > 0 ? sender->font().pointSizeF() : 12);
    else
        font.setPixelSize(12);
    FLabel->setFont(font);
    FLabel->setText(text);
    const int w = textWidth(text, font);
    // The popup is 2 pixels wider than the label for the layout's 1-pixel margins on each side.
    FLabel->setFixedWidth(w + 10);
    FPopup->setFixedWidth(w + 12);
    // The popup opens at the control's bottom-left corner, just under it.
    FPopup->move(sender->mapToGlobal(QPoint(0, sender->height())));
    FPopup->show();
}

void TFullTextToolTip::ToolTipMouseOut()
{
    FPopup->hide();
}

bool TFullTextToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* control = qobject_cast<QWidget*>(watched)) {
        if (event->type() == QEvent::Enter)
            ToolTipMouseOver(control);
        else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
            ToolTipMouseOut();
    }
    // Never consumes the event, so the watched control still gets its Enter and Leave.
    return false;
}
