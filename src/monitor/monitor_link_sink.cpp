#include "monitor/monitor_link_sink.h"

#include "model/messaging.h"
#include "model/thread_base.h"
#include "model/vantor_log.h"
#include "monitor/monitor_link_host.h"
#include "records/event_log_item.h"
#include "shell/language_store.h"

#include <QMetaObject>
#include <QObject>

#include <exception>

TMonitorLinkSink::TMonitorLinkSink(TMonitorLinkHost& host, TMessagingSystem* msgSys, bool debugMode)
    : FHost(host)
    , FMsgSys(msgSys)
    , FDebugMode(debugMode)
{
}

void TMonitorLinkSink::OnGui(std::function<void(TMonitorLinkHost&)> step)
{
    TMonitorLinkHost* host = &FHost;
    QMetaObject::invokeMethod(
        FHost.LinkCallContext(),
        [host, step = std::move(step)] {
            // A step's failure is logged here; it never reaches Qt.
            try {
                step(*host);
            } catch (...) {
                TVantorLog::Caught("TMonitorLinkSink: GUI step");
            }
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
