/*
 * Draws an HSV picker: a saturation-and-brightness square for the hue held in FHue, with a hue bar
 * beside it. Mouse presses and drags map the pointer to a colour through PickAt, which sets it
 * with setCurrentColor; that signals only a real change. FHue is kept apart from FColor so that a
 * grey, which has no hue of its own, does not lose the bar's place. One opacity effect and one
 * animation serve both fades, and FFadingOut tells the end of the animation whether to hide the
 * widget.
 */
#include "designer/color_panel.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

#include <algorithm>

TColorPanel::TColorPanel(QWidget* parent)
    : QWidget(parent)
    , FOpacity(new QGraphicsOpacityEffect(this))
    , FAnimation(new QPropertyAnimation(FOpacity, "opacity", this))
{
    setObjectName(QStringLiteral("ColorPanel"));
    setFixedSize(PanelWidth, PanelHeight);
    setCursor(Qt::CrossCursor);
    FOpacity->setOpacity(0.0);
    setGraphicsEffect(FOpacity);
    FAnimation->setDuration(FadeMs);
    FAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    // The same animation runs both ways, so the flag read when it ends decides whether the panel
    // hides; a finished fade-in leaves it shown.
    connect(FAnimation, &QPropertyAnimation::finished, this, [this] {
        if (FFadingOut)
            hide();
    });
    hide();
}

void TColorPanel::setCurrentColor(const QColor& color)
{
    // Alpha is always forced to 255, so two colours that differ only in alpha count as equal and
    // raise no signal.
    QColor opaque = color.toRgb();
    opaque.setAlpha(255);
    // A grey gives a hue of -1, and FHue then keeps its last value, so the bar marker does not
    // jump to red.
    if (opaque.hsvHue() >= 0)
        FHue = opaque.hsvHue();
    // An unchanged colour still repaints, since FHue may have moved, but emits nothing.
    if (opaque == FColor) {
        update();
        return;
    }
    FColor = opaque;
    update();
    Q_EMIT currentColorChanged(FColor);
}

double TColorPanel::Opacity() const
{
    return FOpacity->opacity();
}

void TColorPanel::Fade(double to)
{
    FAnimation->stop();
    // Starting from the present opacity lets a fade reversed halfway carry on from where it
    // stands, without a jump.
    FAnimation->setStartValue(FOpacity->opacity());
    FAnimation->setEndValue(to);
    FAnimation->start();
}

void TColorPanel::FadeIn()
{
    FFadingOut = false;
    show();
    raise();
    Fade(1.0);
}

void TColorPanel::FadeOut()
{
    // A hidden panel is not faded, so FFadingOut stays as it was and nothing else is hidden.
    if (isHidden())
        return;
    FFadingOut = true;
    Fade(0.0);
}

QRect TColorPanel::SquareRect() const
{
    // The square leaves a 2-pixel gap before the bar: at the fixed 81 by 65 size it is 67 wide,
    // and the bar starts at x = 69.
    return QRect(0, 0, width() - HueBarWidth - 2, height());
}

QRect TColorPanel::HueRect() const
{
    return QRect(width() - HueBarWidth, 0, HueBarWidth, height());
}

void TColorPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect square = SquareRect();
    // Saturation across on the hue's colour, then brightness down over it.
    QLinearGradient across(square.topLeft(), square.topRight());
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, QColor::fromHsv(FHue, 255, 255));
    p.fillRect(square, across);
    QLinearGradient down(square.topLeft(), square.bottomLeft());
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, Qt::black);
    p.fillRect(square, down);
    const QRect hue = HueRect();
    QLinearGradient bar(hue.topLeft(), hue.bottomLeft());
    for (int step = 0; step <= 6; ++step)
        bar.setColorAt(step / 6.0, QColor::fromHsv((step * 60) % 360, 255, 255));
    p.fillRect(hue, bar);

    // Where the colour and the hue lie.
    p.setRenderHint(QPainter::Antialiasing);
    // Saturation runs left to right and brightness top to bottom, so a value of 1.0 puts the mark
    // on the top edge.
    const QPointF mark(square.left() + FColor.hsvSaturationF() * square.width(),
        square.top() + (1.0 - FColor.valueF()) * square.height());
    // The ring is black on bright colours and white on dark ones, so it stays visible.
    p.setPen(QPen(FColor.valueF() > 0.5 ? Qt::black : Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(mark, 3, 3);
    const qreal hueY = hue.top() + FHue / 360.0 * hue.height();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(hue.left(), hueY - 1.5, hue.width() - 1, 3));
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TColorPanel::PickAt(const QPoint& at)
{
    if (FOnHueBar) {
        const QRect hue = HueRect();
        // The pointer's height maps linearly to 0..359: at y = 32 on a 65-high bar, 32 * 360 / 65
        // = 177.2, which gives hue 177. The max(1, ...) guards against dividing by zero.
        FHue = std::clamp(int((at.y() - hue.top()) * 360.0 / std::max(1, hue.height())), 0, 359);
        setCurrentColor(QColor::fromHsv(FHue, FColor.hsvSaturation(), FColor.value()));
        update();
        return;
    }
    const QRect square = SquareRect();
    const double s = std::clamp(double(at.x() - square.left()) / std::max(1, square.width()), 0.0, 1.0);
    const double v = std::clamp(1.0 - double(at.y() - square.top()) / std::max(1, square.height()), 0.0, 1.0);
    // The chosen hue is put back after setCurrentColor, so the bar stays where the installer left
    // it, whatever hue setCurrentColor reads from the new colour.
    const int hue = FHue;
    setCurrentColor(QColor::fromHsvF(hue / 360.0f, float(s), float(v)));
    FHue = hue;
    update();
}

void TColorPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Whether the press landed on the bar is fixed for the whole drag: moving across the gap
    // afterwards keeps changing the same part.
    FOnHueBar = HueRect().contains(event->position().toPoint());
    PickAt(event->position().toPoint());
}

void TColorPanel::mouseMoveEvent(QMouseEvent* event)
{
    // Moves without the left button held are ignored, so hovering never changes the colour.
    if (event->buttons() & Qt::LeftButton)
        PickAt(event->position().toPoint());
}
