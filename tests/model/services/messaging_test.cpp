/*
 * Exercises a bridge that takes numbered messages posted from any thread and runs, on the GUI
 * thread, the one handler registered for that number on that bridge. Delivery is asynchronous, so
 * each test posts, waits with waitUntil and sometimes drains the queue with an extra processEvents
 * before asserting. The tests cover per-poster order, replacing handlers (also from inside a
 * handler), handlers never overlapping even when one spins the event loop, exceptions going to an
 * error reporter, separate bridges and refusal of owners that are not GUI-thread objects.
 */
#include "model/services/messaging.h"
#include "model/services/vantor_error.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <map>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using vantor::test::waitUntil;

namespace {

// One delivered message as the handler saw it, together with the thread it ran on, so order and
// thread can be checked after all posting has ended.
struct Received {
    quint32 msg;
    quintptr wparam;
    QString text;
    QThread* thread;
};

} // namespace

TEST(MessagingSystem, TenThreadsPostingEveryMessageArrivesOnceInOrderOnTheGuiThread)
{
    QObject window;
    TMessagingSystem bridge(&window);
    std::vector<Received> got;
    // got is filled only from handlers, which the test expects on its own thread, so no lock is
    // taken.
    bridge.RegisterMessageHandler(TMessagingSystem::WM_UPDATE_INDICATOR, [&](TMessage& m) {
        got.push_back({ m.Msg, m.WParam, m.Text, QThread::currentThread() });
    });

    constexpr int threads = 10;
    constexpr int perThread = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t)
        posters.emplace_back([&bridge, t]() {
            for (int n = 0; n < perThread; ++n)
                EXPECT_TRUE(bridge.PostMessage(TMessagingSystem::WM_UPDATE_INDICATOR,
                    static_cast<quintptr>(t), QStringLiteral("zone:%1:%2").arg(t).arg(n)));
        });
    for (std::thread& p : posters)
        p.join();
    ASSERT_TRUE(waitUntil([&]() { return got.size() >= threads * perThread; }));
    // Anything still pending is delivered before the exact count is checked, so duplicates would
    // show.
    QCoreApplication::processEvents();
    ASSERT_EQ(got.size(), static_cast<std::size_t>(threads * perThread));

    std::map<quintptr, int> next;
    for (const Received& r : got) {
        // The number of WM_UPDATE_INDICATOR is pinned to 1027.
        EXPECT_EQ(r.msg, 1027u);
        EXPECT_EQ(r.thread, QCoreApplication::instance()->thread());
        const QStringList parts = r.text.split(u':');
        ASSERT_EQ(parts.size(), 3);
        EXPECT_EQ(parts[1].toULongLong(), r.wparam);
        // next[w] starts at 0 as a map default and must match n, so each poster's messages arrive
        // in posting order with none skipped.
        EXPECT_EQ(parts[2].toInt(), next[r.wparam]++) << r.text.toStdString();
    }
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(next[static_cast<quintptr>(t)], perThread);
}

TEST(MessagingSystem, OneHandlerPerNumberReplaceableAndUnhandledNumbersDropped)
{
    QObject window;
    TMessagingSystem bridge(&window);
    QStringList calls;
    EXPECT_TRUE(bridge.RegisterMessageHandler(
        1025, [&](TMessage& m) { calls << QStringLiteral("first ") + m.Text; }));
    // A second registration for 1025 replaces the first one and still reports success, so only the
    // "second" handler is called.
    EXPECT_TRUE(bridge.RegisterMessageHandler(
        1025, [&](TMessage& m) { calls << QStringLiteral("second ") + m.Text; }));
    EXPECT_TRUE(bridge.RegisterMessageHandler(1026, [&](TMessage& m) {
        calls << m.Text;
        // A handler may register handlers; the new one serves the next message.
        bridge.RegisterMessageHandler(
            1026, [&](TMessage& m2) { calls << QStringLiteral("replaced ") + m2.Text; });
    }));
    bridge.PostMessage(1025, QStringLiteral("KVP LOADED"));
    // No handler is registered for 1024, so this message is dropped without any call.
    bridge.PostMessage(1024, QStringLiteral("nobody"));
    bridge.PostMessage(1026, QStringLiteral("CMD WRITE|shutdown|0"));
    bridge.PostMessage(1026, QStringLiteral("CMD WRITE|shutdown|0"));
    ASSERT_TRUE(waitUntil([&]() { return calls.size() >= 3; }));
    // A stray fourth call would be delivered here and make the list comparison fail.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls,
        QStringList({ QStringLiteral("second KVP LOADED"), QStringLiteral("CMD WRITE|shutdown|0"),
            QStringLiteral("replaced CMD WRITE|shutdown|0") }));
}

TEST(MessagingSystem, HandlersRunOneAtATimeEvenWhenOneSpinsTheEventLoop)
{
    QObject window;
    TMessagingSystem bridge(&window);
    QStringList order;
    int running = 0;
    int maxRunning = 0;
    auto enter = [&](const QString& what) {
        maxRunning = std::max(maxRunning, ++running);
        order << what;
    };
    bridge.RegisterMessageHandler(1025, [&](TMessage& m) {
        enter(m.Text);
        // This handler posts another message and then spins the event loop for about 20 ms. The
        // bridge must keep queued messages from entering a new handler while this one is running.
        if (m.Text == QStringLiteral("ERRORSOCK|Socket Error|2| ended")) {
            bridge.PostMessage(1026, QStringLiteral("CMD WRITE|stop|2|ended "));
            for (int i = 0; i < 20;
                 ++i) { // the handler lets pending messages run, as a progress repaint does
                QCoreApplication::processEvents();
                QThread::msleep(1);
            }
        }
        --running;
    });
    bridge.RegisterMessageHandler(1026, [&](TMessage& m) {
        enter(m.Text);
        --running;
    });
    bridge.PostMessage(1025, QStringLiteral("ERRORSOCK|Socket Error|2| ended"));
    bridge.PostMessage(1025, QStringLiteral("TH START"));
    ASSERT_TRUE(waitUntil([&]() { return order.size() >= 3; }));
    // maxRunning stays 1, and "TH START", posted before the nested post, runs before it, so
    // messages keep posting order even when posted from inside a handler.
    EXPECT_EQ(maxRunning, 1);
    EXPECT_EQ(order,
        QStringList({ QStringLiteral("ERRORSOCK|Socket Error|2| ended"), QStringLiteral("TH START"),
            QStringLiteral("CMD WRITE|stop|2|ended ") }));
}

TEST(MessagingSystem, AThrowingHandlerIsReportedAndTheBridgeGoesOn)
{
    QObject window;
    TMessagingSystem bridge(&window);
    QStringList reported;
    QStringList handled;
    // The reporter receives one line for each handler that throws.
    bridge.SetErrorReporter([&](const QString& line) { reported << line; });
    bridge.RegisterMessageHandler(1025, [&](TMessage& m) {
        if (m.Text == QStringLiteral("bad"))
            throw std::invalid_argument("not a GUID");
        handled << m.Text;
    });
    bridge.PostMessage(1025, QStringLiteral("bad"));
    bridge.PostMessage(1025, QStringLiteral("good"));
    ASSERT_TRUE(waitUntil([&]() { return handled.size() == 1; }));
    EXPECT_EQ(handled, QStringList { QStringLiteral("good") });
    // The reported line names the exception's message and type, with an empty stack part.
    EXPECT_EQ(reported,
        QStringList { QStringLiteral("ERROR: Message: not a GUID, Class: std::invalid_argument, Stack: ") });
}

TEST(MessagingSystem, TwoBridgesEachServeOnlyTheirOwnMessages)
{
    QObject mainWindow;
    QObject cameraForm;
    TMessagingSystem first(&mainWindow);
    // The bridge is parented to the form and freed with it, so it is never deleted here, and the
    // parent is checked below.
    auto* second = new TMessagingSystem(&cameraForm); // owned by the form
    QStringList a, b;
    first.RegisterMessageHandler(1026, [&](TMessage& m) { a << m.Text; });
    second->RegisterMessageHandler(1026, [&](TMessage& m) { b << m.Text; });
    first.PostMessage(1026, QStringLiteral("one"));
    second->PostMessage(1026, QStringLiteral("two"));
    ASSERT_TRUE(waitUntil([&]() { return a.size() + b.size() >= 2; }));
    EXPECT_EQ(a, QStringList { QStringLiteral("one") });
    EXPECT_EQ(b, QStringList { QStringLiteral("two") });
    EXPECT_EQ(second->parent(), &cameraForm);
}

TEST(MessagingSystem, AnOwnerThatIsNoGuiThreadWindowIsRefused)
{
    const QString expected = QStringLiteral("TMessagingSystem.Create failed. Invalid owner");
    // An owner that is accepted yields an empty string, which never equals the expected refusal
    // text.
    auto messageOf = [](auto&& make) -> QString {
        try {
            make();
        } catch (const EVantorError& e) {
            return e.Message();
        }
        return {};
    };
    EXPECT_EQ(messageOf([]() { TMessagingSystem bridge(nullptr); }), expected);

    QThread worker;
    QObject onWorker;
    onWorker.moveToThread(&worker);
    // The worker thread is never started; the owner only lives on it, and that alone makes the
    // bridge refuse it.
    EXPECT_EQ(messageOf([&]() { TMessagingSystem bridge(&onWorker); }), expected);

    // Made on a worker thread, even for a GUI-thread owner.
    QObject window;
    QString fromWorker;
    // A bridge made on another thread is refused even for a GUI-thread owner.
    std::thread t([&]() { fromWorker = messageOf([&]() { TMessagingSystem bridge(&window); }); });
    t.join();
    EXPECT_EQ(fromWorker, expected);
    // The refused bridge leaves no child behind on the window.
    EXPECT_TRUE(window.children().isEmpty());
}
