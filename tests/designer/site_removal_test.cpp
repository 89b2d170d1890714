// Removing items from plandesk's site, every kind by every way the installer can remove it: the camera
// editor's Delete, the device removal, a panel's, a plan's or a sub-zone's removal, unplacing, an archive
// import over the site. With the item's property panel (and, where one edits it, its form) open, the item
// goes; then no panel shows it, no row is left of it, and every button of what is still shown can be
// pressed (the sanitizer run reports any step that reaches a freed item). A removal takes the rows and plan
// icons of what it removes and no others, ends the sub-zone outline drawn for a zone that goes and the
// test stream of a camera that goes, and leaves no saved record naming a sub-zone that is gone; a fire
// panel the tree cannot show leaves the site the same way. Also: the highlighted row is the item the panel
// shows whatever the mouse button or key, a right-button drag from the tree places its item whichever event
// filter came first and changes neither when it places nothing, the toolbar's commands act on the item the
// panel shows (the removal's question names it), and a button's callout and accessible name say what it
// does now.
#include "designer_window_fixture.h"
#include "relay_stand_in.h"

#include "camera_link/state_machine.h"
#include "designer/add_remove_sensor.h"
#include "designer/camera_form.h"
#include "designer/designer_header.h"
#include "designer/designer_tree.h"
#include "designer/designer_tree_item.h"
#include "designer/property_editor.h"
#include "designer/property_pane.h"
#include "designer/sensor_list_item.h"
#include "designer/site_removal.h"
#include "designer/subzone_panel.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/value_text.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_device.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "shell/custom_tool_tip.h"
#include "shell/language_store.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QDrag>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMultiHash>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>
#include <vector>

using namespace vantor::test;

namespace {

vantor::fixture::TSiteOptions removalSite()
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

// Closes every modal dialog a pressed button opens (a file dialog, a question, a picker) as Escape does.
class ModalCloser : public QObject {
public:
    ModalCloser()
    {
        FTimer.setInterval(20);
        connect(&FTimer, &QTimer::timeout, this, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        });
        FTimer.start();
    }

private:
    QTimer FTimer;
};

bool isCamera(const TsensorObject& sensor)
{
    return sensor.SensorGroup() == QLatin1String("CAMERA");
}

// Every object the editor or the sub-zone panel holds now.
QList<const void*> heldObjects(TMainWindow& window)
{
    QList<const void*> held;
    if (TPropertyEditor* editor = window.PropertyEditor())
        held << editor->GlblSensorObject() << editor->GlblCameraObject() << editor->GlblZoneObject()
             << editor->GlblPanelObject() << editor->GlblVostrelArea() << editor->GlblVostrelPanel()
             << editor->GlblKeltoArea() << editor->GlblKeltoPanel() << editor->GlblVostrelObject().PGM()
             << editor->GlblVostrelObject().Zone() << editor->GlblVostrelObject().Device()
             << editor->GlblKeltoObject().Zone() << editor->GlblKeltoObject().Siren();
    if (window.SubzonePanel() && window.SubzonePanel()->isVisible())
        held << window.SubzonePanel()->Shown();
    held.removeAll(nullptr);
    return held;
}

// Presses every enabled button of the widgets shown below root (a colour picker or list a press opens is
// pressed too, once).
void pressEveryButton(QWidget* root)
{
    ModalCloser closer;
    QList<QPointer<QAbstractButton>> pressed;
    for (int round = 0; round < 2; ++round)
        for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || !button->isEnabled() || pressed.contains(button))
                continue;
            SCOPED_TRACE(button->objectName().toStdString() + " " + button->text().toStdString());
            pressed << button;
            button->click();
            settle(std::chrono::milliseconds(30));
        }
}

struct TSitePick {
    const void* Object = nullptr;
    // The panel of the item's family whose removal takes it, and its family.
    QUuid PanelId;
    TMainWindow::TPanelFamily Family = TMainWindow::TPanelFamily::Fire;
};

using TPicker = std::function<TSitePick(TMainWindow&)>;

TSitePick fireCamera(TMainWindow& window)
{
    for (TsensorObject* s : window.master()->getAllSensorsFromAllZones())
        if (isCamera(*s) && window.DesignerTree()->ItemOf(s))
            return { s, s->PanelID(), TMainWindow::TPanelFamily::Fire };
    return {};
}

TSitePick detector(TMainWindow& window, bool placed)
{
    for (TsensorObject* s : window.master()->getAllSensorsFromAllZones())
        if (!isCamera(*s) && s->added() == placed && window.DesignerTree()->ItemOf(s))
            return { s, s->PanelID(), TMainWindow::TPanelFamily::Fire };
    return {};
}

TSitePick fireZone(TMainWindow& window)
{
    TzoneObject* zone = window.master()->Panels().first()->Zones().first();
    return { zone, zone->PanelID(), TMainWindow::TPanelFamily::Fire };
}

TSitePick firePanel(TMainWindow& window)
{
    TPanelObject* panel = window.master()->Panels().first();
    return { panel, panel->ID(), TMainWindow::TPanelFamily::Fire };
}

TVostrelPanel* vostrelPanel(TMainWindow& window)
{
    return window.VostrelMasterObject()->VostrelPanels().first();
}

TKeltoPanel* keltoPanel(TMainWindow& window)
{
    return window.KeltoMasterObject()->KeltoPanels().first();
}

// The first object of an intruder panel's areas that pick gives and that has a row of its own.
TSitePick vostrelItem(TMainWindow& window, const std::function<const void*(TVostrelArea&)>& pick)
{
    TVostrelPanel* panel = vostrelPanel(window);
    for (const auto& area : panel->VostrelAreas())
        if (const void* object = pick(*area); object && window.DesignerTree()->ItemOf(object))
            return { object, panel->ID, TMainWindow::TPanelFamily::Vostrel };
    return {};
}

TSitePick keltoItem(TMainWindow& window, const std::function<const void*(TKeltoArea&)>& pick)
{
    TKeltoPanel* panel = keltoPanel(window);
    for (const auto& area : panel->KeltoAreas())
        if (const void* object = pick(*area); object && window.DesignerTree()->ItemOf(object))
            return { object, panel->ID, TMainWindow::TPanelFamily::Kelto };
    return {};
}

const void* firstPlacedCamera(const std::vector<std::unique_ptr<TsensorObject>>& cameras)
{
    for (const auto& camera : cameras)
        if (camera->added())
            return camera.get();
    return nullptr;
}

const std::vector<std::pair<const char*, TPicker>>& kinds()
{
    static const std::vector<std::pair<const char*, TPicker>> all = {
        { "detector", [](TMainWindow& w) { return detector(w, true); } },
        { "fire camera", fireCamera },
        { "fire zone", fireZone },
        { "fire panel", firePanel },
        { "Vostrel zone",
            [](TMainWindow& w) {
                return vostrelItem(w, [](TVostrelArea& a) { return a.VostrelZones().Items().value(0); });
            } },
        { "Vostrel output",
            [](TMainWindow& w) {
                return vostrelItem(w, [](TVostrelArea& a) { return a.VostrelPGMs().Items().value(0); });
            } },
        { "Vostrel area camera",
            [](TMainWindow& w) {
                return vostrelItem(w, [](TVostrelArea& a) -> const void* {
                    for (TsensorObject* camera : a.Sensors())
                        if (camera->added())
                            return camera;
                    return nullptr;
                });
            } },
        { "Vostrel area", [](TMainWindow& w) { return vostrelItem(w, [](TVostrelArea& a) { return &a; }); } },
        { "Vostrel panel",
            [](TMainWindow& w) {
                TVostrelPanel* p = vostrelPanel(w);
                return TSitePick { p, p->ID, TMainWindow::TPanelFamily::Vostrel };
            } },
        { "Kelto zone",
            [](TMainWindow& w) {
                return keltoItem(w, [](TKeltoArea& a) -> const void* {
                    return a.KeltoZones() && !a.KeltoZones()->empty() ? a.KeltoZones()->front().get()
                                                                      : nullptr;
                });
            } },
        { "Kelto siren",
            [](TMainWindow& w) {
                return keltoItem(w, [](TKeltoArea& a) -> const void* {
                    return a.KeltoSirens() && !a.KeltoSirens()->empty() ? a.KeltoSirens()->front().get()
                                                                        : nullptr;
                });
            } },
        { "Kelto area camera",
            [](TMainWindow& w) {
                return keltoItem(w, [](TKeltoArea& a) { return firstPlacedCamera(a.Sensors()); });
            } },
        { "Kelto area", [](TMainWindow& w) { return keltoItem(w, [](TKeltoArea& a) { return &a; }); } },
        { "Kelto panel",
            [](TMainWindow& w) {
                TKeltoPanel* p = keltoPanel(w);
                return TSitePick { p, p->ID, TMainWindow::TPanelFamily::Kelto };
            } },
    };
    return all;
}

TPicker kind(const char* name)
{
    for (const auto& [what, pick] : kinds())
        if (QByteArray(what) == name)
            return pick;
    ADD_FAILURE() << "no kind " << name;
    return {};
}

// Every object the tree has a row for.
QSet<const void*> rowsOf(TMainWindow& window)
{
    QSet<const void*> objects;
    for (QTreeWidgetItemIterator it(window.TreeView1()); *it; ++it)
        if (auto* row = dynamic_cast<TDesignerTreeItem*>(*it))
            objects.insert(ObjectKey(row->Object()));
    return objects;
}

// The object's row is in the tree, below rows that are all in it too.
bool reachable(TMainWindow& window, const void* object)
{
    QTreeWidgetItem* row = window.DesignerTree()->ItemOf(object);
    if (!row)
        return false;
    while (row->parent())
        row = row->parent();
    return window.TreeView1()->indexOfTopLevelItem(row) >= 0;
}

// Whether the site still holds a device or camera of that GUID.
bool inSite(TMainWindow& window, const QUuid& id)
{
    for (TsensorObject* s : window.master()->getAllSensorsFromAllZones() + window.master()->AllCameras())
        if (s->ID() == id)
            return true;
    return false;
}

// The configuration archive of the site the window holds, made by the toolbar's export.
QString exportArchive(TMainWindow& window)
{
    BoxAnswerer boxes;
    clickOn(window.ToolbarButton(QStringLiteral("ExportBtn")));
    EXPECT_EQ(boxes.Seen.size(), 1);
    const QStringList archives = QDir::current().entryList({ QStringLiteral("vantor_config*.zip") });
    EXPECT_EQ(archives.size(), 1);
    return archives.isEmpty() ? QString() : QDir::current().filePath(archives[0]);
}

// The archive imported over the window's site by the toolbar's import, until the new site is shown.
void importArchive(TMainWindow& window, const QString& archive)
{
    BoxAnswerer boxes;
    FileDialogAnswerer files(archive);
    clickOn(window.ToolbarButton(QStringLiteral("ImportBtn")));
    ASSERT_TRUE(files.Answered);
    ASSERT_TRUE(
        waitUntil([&] { return window.AnimationInit() && !window.PanelHolderLoadProgress()->isVisible(); }));
}

// How a drag from the tree ends over target, as Qt's own drag loop tells the widget under the pointer (the
// loop needs a window system): the drag enters it and, when the widget takes it, moves over it; then the
// button is released there (a drop) or Escape is pressed (the drag leaves). A widget that does not take
// the drag gets no drop.
void endTreeDragOver(QWidget* target, QDrag& drag, bool release)
{
    const QPoint to = target->rect().center();
    QDragEnterEvent enter(to, Qt::LinkAction, drag.mimeData(), Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return;
    QDragMoveEvent move(to, Qt::LinkAction, drag.mimeData(), Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (release) {
        QDropEvent drop(QPointF(to), Qt::LinkAction, drag.mimeData(), Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    } else {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
    }
}

// A right-button drag from the object's row as the installer's hand makes it: the press on the row, a move
// past the drag distance, the drag's end (end: what the drag loop tells the widgets meanwhile), and the
// release.
void rightDragFromRow(TMainWindow& window, const void* object, std::function<void(QDrag&)> end)
{
    QTreeWidget* tree = window.TreeView1();
    QTreeWidgetItem* row = shownRow(window, object);
    ASSERT_NE(row, nullptr);
    const QRect rect = tree->visualItemRect(row);
    const QPoint at(rect.right() - 4, rect.center().y());
    window.PlanDesk()->Hooks.ExecDrag = std::move(end);
    const auto send = [tree](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(
            type, QPointF(p), tree->viewport()->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &event);
    };
    const QPoint past = at - QPoint(TPlanDesk::TreeDragDistance + 1, 0);
    send(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, past, Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, past, Qt::RightButton, Qt::NoButton);
}

// A right-button drag from the object's row dropped in the middle of the plan view.
void rightDragOntoPlan(TMainWindow& window, const void* object)
{
    QWidget* plan = window.PlanView()->viewport();
    rightDragFromRow(window, object, [plan](QDrag& drag) { endTreeDragOver(plan, drag, true); });
}

// What a screen reader says the widget is.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Every sub-zone of every plan of the window's site.
QSet<QUuid> subZoneIds(TMainWindow& window)
{
    QSet<QUuid> ids;
    for (TvirtualZoneObject* plan : window.master()->VirtualZones())
        for (const auto& sub : plan->SubZonesList)
            ids.insert(sub->ID);
    return ids;
}

class SiteRemoval : public DesignerWindow {
protected:
    TMainWindow& OpenSite()
    {
        Window.reset();
        TMainWindow& window = Open();
        EXPECT_TRUE(waitUntil([&] { return Loaded(); }));
        return window;
    }

    // The item's panel opened by a click on its row (a sub-zone's panel by a click on it too).
    void ShowPanelOf(TMainWindow& window, const void* object)
    {
        clickRow(window, object);
        settle();
        ASSERT_NE(window.PropertyEditor()->ShownPanel(), nullptr);
        ASSERT_TRUE(heldObjects(window).contains(object));
    }

    // No panel, row or form holds the object any more, and what is shown still works.
    void ExpectLetGo(TMainWindow& window, const void* object, bool freed)
    {
        settle();
        EXPECT_FALSE(heldObjects(window).contains(object)) << "a panel still shows the removed item";
        if (freed) {
            EXPECT_EQ(window.DesignerTree()->ItemOf(object), nullptr) << "its row is left";
            EXPECT_EQ(window.DesignerTree()->GraphicOf(object), nullptr) << "its plan picture is left";
        }
        QTreeWidget* tree = window.TreeView1();
        const QWidget* shown = window.PropertyEditor() ? window.PropertyEditor()->ShownPanel() : nullptr;
        if (!shown && !(window.SubzonePanel() && window.SubzonePanel()->isVisible())) {
            EXPECT_EQ(tree->currentItem(), nullptr) << "a row stays highlighted with no panel shown";
        }
        pressEveryButton(window.PropertyEditorArea());
        settle();
        EXPECT_FALSE(heldObjects(window).contains(object));
    }
};

} // namespace

// The camera editor opened on a camera whose panel is shown: Delete, Close; then its panel is gone and the
// panel area's buttons work. One camera of each family.
TEST_F(SiteRemoval, TheCameraEditorsDeleteClosesTheCamerasPanel)
{
    writeProject(removalSite());
    for (const char* what : { "fire camera", "Vostrel area camera", "Kelto area camera" }) {
        SCOPED_TRACE(what);
        TMainWindow& window = OpenSite();
        const TSitePick pick = kind(what)(window);
        ASSERT_NE(pick.Object, nullptr);
        auto* camera = static_cast<TsensorObject*>(const_cast<void*>(pick.Object));
        const qsizetype cameras = window.master()->AllCameras().size();
        const bool listed = window.master()->AllCameras().contains(camera);
        ShowPanelOf(window, camera);

        bool deleted = false;
        bool acted = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TCameraForm* form = window.CameraForm();
            if (acted || QApplication::activeModalWidget() != form || !form->Del_btn->isVisible())
                return;
            acted = true;
            TsensorListItem* entry = nullptr;
            for (int i = 0; i < form->CamerasListBox->count() && !entry; ++i)
                if (auto* e = dynamic_cast<TsensorListItem*>(form->CamerasListBox->item(i));
                    e && e->Sensor() == camera)
                    entry = e;
            if (entry) {
                form->CamerasListBox->setCurrentItem(entry);
                form->listboxItemClick(entry);
                form->Del_btn->click();
                deleted = true;
            }
            form->Close_btn->click();
        });
        poll.start();
        clickOn(window.ToolbarButton(QStringLiteral("Camerabtn")));
        ASSERT_TRUE(deleted) << "the editor did not list the camera";
        EXPECT_FALSE(window.master()->AllCameras().contains(camera));
        EXPECT_EQ(window.master()->AllCameras().size(), listed ? cameras - 1 : cameras);
        ExpectLetGo(window, camera, true);
    }
}

// Every kind of item, its panel shown, removed with its panel (the question answered Yes).
TEST_F(SiteRemoval, APanelsRemovalLetsGoOfEveryItemOfIt)
{
    writeProject(removalSite());
    for (const auto& [what, pick] : kinds()) {
        SCOPED_TRACE(what);
        TMainWindow& window = OpenSite();
        const TSitePick item = pick(window);
        ASSERT_NE(item.Object, nullptr);
        ShowPanelOf(window, item.Object);
        ASSERT_TRUE(window.RemovePanel(item.Family, item.PanelId));
        ExpectLetGo(window, item.Object, true);
    }
}

// The device removal of the toolbar (asked first), the plan's removal by its card's button, a sub-zone's by
// its row's button, unplacing by the row's button, and an archive import over the site.
TEST_F(SiteRemoval, EveryOtherWayOfRemovingLetsGoOfTheItem)
{
    writeProject(removalSite());
    const QString archive = exportArchive(OpenSite());
    ASSERT_FALSE(archive.isEmpty());
    const auto subZone = [](TMainWindow& w) -> const void* {
        for (TvirtualZoneObject* plan : w.master()->VirtualZones())
            for (const auto& sub : plan->SubZonesList)
                if (w.DesignerTree()->ItemOf(sub.get()))
                    return sub.get();
        return nullptr;
    };
    const auto planOf = [](TMainWindow& w, const void* sub) -> TvirtualZoneObject* {
        for (TvirtualZoneObject* plan : w.master()->VirtualZones())
            for (const auto& s : plan->SubZonesList)
                if (s.get() == sub)
                    return plan;
        return nullptr;
    };
    struct TCase {
        const char* what;
        std::function<const void*(TMainWindow&)> item;
        std::function<void(TMainWindow&, const void*)> remove;
        bool freed = true;
    };
    const auto removePlanOf = [&planOf](TMainWindow& w, const void* sub) {
        TvirtualZoneObject* plan = planOf(w, sub);
        ASSERT_NE(plan, nullptr);
        BoxAnswerer boxes;
        boxes.Answer(QStringLiteral("Yes"));
        w.PlanDesk()->Hooks.Confirm
            = [](const TvirtualZoneObject&, const TVirtualZoneSubObject*) { return true; };
        ASSERT_TRUE(w.PlanDesk()->RemovePlan(plan));
    };
    const auto removeSubzone = [&planOf](TMainWindow& w, const void* sub) {
        TvirtualZoneObject* plan = planOf(w, sub);
        ASSERT_NE(plan, nullptr);
        const QUuid id = static_cast<const TVirtualZoneSubObject*>(sub)->ID;
        BoxAnswerer boxes;
        boxes.Answer(QStringLiteral("Yes"));
        clickRowButton(w, sub);
        ASSERT_TRUE(waitUntil([&] { return plan->FindSubByID(id) == nullptr; }));
    };
    const auto importOver = [&archive](TMainWindow& w, const void*) { importArchive(w, archive); };
    const auto placed = [](const char* what) {
        return [what](TMainWindow& w) -> const void* { return kind(what)(w).Object; };
    };
    const std::vector<TCase> cases = {
        { "a detector by the device removal", placed("detector"),
            [](TMainWindow& w, const void*) {
                BoxAnswerer boxes;
                boxes.Answer(QStringLiteral("Yes"));
                clickOn(w.ToolbarButton(QStringLiteral("ShowAddRemoveSensor")));
            } },
        { "a sub-zone by its plan's removal", subZone, removePlanOf },
        { "a sub-zone by its row's button", subZone, removeSubzone },
        { "a placed detector by unplacing", placed("detector"),
            [](TMainWindow& w, const void* item) { clickRowButton(w, item); }, false },
        { "a placed Vostrel zone by unplacing", placed("Vostrel zone"),
            [](TMainWindow& w, const void* item) { clickRowButton(w, item); }, false },
        { "a placed Kelto zone by unplacing", placed("Kelto zone"),
            [](TMainWindow& w, const void* item) { clickRowButton(w, item); }, false },
        { "a detector by an archive import", placed("detector"), importOver },
        { "a Vostrel output by an archive import", placed("Vostrel output"), importOver },
        { "a Kelto area by an archive import", placed("Kelto area"), importOver },
        { "a sub-zone by an archive import", subZone, importOver },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMainWindow& window = OpenSite();
        const void* item = c.item(window);
        ASSERT_NE(item, nullptr);
        ShowPanelOf(window, item);
        c.remove(window, item);
        if (HasFatalFailure())
            return;
        if (c.freed) {
            ExpectLetGo(window, item, true);
            continue;
        }
        // Unplaced, the item stays in the site; its panel may stay, and works.
        settle();
        pressEveryButton(window.PropertyEditorArea());
    }
}

// Whatever the mouse button or key, the highlighted row is the item whose panel is shown.
TEST_F(SiteRemoval, TheHighlightedRowIsTheItemThePanelShows)
{
    writeProject(removalSite());
    TMainWindow& window = OpenSite();
    QTreeWidget* tree = window.TreeView1();
    const TSitePick first = detector(window, true);
    const TSitePick other = fireZone(window);
    ASSERT_NE(first.Object, nullptr);
    ShowPanelOf(window, first.Object);
    QTreeWidgetItem* firstRow = window.DesignerTree()->ItemOf(first.Object);
    ASSERT_EQ(tree->currentItem(), firstRow);

    // A right click and a middle click on another row leave the highlight where the panel is.
    for (const Qt::MouseButton button : { Qt::RightButton, Qt::MiddleButton }) {
        clickRow(window, other.Object, button);
        settle();
        EXPECT_EQ(tree->currentItem(), firstRow);
        EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>({ firstRow }));
        EXPECT_TRUE(heldObjects(window).contains(first.Object));
    }

    // Arrow keys move the highlight and the panel with it: every row reached shows its own item, or none.
    tree->setFocus();
    for (const Qt::Key key : { Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up }) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(tree, &press);
        settle();
        auto* current = dynamic_cast<TDesignerTreeItem*>(tree->currentItem());
        if (!current)
            continue;
        const void* object = ObjectKey(current->Object());
        const QWidget* shown = window.PropertyEditor()->ShownPanel();
        if (shown) {
            EXPECT_TRUE(heldObjects(window).contains(object))
                << "the highlighted row's item is not the one its panel shows: "
                << current->text(0).trimmed().toStdString();
        }
    }
}

// A click on a row's place button places the device: the callout over the button then says what the button
// does now (remove it from the plan), or is gone.
TEST_F(SiteRemoval, ARowsCalloutFollowsItsButton)
{
    writeProject(removalSite());
    TMainWindow& window = OpenSite();
    window.PlanDesk()->Hooks.ChooseSubZone
        = [](TvirtualZoneObject&) -> TVirtualZoneSubObject* { return nullptr; };
    clickOn(Cards()[0]);
    const TSitePick item = detector(window, false);
    ASSERT_NE(item.Object, nullptr);
    QTreeWidgetItem* row = shownRow(window, item.Object);
    QPushButton* button = window.DesignerTree()->ButtonOf(row);
    ASSERT_NE(button, nullptr);
    const QString before = button->property("tooltipKey").toString();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    ASSERT_NE(window.helptooltip(), nullptr);
    clickOn(button);
    settle();
    ASSERT_TRUE(static_cast<const TsensorObject*>(item.Object)->added());
    const QString after = button->property("tooltipKey").toString();
    ASSERT_NE(after, before);
    TCustomToolTip* tip = window.helptooltip();
    if (tip && tip->isVisible()) {
        EXPECT_EQ(tip->Label()->text(), TLanguageStore::Instance().TextOrKey(after))
            << "the callout still says what the button did before";
    }
}

// The toolbar's device button says to a screen reader what it does now: add a device to the zone shown,
// remove the device shown; in either language.
TEST_F(SiteRemoval, TheDeviceButtonsAccessibleNameSaysWhatItDoesNow)
{
    writeProject(removalSite());
    TMainWindow& window = OpenSite();
    QToolButton* device = window.ToolbarButton(QStringLiteral("ShowAddRemoveSensor"));
    ASSERT_NE(device, nullptr);
    const TSitePick zone = fireZone(window);
    const TSitePick sensor = detector(window, true);
    ASSERT_NE(sensor.Object, nullptr);
    for (const char* language : { "English", "Deutsch" }) {
        SCOPED_TRACE(language);
        window.ComboBox2()->setCurrentIndex(window.ComboBox2()->findText(QString::fromLatin1(language)));
        const struct {
            const void* row;
            const char* key;
        } cases[] = { { zone.Object, "tooltip_add_sensor" }, { sensor.Object, "tooltip_remove_sensor" },
            { zone.Object, "tooltip_add_sensor" } };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            clickRow(window, c.row);
            settle();
            ASSERT_TRUE(device->isVisible());
            EXPECT_EQ(
                accessibleName(device), TLanguageStore::Instance().TextOrKey(QString::fromLatin1(c.key)));
        }
    }
}

// A right-button drag from an unplaced detector's row, dropped on the plan, places it, and a right or a
// middle click on a row leaves the highlight and the panel where they were: with the tree's and the drag's
// event filters in the order the window makes them, with a tree made anew by a second site load (an archive
// import), and with the drag watching the tree again after it was made.
TEST_F(SiteRemoval, ARightDragFromTheTreePlacesWhicheverEventFilterCameFirst)
{
    writeProject(removalSite());
    const QString archive = exportArchive(OpenSite());
    ASSERT_FALSE(archive.isEmpty());
    TMainWindow& window = OpenSite();
    window.PlanDesk()->Hooks.ChooseSubZone
        = [](TvirtualZoneObject&) -> TVirtualZoneSubObject* { return nullptr; };
    for (const char* order : { "as the window makes them", "a tree of a second site load",
             "the drag watching the tree made before" }) {
        SCOPED_TRACE(order);
        if (QByteArray(order) == "a tree of a second site load")
            importArchive(window, archive);
        else if (QByteArray(order) == "the drag watching the tree made before")
            window.PlanDesk()->WatchTree(*window.TreeView1());
        clickOn(Cards()[0]);
        // A placed detector taken off the plan by its row's button, then dragged back on.
        const TSitePick pick = detector(window, true);
        ASSERT_NE(pick.Object, nullptr);
        auto* sensor = static_cast<TsensorObject*>(const_cast<void*>(pick.Object));
        clickRowButton(window, sensor);
        ASSERT_FALSE(sensor->added());
        rightDragOntoPlan(window, sensor);
        EXPECT_TRUE(waitUntil([sensor] { return sensor->added(); })) << "the drop placed nothing";
        TPlanItemGraphic* icon = window.DesignerTree()->GraphicOf(sensor);
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(window.DesignerTree()
                      ->ButtonOf(window.DesignerTree()->ItemOf(sensor))
                      ->property("styleLookup")
                      .toString(),
            QStringLiteral("rem_btn"));
        // The placed detector's row is the highlighted one, and its panel is shown.
        QTreeWidgetItem* sensorRow = window.DesignerTree()->ItemOf(sensor);
        EXPECT_EQ(window.TreeView1()->currentItem(), sensorRow);
        EXPECT_TRUE(heldObjects(window).contains(sensor));

        for (const Qt::MouseButton button : { Qt::RightButton, Qt::MiddleButton }) {
            clickRow(window, fireZone(window).Object, button);
            settle();
            EXPECT_EQ(window.TreeView1()->currentItem(), sensorRow);
            EXPECT_EQ(window.TreeView1()->selectedItems(), QList<QTreeWidgetItem*>({ sensorRow }));
            EXPECT_TRUE(heldObjects(window).contains(sensor));
        }
    }
}

// A right-button drag from the tree that places nothing leaves the highlighted row and the property panel on
// the item shown before, however it ends: dropped on the tree or on a plan card, Escape over the plan or
// before the drag reached a widget; one that drops its detector on the plan shows that detector in both.
// Then the toolbar's "Remove the device" removes the device the panel shows, and its question names it.
TEST_F(SiteRemoval, ADragThatPlacesNothingLeavesTheHighlightAndThePanelAsTheyWere)
{
    writeProject(removalSite());
    // Where the drag ends: over a widget (none: Escape before it reached one), released there or not.
    using TOver = std::function<QWidget*(TMainWindow&)>;
    const TOver planView = [](TMainWindow& w) -> QWidget* { return w.PlanView()->viewport(); };
    const TOver tree = [](TMainWindow& w) -> QWidget* { return w.TreeView1()->viewport(); };
    const TOver card = [this](TMainWindow&) -> QWidget* { return Cards().value(1); };
    const TOver nowhere = [](TMainWindow&) -> QWidget* { return nullptr; };
    const struct {
        const char* what;
        bool camera; // the dragged row is a fire camera's, else an unplaced detector's
        TOver over;
        bool release;
        bool places;
    } cases[] = {
        { "a detector dropped on the plan", false, planView, true, true },
        { "a detector dropped on the tree", false, tree, true, false },
        { "a detector dropped on a plan card", false, card, true, false },
        { "a detector, Escape over the plan", false, planView, false, false },
        { "a detector, Escape before the drag reached a widget", false, nowhere, false, false },
        { "a camera dropped on the tree", true, tree, true, false },
        { "a camera dropped on a plan card", true, card, true, false },
        { "a camera, Escape over the plan", true, planView, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMainWindow& window = OpenSite();
        window.PlanDesk()->Hooks.ChooseSubZone
            = [](TvirtualZoneObject&) -> TVirtualZoneSubObject* { return nullptr; };
        clickOn(Cards()[0]);
        auto* shown = static_cast<TsensorObject*>(const_cast<void*>(detector(window, true).Object));
        const TSitePick pick = c.camera ? fireCamera(window) : detector(window, false);
        auto* dragged = static_cast<TsensorObject*>(const_cast<void*>(pick.Object));
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(dragged, nullptr);
        ShowPanelOf(window, shown);
        const bool draggedWasPlaced = dragged->added();
        QWidget* over = c.over(window);
        const bool release = c.release;
        rightDragFromRow(window, dragged, [over, release](QDrag& drag) {
            if (over)
                endTreeDragOver(over, drag, release);
        });
        // A drop places its item a moment later; the other endings leave nothing waiting to be placed.
        if (c.places) {
            EXPECT_TRUE(waitUntil([&] { return dragged->added() != draggedWasPlaced; }));
        }
        settle(std::chrono::milliseconds(TPlanDesk::DropDelayMs * 3));

        TsensorObject* expected = c.places ? dragged : shown;
        TsensorObject* other = c.places ? shown : dragged;
        EXPECT_EQ(dragged->added(), c.places ? !draggedWasPlaced : draggedWasPlaced);
        QTreeWidgetItem* row = window.DesignerTree()->ItemOf(expected);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(window.TreeView1()->currentItem(), row)
            << "the highlight is on another item than the panel";
        EXPECT_EQ(window.TreeView1()->selectedItems(), QList<QTreeWidgetItem*>({ row }));
        EXPECT_EQ(window.PropertyEditor()->ShownPanel(), window.PropertyEditor()->SensorPanel());
        EXPECT_EQ(window.PropertyEditor()->GlblSensorObject(), expected);

        // "Remove the device" takes the device the panel shows, and its question says which.
        const QString name = row->text(0).trimmed();
        const QUuid goingId = expected->ID();
        const QUuid stayingId = other->ID();
        QToolButton* device = window.ToolbarButton(QStringLiteral("ShowAddRemoveSensor"));
        ASSERT_TRUE(device->isVisible());
        BoxAnswerer boxes;
        boxes.Answer(QStringLiteral("Yes"));
        clickOn(device);
        settle();
        EXPECT_FALSE(inSite(window, goingId)) << "the device the panel showed is still there";
        EXPECT_TRUE(inSite(window, stayingId)) << "another item than the one the panel showed was removed";
        ASSERT_EQ(boxes.Seen.size(), 1);
        EXPECT_TRUE(boxes.Seen[0].Text.contains(
            TLanguageStore::Instance().TextOrKey(QStringLiteral("label_remove_sensor_from_plan_quot"))));
        EXPECT_TRUE(boxes.Seen[0].Text.contains(name))
            << "the question names no device: " << boxes.Seen[0].Text.toStdString();
    }
}

// The other toolbar commands that act on an item act on the one the property panel shows, also after a drag
// from the tree that placed nothing (Escape over the plan) left the dragged row where it was: with a fire
// zone's panel, the device button opens the add-device form for that zone and the new sub-zone is drawn
// for it; with a camera's panel, the camera editor opens on that camera and the device button stays hidden.
TEST_F(SiteRemoval, TheToolbarsCommandsActOnTheItemThePanelShows)
{
    vantor::fixture::TSiteOptions options = removalSite();
    options.VostrelPanels = 0;
    options.KeltoPanels = 0;
    writeProject(options);
    for (const bool zonePanel : { true, false }) {
        SCOPED_TRACE(zonePanel ? "a fire zone's panel" : "a camera's panel");
        TMainWindow& window = OpenSite();
        clickOn(Cards()[0]);
        TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
        ASSERT_NE(plan, nullptr);
        // The shown item, and a detector of another zone dragged from its row.
        TzoneObject* zone = window.master()->Panels().At(0)->Zones().first();
        auto* camera = static_cast<TsensorObject*>(const_cast<void*>(fireCamera(window).Object));
        ASSERT_NE(camera, nullptr);
        TsensorObject* dragged = window.master()->Panels().At(1)->Zones().first()->sensors().first();
        const void* shown = zonePanel ? static_cast<const void*>(zone) : camera;
        ShowPanelOf(window, shown);
        QWidget* view = window.PlanView()->viewport();
        rightDragFromRow(window, dragged, [view](QDrag& drag) { endTreeDragOver(view, drag, false); });
        settle(std::chrono::milliseconds(TPlanDesk::DropDelayMs * 3));
        EXPECT_EQ(window.TreeView1()->currentItem(), window.DesignerTree()->ItemOf(shown));
        // Whatever the program shows instead is answered No.
        BoxAnswerer boxes;
        QToolButton* device = window.ToolbarButton(QStringLiteral("ShowAddRemoveSensor"));
        if (zonePanel) {
            TzoneObject* formZone = nullptr;
            bool opened = false;
            QTimer poll;
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* form = qobject_cast<TaddRemoveSensor*>(QApplication::activeModalWidget());
                if (opened || !form || !form->isVisible())
                    return;
                opened = true;
                formZone = form->ZoneGlbl;
                form->CancelBtn->click();
            });
            poll.start();
            ASSERT_TRUE(device->isVisible());
            clickOn(device);
            settle();
            EXPECT_TRUE(opened) << "the add-device form did not open";
            EXPECT_EQ(formZone, zone) << "the add-device form is for another zone";
            EXPECT_TRUE(boxes.Seen.isEmpty())
                << "the device button asked: " << boxes.Seen.value(0).Text.toStdString();
            EXPECT_TRUE(inSite(window, dragged->ID()));

            QToolButton* newSubzone = window.ToolbarButton(QStringLiteral("btnNewSubzone"));
            ASSERT_TRUE(newSubzone->isVisible());
            clickOn(newSubzone);
            EXPECT_TRUE(window.PlanDesk()->IsDrawArea());
            EXPECT_EQ(plan->ZoneID, zone->ID()) << "the new sub-zone is drawn for another zone";
        } else {
            EXPECT_FALSE(device->isVisible());
            TsensorObject* edited = nullptr;
            bool opened = false;
            QTimer poll;
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* form = qobject_cast<TCameraForm*>(QApplication::activeModalWidget());
                if (opened || !form || !form->isVisible())
                    return;
                opened = true;
                edited = form->F2GlblCameraObject();
                form->Close_btn->click();
            });
            poll.start();
            clickOn(window.ToolbarButton(QStringLiteral("Camerabtn")));
            settle();
            EXPECT_TRUE(opened) << "the camera editor did not open";
            EXPECT_EQ(edited, camera) << "the camera editor opened on another item than the panel shows";
        }
    }
}

// The question before a device's removal names the device as its row shows it, in every language; No
// keeps the device.
TEST_F(SiteRemoval, TheDeviceRemovalsQuestionNamesTheDevice)
{
    writeProject(removalSite());
    TMainWindow& window = OpenSite();
    auto* sensor = static_cast<TsensorObject*>(const_cast<void*>(detector(window, true).Object));
    ASSERT_NE(sensor, nullptr);
    const QString name = window.DesignerTree()->ItemOf(sensor)->text(0).trimmed();
    for (const char* language : { "English", "Deutsch" }) {
        SCOPED_TRACE(language);
        window.ComboBox2()->setCurrentIndex(window.ComboBox2()->findText(QString::fromLatin1(language)));
        ShowPanelOf(window, sensor);
        BoxAnswerer boxes;
        clickOn(window.ToolbarButton(QStringLiteral("ShowAddRemoveSensor")));
        ASSERT_EQ(boxes.Seen.size(), 1);
        const QString question
            = TLanguageStore::Instance().TextOrKey(QStringLiteral("label_remove_sensor_from_plan_quot"));
        ASSERT_NE(question, QStringLiteral("label_remove_sensor_from_plan_quot"));
        EXPECT_TRUE(boxes.Seen[0].Text.startsWith(question)) << boxes.Seen[0].Text.toStdString();
        EXPECT_TRUE(boxes.Seen[0].Text.contains(name)) << boxes.Seen[0].Text.toStdString();
        EXPECT_TRUE(inSite(window, sensor->ID())) << "No removed the device";
    }
}

// After a reopen a plan's sub-zones hang below the tree's first row, with the detectors placed in them.
// Removing that row's panel takes its own rows and plan icons and no others: the sub-zones' rows, and the
// rows and icons of the other panel's detectors placed in them, stay reachable; the device button of the
// toolbar shows only with a device's panel; a save and a reopen keep them. Whatever the first row's family.
TEST_F(SiteRemoval, APanelsRemovalTakesItsOwnRowsAndIconsAndNoOthers)
{
    for (const int vostrelPanels : { 1, 0 }) {
        SCOPED_TRACE(vostrelPanels ? "a Vostrel panel's row first" : "a fire panel's row first");
        vantor::fixture::TSiteOptions options = removalSite();
        options.VostrelPanels = vostrelPanels;
        // The plan's sub-zones belong to the second fire panel's first zone: its detectors placed in them
        // stand below their rows.
        writeProject(options, [](vantor::fixture::TSite& site) {
            site.Plans[0].ZoneID = site.Master.Panels().At(1)->Zones().first()->ID();
        });
        TMainWindow& window = OpenSite();
        clickOn(Cards()[0]);
        auto* first = dynamic_cast<TDesignerTreeItem*>(window.TreeView1()->topLevelItem(0));
        ASSERT_NE(first, nullptr);
        TRemovedObjects gone;
        TMainWindow::TPanelFamily family = TMainWindow::TPanelFamily::Fire;
        QUuid panelId;
        if (TPanelObject* fire = first->As<TPanelObject>()) {
            gone.AddPanel(*fire);
            panelId = fire->ID();
        } else if (TVostrelPanel* vostrel = first->As<TVostrelPanel>()) {
            gone.AddVostrelPanel(*vostrel);
            family = TMainWindow::TPanelFamily::Vostrel;
            panelId = vostrel->ID;
        }
        ASSERT_FALSE(panelId.isNull());
        // A sub-zone below that row, and a detector of another panel placed in it, below the sub-zone's row.
        TVirtualZoneSubObject* sub = nullptr;
        TsensorObject* inside = nullptr;
        for (TsensorObject* s : window.master()->getAllSensorsFromAllZones()) {
            QTreeWidgetItem* subRow = s->SubZone() ? window.DesignerTree()->ItemOf(s->SubZone()) : nullptr;
            if (!inside && s->added() && s->PanelID() != panelId && subRow && subRow->parent() == first
                && window.DesignerTree()->ItemOf(s)->parent() == subRow) {
                inside = s;
                sub = s->SubZone();
            }
        }
        ASSERT_NE(inside, nullptr);
        const QUuid subId = sub->ID;
        const QUuid insideId = inside->ID();
        ShowPanelOf(window, inside);
        const QSet<const void*> before = rowsOf(window);
        QHash<const void*, bool> iconShown;
        for (const void* object : before)
            if (const TPlanItemGraphic* icon = window.DesignerTree()->GraphicOf(object))
                iconShown.insert(object, icon->isVisible());

        const void* panelKey = ObjectKey(first->Object());
        BoxAnswerer boxes;
        boxes.Answer(QStringLiteral("Yes"));
        clickRowButton(window, panelKey);
        ASSERT_TRUE(waitUntil([&] {
            return family == TMainWindow::TPanelFamily::Fire
                ? window.master()->FindPanelByID(panelId) == nullptr
                : window.VostrelMasterObject()->FindPanelByID(panelId) == nullptr;
        }));
        settle();
        for (const void* object : before) {
            if (gone.Contains(object))
                continue;
            EXPECT_TRUE(reachable(window, object)) << "a row of what stays went with the panel";
            const TPlanItemGraphic* icon = window.DesignerTree()->GraphicOf(object);
            EXPECT_EQ(icon != nullptr, iconShown.contains(object)) << "an icon of what stays went";
            if (icon && iconShown.contains(object)) {
                EXPECT_EQ(icon->isVisible(), iconShown.value(object));
            }
        }
        ASSERT_TRUE(reachable(window, sub));
        ASSERT_TRUE(reachable(window, inside));
        EXPECT_EQ(window.DesignerTree()->ItemOf(inside)->parent(), window.DesignerTree()->ItemOf(sub));
        // The device button shows only while a device's panel does.
        QToolButton* device = window.ToolbarButton(QStringLiteral("ShowAddRemoveSensor"));
        const QWidget* shown = window.PropertyEditor()->ShownPanel();
        if (device->isVisible() && device->property("Tag").toInt() == 2) {
            EXPECT_TRUE(shown && shown == window.PropertyEditor()->SensorPanel())
                << "\"Remove the device\" shows without a device's panel";
        }
        ExpectLetGo(window, panelKey, true);

        // Kept by a save: reopened, the sub-zone and the detector placed in it have their rows.
        ASSERT_TRUE(Save());
        TMainWindow& reopened = OpenSite();
        TsensorObject* again = nullptr;
        for (TsensorObject* s : reopened.master()->getAllSensorsFromAllZones())
            if (s->ID() == insideId)
                again = s;
        ASSERT_NE(again, nullptr);
        ASSERT_NE(again->SubZone(), nullptr);
        EXPECT_EQ(again->SubZone()->ID, subId);
        EXPECT_TRUE(reachable(reopened, again->SubZone()));
        EXPECT_TRUE(reachable(reopened, again));
    }
}

// A sub-zone outline under way ends with the fire zone it is drawn for: the zone's panel removed by its row's
// button, a double-click on the plan asks for no name and makes no sub-zone; the plan takes the sub-zones of
// another zone again, as before the outline began, and a new one is drawn and named.
TEST_F(SiteRemoval, ASubzoneOutlineEndsWithItsZone)
{
    vantor::fixture::TSiteOptions options = removalSite();
    options.VostrelPanels = 0;
    options.KeltoPanels = 0;
    options.Plans = 1;
    writeProject(options);
    TMainWindow& window = OpenSite();
    TPlanDesk* desk = window.PlanDesk();
    int asked = 0;
    desk->Hooks.AskSubZoneName = [&asked] {
        ++asked;
        return std::optional<QString>(QStringLiteral("Lobby"));
    };
    clickOn(Cards()[0]);
    TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
    ASSERT_NE(plan, nullptr);
    ASSERT_TRUE(plan->ZoneID.isNull());
    const std::size_t subZones = plan->SubZonesList.size();
    QToolButton* newSubzone = window.ToolbarButton(QStringLiteral("btnNewSubzone"));
    const QSizeF view = desk->ViewSize();
    // Corners away from the plan's sub-zones, which a double-click would select.
    const QPointF corners[] = { { view.width() * 0.65, view.height() * 0.05 },
        { view.width() * 0.9, view.height() * 0.05 }, { view.width() * 0.9, view.height() * 0.3 } };

    TPanelObject* going = window.master()->Panels().At(1);
    const QUuid goingId = going->ID();
    clickRow(window, going->Zones().first());
    ASSERT_TRUE(newSubzone->isVisible());
    clickOn(newSubzone);
    ASSERT_TRUE(desk->IsDrawArea());
    for (const QPointF& corner : corners)
        clickOnPlan(window.PlanView(), corner);
    {
        BoxAnswerer boxes;
        boxes.Answer(QStringLiteral("Yes"));
        clickRowButton(window, going);
        ASSERT_TRUE(waitUntil([&] { return window.master()->FindPanelByID(goingId) == nullptr; }));
    }
    EXPECT_FALSE(desk->IsDrawArea()) << "the outline outlives its zone";
    clickOnPlan(window.PlanView(), corners[2] + QPointF(0, 10), Qt::LeftButton, true);
    settle();
    EXPECT_EQ(asked, 0) << "a name was asked for a sub-zone of a zone that is gone";
    EXPECT_EQ(plan->SubZonesList.size(), subZones);
    EXPECT_TRUE(plan->ZoneID.isNull()) << "the plan stays locked to a zone that is gone";

    // Another zone's sub-zone is drawn on the plan, and named, and has its row below its zone's.
    TzoneObject* zone = window.master()->Panels().At(0)->Zones().first();
    clickRow(window, zone);
    ASSERT_TRUE(newSubzone->isVisible());
    clickOn(newSubzone);
    ASSERT_TRUE(desk->IsDrawArea());
    for (const QPointF& corner : corners)
        clickOnPlan(window.PlanView(), corner);
    clickOnPlan(window.PlanView(), corners[2] + QPointF(0, 10), Qt::LeftButton, true);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(plan->SubZonesList.size(), subZones + 1);
    EXPECT_EQ(plan->ZoneID, zone->ID());
    QTreeWidgetItem* row = window.DesignerTree()->ItemOf(plan->SubZonesList.back().get());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->parent(), window.DesignerTree()->ItemOf(zone));
}

// A sub-zone whose fire zone is gone stays on its plan, and keeps a row however many panels go, also after a
// save and a reopen with no panel left. No saved record names a sub-zone that is gone: one removed by its
// row's button or with its plan, with the detectors and the intruder items of every kind placed in it.
TEST_F(SiteRemoval, ASubzoneWhoseZoneIsGoneKeepsItsRowAndNoRecordNamesOneThatIsGone)
{
    QUuid zoneId;
    writeProject(removalSite(), [&zoneId](vantor::fixture::TSite& site) {
        zoneId = site.Master.Panels().first()->Zones().first()->ID();
        site.Plans[0].ZoneID = zoneId;
    });
    {
        TMainWindow& window = OpenSite();
        TvirtualZoneObject* plan = window.master()->VirtualZones().first();
        ASSERT_EQ(plan->ZoneID, zoneId);
        QList<QUuid> subs;
        for (const auto& sub : plan->SubZonesList)
            subs << sub->ID;
        ASSERT_FALSE(subs.isEmpty());
        // Every panel goes, the zone's first.
        QList<QPair<TMainWindow::TPanelFamily, QUuid>> panels;
        for (TPanelObject* p : window.master()->Panels())
            panels << qMakePair(TMainWindow::TPanelFamily::Fire, p->ID());
        for (TVostrelPanel* p : window.VostrelMasterObject()->VostrelPanels())
            panels << qMakePair(TMainWindow::TPanelFamily::Vostrel, p->ID);
        for (TKeltoPanel* p : window.KeltoMasterObject()->KeltoPanels())
            panels << qMakePair(TMainWindow::TPanelFamily::Kelto, p->ID);
        for (const auto& [family, id] : panels) {
            ASSERT_TRUE(window.RemovePanel(family, id));
            settle(std::chrono::milliseconds(30));
            for (const QUuid& id : subs) {
                ASSERT_NE(plan->FindSubByID(id), nullptr) << "the plan lost a sub-zone";
                EXPECT_TRUE(reachable(window, plan->FindSubByID(id))) << "a sub-zone lost its row";
            }
        }
        EXPECT_EQ(plan->ZoneID, zoneId);
        ASSERT_TRUE(Save());
    }
    TMainWindow& window = OpenSite();
    EXPECT_TRUE(window.master()->Panels().isEmpty());
    TvirtualZoneObject* plan = window.master()->VirtualZones().first();
    ASSERT_FALSE(plan->SubZonesList.empty());
    for (const auto& sub : plan->SubZonesList)
        EXPECT_TRUE(reachable(window, sub.get())) << "reopened, a sub-zone has no row";

    // A sub-zone with detectors, a Vostrel zone, output and bus device and a Kelto zone and siren placed in
    // it goes, by its row's button or with its plan; saved and reopened, no record names it.
    const auto intruderInSubZone = [](vantor::fixture::TSite& site) {
        const QUuid first = site.Plans[0].SubZones.first()->ID;
        for (const auto& panel : site.VostrelPanels)
            for (const auto& area : panel->VostrelAreas())
                for (TVostrelPGM* output : area->VostrelPGMs())
                    if (output->Added)
                        output->SubZoneId = first;
        for (const auto& panel : site.KeltoPanels)
            for (const auto& area : panel->KeltoAreas())
                if (TKeltoSirenList* sirens = area->KeltoSirens())
                    for (const auto& siren : *sirens)
                        if (siren->Added)
                            siren->SubZoneId = first;
    };
    // What the intruder items name as their sub-zone, by kind.
    const auto intruderSubZones = [](TMainWindow& w) {
        QMultiHash<QString, QUuid> named;
        for (TVostrelPanel* panel : w.VostrelMasterObject()->VostrelPanels())
            for (const auto& area : panel->VostrelAreas()) {
                for (TVostrelZone* zone : area->VostrelZones())
                    named.insert(QStringLiteral("Vostrel zone"), zone->SubZoneId);
                for (TVostrelPGM* output : area->VostrelPGMs())
                    named.insert(QStringLiteral("Vostrel output"), output->SubZoneId);
                for (TVostrelDevice* device : area->VostrelDevices())
                    named.insert(QStringLiteral("Vostrel device"), device->SubZoneId);
            }
        for (TKeltoPanel* panel : w.KeltoMasterObject()->KeltoPanels())
            for (const auto& area : panel->KeltoAreas()) {
                if (TKeltoZoneList* zones = area->KeltoZones())
                    for (const auto& zone : *zones)
                        named.insert(QStringLiteral("Kelto zone"), zone->SubZoneId);
                if (TKeltoSirenList* sirens = area->KeltoSirens())
                    for (const auto& siren : *sirens)
                        named.insert(QStringLiteral("Kelto siren"), siren->SubZoneId);
            }
        return named;
    };
    const QStringList kinds { QStringLiteral("Vostrel zone"), QStringLiteral("Vostrel output"),
        QStringLiteral("Vostrel device"), QStringLiteral("Kelto zone"), QStringLiteral("Kelto siren") };
    writeProject(removalSite(), intruderInSubZone);
    for (const char* how : { "by its row's button", "with its plan" }) {
        SCOPED_TRACE(how);
        QString goneText;
        {
            TMainWindow& w = OpenSite();
            TVirtualZoneSubObject* sub = nullptr;
            for (TsensorObject* s : w.master()->getAllSensorsFromAllZones())
                if (!sub && s->added() && s->SubZone())
                    sub = s->SubZone();
            ASSERT_NE(sub, nullptr);
            const QUuid id = sub->ID;
            goneText = TValueText::GuidToText(id);
            const QMultiHash<QString, QUuid> before = intruderSubZones(w);
            for (const QString& kind : kinds)
                ASSERT_TRUE(before.values(kind).contains(id))
                    << "no " << kind.toStdString() << " in the sub-zone";
            TvirtualZoneObject* owner = w.PlanDesk()->FindPlanOfSubzone(sub);
            ASSERT_NE(owner, nullptr);
            BoxAnswerer boxes;
            boxes.Answer(QStringLiteral("Yes"));
            if (QByteArray(how) == "by its row's button") {
                clickRowButton(w, sub);
            } else {
                w.PlanDesk()->Hooks.Confirm
                    = [](const TvirtualZoneObject&, const TVirtualZoneSubObject*) { return true; };
                ASSERT_TRUE(w.PlanDesk()->RemovePlan(owner));
            }
            ASSERT_TRUE(waitUntil([&] { return !subZoneIds(w).contains(id); }));
            ASSERT_TRUE(Save());
        }
        // No saved file names it.
        for (QDirIterator files(QStringLiteral("."), QDir::Files, QDirIterator::Subdirectories);
             files.hasNext();) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_FALSE(QString::fromUtf8(file.readAll()).contains(goneText, Qt::CaseInsensitive))
                << file.fileName().toStdString() << " names the sub-zone that is gone";
        }
        TMainWindow& w = OpenSite();
        const QSet<QUuid> existing = subZoneIds(w);
        for (TsensorObject* s : w.master()->getAllSensorsFromAllZones() + w.master()->AllCameras())
            EXPECT_TRUE(s->SubZoneId().isNull() || existing.contains(s->SubZoneId()))
                << s->Name().toStdString() << " names a sub-zone that is gone";
        const QMultiHash<QString, QUuid> named = intruderSubZones(w);
        for (auto it = named.cbegin(); it != named.cend(); ++it)
            EXPECT_TRUE(it.value().isNull() || existing.contains(it.value()))
                << "a " << it.key().toStdString() << " names a sub-zone that is gone";
        writeProject(removalSite(), intruderInSubZone);
    }
}

// A camera deleted while its test stream runs has its stream stopped first: the relay is told to stop it,
// whether the camera editor's Delete takes it or its panel's removal does, and whenever it goes once its
// create was written: after the relay's reply, before it, or when no reply comes. A create that did not go
// out brings no stop: a camera deleted while its create waits for the relay to listen is not created at all,
// and one whose create could not be made is not told to stop.
TEST_F(SiteRemoval, ACameraThatGoesWhileItsTestRunsHasItsStreamStopped)
{
    writeProject(removalSite());
    vantor::fixture::TSite site(removalSite());
    QStringList arguments { QStringLiteral("--keep-running") };
    for (TsensorObject* camera : site.Master.AllCameras())
        arguments << QStringLiteral("--state") << camera->StringID() + QStringLiteral("=stopped");
    RelayStandIn relay(QStringLiteral(VANTOR_CAMRELAY), arguments);
    ASSERT_TRUE(relay.Running());
    auto settings = std::make_shared<TCameraLinkSettings>(TCameraLinkSettings::For(TProgramMode::Designer));
    settings->Port = relay.Port();
    settings->TrustedRelayPid = relay.Pid();
    settings->ReplyDelayMs = 20;
    settings->ReadPassMs = 10;
    settings->ReadTimeoutMs = 2500;
    settings->ConnectTimeoutMs = 1000;
    settings->RelayStartWaitMs = 4000;
    settings->StepPauseMs = 30;
    settings->UiStepPauseMs = 20;
    settings->UpdatePauseMs = 20;
    CameraSettings = settings;

    // When the camera goes.
    enum class TGoes {
        Untested, // its test never started
        Running, // the relay shows it running
        CreateWritten, // the relay has read its create request
        CreateHeld, // its create waits for the relay to listen
        CreateFailed, // its create was not made: nothing listened
    };
    const struct {
        const char* what;
        const char* relay; // how the relay answers meanwhile
        TGoes goes;
        bool stopped; // stopped by the editor's Stop before it goes
        bool withPanel; // it goes with its panel, not by the editor's Delete
        bool stopDue; // the relay may show it when it goes: it is told to stop
    } cases[] = {
        { "its test running, by the camera editor's Delete", "", TGoes::Running, false, false, true },
        { "its test running, with its panel", "", TGoes::Running, false, true, true },
        { "its test stopped, by the camera editor's Delete", "", TGoes::Running, true, false, false },
        { "never tested, by the camera editor's Delete", "", TGoes::Untested, false, false, false },
        { "its create waiting for the relay's reply, by the camera editor's Delete", "delay 1000",
            TGoes::CreateWritten, false, false, true },
        { "its create waiting for the relay's reply, with its panel", "delay 1000", TGoes::CreateWritten,
            false, true, true },
        { "its create never answered, by the camera editor's Delete", "mode statusonly", TGoes::CreateWritten,
            false, false, true },
        { "its create never answered, the relay answering nothing, by the camera editor's Delete",
            "mode silent", TGoes::CreateWritten, false, false, true },
        { "its create waiting for the relay to listen, by the camera editor's Delete", "mode refuse",
            TGoes::CreateHeld, false, false, false },
        { "its create not made, by the camera editor's Delete", "mode refuse", TGoes::CreateFailed, false,
            false, false },
    };
    // The link's own log tells when it takes the create request and when it gives it up.
    const auto logged = [](const QString& text) {
        QFile log(TstateMachine::LogFileName);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).count(text) : 0;
    };
    const QString taken = QStringLiteral("Writing to socket with command: create");
    const QString notMade = QStringLiteral("not created: nothing listens");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMainWindow& window = OpenSite();
        const TSitePick pick = fireCamera(window);
        ASSERT_NE(pick.Object, nullptr);
        auto* camera = static_cast<TsensorObject*>(const_cast<void*>(pick.Object));
        const QString stringId = camera->StringID();
        const QString stop = QStringLiteral("cmd:stop:") + stringId + QStringLiteral("~");
        const auto isCreate = [stringId](const QString& line) {
            return line.startsWith(QStringLiteral("cmd:create:") + stringId + QLatin1Char(':'))
                || line.startsWith(QStringLiteral("cmd:create-direct:") + stringId + QLatin1Char(':'));
        };
        const auto creates = [&] {
            const QStringList commands = relay.Commands();
            return std::count_if(commands.cbegin(), commands.cend(), isCreate);
        };
        TCameraForm* form = window.CameraForm();
        form->Prepare(window.master(), window.DesignerTree(), camera);
        auto* entry = dynamic_cast<TsensorListItem*>(form->CamerasListBox->currentItem());
        ASSERT_TRUE(entry && entry->Sensor() == camera);
        form->listboxItemClick(entry);
        if (*c.relay) {
            ASSERT_TRUE(relay.Control(QString::fromLatin1(c.relay)));
        }
        const qsizetype createsBefore = creates();
        const int takenBefore = logged(taken);
        const int notMadeBefore = logged(notMade);
        if (c.goes != TGoes::Untested) {
            ASSERT_TRUE(form->Start_Test_btn->isEnabled());
            form->Start_Test_btn->click();
        }
        switch (c.goes) {
        case TGoes::Untested:
            break;
        case TGoes::Running:
            ASSERT_TRUE(waitUntil([&] { return camera->CamStatus().toLower() == QLatin1String("running"); }))
                << relay.Commands().join('\n').toStdString();
            break;
        case TGoes::CreateWritten:
            ASSERT_TRUE(waitUntil([&] { return creates() > createsBefore; }))
                << relay.Commands().join('\n').toStdString();
            break;
        case TGoes::CreateHeld:
            ASSERT_TRUE(waitUntil([&] { return logged(taken) > takenBefore; }));
            break;
        case TGoes::CreateFailed:
            ASSERT_TRUE(waitUntil([&] { return logged(notMade) > notMadeBefore; }));
            break;
        }
        if (c.stopped) {
            const qsizetype stops = relay.Commands().count(stop);
            // The running camera picked again in the list: its Stop is offered.
            form->listboxItemClick(entry);
            ASSERT_TRUE(form->Stop_test_btn->isEnabled());
            form->Stop_test_btn->click();
            ASSERT_TRUE(waitUntil([&] { return relay.Commands().count(stop) > stops; }));
        }
        const qsizetype stopsBefore = relay.Commands().count(stop);
        const qsizetype createsAtDelete = creates();
        if (c.withPanel) {
            form->Close_btn->click();
            ASSERT_TRUE(window.RemovePanel(pick.Family, pick.PanelId));
        } else {
            form->Del_btn->click();
        }
        ASSERT_FALSE(window.master()->AllCameras().contains(camera));
        // The relay listens and answers again; one that answers nothing stays so until it has the stop.
        const bool silent = QByteArray(c.relay) == "mode silent";
        ASSERT_TRUE(relay.Control(QStringLiteral("delay 0")));
        if (!silent) {
            ASSERT_TRUE(relay.Control(QStringLiteral("mode normal")));
        }
        if (c.stopDue) {
            // A stop after the last create the relay read.
            EXPECT_TRUE(waitUntil([&] {
                const QStringList commands = relay.Commands();
                const auto lastCreate = std::find_if(commands.crbegin(), commands.crend(), isCreate);
                return commands.count(stop) > stopsBefore
                    && commands.lastIndexOf(stop) > commands.crend() - lastCreate - 1;
            })) << "the relay was not told to stop the stream: "
                << relay.Commands().join('\n').toStdString();
        } else {
            // A create or a stop would go out before the next questions of the link's round.
            const qsizetype asked = relay.Commands().size();
            ASSERT_TRUE(waitUntil([&] { return relay.Commands().size() >= asked + 3; }));
            EXPECT_EQ(creates(), createsAtDelete) << "a camera that was deleted was created";
            EXPECT_EQ(relay.Commands().count(stop), stopsBefore) << "a camera not shown was told to stop";
        }
        ASSERT_TRUE(relay.Control(QStringLiteral("mode normal")));
    }
}

// A fire panel the tree cannot show (a detector number that is no number) leaves the site by the one
// removal, which every holder hears; the rows it does not own stay where they are: the detectors of the
// other panel placed in a sub-zone that hung below it stand below that sub-zone.
TEST_F(SiteRemoval, AFirePanelTheTreeCannotShowLeavesBySiteRemoval)
{
    vantor::fixture::TSiteOptions options = removalSite();
    options.VostrelPanels = 0;
    options.KeltoPanels = 0;
    QUuid broken;
    writeProject(options, [&broken](vantor::fixture::TSite& site) {
        TPanelObject* panel = site.Master.Panels().first();
        broken = panel->ID();
        // The plan's sub-zones belong to the panel's first zone; its second zone cannot be shown.
        site.Plans[0].ZoneID = panel->Zones().first()->ID();
        panel->Zones().At(1)->sensors().first()->SetNumberinTview(QStringLiteral("x1"));
    });
    BoxAnswerer boxes;
    Window.reset();
    TMainWindow& window = Open();
    auto* removal = window.findChild<TSiteRemoval*>();
    ASSERT_NE(removal, nullptr);
    bool told = false;
    QObject::connect(removal, &TSiteRemoval::AboutToRemove,
        [&told, broken](const TRemovedObjects& gone) { told = told || gone.ContainsId(broken); });
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    settle();
    EXPECT_EQ(window.master()->FindPanelByID(broken), nullptr);
    EXPECT_TRUE(told) << "the panel left the site without the site's removal";
    ASSERT_EQ(boxes.Seen.size(), 1);
    EXPECT_TRUE(boxes.Seen.first().Text.contains(QStringLiteral("Error Creating UI for fire panel")));
    // The other panel's detector placed in the first sub-zone stands below its row.
    TvirtualZoneObject* plan = window.master()->VirtualZones().first();
    TVirtualZoneSubObject* sub = plan->SubZonesList.front().get();
    int below = 0;
    for (TsensorObject* s : window.master()->getAllSensorsFromAllZones())
        if (s->added() && s->SubZoneId() == sub->ID) {
            ++below;
            ASSERT_NE(window.DesignerTree()->ItemOf(s), nullptr);
            EXPECT_EQ(window.DesignerTree()->ItemOf(s)->parent(), window.DesignerTree()->ItemOf(sub))
                << s->Name().toStdString();
        }
    EXPECT_GT(below, 0);
    EXPECT_TRUE(reachable(window, sub));
}
