#pragma once
// The monitor's fire alarm button as the sound client sees it: brought up and blinking with the fire
// sound, and still again when the sound is stopped. The button itself is a widget of the programs; it
// implements this and the sound client reaches it only through it, on the GUI thread.
class TFireAlarmButton {
public:
    virtual ~TFireAlarmButton() = default;
    // Shows the button and starts its blink. Returns whether the button sits in a layout: only then is
    // the blink remembered, so that later fire sounds leave the button alone until the next stop.
    virtual bool ShowAndBlink() = 0;
    // Ends the blink; hiding the button is left to whoever stops the sound.
    virtual void StopBlink() = 0;
};
