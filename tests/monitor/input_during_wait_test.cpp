// What an operator does with the mouse while watchdesk's GUI thread waits (the camera popup's Focus makes
// such a wait) is taken once the wait is over, exactly as it was done: the alarm row pressed is the one
// confirmed, however the hand moved on before letting go; a click on the last row of the event list
// reaches that row; a drag of the plan moves it by the whole way the hand went. Tried on an X server,
// with the mouse worked from another X client through the server's own input devices.
#include "alarm_screen_support.h"

#include "model/fire/sensor_object.h"
#include "model/plans/master_object.h"
#include "model/ui/site_tree_row.h"
#include "monitor/event_list_view.h"
#include "monitor/fire_device_popup.h"
#include "monitor/object_popups.h"
#include "monitor/plan_view.h"
#include "records/event_log_item.h"
#include "test_support.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>

#include <gtest/gtest.h>

#ifdef VANTOR_TEST_XTEST
#include "x_pointer.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>
#include <utility>
#endif

using namespace vantor::test;

#ifdef VANTOR_TEST_XTEST

namespace {

// XInput 2's types of a press and a motion, as the X server sends them in a generic event.
constexpr std::uint16_t XIButtonPress = 4;
constexpr std::uint16_t XIMotion = 6;

enum class TPointerInput { Other, Press, Motion };

TPointerInput pointerInputOf(const void* message)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_BUTTON_PRESS:
        return TPointerInput::Press;
    case XCB_MOTION_NOTIFY:
        return TPointerInput::Motion;
    case XCB_GE_GENERIC: {
        const auto type = static_cast<const xcb_ge_generic_event_t*>(message)->event_type;
        return type == XIButtonPress ? TPointerInput::Press
            : type == XIMotion       ? TPointerInput::Motion
                                     : TPointerInput::Other;
    }
    default:
        return TPointerInput::Other;
    }
}

// Tells whether the last press of the hand was held through a wait with a motion after it: the press
// reached the program's window after the wait (the window system's own deliveries are spontaneous, what
// the program delivers after a wait is not), and the program took a motion from the X server between
// the press and that delivery. Only then did the motion come before the press was delivered, which is
// what the gestures here try.
class TPressWatch : public QObject, public QAbstractNativeEventFilter {
public:
    TPressWatch()
    {
        QCoreApplication::instance()->installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TPressWatch() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        QCoreApplication::instance()->removeEventFilter(this);
    }
    TPressWatch(const TPressWatch&) = delete;
    TPressWatch& operator=(const TPressWatch&) = delete;

    bool PressAndMotionHeld() const { return FPressHeld && FMotionBeforeDelivery; }
    // The last press reached the program after a wait, not as the window system delivered it.
    bool PressHeld() const { return FPressHeld; }
    // Runs as the next press held through a wait is delivered to a window, before any widget has it.
    std::function<void()> AtPressDelivery;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        switch (pointerInputOf(message)) {
        case TPointerInput::Press:
            FPressDelivered = false;
            FPressHeld = false;
            FMotionBeforeDelivery = false;
            break;
        case TPointerInput::Motion:
            FMotionBeforeDelivery = FMotionBeforeDelivery || !FPressDelivered;
            break;
        case TPointerInput::Other:
            break;
        }
        return false;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && receiver->isWindowType() && !FPressDelivered) {
            FPressDelivered = true;
            FPressHeld = !event->spontaneous();
            if (FPressHeld && AtPressDelivery)
                std::exchange(AtPressDelivery, nullptr)();
        }
        return false;
    }

private:
    bool FPressDelivered = true;
    bool FPressHeld = false;
    bool FMotionBeforeDelivery = false;
};

// Tells when a widget was hidden.
class THideWatch : public QObject {
public:
    explicit THideWatch(QWidget* widget)
        : FWidget(widget)
    {
        widget->installEventFilter(this);
    }
    ~THideWatch() override { FWidget->removeEventFilter(this); }
    THideWatch(const THideWatch&) = delete;
    THideWatch& operator=(const THideWatch&) = delete;

    std::atomic_bool Hidden { false };

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            Hidden = true;
        return false;
    }

private:
    QWidget* FWidget;
};

// The operator's hand on the X server, and the camera whose popup's Focus makes the wait.
class TOperator {
public:
    TOperator(TVantorMainWindow& window, TPressWatch& presses)
        : FWindow(window)
        , FPresses(presses)
    {
    }

    bool Usable() const { return FHand.Usable(); }

    // Opens the camera's popup with a right click on its row of the sites tree and clicks its Focus
    // button, all by hand; gesture runs on the hand's thread 20 ms after the Focus began its wait.
    // Returns whether the press the gesture made and the motion after it were both held through the
    // wait (false: they came too late to try what is tested, and were taken as they came).
    bool DuringFocusWait(const std::function<void(TXPointer&)>& gesture)
    {
        TFireDevicePopup& popup = FWindow.ObjectPopups()->FireDevicePopup();
        QTreeWidget* tree = FWindow.TreeView1();
        QTreeWidgetItem* row = CameraRow();
        EXPECT_NE(row, nullptr) << "the camera has no row in the sites tree";
        if (!row)
            return false;
        FWindow.ObjectPopups()->timer_popupsTimer();
        tree->scrollToItem(row);
        LetTheLoopRun(100);
        const QRect rect = tree->visualItemRect(row);
        const QPoint onRow = tree->viewport()->mapToGlobal(QPoint(rect.left() + 40, rect.center().y()));
        RunHand([onRow](TXPointer& hand) {
            hand.MoveTo(onRow.x(), onRow.y());
            hand.Click(3);
        });
        if (!waitUntil([&popup] { return popup.pup_camera->isVisible(); }, std::chrono::seconds(10))) {
            ADD_FAILURE() << "the camera popup did not open";
            return false;
        }
        LetTheLoopRun(100);
        auto* focus = popup.pup_camera->findChild<QPushButton*>(QStringLiteral("Focus_camera_btn"));
        EXPECT_NE(focus, nullptr);
        if (!focus)
            return false;
        const QPoint onFocus = focus->mapToGlobal(focus->rect().center());
        THideWatch closed(popup.pup_camera);
        RunHand([&closed, onFocus, &gesture](TXPointer& hand) {
            hand.MoveTo(onFocus.x(), onFocus.y());
            hand.Click(1);
            // The popup goes just before the Focus's wait begins.
            QElapsedTimer clock;
            clock.start();
            while (!closed.Hidden && clock.elapsed() < 5000)
                QThread::msleep(1);
            QThread::msleep(20);
            gesture(hand);
        });
        LetTheLoopRun(400);
        return FPresses.PressAndMotionHeld();
    }

    // Works the hand while the GUI thread serves its event loop; act may hand calls to the GUI thread.
    void Act(const std::function<void(TXPointer&)>& act) { RunHand(act); }

private:
    QTreeWidgetItem* CameraRow() const
    {
        const QList<TsensorObject*> cameras = FWindow.master()->AllCameras();
        for (QTreeWidgetItemIterator it(FWindow.TreeView1()); *it; ++it)
            if (const auto* row = dynamic_cast<const TSiteTreeRow*>(*it))
                for (const TsensorObject* camera : cameras)
                    if (row->ObjectId() == camera->ID())
                        return *it;
        return nullptr;
    }

    // Works the hand on a thread of its own while the GUI thread serves its event loop, as the program
    // does while a user acts.
    void RunHand(const std::function<void(TXPointer&)>& act)
    {
        WhileTheLoopRuns([&] { act(FHand); });
    }

    TVantorMainWindow& FWindow;
    TPressWatch& FPresses;
    TXPointer FHand;
};

// Whether the alarm of that device has a row in the event column.
bool Listed(TVantorMainWindow& window, const QString& device)
{
    for (const auto& row : window.EventList())
        if (row->EventDevice() == device)
            return window.EventListView()->RowRect(row.get()).isValid();
    return false;
}

// Whether the alarm of that device still waits for its confirmation.
bool Waiting(TVantorMainWindow& window, const QString& device)
{
    for (const auto& row : window.EventList())
        if (row->EventDevice() == device && !row->Confirmed())
            return true;
    return false;
}

// The listed rows that wait, oldest first.
std::vector<TeventLogItem*> WaitingRows(TVantorMainWindow& window)
{
    std::vector<TeventLogItem*> rows;
    for (const auto& row : window.EventList())
        if (!row->Confirmed() && window.EventListView()->RowRect(row.get()).isValid())
            rows.push_back(row.get());
    return rows;
}

// A try of a gesture made during the wait: false when its press and motion came too late for the wait.
using TTry = std::function<bool()>;

// Tries a gesture until its press and motion came during the wait (a busy machine may delay the hand past
// it).
void TryDuringTheWait(const char* name, const TTry& attempt)
{
    constexpr int Tries = 4;
    for (int i = 1; i <= Tries; ++i)
        if (attempt()) {
            std::printf("On the X server: %s: held through the wait at try %d\n", name, i);
            return;
        }
    ADD_FAILURE() << name << ": the hand's press and motion never came during the wait in " << Tries
                  << " tries";
}

} // namespace

TEST(InputDuringAWait, DISABLED_OnAnXServer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "run by InputDuringAWait.LandsExactlyWhereItWasGiven";
    WriteAlarmSite();
    Journal links;
    MonitorRun run(links);
    ASSERT_NO_FATAL_FAILURE(ShowAlarmWindow(run));
    TVantorMainWindow& window = run.Window();
    for (int i = 0; i < 30; ++i)
        window.AddToLog(Alarm(i));
    LetTheLoopRun(500);
    TPressWatch presses;
    TOperator user(window, presses);
    ASSERT_TRUE(user.Usable()) << "no X server that takes input from its clients (XTEST)";
    TEventListView* list = window.EventListView();

    // A right press on an alarm row, a move one row up and the release there: the row pressed is the
    // one the box confirms; the row the hand moved on to still waits.
    TryDuringTheWait("press, move, release", [&] {
        const std::vector<TeventLogItem*> rows = WaitingRows(window);
        if (rows.size() < 3) {
            ADD_FAILURE() << "too few rows";
            return true;
        }
        const TeventLogItem* pressed = rows[rows.size() - 2];
        const TeventLogItem* above = rows[rows.size() - 3];
        const QString pressedDevice = pressed->EventDevice();
        const QString aboveDevice = above->EventDevice();
        const QRect pressedRect = list->RowRect(pressed);
        const QPoint at = list->mapToGlobal(QPoint(pressedRect.center().x(), pressedRect.top() + 6));
        const int rowUp = pressedRect.top() - list->RowRect(above).top();
        const qsizetype boxes = run.Boxes.Seen.size();
        run.Boxes.Answer("Yes");
        const bool held = user.DuringFocusWait([at, rowUp](TXPointer& hand) {
            hand.MoveTo(at.x(), at.y());
            hand.Press(3);
            QThread::msleep(10);
            hand.MoveTo(at.x(), at.y() - rowUp);
            hand.Release(3);
        });
        waitUntil([&] { return run.Boxes.Seen.size() > boxes; }, std::chrono::seconds(3));
        LetTheLoopRun(200);
        EXPECT_EQ(run.Boxes.Seen.size(), boxes + 1) << "one box asks";
        EXPECT_FALSE(Waiting(window, pressedDevice)) << "the alarm pressed is confirmed";
        EXPECT_TRUE(Waiting(window, aboveDevice)) << "the alarm the hand moved on to still waits";
        return held;
    });

    // A right click low on the last row whose release comes a few pixels lower, past the list's end, as a
    // hand that clicks moves a little: the box comes, for the last row.
    TryDuringTheWait("right click at the list's end", [&] {
        const std::vector<TeventLogItem*> rows = WaitingRows(window);
        if (rows.empty()) {
            ADD_FAILURE() << "no rows";
            return true;
        }
        const TeventLogItem* last = rows.back();
        const QString lastDevice = last->EventDevice();
        const QRect lastRect = list->RowRect(last);
        const QPoint at = list->mapToGlobal(QPoint(lastRect.center().x(), lastRect.bottom() - 3));
        const qsizetype boxes = run.Boxes.Seen.size();
        run.Boxes.Answer("Yes");
        const bool held = user.DuringFocusWait([at](TXPointer& hand) {
            hand.MoveTo(at.x(), at.y());
            hand.Press(3);
            QThread::msleep(10);
            hand.MoveTo(at.x(), at.y() + 8);
            hand.Release(3);
        });
        waitUntil([&] { return run.Boxes.Seen.size() > boxes; }, std::chrono::seconds(3));
        LetTheLoopRun(200);
        EXPECT_EQ(run.Boxes.Seen.size(), boxes + 1) << "the click brings its box";
        EXPECT_FALSE(Waiting(window, lastDevice)) << "the last row is confirmed";
        return held;
    });

    // A drag of the plan: the plan moves by the whole way the hand went, its first motion included.
    TPlanView* plan = window.PlanView();
    plan->ZoomBox()->setCurrentIndex(plan->ZoomBox()->findText(QStringLiteral("100 %")));
    LetTheLoopRun(300);
    QScrollBar* across = plan->horizontalScrollBar();
    QScrollBar* down = plan->verticalScrollBar();
    ASSERT_GT(across->maximum(), 400) << "the plan can be dragged across";
    ASSERT_GT(down->maximum(), 300) << "the plan can be dragged down";
    TryDuringTheWait("drag of the plan", [&] {
        across->setValue(across->maximum() / 2);
        down->setValue(down->maximum() / 2);
        const QPoint before(across->value(), down->value());
        const QPoint at = plan->viewport()->mapToGlobal(plan->viewport()->rect().center());
        const bool held = user.DuringFocusWait([at](TXPointer& hand) {
            hand.MoveTo(at.x(), at.y());
            hand.Press(1);
            QThread::msleep(10);
            hand.MoveTo(at.x() + 30, at.y() + 20);
            QThread::msleep(10);
            hand.MoveTo(at.x() + 130, at.y() + 70);
            hand.Release(1);
        });
        EXPECT_EQ(QPoint(across->value(), down->value()), before - QPoint(130, 70))
            << "the plan moved by the whole drag";
        return held;
    });
}

#endif

namespace {

// Alarms as the links bring them in a storm: one every 10 to 40 ms, from a thread of their own.
class TStorm {
public:
    TStorm(TVantorMainWindow& window, int first)
        : FNext(first)
        , FThread([this, &window] {
            std::mt19937 random(7);
            while (!FStop) {
                QThread::msleep(std::uniform_int_distribution<int>(10, 40)(random));
                const int number = FNext++;
                QMetaObject::invokeMethod(
                    &window, [&window, number] { window.AddToLog(Alarm(number)); }, Qt::QueuedConnection);
            }
        })
    {
    }
    ~TStorm()
    {
        FStop = true;
        FThread.join();
    }
    TStorm(const TStorm&) = delete;
    TStorm& operator=(const TStorm&) = delete;

private:
    std::atomic_int FNext;
    std::atomic_bool FStop { false };
    std::thread FThread;
};

// The middle of the event column's view, on the screen.
QPoint MiddleOfTheList(TVantorMainWindow& window)
{
    QWidget* view = window.EventListView()->parentWidget();
    return view->mapToGlobal(view->rect().center());
}

// The device of the alarm drawn at a point of the screen.
QString DeviceAt(TVantorMainWindow& window, const QPoint& global)
{
    TEventListView* list = window.EventListView();
    const TeventLogItem* row = list->RowAt(list->mapFromGlobal(global));
    return row ? row->EventDevice() : QString();
}

} // namespace

// A right press on an alarm row confirms the alarm that was under the pointer when the press was made, and
// the question names it, whatever the list did before the press was taken up: an alarm that arrived
// during a wait of the GUI thread, and alarms arriving in a storm while the hand rests on a row.
TEST(InputDuringAWait, DISABLED_ArrivalsOnAnXServer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "run by InputDuringAWait.ThePressedAlarmIsConfirmedWhateverArrivesMeanwhile";
    WriteAlarmSite();
    Journal links;
    MonitorRun run(links);
    ASSERT_NO_FATAL_FAILURE(ShowAlarmWindow(run));
    TVantorMainWindow& window = run.Window();
    int next = 0;
    for (; next < 30; ++next)
        window.AddToLog(Alarm(next));
    LetTheLoopRun(500);
    TPressWatch presses;
    TOperator user(window, presses);
    ASSERT_TRUE(user.Usable()) << "no X server that takes input from its clients (XTEST)";
    TEventListView* list = window.EventListView();
    auto* column = qobject_cast<QScrollArea*>(list->parentWidget()->parentWidget());
    ASSERT_NE(column, nullptr);
    QScrollBar* scroll = column->verticalScrollBar();

    // A right click on the last row during the camera's Focus wait, and an alarm that arrives inside the
    // wait, after the press: the list would bring the new row into view where the press was made.
    TryDuringTheWait("press as an alarm arrives", [&] {
        const std::vector<TeventLogItem*> rows = WaitingRows(window);
        if (rows.empty()) {
            ADD_FAILURE() << "no rows";
            return true;
        }
        const QString pressed = rows.back()->EventDevice();
        const QRect rect = list->RowRect(rows.back());
        const QPoint at = list->mapToGlobal(rect.center());
        const int arriving = next++;
        const QString arrived = AlarmDevice(arriving);
        bool arrivedFirst = false;
        presses.AtPressDelivery = [&] { arrivedFirst = Listed(window, arrived); };
        const qsizetype boxes = run.Boxes.Seen.size();
        run.Boxes.Answer("Yes");
        user.DuringFocusWait([at, arriving, &window](TXPointer& hand) {
            hand.MoveTo(at.x(), at.y());
            hand.Press(3);
            QThread::msleep(25);
            QMetaObject::invokeMethod(
                &window, [&window, arriving] { window.AddToLog(Alarm(arriving)); }, Qt::QueuedConnection);
            QThread::msleep(10);
            hand.Release(3);
        });
        waitUntil([&] { return run.Boxes.Seen.size() > boxes; }, std::chrono::seconds(3));
        LetTheLoopRun(200);
        presses.AtPressDelivery = nullptr;
        EXPECT_EQ(run.Boxes.Seen.size(), boxes + 1) << "one box asks";
        if (run.Boxes.Seen.size() > boxes) {
            const QString question = run.Boxes.Seen.at(boxes).Text;
            EXPECT_TRUE(question.contains(pressed) && question.contains("Burglary alarm"))
                << "the question names the alarm pressed: " << question.toStdString();
            EXPECT_FALSE(question.contains(arrived)) << question.toStdString();
        }
        EXPECT_FALSE(Waiting(window, pressed)) << "the alarm pressed is confirmed";
        EXPECT_TRUE(Waiting(window, arrived)) << "the alarm that arrived after the press still waits";
        return presses.PressHeld() && arrivedFirst;
    });

    // The hand away from the list, the newest alarm comes into view.
    user.Act([](TXPointer& hand) { hand.MoveTo(5, 5); });
    EXPECT_TRUE(waitUntil([&] { return scroll->value() == scroll->maximum(); }, std::chrono::seconds(3)))
        << "the newest alarm is brought into view once the pointer left the list";

    // A storm of alarms, the hand on the middle of the list for a while before it presses, and away
    // from the list between presses; every other press is made during the camera's Focus wait. The
    // alarm under the pointer is told on the GUI thread once the hand is there.
    std::mt19937 random(11);
    const TStorm storm(window, 1000);
    int heldPresses = 0;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const bool duringWait = i % 2 == 1;
        const int rest = std::uniform_int_distribution<int>(0, duringWait ? 50 : 300)(random);
        const QPoint at = MiddleOfTheList(window);
        QString under;
        const qsizetype boxes = run.Boxes.Seen.size();
        run.Boxes.Answer("Yes");
        const auto gesture = [&window, &under, at, rest](TXPointer& hand) {
            hand.MoveTo(at.x(), at.y());
            QMetaObject::invokeMethod(
                &window, [&] { under = DeviceAt(window, at); }, Qt::BlockingQueuedConnection);
            QThread::msleep(static_cast<unsigned long>(rest));
            hand.Press(3);
            QThread::msleep(10);
            hand.Release(3);
        };
        if (duringWait) {
            user.DuringFocusWait(gesture);
            heldPresses += presses.PressHeld() ? 1 : 0;
        } else
            user.Act(gesture);
        waitUntil([&] { return run.Boxes.Seen.size() > boxes; }, std::chrono::seconds(3));
        LetTheLoopRun(100);
        ASSERT_FALSE(under.isEmpty()) << "no alarm under the pointer";
        ASSERT_EQ(run.Boxes.Seen.size(), boxes + 1) << "one box asks";
        const QString question = run.Boxes.Seen.at(boxes).Text;
        EXPECT_TRUE(question.contains(under + "\n") || question.endsWith(under))
            << "the question names the alarm under the pointer, " << under.toStdString() << ": "
            << question.toStdString();
        EXPECT_FALSE(Waiting(window, under)) << "the alarm under the pointer is confirmed";
        user.Act([](TXPointer& hand) { hand.MoveTo(5, 5); });
        LetTheLoopRun(100);
    }
    std::printf(
        "On the X server: %d of 6 presses in the storm were held through the Focus wait\n", heldPresses);
}

TEST(InputDuringAWait, ThePressedAlarmIsConfirmedWhateverArrivesMeanwhile)
{
#ifdef VANTOR_TEST_XTEST
    RunOnAnXServer(QStringLiteral("InputDuringAWait.DISABLED_ArrivalsOnAnXServer"), QProcessEnvironment(),
        QStringLiteral("1600x900x24"));
#else
    GTEST_SKIP()
        << "built without xcb-xtest: no mouse to work on an X server (scripts/bootstrap installs it)";
#endif
}

TEST(InputDuringAWait, LandsExactlyWhereItWasGiven)
{
#ifdef VANTOR_TEST_XTEST
    RunOnAnXServer(QStringLiteral("InputDuringAWait.DISABLED_OnAnXServer"), QProcessEnvironment(),
        QStringLiteral("1600x900x24"));
#else
    GTEST_SKIP()
        << "built without xcb-xtest: no mouse to work on an X server (scripts/bootstrap installs it)";
#endif
}
