#pragma once
// Keys typed for a window that a command opens, before that window has the keyboard. A hand used to a
// command types its answer (a panel code, say) straight after the click that opens the window asking
// for it; until the window system has given the new window the keyboard, those keys go to the window
// that had it, which the new modal window now blocks, and Qt would drop them (or a wait that held them
// would). For as long as a TTypedAheadKeys lives, a key meant for a window that a modal window blocks
// goes to its target window instead, in the order typed; the target's focus widget takes it. Nothing
// typed for the window is lost, and nothing reaches the window behind it.
#include <QPointer>
#include <QWindow>

class TTypedAheadKeys {
public:
    explicit TTypedAheadKeys(QWindow* target);
    ~TTypedAheadKeys();
    TTypedAheadKeys(const TTypedAheadKeys&) = delete;
    TTypedAheadKeys& operator=(const TTypedAheadKeys&) = delete;

    // The window that takes a key meant for window: the target of the innermost TTypedAheadKeys when a
    // modal window blocks window, else none (the key goes where it was meant to).
    static QWindow* ReceiverFor(const QWindow* window);
    // Whether a modal window keeps input from window now, as Qt's own delivery decides.
    static bool BlockedByModalWindow(const QWindow* window);

private:
    QPointer<QWindow> FTarget;
    TTypedAheadKeys* FOuter = nullptr;
};
