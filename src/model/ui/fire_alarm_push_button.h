#pragma once
// The monitor's fire alarm button in the footer: a push button that, brought up with the fire sound,
// blinks (its opacity falls and rises again without end) until the sound is stopped.
#include "model/services/fire_alarm_button.h"

#include <QPushButton>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

class TFireAlarmPushButton : public QPushButton, public TFireAlarmButton {
    Q_OBJECT

public:
    // Duration of one fall and rise of the blink.
    static constexpr int BlinkPeriodMs = 1000;

    explicit TFireAlarmPushButton(QWidget* parent = nullptr);

    // Shows the button and starts the blink; true when the button sits in a layout.
    bool ShowAndBlink() override;
    // Stops the blink and leaves the button fully opaque.
    void StopBlink() override;

    // The blink ("floatanimation1style"): the opacity of the button's opacity effect.
    QPropertyAnimation* Animation() const { return FAnimation; }
    bool IsBlinking() const;

private:
    QGraphicsOpacityEffect* FOpacity;
    QPropertyAnimation* FAnimation;
};
