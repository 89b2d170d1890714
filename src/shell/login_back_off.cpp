/*
 * Turns a row of failed logins into growing pauses on one single-shot timer. Failed counts the
 * failure and starts the timer; its timeout turns the button back on if mayEnable agrees;
 * Succeeded resets the count and stops the timer.
 */
#include "shell/login_back_off.h"

#include <QTimer>

#include <algorithm>

TLoginBackOff::TLoginBackOff(QWidget* button, std::function<bool()> mayEnable, QObject* parent)
    : QObject(parent ? parent : button)
    , FButton(button)
    , FMayEnable(std::move(mayEnable))
    , FPause(new QTimer(this))
{
    FPause->setSingleShot(true);
    connect(FPause, &QTimer::timeout, this, [this] {
        if (FButton)
            FButton->setEnabled(!FMayEnable || FMayEnable());
    });
}

void TLoginBackOff::SetDelays(int firstMs, int maxMs)
{
    FFirstMs = std::max(0, firstMs);
    FMaxMs = std::max(FFirstMs, maxMs);
}

qint64 TLoginBackOff::DelayAfter(int failuresInRow, int firstMs, int maxMs)
{
    // The shift stops at 16: the doubling has long passed any sensible longest delay by then.
    const int shift = std::clamp(failuresInRow - 1, 0, 16);
    // Example with 1000 and 30000: failures 1 to 6 give 1000, 2000, 4000, 8000, 16000 and then
    // 30000, since 32000 is capped. Shifting a qint64 by at most 16 cannot overflow.
    return std::min<qint64>(qint64(std::max(0, firstMs)) << shift, std::max(0, maxMs));
}

void TLoginBackOff::Failed()
{
    ++FFailuresInRow;
    const qint64 delay = DelayAfter(FFailuresInRow, FFirstMs, FMaxMs);
    if (delay <= 0)
        return;
    if (FButton)
        FButton->setEnabled(false);
    FPause->start(static_cast<int>(delay));
}

void TLoginBackOff::Succeeded()
{
    FFailuresInRow = 0;
    FPause->stop();
}

bool TLoginBackOff::Paused() const
{
    return FPause->isActive();
}
