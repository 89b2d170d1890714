/*
 * Implements the link sink that hands the panel links' calls over to the main window. Calls that
 * change the window become steps in a shared, mutex-guarded queue. The first step of a burst runs
 * from a call queued to the step timer, and that timer then runs the rest every 10 ms, in passes
 * that stop taking steps after about 6 ms. Indicator texts and camera commands skip the queue and
 * go to the messaging system, while sounds go to the sound helper. The minimised question is
 * answered by the host on the caller's thread. Steps run in the order they were queued, including
 * those left over from a pass that was cut off.
 */
#include "monitor/monitor_link_sink.h"

#include "model/services/messaging.h"
#include "model/services/thread_base.h"
#include "model/services/vantor_log.h"
#include "monitor/monitor_link_host.h"
#include "records/event_log_item.h"
#include "shell/language_store.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <exception>

TMonitorLinkSink::TMonitorLinkSink(TMonitorLinkHost& host, TMessagingSystem* msgSys, bool debugMode)
    : FHost(host)
    , FSteps(std::make_shared<TStepQueue>())
    , FMsgSys(msgSys)
    , FDebugMode(debugMode)
{
    // The timer is parented to the host's context, so it lives on the GUI thread and is deleted
    // with the context; FStepTimer (a QPointer) then reads null.
    QObject* context = FHost.LinkCallContext();
    auto* timer = new QTimer(context);
    timer->setInterval(StepPassMs);
    timer->setTimerType(Qt::PreciseTimer);
    TMonitorLinkHost* target = &FHost;
    // The lambda captures the shared queue rather than this, so it stays valid after the sink is
    // destroyed.
    QObject::connect(timer, &QTimer::timeout, timer, [steps = FSteps, target, timer] {
        // A tick that finds nothing ends the burst: the next step is posted again.
        if (!RunSteps(*steps, *target)) {
            // Re-checking under the lock catches a step pushed after RunSteps found the queue
            // empty. Scheduled was still true, so that OnGui posted nothing, and the timer must
            // restart or the step would wait indefinitely.
            timer->stop();
            std::lock_guard lock(steps->Lock);
            if (steps->Steps.empty())
                steps->Scheduled = false;
            else
                timer->start();
        }
    });
    FStepTimer = timer;
}

TMonitorLinkSink::~TMonitorLinkSink()
{
    // Steps still queued run on the GUI thread as before; the timer goes once they have.
    if (QTimer* timer = FStepTimer.data()) {
        // Budget 0 drains every step, including those queued after destruction began, before the
        // timer is scheduled for deletion.
        QMetaObject::invokeMethod(
            timer,
            [steps = FSteps, target = &FHost, timer] {
                while (RunSteps(*steps, *target, 0)) { }
                timer->deleteLater();
            },
            Qt::QueuedConnection);
    }
}

bool TMonitorLinkSink::RunSteps(TStepQueue& queue, TMonitorLinkHost& host, int budgetMs)
{
    std::deque<TStep> steps;
    {
        std::lock_guard lock(queue.Lock);
        // Taking the whole queue in one swap lets the steps run without the lock held, so links
        // can keep pushing meanwhile.
        steps.swap(queue.Steps);
    }
    if (steps.empty())
        return false;
    QElapsedTimer pass;
    pass.start();
    while (!steps.empty()) {
        TStep step = std::move(steps.front());
        steps.pop_front();
        // A step's failure is logged here; it never reaches Qt.
        try {
            step(host);
        } catch (...) {
            TVantorLog::Caught("TMonitorLinkSink: GUI step");
        }
        // The check comes after each step, so a pass always runs at least one step, even one that
        // alone exceeds the budget.
        if (budgetMs > 0 && !steps.empty() && pass.elapsed() >= budgetMs) {
            std::lock_guard lock(queue.Lock);
            // Leftovers go back at the front. With A, B, C cut off after A and D queued meanwhile,
            // the next tick runs B, C, D.
            queue.Steps.insert(queue.Steps.begin(), std::make_move_iterator(steps.begin()),
                std::make_move_iterator(steps.end()));
            break;
        }
    }
    return true;
}

void TMonitorLinkSink::OnGui(TStep step)
{
    QTimer* timer = FStepTimer.data();
    {
        std::lock_guard lock(FSteps->Lock);
        FSteps->Steps.push_back(std::move(step));
        // While Scheduled is set, a posted run or the running timer will pick the step up.
        if (FSteps->Scheduled)
            return;
        FSteps->Scheduled = true;
    }
    // With the timer gone the step stays queued and Scheduled stays true, so later steps post no
    // run either.
    if (!timer)
        return;
    // The first step of a burst runs at once; the timer takes those that follow.
    QMetaObject::invokeMethod(
        timer,
        [steps = FSteps, target = &FHost, timer] {
            RunSteps(*steps, *target);
            timer->start();
        },
        Qt::QueuedConnection);
}

void TMonitorLinkSink::AddToLog(std::unique_ptr<TeventLogItem> row)
{
    // The queued call must be copyable; the row is handed on exactly once.
    auto held = std::make_shared<std::unique_ptr<TeventLogItem>>(std::move(row));
    OnGui([held](TMonitorLinkHost& host) { host.AddToLog(std::move(*held)); });
}

void TMonitorLinkSink::PlaySong(int songN, const QString& cmd, bool fireAlarmButton)
{
    FSound.PlaySong(songN, cmd, fireAlarmButton);
}

QString TMonitorLinkSink::translateMessage(const QString& key)
{
    return ::translateMessage(key);
}

QString TMonitorLinkSink::translateMessage(const QString& key) const
{
    return ::translateMessage(key);
}

void TMonitorLinkSink::PostIndicator(const QString& text)
{
    // Without a messaging system the text is dropped.
    if (FMsgSys)
        FMsgSys->PostMessage(TMessagingSystem::WM_UPDATE_INDICATOR, text);
}

void TMonitorLinkSink::PostIndicatorChange(const QString& text)
{
    PostIndicator(text);
}

void TMonitorLinkSink::PostCameraCommand(const QString& text)
{
    if (FMsgSys)
        FMsgSys->PostMessage(TMessagingSystem::WM_CAMERA_COMMAND, text);
}

void TMonitorLinkSink::SetItemEnabled(const QUuid& key, bool enabled)
{
    OnGui([key, enabled](TMonitorLinkHost& host) { host.SetLinkItemEnabled(key, enabled); });
}

void TMonitorLinkSink::UpdateLoadProgress(bool loading, int current, int overall, const QString& panelText,
    const QString& zoneName, const QString& detectorName)
{
    if (!loading) {
        HideLoadProgress();
        return;
    }
    // The panel text is always kept and empty zone or detector names are dropped, so "P1", "",
    // "D3" gives "P1 - D3".
    QStringList parts { panelText };
    for (const QString& part : { zoneName, detectorName })
        if (!part.isEmpty())
            parts << part;
    const QString text = parts.join(QStringLiteral(" - "));
    OnGui(
        [current, overall, text](TMonitorLinkHost& host) { host.ShowLinkProgress(current, overall, text); });
}

void TMonitorLinkSink::UpdateLoadProgress(const TLoadProgress& progress)
{
    UpdateLoadProgress(progress.isLoading, progress.currentProgress, progress.overallProgress,
        progress.PanelData, progress.ZoneData, progress.SensorData);
}

void TMonitorLinkSink::HideLoadProgress()
{
    OnGui([](TMonitorLinkHost& host) { host.HideLinkProgress(); });
}

void TMonitorLinkSink::SetLoadProgressVisible(bool visible)
{
    // Shown by the first step of a progress; only the end has a call of its own.
    if (!visible)
        HideLoadProgress();
}

bool TMonitorLinkSink::IsMainWindowMinimized()
{
    // Answered directly on the calling link thread; nothing is queued.
    return FHost.MainWindowMinimized();
}

void TMonitorLinkSink::RestoreMainWindow()
{
    OnGui([](TMonitorLinkHost& host) { host.RestoreMainWindow(); });
}

void TMonitorLinkSink::RepaintMainWindow()
{
    OnGui([](TMonitorLinkHost& host) { host.RepaintMainWindow(); });
}

void TMonitorLinkSink::MsgError(const QString& text)
{
    OnGui([text](TMonitorLinkHost& host) { host.ShowLinkError(text); });
}
