// The links' sink in the program: whatever a link thread hands over reaches the window on the GUI thread,
// in the order it came, and nothing reaches a window that is gone.
#include "monitor/monitor_link_host.h"
#include "monitor/monitor_link_sink.h"

#include "model/services/messaging.h"
#include "records/event_log_item.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace vantor::test;

namespace {

class RecordingHost : public TMonitorLinkHost {
public:
    QObject* LinkCallContext() override { return Context.get(); }
    void AddToLog(std::unique_ptr<TeventLogItem> row) override { Note("row " + row->EventState()); }
    void SetLinkItemEnabled(const QUuid&, bool enabled) override { Note(enabled ? "enabled" : "greyed"); }
    void ShowLinkError(const QString& text) override { Note("error " + text); }
    void ShowLinkProgress(int current, int overall, const QString& text) override
    {
        Note(QStringLiteral("progress %1/%2 %3").arg(current).arg(overall).arg(text));
    }
    void HideLinkProgress() override { Note("hide progress"); }
    // Asked from the link thread itself: the answer never waits for the GUI thread.
    bool MainWindowMinimized() const override { return Minimized.load(); }
    void RestoreMainWindow() override { Note("restore"); }
    void RepaintMainWindow() override { Note("repaint"); }

    void Note(const QString& call)
    {
        OnGuiThread = OnGuiThread && QThread::currentThread() == qApp->thread();
        Calls << call;
    }

    std::unique_ptr<QObject> Context = std::make_unique<QObject>();
    QStringList Calls;
    mutable bool OnGuiThread = true;
    std::atomic<bool> Minimized { true };
};

TEST(MonitorLinkSink, LinkCallsReachTheWindowOnTheGuiThreadInOrderAndNeverAWindowThatIsGone)
{
    RecordingHost host;
    QObject window;
    auto* bridge = new TMessagingSystem(&window);
    QStringList indicators;
    bridge->RegisterMessageHandler(
        TMessagingSystem::WM_UPDATE_INDICATOR, [&](TMessage& m) { indicators << m.Text; });
    TMonitorLinkSink sink(host, bridge, false);

    bool minimized = false;
    std::unique_ptr<QThread> link(QThread::create([&] {
        auto row = std::make_unique<TeventLogItem>(nullptr, true, 0);
        row->SetEventState("Fire");
        TFireLinkSink& fire = sink;
        TIntruderLinkSink& intruder = sink;
        fire.AddToLog(std::move(row));
        fire.PostIndicator("sensor:{5A17E001-1D2C-4B3A-8F01-020304050607}:red_circle");
        fire.UpdateLoadProgress(true, 1, 3, "North", "Hall", "");
        intruder.MsgError("{5A17E002-1D2C-4B3A-8F01-020304050607}|err_busy");
        fire.SetItemEnabled(QUuid(), false);
        minimized = fire.IsMainWindowMinimized();
        fire.RestoreMainWindow();
        intruder.SetLoadProgressVisible(false);
    }));
    link->start();
    ASSERT_TRUE(waitUntil([&] { return link->isFinished() && host.Calls.size() == 6; }));
    EXPECT_EQ(host.Calls,
        QStringList({ "row Fire", "progress 1/3 North - Hall",
            "error {5A17E002-1D2C-4B3A-8F01-020304050607}|err_busy", "greyed", "restore", "hide progress" }));
    EXPECT_TRUE(minimized);
    EXPECT_TRUE(host.OnGuiThread);
    // The indicator is a posted message: it may be delivered after the last call ran (checked below).
    waitUntil([&] { return !indicators.isEmpty(); });
    EXPECT_EQ(indicators, QStringList { "sensor:{5A17E001-1D2C-4B3A-8F01-020304050607}:red_circle" });

    // Calls still queued when the window goes are dropped.
    std::unique_ptr<QThread> late(
        QThread::create([&] { static_cast<TFireLinkSink&>(sink).RepaintMainWindow(); }));
    late->start();
    late->wait();
    host.Context.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(host.Calls.contains("repaint"));
}

TEST(MonitorLinkSink, ABurstOfLinkCallsReachesTheWindowInFewPassesAndTheSinkThenGoesQuiet)
{
    RecordingHost host;
    TMonitorLinkSink sink(host, nullptr, false);
    // Events the GUI thread is handed for the sink: one a link call would starve the window's timers
    // during a burst of alarms.
    struct Counter : QObject {
        QObject* Context = nullptr;
        int Posted = 0;
        bool eventFilter(QObject* receiver, QEvent* event) override
        {
            if (event->type() == QEvent::MetaCall && (receiver == Context || receiver->parent() == Context))
                ++Posted;
            return false;
        }
    } counter;
    counter.Context = host.Context.get();
    qApp->installEventFilter(&counter);

    constexpr int Rows = 1000;
    std::unique_ptr<QThread> link(QThread::create([&] {
        for (int i = 0; i < Rows; ++i) {
            auto row = std::make_unique<TeventLogItem>(nullptr, true, 0);
            row->SetEventState(QString::number(i));
            static_cast<TFireLinkSink&>(sink).AddToLog(std::move(row));
        }
    }));
    link->start();
    ASSERT_TRUE(waitUntil([&] { return link->isFinished() && host.Calls.size() == Rows; }));
    for (int i = 0; i < Rows; ++i)
        ASSERT_EQ(host.Calls.at(i), "row " + QString::number(i)) << "in the order they came";
    EXPECT_LT(counter.Posted, 20) << "one event a burst, not one a call";

    // Once the burst is over the timer stops: an idle link keeps nothing ticking.
    const auto timers = host.Context->findChildren<QTimer*>();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_TRUE(waitUntil([&] { return !timers.first()->isActive(); }, std::chrono::seconds(5)));
    qApp->removeEventFilter(&counter);
}

} // namespace
