#pragma once
// How the dialogs of both programs come and go: the panel that holds a dialog's controls fades in while
// it grows from no width to its full width, and fades out while it shrinks before the dialog closes.
// The opacity is a graphics effect on the panel (removed again once the panel is fully shown, so that it
// paints as fast as any other); the width is the panel's largest allowed width.
#include <QPointer>

#include <functional>

class QAbstractAnimation;
class QWidget;

class TFormFade {
public:
    TFormFade() = delete;

    // The panel fades in (opacity 0 to 1) and grows to width over durationMs, both after delayMs. The
    // panel is transparent and has no width from the call on. The animation belongs to the panel and
    // ends with it; grown, the panel takes whatever width its layout gives it.
    static QAbstractAnimation* FadeIn(QWidget* panel, int width, int durationMs, int delayMs = 0);
    // The panel fades out and shrinks from its width to none over durationMs; finished runs once when it
    // has (not when the panel goes first).
    static QAbstractAnimation* FadeOut(QWidget* panel, int durationMs, std::function<void()> finished);
    // Whether a fade of the panel is running (a second close while one runs is not started again).
    static bool Running(const QWidget* panel);
};
