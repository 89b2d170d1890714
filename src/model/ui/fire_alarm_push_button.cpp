/*
 * Fades the button through a QGraphicsOpacityEffect whose opacity is driven by a looping
 * QPropertyAnimation. ShowAndBlink shows the button and starts the loop, StopBlink halts it, and
 * IsBlinking reads the animation's state.
 */
#include "model/ui/fire_alarm_push_button.h"

#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QPropertyAnimation>

namespace {

// Whether widget is managed by layout or by a layout nested in it.
bool holds(const QLayout* layout, const QWidget* widget)
{
    if (layout == nullptr)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget || holds(item->layout(), widget))
            return true;
    }
    return false;
}

} // namespace

TFireAlarmPushButton::TFireAlarmPushButton(QWidget* parent)
    : QPushButton(parent)
    , FOpacity(new QGraphicsOpacityEffect(this))
    , FAnimation(new QPropertyAnimation(FOpacity, "opacity", this))
{
    FOpacity->setOpacity(1.0);
    setGraphicsEffect(FOpacity);
    FAnimation->setObjectName(QStringLiteral("floatanimation1style"));
    FAnimation->setDuration(BlinkPeriodMs);
    // Key values over one period: 1.0 at the start, 0.2 halfway (500 ms), and 1.0 again at the
    // end, so each loop joins the next without a jump.
    FAnimation->setKeyValueAt(0.0, 1.0);
    FAnimation->setKeyValueAt(0.5, 0.2);
    FAnimation->setKeyValueAt(1.0, 1.0);
    // A loop count of -1 repeats until stop is called.
    FAnimation->setLoopCount(-1);
}

bool TFireAlarmPushButton::ShowAndBlink()
{
    setVisible(true);
    if (FAnimation->state() != QAbstractAnimation::Running)
        FAnimation->start();
    return parentWidget() != nullptr && holds(parentWidget()->layout(), this);
}

void TFireAlarmPushButton::StopBlink()
{
    FAnimation->stop();
    // stop leaves the effect at whatever opacity the animation had reached, for example 0.2
    // halfway through; this restores full opacity.
    FOpacity->setOpacity(1.0);
}

bool TFireAlarmPushButton::IsBlinking() const
{
    return FAnimation->state() == QAbstractAnimation::Running;
}
