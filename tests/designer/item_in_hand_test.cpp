// plandesk's highlighted tree row and its property panel show one item, the item in hand, whatever the
// installer does: every gesture on a row of every kind (a click of any button, a left press moved to
// another row, a left drag onto the plan or past the tree's edge, Ctrl+click, keys) shows the row's item in
// both, or leaves both as they were; tried on an X server with the mouse and the keys worked from another X
// client through the server's own input devices, as Qt's tree widget gets a hand's. A new device's row and
// a panel's removal keep both as one too, and the toolbar's commands then act on the item both show.
// Every removal's question names what it removes, in either language.
#include "box_answerer.h"
#include "designer_window_fixture.h"
#include "test_support.h"

#include "designer/add_remove_sensor.h"
#include "designer/designer_tree.h"
#include "designer/designer_tree_item.h"
#include "designer/main_window.h"
#include "designer/plan_card.h"
#include "designer/property_editor.h"
#include "designer/subzone_panel.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_zone.h"
#include "shell/language_store.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#ifdef VANTOR_TEST_XTEST
#include "x_pointer.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#endif

using namespace vantor::test;

namespace item_in_hand_test {

vantor::fixture::TSiteOptions gestureSite()
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 2;
    options.ZonesPerPanel = 2;
    options.DetectorsPerZone = 2;
    options.Plans = 2;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    return options;
}

bool isCamera(const TsensorObject& sensor)
{
    return sensor.SensorGroup() == QLatin1String("CAMERA");
}

// The item the property panel shows, by the panel shown (none without one).
const void* panelItem(TMainWindow& window)
{
    TPropertyEditor* editor = window.PropertyEditor();
    const QWidget* shown = editor ? editor->ShownPanel() : nullptr;
    if (!shown)
        return nullptr;
    if (shown == editor->SensorPanel())
        return editor->GlblSensorObject();
    if (shown == editor->ZonePanel())
        return editor->GlblZoneObject();
    if (shown == editor->FirePanelPanel())
        return editor->GlblPanelObject();
    if (shown == editor->VostrelItemPanel()) {
        const TVostrelGlobalObject& held = editor->GlblVostrelObject();
        return held.Zone() ? static_cast<const void*>(held.Zone())
            : held.PGM()   ? static_cast<const void*>(held.PGM())
                           : static_cast<const void*>(held.Device());
    }
    if (shown == editor->KeltoItemPanel()) {
        const TKeltoGlobalObject& held = editor->GlblKeltoObject();
        return held.Zone() ? static_cast<const void*>(held.Zone()) : static_cast<const void*>(held.Siren());
    }
    if (shown == window.SubzonePanel())
        return window.SubzonePanel()->Shown();
    const QString name = shown->objectName();
    if (name == QLatin1String("VostrelZoneSettings_panel"))
        return editor->GlblVostrelArea();
    if (name == QLatin1String("VostrelPanelSettings_panel"))
        return editor->GlblVostrelPanel();
    if (name == QLatin1String("KeltoAreaSettingsPanel"))
        return editor->GlblKeltoArea();
    if (name == QLatin1String("KeltoPanelSettingsPanel"))
        return editor->GlblKeltoPanel();
    return nullptr;
}

std::string rowText(const QTreeWidgetItem* row)
{
    return row ? row->text(0).trimmed().toStdString() : std::string("(no row)");
}

// The highlighted row (the tree's current and only selected row) and the property panel both show
// expected; none shows anything when expected is none.
void expectOneItem(TMainWindow& window, const void* expected)
{
    QTreeWidget* tree = window.TreeView1();
    QTreeWidgetItem* row = expected ? window.DesignerTree()->ItemOf(expected) : nullptr;
    EXPECT_EQ(tree->currentItem(), row)
        << "the highlight is on " << rowText(tree->currentItem()) << ", not on " << rowText(row);
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    EXPECT_EQ(selected, row ? QList<QTreeWidgetItem*> { row } : QList<QTreeWidgetItem*> {})
        << selected.size() << " rows selected, the first " << rowText(selected.value(0));
    const void* shown = panelItem(window);
    EXPECT_EQ(shown, expected) << "the panel shows "
                               << rowText(shown ? window.DesignerTree()->ItemOf(shown) : nullptr) << ", not "
                               << rowText(row);
}

// A row's kind: the first object of it in the window's site that has a row.
struct TKind {
    const char* Name;
    std::function<const void*(TMainWindow&)> Pick;
};

const void* firstSensor(TMainWindow& window, bool camera)
{
    for (TsensorObject* s : window.master()->getAllSensorsFromAllZones())
        if (isCamera(*s) == camera && window.DesignerTree()->ItemOf(s))
            return s;
    return nullptr;
}

const std::vector<TKind>& kinds()
{
    static const std::vector<TKind> all = {
        { "fire panel", [](TMainWindow& w) -> const void* { return w.master()->Panels().first(); } },
        { "fire zone",
            [](TMainWindow& w) -> const void* { return w.master()->Panels().first()->Zones().first(); } },
        { "detector", [](TMainWindow& w) { return firstSensor(w, false); } },
        { "fire camera", [](TMainWindow& w) { return firstSensor(w, true); } },
        { "Vostrel area",
            [](TMainWindow& w) -> const void* {
                return w.VostrelMasterObject()->VostrelPanels().first()->VostrelAreas().front().get();
            } },
        { "Vostrel zone",
            [](TMainWindow& w) -> const void* {
                for (const auto& area : w.VostrelMasterObject()->VostrelPanels().first()->VostrelAreas())
                    for (TVostrelZone* zone : area->VostrelZones().Items())
                        if (w.DesignerTree()->ItemOf(zone))
                            return zone;
                return nullptr;
            } },
        { "Kelto area",
            [](TMainWindow& w) -> const void* {
                return w.KeltoMasterObject()->KeltoPanels().first()->KeltoAreas().front().get();
            } },
        { "Kelto siren",
            [](TMainWindow& w) -> const void* {
                for (const auto& area : w.KeltoMasterObject()->KeltoPanels().first()->KeltoAreas())
                    if (area->KeltoSirens())
                        for (const auto& siren : *area->KeltoSirens())
                            if (w.DesignerTree()->ItemOf(siren.get()))
                                return siren.get();
                return nullptr;
            } },
        { "sub-zone",
            [](TMainWindow& w) -> const void* {
                for (TvirtualZoneObject* plan : w.master()->VirtualZones())
                    for (const auto& sub : plan->SubZonesList)
                        if (w.DesignerTree()->ItemOf(sub.get()))
                            return sub.get();
                return nullptr;
            } },
    };
    return all;
}

// The placed state of every fire device: a left drag places nothing.
QList<bool> placedStates(TMainWindow& window)
{
    QList<bool> placed;
    for (TsensorObject* s : window.master()->getAllSensorsFromAllZones())
        placed << s->added();
    return placed;
}

class ItemInHand : public DesignerWindow {
protected:
    TMainWindow& OpenSite()
    {
        Window.reset();
        writeProject(gestureSite());
        TMainWindow& window = Open();
        EXPECT_TRUE(waitUntil([&] { return Loaded(); }));
        return window;
    }
};

#ifdef VANTOR_TEST_XTEST

// Counts the releases of a button or a key that the window system delivers: a gesture has been taken
// once its last release has.
class ReleaseCount : public QObject {
public:
    ReleaseCount() { qApp->installEventFilter(this); }
    ~ReleaseCount() override { qApp->removeEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Once, as the window system hands it to the window (the window passes it on to its widgets).
        if ((event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease)
            && event->spontaneous() && watched->isWindowType())
            ++Count;
        return QObject::eventFilter(watched, event);
    }
};

constexpr std::uint32_t ControlKey = 0xffe3;
constexpr std::uint32_t DownKey = 0xff54;
constexpr std::uint32_t SpaceKey = 0x20;
constexpr std::uint8_t Left = 1;
constexpr std::uint8_t Middle = 2;
constexpr std::uint8_t Right = 3;

// Where a gesture is made, on the screen: the row's text, another row, the plan's middle, a point below
// the tree.
struct TPlaces {
    QPoint Row;
    QPoint OtherRow;
    QPoint Plan;
    QPoint BelowTree;
};

// A gesture of the hand, and what it leaves in hand: the row's item, the item before, or the item of the
// row below the row's.
struct TGesture {
    enum class TOutcome { Row, Before, RowBelow };
    const char* Name;
    // Whether the row's item is in hand before the gesture (else another item is).
    bool RowInHand;
    // Whether the gesture works the keys: the tree has the keyboard's focus first.
    bool Keys;
    int Releases;
    TOutcome Outcome;
    std::function<void(vantor::test::TXPointer&, const TPlaces&)> Act;
};

void pause(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

// A move of the held pointer in steps, as a hand drags.
void dragTo(vantor::test::TXPointer& hand, QPoint from, QPoint to)
{
    constexpr int Steps = 8;
    for (int i = 1; i <= Steps; ++i) {
        const QPoint at = from + (to - from) * i / Steps;
        hand.MoveTo(at.x(), at.y());
        pause(10);
    }
}

const std::vector<TGesture>& gestures()
{
    using TOutcome = TGesture::TOutcome;
    static const std::vector<TGesture> all = {
        { "a left click", false, false, 1, TOutcome::Row,
            [](vantor::test::TXPointer& hand, const TPlaces& p) {
                hand.MoveTo(p.Row.x(), p.Row.y());
                hand.Click(Left);
            } },
        { "a left press moved to another row", false, false, 1, TOutcome::Row,
            [](vantor::test::TXPointer& hand, const TPlaces& p) {
                hand.MoveTo(p.Row.x(), p.Row.y());
                hand.Press(Left);
                dragTo(hand, p.Row, p.OtherRow);
                hand.Release(Left);
            } },
        { "a left drag onto the plan", false, false, 1, TOutcome::Row,
            [](vantor::test::TXPointer& hand, const TPlaces& p) {
                hand.MoveTo(p.Row.x(), p.Row.y());
                hand.Press(Left);
                dragTo(hand, p.Row, p.Plan);
                hand.Release(Left);
            } },
        { "a left drag held past the tree's edge", false, false, 1, TOutcome::Row,
            [](vantor::test::TXPointer& hand, const TPlaces& p) {
                hand.MoveTo(p.Row.x(), p.Row.y());
                hand.Press(Left);
                dragTo(hand, p.Row, p.BelowTree);
                // The widget would scroll on and on, taking its current row along.
                pause(400);
                hand.Release(Left);
            } },
        { "a Ctrl+click on another row", false, false, 2, TOutcome::Row,
            [](vantor::test::TXPointer& hand, const TPlaces& p) {
                hand.MoveTo(p.Row.x(), p.Row.y());
                hand.KeyDown(ControlKey);
                hand.Click(Left);
                hand.KeyUp(ControlKey);
            } },
        { "a Ctrl+click on the highlighted row", true, false, 2, TOutcome::Row,
            [](vantor::test::TXPointer& hand, const TPlaces& p) {
                hand.MoveTo(p.Row.x(), p.Row.y());
                hand.KeyDown(ControlKey);
                hand.Click(Left);
                hand.KeyUp(ControlKey);
            } },
        { "a right click", false, false, 1, TOutcome::Before,
            [](vantor::test::TXPointer& hand, const TPlaces& p) {
                hand.MoveTo(p.Row.x(), p.Row.y());
                hand.Click(Right);
            } },
        { "a middle click", false, false, 1, TOutcome::Before,
            [](vantor::test::TXPointer& hand, const TPlaces& p) {
                hand.MoveTo(p.Row.x(), p.Row.y());
                hand.Click(Middle);
            } },
        { "the Down key", true, true, 1, TOutcome::RowBelow,
            [](vantor::test::TXPointer& hand, const TPlaces&) { hand.Type(DownKey); } },
        { "Ctrl+Space on the highlighted row", true, true, 2, TOutcome::Row,
            [](vantor::test::TXPointer& hand, const TPlaces&) {
                hand.KeyDown(ControlKey);
                hand.Type(SpaceKey);
                hand.KeyUp(ControlKey);
            } },
    };
    return all;
}

// Works the hand on a thread of its own while the GUI thread serves its event loop, as the program does
// while a user acts.
void runHand(vantor::test::TXPointer& hand, const std::function<void(vantor::test::TXPointer&)>& act)
{
    std::atomic_bool done { false };
    std::thread worker([&] {
        act(hand);
        done = true;
    });
    waitUntil([&done] { return done.load(); }, std::chrono::seconds(20));
    worker.join();
}

TEST_F(ItemInHand, DISABLED_OnAnXServer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "run by ItemInHand.EveryGestureOnEveryKindOfRowShowsOneItem";
    TMainWindow& window = OpenSite();
    window.move(0, 0);
    window.resize(1500, 860);
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    settle();
    vantor::test::TXPointer hand;
    ASSERT_TRUE(hand.Usable()) << "no X server that takes input from its clients (XTEST)";
    QTreeWidget* tree = window.TreeView1();
    ReleaseCount releases;
    int tried = 0;
    for (const TGesture& gesture : gestures()) {
        for (const TKind& kind : kinds()) {
            SCOPED_TRACE(std::string(gesture.Name) + " on a " + kind.Name + "'s row");
            const void* item = kind.Pick(window);
            ASSERT_NE(item, nullptr);
            // The item in hand first: the row's own, or another kind's.
            const void* before = gesture.RowInHand    ? item
                : QByteArray(kind.Name) == "detector" ? kinds()[1].Pick(window)
                                                      : kinds()[2].Pick(window);
            ASSERT_NE(before, nullptr);
            clickRow(window, before);
            QApplication::processEvents();
            expectOneItem(window, before);
            QTreeWidgetItem* row = shownRow(window, item);
            ASSERT_NE(row, nullptr);
            QTreeWidgetItem* other = tree->itemBelow(tree->itemBelow(row));
            if (!other)
                other = tree->itemAbove(tree->itemAbove(row));
            ASSERT_NE(other, nullptr);
            const QRect rect = tree->visualItemRect(row);
            const QRect otherRect = tree->visualItemRect(other);
            QWidget* viewport = tree->viewport();
            const TPlaces places { viewport->mapToGlobal(QPoint(rect.right() - 6, rect.center().y())),
                viewport->mapToGlobal(QPoint(otherRect.right() - 6, otherRect.center().y())),
                window.PlanView()->viewport()->mapToGlobal(window.PlanView()->viewport()->rect().center()),
                viewport->mapToGlobal(QPoint(rect.right() - 6, viewport->height() + 40)) };
            QTreeWidgetItem* below = tree->itemBelow(row);
            const void* expected = item;
            if (gesture.Outcome == TGesture::TOutcome::Before)
                expected = before;
            else if (gesture.Outcome == TGesture::TOutcome::RowBelow && below)
                expected = ObjectKey(static_cast<TDesignerTreeItem*>(below)->Object());
            if (gesture.Keys) {
                // The window has the X server's keyboard, and the tree the window's.
                window.windowHandle()->requestActivate();
                ASSERT_TRUE(waitUntil([&window] { return window.isActiveWindow(); }))
                    << "the window did not get the keyboard";
                tree->setFocus();
                ASSERT_TRUE(waitUntil([tree] { return tree->hasFocus(); })) << "the tree has no focus";
            }
            const QList<bool> placed = placedStates(window);
            const int released = releases.Count;
            runHand(hand, [&gesture, &places](vantor::test::TXPointer& h) { gesture.Act(h, places); });
            ASSERT_TRUE(waitUntil([&] { return releases.Count >= released + gesture.Releases; }))
                << "the gesture's releases did not arrive";
            QApplication::processEvents();
            expectOneItem(window, expected);
            EXPECT_EQ(placedStates(window), placed) << "a gesture of the left button placed something";
            // The hand rests away from the tree.
            runHand(hand, [](vantor::test::TXPointer& h) { h.MoveTo(5, 5); });
            ++tried;
        }
    }
    std::printf("On the X server: %d gestures on rows tried\n", tried);
}

#endif

TEST_F(ItemInHand, EveryGestureOnEveryKindOfRowShowsOneItem)
{
#ifdef VANTOR_TEST_XTEST
    RunOnAnXServer(QStringLiteral("ItemInHand.DISABLED_OnAnXServer"), QProcessEnvironment(),
        QStringLiteral("1600x900x24"));
#else
    GTEST_SKIP()
        << "built without xcb-xtest: no mouse to work on an X server (scripts/bootstrap installs it)";
#endif
}

// A click on the expand mark in front of the row in hand opens or closes the row and nothing else: the
// highlight and the panel stay as they were, with what the installer has typed into the panel and not yet
// applied.
TEST_F(ItemInHand, TheExpandMarkOfTheRowInHandLeavesItsPanelAsItIs)
{
    TMainWindow& window = OpenSite();
    QTreeWidget* tree = window.TreeView1();
    // The row kinds with rows below them and a name to type in their panels.
    for (const std::size_t k : { std::size_t(0), std::size_t(1), std::size_t(4), std::size_t(6) }) {
        const TKind& kind = kinds()[k];
        SCOPED_TRACE(std::string("the expand mark of a ") + kind.Name + "'s row");
        const void* item = kind.Pick(window);
        ASSERT_NE(item, nullptr);
        clickRow(window, item);
        QApplication::processEvents();
        expectOneItem(window, item);
        QTreeWidgetItem* row = window.DesignerTree()->ItemOf(item);
        ASSERT_GT(row->childCount(), 0);
        QLineEdit* edit = nullptr;
        for (QLineEdit* e : window.PropertyEditor()->ShownPanel()->findChildren<QLineEdit*>())
            if (!edit && e->isVisible() && e->isEnabled() && !e->isReadOnly())
                edit = e;
        ASSERT_NE(edit, nullptr) << "the panel has no field to type in";
        edit->setText(QStringLiteral("Typed, not applied"));
        // The mark lies in the indentation just in front of the row's text.
        const QRect text = tree->visualItemRect(row);
        const bool expanded = row->isExpanded();
        clickAt(tree->viewport(), QPoint(text.left() - tree->indentation() / 2, text.center().y()));
        QApplication::processEvents();
        ASSERT_NE(row->isExpanded(), expanded) << "the click missed the expand mark";
        expectOneItem(window, item);
        EXPECT_EQ(edit->text().toStdString(), "Typed, not applied") << "the panel was filled anew";
    }
}

// A device added to the zone whose panel is shown is taken in hand: its new row is highlighted and its
// panel shows it, while the form stays open for the next device and once it has closed; the toolbar's
// device button then removes that device, and its question names it.
TEST_F(ItemInHand, ANewDeviceIsShownInTheTreeAndThePanelAlike)
{
    TMainWindow& window = OpenSite();
    TzoneObject* zone = window.master()->Panels().first()->Zones().first();
    clickRow(window, zone);
    QApplication::processEvents();
    expectOneItem(window, zone);
    const qsizetype count = zone->sensors().size();
    TsensorObject* added = nullptr;
    bool shownWhileOpen = false;
    bool filled = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* form = qobject_cast<TaddRemoveSensor*>(QApplication::activeModalWidget());
        if (filled || !form || !form->isVisible())
            return;
        filled = true;
        form->sensorTypesCombo->setCurrentIndex(0);
        form->SensorNameEdit->setText(QStringLiteral("Stairs"));
        form->LoopNumberEdit->setText(QStringLiteral("1"));
        form->AddressEdit->setText(QStringLiteral("199"));
        form->ApplyBtn->click();
        for (TsensorObject* s : zone->sensors())
            if (s->CustomName() == QLatin1String("Stairs"))
                added = s;
        // The form is still open for the next device.
        if (added) {
            SCOPED_TRACE("the form still open");
            expectOneItem(window, added);
            shownWhileOpen = !::testing::Test::HasFailure();
        }
        form->CancelBtn->click();
    });
    poll.start();
    QToolButton* device = window.ToolbarButton(QStringLiteral("ShowAddRemoveSensor"));
    ASSERT_TRUE(device->isVisible());
    clickOn(device);
    ASSERT_TRUE(waitUntil([&] { return filled && !QApplication::activeModalWidget(); }));
    poll.stop();
    ASSERT_NE(added, nullptr) << "no device was added";
    EXPECT_EQ(zone->sensors().size(), count + 1);
    EXPECT_TRUE(shownWhileOpen);
    settle();
    expectOneItem(window, added);

    // The device button now removes the device both show; No keeps it. (An add-device form it opens
    // instead is closed.)
    const QString name = window.DesignerTree()->ItemOf(added)->text(0).trimmed();
    BoxAnswerer boxes;
    bool formOpened = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&formOpened] {
        auto* form = qobject_cast<TaddRemoveSensor*>(QApplication::activeModalWidget());
        if (form && form->isVisible() && !formOpened) {
            formOpened = true;
            form->CancelBtn->click();
        }
    });
    closer.start();
    ASSERT_TRUE(device->isVisible());
    clickOn(device);
    settle();
    EXPECT_FALSE(formOpened) << "the device button opened the add-device form";
    ASSERT_EQ(boxes.Seen.size(), 1);
    EXPECT_TRUE(boxes.Seen[0].Text.contains(name)) << boxes.Seen[0].Text.toStdString();
    EXPECT_TRUE(zone->sensors().contains(added));
}

// The question before a removal names what it removes, a panel of each family (with everything below it),
// a plan, a sub-zone, after the text it always had, in either language; No keeps it.
TEST_F(ItemInHand, EveryRemovalsQuestionNamesWhatItRemoves)
{
    TMainWindow& window = OpenSite();
    clickOn(Cards()[0]);
    TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
    ASSERT_NE(plan, nullptr);
    const void* subZone = kinds()[8].Pick(window);
    ASSERT_NE(subZone, nullptr);
    const auto rowName
        = [&window](const void* object) { return window.DesignerTree()->ItemOf(object)->text(0).trimmed(); };
    const struct {
        const char* what;
        const char* itemKey;
        // Its name, and a click on its remove button.
        std::function<QString()> name;
        std::function<void()> remove;
        // Whether it is still there.
        std::function<bool()> there;
    } cases[] = {
        { "a fire panel", "label_remove_panel_named",
            [&] { return rowName(window.master()->Panels().first()); },
            [&] { clickRowButton(window, window.master()->Panels().first()); },
            [&] { return window.master()->Panels().size() == 2; } },
        { "a Vostrel panel", "label_remove_panel_named",
            [&] { return rowName(window.VostrelMasterObject()->VostrelPanels().first()); },
            [&] { clickRowButton(window, window.VostrelMasterObject()->VostrelPanels().first()); },
            [&] { return window.VostrelMasterObject()->VostrelPanels().size() == 1; } },
        { "a Kelto panel", "label_remove_panel_named",
            [&] { return rowName(window.KeltoMasterObject()->KeltoPanels().first()); },
            [&] { clickRowButton(window, window.KeltoMasterObject()->KeltoPanels().first()); },
            [&] { return window.KeltoMasterObject()->KeltoPanels().size() == 1; } },
        { "a plan", "label_remove_plan_named", [&] { return plan->Name; },
            [&] { clickOn(Cards()[0]->RemoveBtn()); },
            [&] { return window.master()->VirtualZones().contains(plan); } },
        { "a sub-zone", "label_remove_subzone_named",
            [&] { return static_cast<const TVirtualZoneSubObject*>(subZone)->Name(); },
            [&] { clickRowButton(window, subZone); },
            [&] {
                for (const auto& sub : plan->SubZonesList)
                    if (sub.get() == subZone)
                        return true;
                for (TvirtualZoneObject* p : window.master()->VirtualZones())
                    for (const auto& sub : p->SubZonesList)
                        if (sub.get() == subZone)
                            return true;
                return false;
            } },
    };
    for (const char* language : { "English", "Deutsch" }) {
        window.ComboBox2()->setCurrentIndex(window.ComboBox2()->findText(QString::fromLatin1(language)));
        const QString question = TLanguageStore::Instance().TextOrKey(QStringLiteral("txt_confirm"));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.what);
            const QString itemText = TLanguageStore::Instance().TextOrKey(QString::fromLatin1(c.itemKey));
            const QString name = c.name();
            ASSERT_FALSE(name.isEmpty());
            BoxAnswerer boxes;
            c.remove();
            ASSERT_TRUE(waitUntil([&boxes] { return !boxes.Seen.isEmpty(); })) << "no question";
            settle();
            ASSERT_EQ(boxes.Seen.size(), 1);
            const QString asked = boxes.Seen[0].Text;
            EXPECT_TRUE(asked.startsWith(question)) << asked.toStdString();
            EXPECT_TRUE(asked.contains(name)) << "the question names nothing: " << asked.toStdString();
            // Named in the words of the language in force.
            EXPECT_NE(itemText.toStdString(), std::string(c.itemKey))
                << "the language has no text for the item";
            EXPECT_TRUE(asked.contains(itemText.arg(name))) << asked.toStdString();
            EXPECT_TRUE(c.there()) << "No removed it";
        }
    }
}

} // namespace item_in_hand_test
