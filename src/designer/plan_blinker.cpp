/*
 * Each running blink is kept in FBlinks under its item's GUID with its own QTimer. Start replaces
 * any blink of that item and runs the first cycle at once through Tick, and the timer drives the
 * rest. Tick ends the blink after Blink.Cycles cycles, or when a step answers false or throws.
 * Every ending goes through Cancel, which drops the entry before it stops the timer.
 */
#include "designer/plan_blinker.h"

#include "model/services/vantor_log.h"

#include <QTimer>

TPlanBlinker::TPlanBlinker(QObject* parent)
    : QObject(parent)
{
}

TPlanBlinker::~TPlanBlinker()
{
    CancelAll();
}

void TPlanBlinker::Start(const QUuid& id, TBlink blink)
{
    // A blink already running for this item is ended without its Finish, so only one timer per
    // item exists.
    Cancel(id);
    TRunning running;
    running.Blink = std::move(blink);
    running.Timer = new QTimer(this);
    running.Timer->setInterval(running.Blink.IntervalMs);
    connect(running.Timer, &QTimer::timeout, this, [this, id] { Tick(id); });
    FBlinks.insert(id, std::move(running));
    // Runs cycle 0 now; Tick starts the timer on this first call, so cycle 1 follows after
    // IntervalMs.
    Tick(id);
}

void TPlanBlinker::Tick(const QUuid& id)
{
    auto it = FBlinks.find(id);
    if (it == FBlinks.end())
        return;
    try {
        // With Cycles 6, ticks with Cycle 0 to 5 run the step, and the seventh tick (Cycle 6)
        // finishes.
        if (it->Cycle >= it->Blink.Cycles) {
            // Finish is copied out because Cancel erases the entry, and with it the blink this
            // iterator points at.
            const auto finish = it->Blink.Finish;
            Cancel(id);
            if (finish)
                finish();
            return;
        }
        // Post-increment: the step sees the cycle that is running, counted from 0.
        const int cycle = it->Cycle++;
        if (!it->Timer->isActive())
            it->Timer->start();
        if (it->Blink.Step && !it->Blink.Step(cycle))
            Cancel(id);
    } catch (...) {
        TVantorLog::Caught("TPlanBlinker: blink");
        Cancel(id);
    }
}

void TPlanBlinker::Cancel(const QUuid& id)
{
    auto it = FBlinks.find(id);
    if (it == FBlinks.end())
        return;
    QTimer* timer = it->Timer;
    // The entry goes before the timer stops, so a late Tick for this id finds nothing and returns.
    FBlinks.erase(it);
    timer->stop();
    // Cancel can run inside this timer's own timeout (Tick from the timer), so the timer is
    // deleted later, not at once.
    timer->deleteLater();
}

void TPlanBlinker::CancelPanel(const QUuid& panelId)
{
    if (panelId.isNull())
        return;
    // The ids are collected first because Cancel erases from the hash being walked.
    QList<QUuid> ids;
    for (auto it = FBlinks.cbegin(); it != FBlinks.cend(); ++it)
        if (it->Blink.PanelID == panelId)
            ids << it.key();
    for (const QUuid& id : std::as_const(ids))
        Cancel(id);
}

void TPlanBlinker::CancelIf(const std::function<bool(const QUuid& id, const QUuid& panelId)>& gone)
{
    QList<QUuid> ids;
    for (auto it = FBlinks.cbegin(); it != FBlinks.cend(); ++it)
        if (gone(it.key(), it->Blink.PanelID))
            ids << it.key();
    for (const QUuid& id : std::as_const(ids))
        Cancel(id);
}

void TPlanBlinker::CancelAll()
{
    // keys() is a copy, so erasing during the loop is harmless.
    const QList<QUuid> ids = FBlinks.keys();
    for (const QUuid& id : ids)
        Cancel(id);
}
