// watchdesk's event list on an X server, with the mouse worked from another X client as an operator's
// hand: a pointer resting on the list keeps no new alarm out of view for more than a moment, a list past
// its cap of waiting rows never shows blank space with the pointer on it, and a press made just after the
// list moved, before the screen showed the move, acts on the row the screen showed.
#include "alarm_screen_support.h"

#include "monitor/event_list_model.h"
#include "monitor/event_list_view.h"
#include "monitor/event_row_face.h"
#include "records/event_log_item.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#ifdef VANTOR_TEST_XTEST
#include "x_pointer.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>
#endif

using namespace vantor::test;

#ifdef VANTOR_TEST_XTEST

namespace {

// The event list of a window shown on the X server, and the hand on it.
class TListOnScreen {
public:
    explicit TListOnScreen(TVantorMainWindow& window)
        : Window(window)
        , List(window.EventListView())
        , Column(qobject_cast<QScrollArea*>(List->parentWidget()->parentWidget()))
    {
    }

    bool Usable() const { return Column != nullptr && Hand.Usable(); }

    QWidget* View() const { return Column->viewport(); }
    QScrollBar* Bar() const { return Column->verticalScrollBar(); }
    // A point of the view, on the screen.
    QPoint OnScreen(int x, int y) const { return View()->mapToGlobal(QPoint(x, y)); }
    QPoint Middle() const { return View()->mapToGlobal(View()->rect().center()); }

    // The listed row of the alarm with that number; none when it has no face.
    const TeventLogItem* RowOf(int number) const
    {
        const QString device = AlarmDevice(number);
        for (const auto& row : Window.EventList())
            if (row->EventDevice() == device && List->RowRect(row.get()).isValid())
                return row.get();
        return nullptr;
    }

    // Whether the row is wholly in the view.
    bool InView(const TeventLogItem* row) const
    {
        const QRect rect = List->RowRect(row);
        return rect.isValid()
            && View()->rect().contains(QRect(List->mapTo(View(), rect.topLeft()), rect.size()));
    }

    // The row drawn at a point of the view (the column as it stands).
    const TeventLogItem* RowAtView(int x, int y) const
    {
        return List->RowAt(List->mapFrom(View(), QPoint(x, y)));
    }

    // The hand moves to a point of the screen; returns once the program has had time to take the motion.
    void MoveTo(const QPoint& at)
    {
        WhileTheLoopRuns([&] { Hand.MoveTo(at.x(), at.y()); });
        LetTheLoopRun(50);
    }

    TVantorMainWindow& Window;
    TEventListView* List;
    QScrollArea* Column;
    TXPointer Hand;
};

void ShowAlarms(TVantorMainWindow& window, int first, int count)
{
    for (int i = first; i < first + count; ++i)
        window.AddToLog(Alarm(i));
}

} // namespace

// The pointer rests on the middle of the list while alarms arrive, one every 400 ms for 8 s: each comes
// into view within a moment of its arrival.
TEST(EventListOnScreen, DISABLED_ARestingPointerOnAnXServer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "run by EventListOnScreen.APointerRestingOnTheListKeepsNoAlarmOutOfView";
    WriteAlarmSite();
    Journal links;
    MonitorRun run(links);
    ASSERT_NO_FATAL_FAILURE(ShowAlarmWindow(run));
    TVantorMainWindow& window = run.Window();
    TListOnScreen screen(window);
    ASSERT_TRUE(screen.Usable()) << "no X server that takes input from its clients (XTEST)";
    ShowAlarms(window, 0, 30);
    ASSERT_TRUE(waitUntil([&] { return screen.Bar()->maximum() > 0; }, std::chrono::seconds(10)))
        << "more rows than the view shows";
    LetTheLoopRun(500);
    screen.MoveTo(screen.Middle());

    // When each alarm came, and how long after it the list first showed it whole; looked at on the GUI
    // thread every 20 ms.
    constexpr int Arrivals = 20;
    constexpr int First = 100;
    std::map<int, QElapsedTimer> arrived;
    std::map<int, qint64> inViewAfterMs;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (const auto& [number, since] : arrived)
            if (!inViewAfterMs.count(number) && screen.InView(screen.RowOf(number)))
                inViewAfterMs[number] = since.elapsed();
    });
    look.start();
    for (int i = 0; i < Arrivals; ++i) {
        arrived[First + i].start();
        window.AddToLog(Alarm(First + i));
        LetTheLoopRun(400);
    }
    waitUntil([&] { return inViewAfterMs.size() == arrived.size(); }, std::chrono::seconds(5));
    look.stop();
    qint64 longest = 0;
    for (int i = 0; i < Arrivals; ++i) {
        SCOPED_TRACE(AlarmDevice(First + i).toStdString());
        const auto seen = inViewAfterMs.find(First + i);
        ASSERT_NE(seen, inViewAfterMs.end()) << "the alarm never came into view";
        // An aim keeps the list still for at most a second after the last motion; far from "never".
        EXPECT_LE(seen->second, 2500) << "the alarm was kept out of view";
        longest = std::max(longest, seen->second);
    }
    EXPECT_EQ(screen.RowAtView(5, screen.View()->height() - 5), screen.RowOf(First + Arrivals - 1))
        << "the newest alarm is the last row in view";
    std::printf("On the X server: with the pointer resting on the list, the longest an alarm waited to "
                "come into view: %lld ms\n",
        static_cast<long long>(longest));
}

TEST(EventListOnScreen, APointerRestingOnTheListKeepsNoAlarmOutOfView)
{
    RunOnAnXServer(QStringLiteral("EventListOnScreen.DISABLED_ARestingPointerOnAnXServer"),
        QProcessEnvironment(), QStringLiteral("1600x900x24"));
}

// A list holding its 1,000 waiting rows while alarms keep coming (the oldest leaving at the top as each
// comes), the pointer on it, first moving as an operator aims, then resting, with the list at its newest
// rows and scrolled to its oldest: the view is covered with rows from its top to its bottom at every look,
// in the program's layout and on the screen.
TEST(EventListOnScreen, DISABLED_AFullListOnAnXServer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "run by EventListOnScreen.AFullListShowsRowsWhereverItHoldsThem";
    WriteAlarmSite();
    Journal links;
    MonitorRun run(links);
    ASSERT_NO_FATAL_FAILURE(ShowAlarmWindow(run));
    TVantorMainWindow& window = run.Window();
    TListOnScreen screen(window);
    ASSERT_TRUE(screen.Usable()) << "no X server that takes input from its clients (XTEST)";
    QWidget* view = screen.View();
    // The view's own background, where no row is drawn.
    screen.MoveTo(QPoint(5, 5));
    LetTheLoopRun(300);
    const QPoint strip = view->mapToGlobal(QPoint(3, 0));
    const auto grabStrip = [&] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, strip.x(), strip.y(), 1, view->height())
            .toImage();
    };
    const QRgb blank = grabStrip().pixel(0, view->height() / 2);

    const int full = static_cast<int>(TEventListModel::MaxPendingRows);
    ShowAlarms(window, 0, full);
    ASSERT_TRUE(
        waitUntil([&] { return window.EventListModel().PendingCount() == full; }, std::chrono::seconds(30)));
    // The list follows its newest row once the event loop has taken the rows' backlog (the pointer is off
    // the list), and the screen shows it.
    ASSERT_TRUE(waitUntil(
        [&] { return screen.Bar()->maximum() > 0 && screen.Bar()->value() == screen.Bar()->maximum(); },
        std::chrono::seconds(30)))
        << screen.Bar()->value() << " of " << screen.Bar()->maximum();
    LetTheLoopRun(300);
    ASSERT_NE(grabStrip().pixel(0, view->height() / 2), blank) << "rows are drawn over the view's background";

    int looks = 0;
    std::vector<QString> blanks;
    // The program's layout: a row at the view's top, middle and bottom.
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        ++looks;
        for (const int y : { 0, view->height() / 2, view->height() - 1 })
            if (screen.RowAtView(5, y) == nullptr)
                blanks.push_back(QStringLiteral("no row at %1 after %2 alarms more")
                                     .arg(y)
                                     .arg(window.EventListModel().UnlistedPending()));
    });
    // The screen: no run of the background's colour down the rows' left edge longer than a stroke.
    int screenLooks = 0;
    QTimer grab;
    grab.setInterval(250);
    QObject::connect(&grab, &QTimer::timeout, [&] {
        ++screenLooks;
        const QImage shot = grabStrip();
        int run = 0;
        for (int y = 0; y < shot.height(); ++y) {
            run = shot.pixel(0, y) == blank ? run + 1 : 0;
            if (run == 8) {
                blanks.push_back(QStringLiteral("the screen blank at %1 after %2 alarms more")
                                     .arg(y - 7)
                                     .arg(window.EventListModel().UnlistedPending()));
                break;
            }
        }
    });
    look.start();
    grab.start();
    // 150 alarms more, one every 10 ms, at the bottom of the list and then with the list scrolled to its
    // top (the operator reading the oldest): for the first half the hand moves a little every 100 ms, for
    // the second it rests.
    const QPoint at = screen.Middle();
    int next = full;
    for (const bool top : { false, true }) {
        if (top)
            screen.Bar()->setValue(0);
        screen.MoveTo(at);
        for (int step = 0; step < 15; ++step) {
            if (step < 8)
                WhileTheLoopRuns(
                    [&] { screen.Hand.MoveTo(at.x() + (step % 2 == 0 ? 3 : -3), at.y() + step % 3); });
            for (int i = 0; i < 10; ++i) {
                window.AddToLog(Alarm(next++));
                LetTheLoopRun(10);
            }
        }
        LetTheLoopRun(1500);
    }
    look.stop();
    grab.stop();
    EXPECT_EQ(window.EventListModel().UnlistedPending(), next - full) << "the oldest left as each came";
    EXPECT_GT(looks, 50);
    EXPECT_GT(screenLooks, 5);
    EXPECT_TRUE(blanks.empty()) << blanks.size() << " blank looks, the first: "
                                << (blanks.empty() ? QString() : blanks.front()).toStdString();
    std::printf(
        "On the X server: a full list with the pointer on it: %d looks at the layout, %d at the screen, "
        "%zu blank\n",
        looks, screenLooks, blanks.size());
}

TEST(EventListOnScreen, AFullListShowsRowsWhereverItHoldsThem)
{
    RunOnAnXServer(QStringLiteral("EventListOnScreen.DISABLED_AFullListOnAnXServer"), QProcessEnvironment(),
        QStringLiteral("1600x900x24"));
}

// The list moves just before a right press reaches it, and the screen has not shown the move yet: the
// press (made where the screen showed a row) asks about and confirms the row the screen showed there. The
// list moves as it does for an alarm that arrives while the pointer rests, and back by two rows as a turn
// of the wheel moves it.
TEST(EventListOnScreen, DISABLED_APressAfterAMoveOnAnXServer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "run by EventListOnScreen.APressActsOnTheRowTheScreenShowed";
    WriteAlarmSite();
    Journal links;
    MonitorRun run(links);
    ASSERT_NO_FATAL_FAILURE(ShowAlarmWindow(run));
    TVantorMainWindow& window = run.Window();
    TListOnScreen screen(window);
    ASSERT_TRUE(screen.Usable()) << "no X server that takes input from its clients (XTEST)";
    int next = 0;
    ShowAlarms(window, next, 40);
    next += 40;
    LetTheLoopRun(500);

    // Runs the move as the press reaches the program's window, before any widget has it.
    class TAtPress : public QObject {
    public:
        std::function<void()> Move;

    protected:
        bool eventFilter(QObject* receiver, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonPress && receiver->isWindowType() && Move)
                std::exchange(Move, nullptr)();
            return false;
        }
    } atPress;
    QCoreApplication::instance()->installEventFilter(&atPress);

    struct Case {
        const char* Name;
        std::function<void()> Move;
    };
    const Case cases[] = {
        { "an alarm arrives and the list brings it into view",
            [&] {
                window.EventListModel().Add(Alarm(next++), 0xFFA9A9A9);
                // The list's own steps that bring the newest row into view, nothing else queued.
                for (int turn = 0; turn < 2; ++turn)
                    QCoreApplication::sendPostedEvents(screen.List, QEvent::MetaCall);
            } },
        { "the list moves back by two rows",
            [&] { screen.Bar()->setValue(screen.Bar()->value() - 2 * TEventRowFace::RowHeight); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The pointer rests on a row well past the time an aim keeps the list still, and the list is
        // drawn as it stands.
        const QPoint at = screen.OnScreen(40, screen.View()->height() - TEventRowFace::RowHeight * 3 / 2);
        screen.MoveTo(at);
        LetTheLoopRun(1800);
        const TeventLogItem* shown = screen.List->RowAt(screen.List->mapFromGlobal(at));
        ASSERT_NE(shown, nullptr);
        const QString shownDevice = shown->EventDevice();
        QString movedDevice;
        atPress.Move = [&] {
            c.Move();
            const TeventLogItem* moved = screen.List->RowAt(screen.List->mapFromGlobal(at));
            movedDevice = moved ? moved->EventDevice() : QString();
        };
        const qsizetype boxes = run.Boxes.Seen.size();
        run.Boxes.Answer("Yes");
        WhileTheLoopRuns([&] {
            screen.Hand.Press(3);
            QThread::msleep(10);
            screen.Hand.Release(3);
        });
        waitUntil([&] { return run.Boxes.Seen.size() > boxes; }, std::chrono::seconds(3));
        LetTheLoopRun(100);
        ASSERT_FALSE(movedDevice.isEmpty()) << "the press reached the window";
        ASSERT_NE(movedDevice, shownDevice) << "the list moved under the pointer";
        ASSERT_EQ(run.Boxes.Seen.size(), boxes + 1) << "one box asks";
        const QString question = run.Boxes.Seen.at(boxes).Text;
        EXPECT_TRUE(question.endsWith(shownDevice + "\nState: Burglary alarm"))
            << "the question names the row the screen showed, " << shownDevice.toStdString() << ": "
            << question.toStdString();
        const auto waiting = [&window](const QString& device) {
            for (const auto& row : window.EventList())
                if (row->EventDevice() == device && !row->Confirmed())
                    return true;
            return false;
        };
        EXPECT_FALSE(waiting(shownDevice)) << "the row the screen showed is confirmed";
        EXPECT_TRUE(waiting(movedDevice)) << "the row that moved under the pointer still waits";
    }
    QCoreApplication::instance()->removeEventFilter(&atPress);
}

TEST(EventListOnScreen, APressActsOnTheRowTheScreenShowed)
{
    RunOnAnXServer(QStringLiteral("EventListOnScreen.DISABLED_APressAfterAMoveOnAnXServer"),
        QProcessEnvironment(), QStringLiteral("1600x900x24"));
}

#endif
