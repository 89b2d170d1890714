#pragma once
// What the tests of watchdesk's event list on an X server share: alarm rows of their own, the site they
// run on, the window shown at an operator's size, and the hand on the server worked from a thread of its
// own while the GUI thread serves its event loop.
#include "monitor_test_support.h"

#include "records/event_log_item.h"
#include "test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace vantor::test {

// Lets the GUI thread serve its event loop for ms milliseconds.
inline void LetTheLoopRun(int ms)
{
    QElapsedTimer timer;
    timer.start();
    waitUntil([&] { return timer.elapsed() >= ms; }, std::chrono::milliseconds(ms + 1000));
}

inline QString AlarmDevice(int number)
{
    return QStringLiteral("Alarm %1").arg(number);
}

// An intruder alarm that waits for its confirmation, named by its number.
inline std::unique_ptr<TeventLogItem> Alarm(int number)
{
    auto row = std::make_unique<TeventLogItem>(nullptr, true, 0);
    row->SetEventState("Burglary alarm");
    row->SetEventDevice(AlarmDevice(number));
    row->SetLine2L("Device: ");
    row->SetLine2R(AlarmDevice(number));
    row->SetLine3L("State: ");
    row->SetLine3R("Burglary alarm");
    return row;
}

// The site of the tests: a fire panel with a detector and a camera on one plan larger than the view.
inline void WriteAlarmSite()
{
    QApplication::setQuitOnLastWindowClosed(false);
    CopyLanguageFiles();
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 1;
    options.Plans = 1;
    options.PlanPictureWidth = 3000;
    options.PlanPictureHeight = 2000;
    WriteProject(options);
    AddSilentAccount(UserLevelAdministrator);
}

// The loaded window at the screen's top left corner, at an operator's size, on the screen.
inline void ShowAlarmWindow(MonitorRun& run)
{
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    window.move(0, 0);
    window.resize(1500, 860);
    ASSERT_TRUE(waitUntil([&window] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
}

// Runs act on a thread of its own (the hand) while the GUI thread serves its event loop, as the program
// does while a user acts; act may hand calls to the GUI thread.
inline void WhileTheLoopRuns(const std::function<void()>& act)
{
    std::atomic_bool done { false };
    std::thread hand([&] {
        act();
        done = true;
    });
    waitUntil([&done] { return done.load(); }, std::chrono::seconds(20));
    hand.join();
}

} // namespace vantor::test
