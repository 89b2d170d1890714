// Removing items from plandesk's site, every kind by every way the installer can remove it: the camera
// editor's Delete, the device removal, a panel's, a plan's or a sub-zone's removal, unplacing, an archive
// import over the site. With the item's property panel (and, where one edits it, its form) open, the item
// goes; then no panel shows it, no row is left of it, and every button of what is still shown can be
// pressed (the sanitizer run reports any step that reaches a freed item). Also: the highlighted row is the
// item the panel shows whatever the mouse button or key, and a row button's callout says what the button
// does now.
#include "designer_window_fixture.h"

#include "designer/camera_form.h"
#include "designer/designer_header.h"
#include "designer/designer_tree.h"
#include "designer/designer_tree_item.h"
#include "designer/property_editor.h"
#include "designer/property_pane.h"
#include "designer/sensor_list_item.h"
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
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "shell/custom_tool_tip.h"
#include "shell/language_store.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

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
    QString archive;
    {
        TMainWindow& window = OpenSite();
        BoxAnswerer boxes;
        clickOn(window.ToolbarButton(QStringLiteral("ExportBtn")));
        ASSERT_EQ(boxes.Seen.size(), 1);
        const QStringList archives = QDir::current().entryList({ QStringLiteral("vantor_config*.zip") });
        ASSERT_EQ(archives.size(), 1);
        archive = QDir::current().filePath(archives[0]);
    }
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
        w.PlanDesk()->Hooks.Confirm = [] { return true; };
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
    const auto importArchive = [&archive](TMainWindow& w, const void*) {
        BoxAnswerer boxes;
        FileDialogAnswerer files(archive);
        clickOn(w.ToolbarButton(QStringLiteral("ImportBtn")));
        ASSERT_TRUE(files.Answered);
        ASSERT_TRUE(
            waitUntil([&] { return w.AnimationInit() && !w.PanelHolderLoadProgress()->isVisible(); }));
    };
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
        { "a detector by an archive import", placed("detector"), importArchive },
        { "a Vostrel output by an archive import", placed("Vostrel output"), importArchive },
        { "a Kelto area by an archive import", placed("Kelto area"), importArchive },
        { "a sub-zone by an archive import", subZone, importArchive },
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
        QTreeWidgetItem* row = shownRow(window, other.Object);
        const QRect rect = tree->visualItemRect(row);
        const QPoint at(rect.right() - 4, rect.center().y());
        for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent event(type, QPointF(at), tree->viewport()->mapToGlobal(QPointF(at)), button,
                type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(tree->viewport(), &event);
        }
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
