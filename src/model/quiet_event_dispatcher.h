#pragma once
// The event dispatcher of a worker thread that never runs an event loop: it holds no descriptor and
// wakes nobody. Qt gives every thread a dispatcher of its own, with a wake-up descriptor; a site with
// hundreds of panels runs over a thousand worker threads, none of which ever waits for events (they wait
// on their own conditions and sockets), so those descriptors would only count against the program's
// open-files limit. Timers and socket notifiers registered here never fire, as they never would in a
// thread without an event loop.
#include <QAbstractEventDispatcher>

class TQuietEventDispatcher final : public QAbstractEventDispatcher {
    Q_OBJECT

public:
    using QAbstractEventDispatcher::QAbstractEventDispatcher;

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;
};
