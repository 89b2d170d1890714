/*
 * An event dispatcher that only delivers posted events. Socket notifiers and timers are accepted
 * and then forgotten, so on a thread that uses it they never fire. wakeUp and interrupt do
 * nothing.
 */
#include "model/services/quiet_event_dispatcher.h"

#include <QCoreApplication>

bool TQuietEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags)
{
    // Events posted to the thread's objects are delivered when someone asks, as any dispatcher does.
    QCoreApplication::sendPostedEvents();
    // The result tells callers that no event was processed, even when posted events were just
    // sent.
    return false;
}

void TQuietEventDispatcher::registerSocketNotifier(QSocketNotifier*)
{
}

void TQuietEventDispatcher::unregisterSocketNotifier(QSocketNotifier*)
{
}

void TQuietEventDispatcher::registerTimer(int, qint64, Qt::TimerType, QObject*)
{
}

bool TQuietEventDispatcher::unregisterTimer(int)
{
    return false;
}

bool TQuietEventDispatcher::unregisterTimers(QObject*)
{
    return false;
}

QList<QAbstractEventDispatcher::TimerInfo> TQuietEventDispatcher::registeredTimers(QObject*) const
{
    return {};
}

int TQuietEventDispatcher::remainingTime(int)
{
    // -1 is reported for every timer, and the dispatcher holds no timers at all.
    return -1;
}

void TQuietEventDispatcher::wakeUp()
{
}

void TQuietEventDispatcher::interrupt()
{
}
