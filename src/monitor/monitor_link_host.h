#pragma once
// What the panel links hand to the main window, as the window takes it: on the GUI thread only, one
// call at a time. The link sink (TMonitorLinkSink) moves each call of a link thread over to the GUI
// thread; the window implements this, tests fake it.
#include <QString>
#include <QUuid>

#include <memory>

class QObject;
class QWidget;
class TeventLogItem;

class TMonitorLinkHost {
public:
    virtual ~TMonitorLinkHost() = default;

    // The object the link's calls are queued to (it lives on the GUI thread; once it is gone, calls
    // still queued are dropped).
    virtual QObject* LinkCallContext() = 0;
    // The event list takes the row.
    virtual void AddToLog(std::unique_ptr<TeventLogItem> row) = 0;
    // The tree and plan items of the live state with that key are shown enabled or greyed out.
    virtual void SetLinkItemEnabled(const QUuid& key, bool enabled) = 0;
    // A panel's link reports an error: the panel GUID in braces, "|" and a language key.
    virtual void ShowLinkError(const QString& text) = 0;
    // The load progress display while a panel comes back from offline, and its end.
    virtual void ShowLinkProgress(int current, int overall, const QString& text) = 0;
    virtual void HideLinkProgress() = 0;
    // The main window on a fire. MainWindowMinimized is asked from link threads: it answers without the
    // GUI thread (a fire never waits for a busy screen).
    virtual bool MainWindowMinimized() const = 0;
    virtual void RestoreMainWindow() = 0;
    virtual void RepaintMainWindow() = 0;
};
