/*
 * Polls a window every WatchPeriodMs. Once it reports loaded, or the time-out has passed, the
 * watch waits FDelayMs, saves a grab of the window to the file and calls close. The watch is a
 * child of the window, so it is deleted along with the window.
 */
#include "shell/screenshot_watch.h"

#include <QPixmap>
#include <QWidget>

TScreenshotWatch* TScreenshotWatch::Start(QWidget* window, std::function<bool()> loaded, const QString& file,
    int timeoutMs, int delayMs, std::function<void()> close)
{
    return new TScreenshotWatch(window, std::move(loaded), file, timeoutMs, delayMs, std::move(close));
}

TScreenshotWatch::TScreenshotWatch(QWidget* window, std::function<bool()> loaded, const QString& file,
    int timeoutMs, int delayMs, std::function<void()> close)
    : QObject(window)
    , FWindow(window)
    , FLoaded(std::move(loaded))
    , FFile(file)
    , FTimeoutMs(timeoutMs)
    , FDelayMs(delayMs)
    , FClose(std::move(close))
{
    FSince.start();
    FWatch.setInterval(WatchPeriodMs);
    connect(&FWatch, &QTimer::timeout, this, [this] { Look(); });
    FWatch.start();
}

void TScreenshotWatch::Look()
{
    if (FTaken || (!FLoaded() && FSince.elapsed() < FTimeoutMs))
        return;
    // FTaken makes the grab happen only once, even if another timeout of the watch timer is
    // already queued.
    FTaken = true;
    FWatch.stop();
    QTimer::singleShot(FDelayMs, this, [this] {
        FWindow->grab().save(FFile);
        FClose();
    });
}
