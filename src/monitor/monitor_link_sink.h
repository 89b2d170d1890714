#pragma once
// The one sink of both panel links in the running program. Link threads call it; it never touches a
// widget itself: indicator texts and camera commands go through the message bridge (1027, 1026), rows
// and the other GUI steps are queued to the main window (TMonitorLinkHost) and run there in the order
// they came. Only the question whether the window is minimised waits for the GUI thread, which the
// window keeps serving while it stops the links. Sounds go to the sound relay, mails to their sender
// threads, texts come from the language in force.
#include "fire_link/fire_link_sink.h"
#include "intruder_link/intruder_link_sink.h"
#include "records/va_vod_helper.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QTimer;
class TMessagingSystem;
class TMonitorLinkHost;

class TMonitorLinkSink : public TFireLinkSink, public TIntruderLinkSink {
public:
    // How often queued GUI steps are run while a burst of them lasts (milliseconds).
    static constexpr int StepPassMs = 10;
    // A pass stops taking steps once it has run this long: what is left waits for the next tick, ahead
    // of what comes meanwhile, so a storm of thousands of rows never holds the GUI thread for longer.
    static constexpr int StepPassBudgetMs = 6;

    // host and msgSys: the main window's, living on the GUI thread; both outlive the links. Made on the
    // GUI thread.
    TMonitorLinkSink(TMonitorLinkHost& host, TMessagingSystem* msgSys, bool debugMode);
    ~TMonitorLinkSink() override;
    TMonitorLinkSink(const TMonitorLinkSink&) = delete;
    TMonitorLinkSink& operator=(const TMonitorLinkSink&) = delete;

    // Both links.
    void AddToLog(std::unique_ptr<TeventLogItem> row) override;
    void PlaySong(int songN, const QString& cmd, bool fireAlarmButton) override;
    QString translateMessage(const QString& key) override;
    QString translateMessage(const QString& key) const override;

    // The fire link.
    void PostIndicator(const QString& text) override;
    void PostCameraCommand(const QString& text) override;
    void SetItemEnabled(const QUuid& key, bool enabled) override;
    void UpdateLoadProgress(bool loading, int current, int overall, const QString& panelText,
        const QString& zoneName, const QString& detectorName) override;
    void HideLoadProgress() override;
    bool IsMainWindowMinimized() override;
    void RestoreMainWindow() override;
    void RepaintMainWindow() override;

    // The intruder link.
    void PostIndicatorChange(const QString& text) override;
    void MsgError(const QString& text) override;
    void UpdateLoadProgress(const TLoadProgress& progress) override;
    void SetLoadProgressVisible(bool visible) override;
    bool DebugMode() const override { return FDebugMode.load(); }

private:
    using TStep = std::function<void(TMonitorLinkHost&)>;
    // The GUI steps the links queued, run on the GUI thread in the order they came. The first step of a
    // burst is run at once; the rest together, every StepPassMs, from a timer: a burst of alarms from
    // hundreds of panels then costs the GUI thread one pass a tick instead of one event a step, and its
    // timers (blinks, repaints) keep their pace.
    struct TStepQueue {
        std::mutex Lock;
        std::deque<TStep> Steps;
        bool Scheduled = false; // a run is posted or the timer is running
    };
    // Runs step on the GUI thread after what was queued before, and returns at once.
    void OnGui(TStep step);
    // GUI thread: runs the queued steps, within budgetMs (at least one step; 0: all); false when there
    // were none.
    static bool RunSteps(TStepQueue& queue, TMonitorLinkHost& host, int budgetMs = StepPassBudgetMs);

    TMonitorLinkHost& FHost;
    std::shared_ptr<TStepQueue> FSteps;
    // A child of the host's call context: it goes with the window, and with it every step not yet run.
    QPointer<QTimer> FStepTimer;
    TMessagingSystem* const FMsgSys;
    std::atomic_bool FDebugMode;
    TVaVodHelper FSound;
};
