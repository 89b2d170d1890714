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

#include <QString>

#include <atomic>
#include <functional>

class TMessagingSystem;
class TMonitorLinkHost;

class TMonitorLinkSink : public TFireLinkSink, public TIntruderLinkSink {
public:
    // host and msgSys: the main window's, living on the GUI thread; both outlive the links.
    TMonitorLinkSink(TMonitorLinkHost& host, TMessagingSystem* msgSys, bool debugMode);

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
    // Runs step on the GUI thread after what was queued before, and returns at once.
    void OnGui(std::function<void(TMonitorLinkHost&)> step);

    TMonitorLinkHost& FHost;
    TMessagingSystem* const FMsgSys;
    std::atomic_bool FDebugMode;
    TVaVodHelper FSound;
};
