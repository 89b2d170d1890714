#pragma once
// The programs' screenshot run: looks at the window every WatchPeriodMs until it is loaded (or the
// time-out has passed), then grabs it into a picture file after a delay and closes it.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

class TScreenshotWatch : public QObject {
public:
    static constexpr int WatchPeriodMs = 200;

    // Starts the watch; it belongs to window. loaded: whether the window shows what the picture is
    // for; close: how the window is closed after the picture is saved.
    static TScreenshotWatch* Start(QWidget* window, std::function<bool()> loaded, const QString& file,
        int timeoutMs, int delayMs, std::function<void()> close);

private:
    TScreenshotWatch(QWidget* window, std::function<bool()> loaded, const QString& file, int timeoutMs,
        int delayMs, std::function<void()> close);
    void Look();

    QWidget* FWindow;
    std::function<bool()> FLoaded;
    QString FFile;
    int FTimeoutMs;
    int FDelayMs;
    std::function<void()> FClose;
    QTimer FWatch;
    QElapsedTimer FSince;
    bool FTaken = false;
};
