// plandesk's main window driven as the installer drives it, with clicks on the cards, the plan view, the
// tree, the buttons and the file dialogs: every edit lands on the plan or item the installer chose, an
// item's panel follows the plan view, removing a sub-zone leaves the window working, what an edit changes
// shows on the plan at once, an archive import forgets the old plans' display settings, the export dialog
// offers its filters, a plan picture of 16-bit channels loads, and the cameras of intruder areas are
// placed, dragged, edited, saved and removed as fire cameras are.
#include "designer_window_fixture.h"

#include "designer/camera_form.h"
#include "designer/color_panel.h"
#include "designer/designer_tree.h"
#include "designer/designer_tree_item.h"
#include "designer/item_display_panel.h"
#include "designer/plan_card.h"
#include "designer/plan_desk.h"
#include "designer/property_editor.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/sensor_object_settings.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"
#include "model/ui/sensor_button.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QTreeWidget>

#include <type_traits>
#include <utility>

using namespace vantor::test;

namespace {

// A point of an item's icon that no other shown icon covers.
QPointF freePointOf(TMainWindow& window, const TPlanItemGraphic* graphic)
{
    const QRectF icon = graphic->IconRect();
    for (double fy : { 0.5, 0.2, 0.8 })
        for (double fx : { 0.5, 0.2, 0.8 }) {
            const QPointF p(icon.left() + icon.width() * fx, icon.top() + icon.height() * fy);
            bool covered = false;
            for (const TPlanItemGraphic* other : window.PlanLayout()->PlanItems())
                covered
                    = covered || (other != graphic && other->isVisible() && other->IconRect().contains(p));
            if (!covered)
                return p;
        }
    return icon.center();
}

template <class T> QList<T*> itemsOf(const QList<T*>& list, const std::function<bool(T&)>& pick)
{
    QList<T*> found;
    for (T* item : list)
        if (pick(*item))
            found << item;
    return found;
}

// Calls seen with each widget as it is shown, while it lives.
class ShowWatcher : public QObject {
public:
    explicit ShowWatcher(std::function<void(QWidget*)> seen)
        : FSeen(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            FSeen(static_cast<QWidget*>(watched));
        return false;
    }

private:
    std::function<void(QWidget*)> FSeen;
};

// The first Vostrel zone or output, or Kelto zone, of the site with a row of its own that pick accepts.
template <class TItem> TItem* firstItem(TMainWindow& window, const std::function<bool(TItem&)>& pick)
{
    QList<TItem*> items;
    if constexpr (std::is_same_v<TItem, TKeltoZone>) {
        for (TKeltoPanel* panel : window.KeltoMasterObject()->KeltoPanels())
            for (const auto& area : panel->KeltoAreas())
                if (const auto* zones = area->KeltoZones())
                    for (const auto& zone : *zones)
                        items << zone.get();
    } else {
        for (TVostrelPanel* panel : window.VostrelMasterObject()->VostrelPanels())
            for (const auto& area : panel->VostrelAreas()) {
                if constexpr (std::is_same_v<TItem, TVostrelZone>)
                    for (TVostrelZone* zone : area->VostrelZones())
                        items << zone;
                else
                    for (TVostrelPGM* pgm : area->VostrelPGMs())
                        items << pgm;
            }
    }
    for (TItem* item : items) {
        bool copies = false;
        if constexpr (!std::is_same_v<TItem, TKeltoZone>)
            copies = item->hasCopies;
        if (!copies && window.DesignerTree()->ItemOf(item) && pick(*item))
            return item;
    }
    return nullptr;
}

// The installer picks a colour for a rectangle of an item panel with its inline picker.
void pickColour(TItemDisplayPanel& panel, QPushButton* rect, QRgb colour)
{
    clickOn(rect);
    ASSERT_TRUE(panel.PickerOpen());
    panel.Picker->setCurrentColor(QColor(colour));
    panel.ClosePicker();
}

} // namespace

TEST_F(DesignerWindow, ThePlanEditPanelStaysInTheModeTheInstallerChose)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 1;
    options.Cameras = false;
    options.Plans = 2;
    writeProject(options);
    QImage hall(400, 200, QImage::Format_RGB32);
    hall.fill(Qt::darkCyan);
    ASSERT_TRUE(hall.save(QStringLiteral("hall.png")));

    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    QWidget* bar = window.VZ_settings_panel();
    const auto editing = [&] {
        return window.VZ_Apply_button()->isVisibleTo(bar) && !window.VZ_ADD_button()->isVisibleTo(bar);
    };
    const auto adding = [&] {
        return window.VZ_ADD_button()->isVisibleTo(bar) && !window.VZ_Apply_button()->isVisibleTo(bar);
    };
    ASSERT_EQ(PlanCards(), 2);
    TvirtualZoneObject* first = window.master()->FindVirtZoneByID(Cards()[0]->PlanID());
    TvirtualZoneObject* second = window.master()->FindVirtZoneByID(Cards()[1]->PlanID());
    ASSERT_TRUE(first && second);
    const QString secondName = second->Name;
    const QString secondFile = second->Filename;
    const QSize secondSize = second->Image.size();

    // A card's click: the panel edits that plan, and goes on editing it when the window changes size.
    clickOn(Cards()[1]);
    ASSERT_EQ(window.GlblVirtualZoneObject(), second);
    EXPECT_TRUE(editing());
    EXPECT_EQ(window.VZ_name_edit()->text(), secondName);
    window.resize(1300, 850);
    settle();
    EXPECT_TRUE(editing());
    EXPECT_EQ(window.VZ_name_edit()->text(), secondName);

    // A double-click on the card opens the panel on that plan; its X closes it; then the add-plan
    // button: the panel adds a plan, whatever resizes follow.
    doubleClickOn(Cards()[1]);
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible(); }));
    EXPECT_TRUE(editing());
    EXPECT_EQ(window.VZ_name_edit()->text(), secondName);
    clickOn(window.CloseControlPanel_btn());
    EXPECT_TRUE(waitUntil([&] { return !bar->isVisible(); }));
    clickOn(window.addPlanButton());
    EXPECT_TRUE(waitUntil([&] { return bar->isVisible(); }));
    settle();
    EXPECT_TRUE(adding());
    EXPECT_TRUE(window.VZ_name_edit()->text().isEmpty());
    {
        FileDialogAnswerer files(QDir::current().filePath(QStringLiteral("hall.png")));
        clickOn(window.VZ_load_image_btn());
        EXPECT_TRUE(files.Answered);
    }
    window.resize(1200, 800);
    settle();
    ASSERT_TRUE(adding());
    window.VZ_name_edit()->setText(QStringLiteral("Basement"));
    clickOn(window.VZ_ADD_button());
    settle();

    ASSERT_EQ(PlanCards(), 3);
    TvirtualZoneObject* added = window.master()->FindVirtZoneByID(Cards()[2]->PlanID());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Name, QStringLiteral("Basement"));
    EXPECT_EQ(added->Image.size(), QSize(400, 200));
    // The plan shown before is untouched: name, picture and picture file.
    EXPECT_EQ(window.GlblVirtualZoneObject(), second);
    EXPECT_EQ(second->Name, secondName);
    EXPECT_EQ(second->Filename, secondFile);
    EXPECT_EQ(second->Image.size(), secondSize);
    EXPECT_EQ(Cards()[1]->Name(), secondName);

    // Back to editing by a card's click: Apply renames that plan only.
    clickOn(Cards()[0]);
    settle();
    ASSERT_TRUE(editing());
    window.VZ_name_edit()->setText(QStringLiteral("Ground floor"));
    clickOn(window.VZ_Apply_button());
    EXPECT_EQ(first->Name, QStringLiteral("Ground floor"));
    EXPECT_EQ(second->Name, secondName);
    EXPECT_EQ(added->Name, QStringLiteral("Basement"));
}

TEST_F(DesignerWindow, PressingAnIconOnThePlanShowsItsPanelAndApplyEditsThatItem)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 4;
    options.Cameras = false;
    options.Plans = 2;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    writeProject(options);

    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
    ASSERT_NE(plan, nullptr);
    TPropertyEditor* editor = window.PropertyEditor();
    TDesignerTree* tree = window.DesignerTree();
    const auto shown = [&](const void* object) {
        const TPlanItemGraphic* graphic = tree->GraphicOf(object);
        return graphic && graphic->isVisible();
    };
    const QList<TsensorObject*> detectors = itemsOf<TsensorObject>(
        plan->sensors, [&](TsensorObject& s) { return shown(&s) && s.SubZoneId().isNull(); });
    ASSERT_FALSE(detectors.isEmpty());
    TsensorObject* pressed = detectors[0];
    TsensorObject* before = nullptr;
    for (TsensorObject* s : window.master()->getAllSensorsFromAllZones())
        if (!before && s != pressed && tree->ItemOf(s))
            before = s;
    ASSERT_NE(before, nullptr);
    TVostrelZone* vostrel = firstItem<TVostrelZone>(window, [&](TVostrelZone& z) { return shown(&z); });
    TKeltoZone* kelto = firstItem<TKeltoZone>(window, [&](TKeltoZone& z) { return shown(&z); });
    ASSERT_TRUE(vostrel && kelto);
    // The three stand apart on the plan, below the others.
    pressed->SetPosX(20);
    pressed->SetPosY(80);
    for (auto [item, x] : { std::pair<TPlanItemPresentation*, double> { vostrel, 50 }, { kelto, 80 } }) {
        item->SubZoneId = QUuid();
        item->PosX = x;
        item->PosY = 80;
    }
    clickOn(Cards()[0]);
    ASSERT_TRUE(shown(pressed) && shown(vostrel) && shown(kelto));

    // Each case: the item whose panel is shown first (by a click on its row), the item pressed on the
    // plan, and the panel that must then show the pressed item.
    const struct {
        const char* name;
        const void* rowBefore;
        const void* icon;
        TItemDisplayPanel* panel;
        std::function<bool()> holdsPressed;
        std::function<QString()> pressedName;
    } cases[] = {
        { "detector", before, pressed, editor->SensorPanel(),
            [&] { return editor->GlblSensorObject() == pressed; }, [&] { return pressed->CustomName(); } },
        { "Vostrel zone", pressed, vostrel, editor->VostrelItemPanel(),
            [&] { return editor->GlblVostrelObject().Zone() == vostrel; },
            [&] { return vostrel->CustomName(); } },
        { "Kelto zone", vostrel, kelto, editor->KeltoItemPanel(),
            [&] { return editor->GlblKeltoObject().Zone() == kelto; }, [&] { return kelto->CustomName(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clickRow(window, c.rowBefore);
        ASSERT_FALSE(c.holdsPressed());
        const QString beforeName = before->CustomName();

        clickOnPlan(window.PlanView(), freePointOf(window, tree->GraphicOf(c.icon)));
        EXPECT_EQ(window.TreeView1()->currentItem(), tree->ItemOf(c.icon));
        EXPECT_EQ(editor->ShownPanel(), c.panel);
        EXPECT_TRUE(c.holdsPressed());

        const QString name = QStringLiteral("Pressed ") + QString::fromLatin1(c.name);
        c.panel->CustomName->setText(name);
        clickOn(c.panel->Apply);
        EXPECT_EQ(c.pressedName(), name);
        EXPECT_EQ(before->CustomName(), beforeName);
    }
}

TEST_F(DesignerWindow, ASubzoneDrawnAndRemovedLeavesTheWindowWorking)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 3;
    options.Cameras = false;
    options.Plans = 1;
    writeProject(options);

    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    TPlanDesk* desk = window.PlanDesk();
    desk->Hooks.AskSubZoneName = [] { return std::optional<QString>(QStringLiteral("Lobby")); };
    desk->Hooks.ChooseSubZone = [](TvirtualZoneObject&) -> TVirtualZoneSubObject* { return nullptr; };
    TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
    ASSERT_NE(plan, nullptr);
    const std::size_t subZones = plan->SubZonesList.size();
    TsensorObject* detector = nullptr;
    for (TsensorObject* s : window.master()->getAllSensorsFromAllZones())
        if (!detector && !s->added())
            detector = s;
    ASSERT_NE(detector, nullptr);
    TPanelObject* panel = nullptr;
    TzoneObject* zone = window.master()->FindZoneByID(detector->PanelID(), detector->ZoneID(), panel);
    ASSERT_NE(zone, nullptr);

    // The zone's row, the new sub-zone button, four corners and a double-click on the last.
    clickRow(window, zone);
    QToolButton* newSubzone = window.ToolbarButton(QStringLiteral("btnNewSubzone"));
    ASSERT_TRUE(newSubzone->isVisible());
    clickOn(newSubzone);
    ASSERT_TRUE(desk->IsDrawArea());
    const QSizeF view = desk->ViewSize();
    const QPointF corners[]
        = { { view.width() * 0.2, view.height() * 0.2 }, { view.width() * 0.6, view.height() * 0.2 },
              { view.width() * 0.6, view.height() * 0.7 }, { view.width() * 0.2, view.height() * 0.7 } };
    for (const QPointF& corner : corners)
        clickOnPlan(window.PlanView(), corner);
    clickOnPlan(window.PlanView(), corners[3], Qt::LeftButton, true);
    ASSERT_FALSE(desk->IsDrawArea());
    ASSERT_EQ(plan->SubZonesList.size(), subZones + 1);
    TVirtualZoneSubObject* lobby = plan->SubZonesList.back().get();
    EXPECT_EQ(lobby->Name(), QStringLiteral("Lobby"));
    const QUuid lobbyId = lobby->ID;
    ASSERT_NE(window.DesignerTree()->ItemOf(lobby), nullptr);

    // Removed by its row's button (and the question answered Yes), then one loaded from the project.
    for (const char* which : { "drawn", "loaded" }) {
        SCOPED_TRACE(which);
        TVirtualZoneSubObject* sub = plan->SubZonesList.back().get();
        const QUuid id = sub->ID;
        BoxAnswerer boxes;
        boxes.Answer(QStringLiteral("Yes"));
        clickRowButton(window, sub);
        ASSERT_TRUE(waitUntil([&] { return plan->FindSubByID(id) == nullptr; }));
        EXPECT_EQ(boxes.Seen.size(), 1);
        settle();
        EXPECT_EQ(window.DesignerTree()->ItemOf(sub), nullptr);
    }
    EXPECT_EQ(plan->FindSubByID(lobbyId), nullptr);
    EXPECT_EQ(plan->SubZonesList.size(), subZones - 1);

    // The window goes on: a card's click shows the plan, a detector is placed, the project saved.
    clickOn(Cards()[0]);
    clickRowButton(window, detector);
    EXPECT_TRUE(detector->added());
    ASSERT_TRUE(Save([&] { clickOn(window.ToolbarButton(QStringLiteral("SaveProject_new_btn"))); }));
}

// A sub-zone's removal closes the sub-zone's own property panel: its row goes out of the highlight with it,
// and no other row takes the highlight. A detector's panel stays, with its row highlighted: the removal takes
// the detector off the plan, not out of the site.
TEST_F(DesignerWindow, ASubzonesRemovalClosesItsOwnPanelOnly)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 3;
    options.Cameras = false;
    options.Plans = 1;
    writeProject(options);

    for (const char* shown : { "the sub-zone's", "a detector's" }) {
        SCOPED_TRACE(shown);
        Window.reset();
        TMainWindow& window = Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        clickOn(Cards()[0]);
        TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
        ASSERT_NE(plan, nullptr);
        TVirtualZoneSubObject* sub = nullptr;
        for (const auto& s : plan->SubZonesList)
            if (!sub && window.DesignerTree()->ItemOf(s.get()))
                sub = s.get();
        ASSERT_NE(sub, nullptr);
        const QUuid id = sub->ID;
        const void* item = sub;
        if (QByteArray(shown) != "the sub-zone's") {
            item = plan->sensors.value(0);
            ASSERT_NE(item, nullptr);
        }
        clickRow(window, item);
        QTreeWidget* view = window.TreeView1();
        ASSERT_NE(window.PropertyEditor()->ShownPanel(), nullptr);
        ASSERT_EQ(view->selectedItems(), QList<QTreeWidgetItem*>({ window.DesignerTree()->ItemOf(item) }));

        BoxAnswerer boxes;
        boxes.Answer(QStringLiteral("Yes"));
        clickRowButton(window, sub);
        ASSERT_TRUE(waitUntil([&] { return plan->FindSubByID(id) == nullptr; }));
        settle();
        if (item != sub) {
            EXPECT_EQ(window.PropertyEditor()->ShownPanel(), window.PropertyEditor()->SensorPanel());
            EXPECT_EQ(window.PropertyEditor()->GlblSensorObject(), item);
            QTreeWidgetItem* row = window.DesignerTree()->ItemOf(item);
            EXPECT_EQ(view->currentItem(), row);
            EXPECT_EQ(view->selectedItems(), QList<QTreeWidgetItem*>({ row }));
            continue;
        }
        EXPECT_EQ(window.PropertyEditor()->ShownPanel(), nullptr);
        EXPECT_EQ(view->currentItem(), nullptr);
        EXPECT_EQ(view->selectedItems(), QList<QTreeWidgetItem*>());
    }
}

// A click on a row of another plan's item closes the panel shown on its way (the other plan comes into
// view): the clicked row keeps the highlight, only the closed panel's row loses it.
TEST_F(DesignerWindow, AClickedRowKeepsTheHighlightThatThePanelClosedOnItsWayGivesUp)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 4;
    options.Cameras = false;
    options.Plans = 2;
    options.SpreadOverPlans = true;
    options.VostrelPanels = 1;
    writeProject(options);

    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    TPropertyEditor* editor = window.PropertyEditor();
    QTreeWidget* view = window.TreeView1();
    clickOn(Cards()[0]);
    TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
    ASSERT_NE(plan, nullptr);
    TVostrelZone* zone = firstItem<TVostrelZone>(
        window, [&](TVostrelZone& z) { return z.Added && z.VZoneID == plan->ID(); });
    ASSERT_NE(zone, nullptr);
    TsensorObject* detector = nullptr;
    for (TsensorObject* s : window.master()->getAllSensorsFromAllZones())
        if (!detector && s->added() && s->VzoneID() != plan->ID())
            detector = s;
    ASSERT_NE(detector, nullptr);
    clickRow(window, zone);
    ASSERT_EQ(editor->ShownPanel(), editor->VostrelItemPanel());

    clickRow(window, detector);
    EXPECT_NE(window.GlblVirtualZoneObject(), plan);
    EXPECT_EQ(editor->ShownPanel(), editor->SensorPanel());
    QTreeWidgetItem* row = window.DesignerTree()->ItemOf(detector);
    EXPECT_EQ(view->currentItem(), row);
    EXPECT_EQ(view->selectedItems(), QList<QTreeWidgetItem*>({ row }));
}

TEST_F(DesignerWindow, TheTreesAddButtonOfAnItemSelectsItAndShowsItsPanel)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 3;
    options.Cameras = false;
    options.Plans = 2;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    writeProject(options);

    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    window.PlanDesk()->Hooks.ChooseSubZone
        = [](TvirtualZoneObject&) -> TVirtualZoneSubObject* { return nullptr; };
    TPropertyEditor* editor = window.PropertyEditor();
    TsensorObject* detector = nullptr;
    TsensorObject* unplaced = nullptr;
    for (TsensorObject* s : window.master()->getAllSensorsFromAllZones()) {
        if (!window.DesignerTree()->ItemOf(s))
            continue;
        if (!detector)
            detector = s;
        else if (!unplaced && !s->added())
            unplaced = s;
    }
    ASSERT_TRUE(detector && unplaced);
    TVostrelZone* vostrel = firstItem<TVostrelZone>(window, [](TVostrelZone& z) { return !z.Added; });
    TKeltoZone* kelto = firstItem<TKeltoZone>(window, [](TKeltoZone& z) { return !z.Added; });
    ASSERT_TRUE(vostrel && kelto);
    const QString detectorName = detector->CustomName();

    const struct {
        const char* name;
        const void* item;
        TItemDisplayPanel* panel;
        std::function<bool()> held;
        std::function<bool()> placed;
        std::function<QString()> itemName;
    } cases[] = {
        { "detector", unplaced, editor->SensorPanel(), [&] { return editor->GlblSensorObject() == unplaced; },
            [&] { return unplaced->added(); }, [&] { return unplaced->CustomName(); } },
        { "Vostrel zone", vostrel, editor->VostrelItemPanel(),
            [&] { return editor->GlblVostrelObject().Zone() == vostrel; }, [&] { return vostrel->Added; },
            [&] { return vostrel->CustomName(); } },
        { "Kelto zone", kelto, editor->KeltoItemPanel(),
            [&] { return editor->GlblKeltoObject().Zone() == kelto; }, [&] { return kelto->Added; },
            [&] { return kelto->CustomName(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Another item's panel is shown when the installer presses the add button.
        clickRow(window, detector);
        ASSERT_EQ(editor->ShownPanel(), editor->SensorPanel());
        clickRowButton(window, c.item);
        ASSERT_TRUE(c.placed());
        EXPECT_EQ(window.TreeView1()->currentItem(), window.DesignerTree()->ItemOf(c.item));
        EXPECT_EQ(editor->ShownPanel(), c.panel);
        EXPECT_TRUE(c.held());
        const QString name = QStringLiteral("Placed ") + QString::fromLatin1(c.name);
        c.panel->CustomName->setText(name);
        clickOn(c.panel->Apply);
        EXPECT_EQ(c.itemName(), name);
        EXPECT_EQ(detector->CustomName(), detectorName);
    }
}

TEST_F(DesignerWindow, AnItemsClickLeavesASubzoneViewAndAnotherPlanClosesItsPanel)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 2;
    options.Cameras = false;
    options.Plans = 2;
    options.VostrelPanels = 1;
    writeProject(options);

    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    TPlanDesk* desk = window.PlanDesk();
    TPropertyEditor* editor = window.PropertyEditor();
    clickOn(Cards()[0]);
    TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
    ASSERT_TRUE(plan && !plan->SubZonesList.empty());
    TVostrelZone* zone = firstItem<TVostrelZone>(
        window, [&](TVostrelZone& z) { return z.Added && z.VZoneID == plan->ID(); });
    ASSERT_NE(zone, nullptr);

    // One sub-zone shown alone: a click on the item's row shows the whole plan with the item drawn.
    desk->SelectSubzone(plan->SubZonesList.front().get());
    ASSERT_TRUE(desk->IsSubzoneView());
    clickRow(window, zone);
    EXPECT_FALSE(desk->IsSubzoneView());
    EXPECT_EQ(window.GlblVirtualZoneObject(), plan);
    const TPlanItemGraphic* graphic = window.DesignerTree()->GraphicOf(zone);
    ASSERT_NE(graphic, nullptr);
    EXPECT_TRUE(graphic->isVisible());
    EXPECT_EQ(editor->ShownPanel(), editor->VostrelItemPanel());

    // Another plan chosen: the panel of the item the installer no longer sees closes, and its row is no
    // longer highlighted.
    EXPECT_EQ(window.TreeView1()->currentItem(), window.DesignerTree()->ItemOf(zone));
    clickOn(Cards()[1]);
    ASSERT_NE(window.GlblVirtualZoneObject(), plan);
    EXPECT_EQ(editor->ShownPanel(), nullptr);
    EXPECT_EQ(window.TreeView1()->selectedItems(), QList<QTreeWidgetItem*>());
    EXPECT_EQ(window.TreeView1()->currentItem(), nullptr);
}

// The tree's highlighted row is the item the property panel shows, or none: a detector placed into a
// sub-zone with its row's button keeps the highlight when its row moves below the sub-zone (the row below
// it does not take it), and another plan, which closes the detector's panel, leaves no row highlighted.
TEST_F(DesignerWindow, APlacedDetectorsRowStaysHighlightedUntilItsPanelCloses)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 3;
    options.Cameras = false;
    options.Plans = 2;
    writeProject(options);

    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    TPropertyEditor* editor = window.PropertyEditor();
    TDesignerTree* tree = window.DesignerTree();
    QTreeWidget* view = window.TreeView1();
    clickOn(Cards()[0]);
    TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
    ASSERT_TRUE(plan && !plan->SubZonesList.empty());
    TVirtualZoneSubObject* sub = nullptr;
    for (const auto& s : plan->SubZonesList)
        if (!sub && tree->ItemOf(s.get()))
            sub = s.get();
    ASSERT_NE(sub, nullptr);
    window.PlanDesk()->Hooks.ChooseSubZone = [sub](TvirtualZoneObject&) { return sub; };
    // An unplaced detector with another row below it.
    TsensorObject* detector = nullptr;
    for (TsensorObject* s : window.master()->getAllSensorsFromAllZones()) {
        const QTreeWidgetItem* row = tree->ItemOf(s);
        if (!detector && !s->added() && row && row->parent()
            && row->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(row)) + 1
                < row->parent()->childCount())
            detector = s;
    }
    ASSERT_NE(detector, nullptr);

    clickRowButton(window, detector);
    ASSERT_TRUE(detector->added());
    EXPECT_EQ(detector->SubZone(), sub);
    QTreeWidgetItem* row = tree->ItemOf(detector);
    EXPECT_EQ(row->parent(), tree->ItemOf(sub));
    EXPECT_EQ(editor->ShownPanel(), editor->SensorPanel());
    EXPECT_EQ(editor->GlblSensorObject(), detector);
    EXPECT_EQ(view->currentItem(), row);
    EXPECT_EQ(view->selectedItems(), QList<QTreeWidgetItem*>({ row }));

    // Another plan: the detector's panel closes and no row stays highlighted.
    clickOn(Cards()[1]);
    ASSERT_NE(window.GlblVirtualZoneObject(), plan);
    EXPECT_EQ(editor->ShownPanel(), nullptr);
    EXPECT_EQ(view->selectedItems(), QList<QTreeWidgetItem*>());
    EXPECT_EQ(view->currentItem(), nullptr);
}

TEST_F(DesignerWindow, IntruderCaptionsFollowEveryApplyAndSurviveAReload)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 4;
    options.Cameras = false;
    options.Plans = 2;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    writeProject(options);

    QUuid outputId;
    QString outputCaption;
    std::uint32_t outputColour = 0;
    {
        TMainWindow& window = Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        window.PlanDesk()->Hooks.ChooseSubZone
            = [](TvirtualZoneObject&) -> TVirtualZoneSubObject* { return nullptr; };
        TPropertyEditor* editor = window.PropertyEditor();
        TDesignerTree* tree = window.DesignerTree();
        TVostrelZone* vostrel = firstItem<TVostrelZone>(window, [](TVostrelZone& z) { return !z.Added; });
        TKeltoZone* kelto = firstItem<TKeltoZone>(window, [](TKeltoZone& z) { return !z.Added; });
        TVostrelPGM* output = firstItem<TVostrelPGM>(window, [](TVostrelPGM& p) { return !p.Added; });
        ASSERT_TRUE(vostrel && kelto && output);

        const struct {
            const char* name;
            TPlanItemPresentation* item;
            TItemDisplayPanel* panel;
        } cases[] = {
            { "Vostrel zone", vostrel, editor->VostrelItemPanel() },
            { "Kelto zone", kelto, editor->KeltoItemPanel() },
            { "Vostrel output", output, editor->VostrelItemPanel() },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TPlanItemGraphic* graphic = tree->GraphicOf(c.item);
            ASSERT_NE(graphic, nullptr);
            // Placed: its caption shows, in the plan's display settings (visible, on black).
            clickRowButton(window, c.item);
            ASSERT_TRUE(c.item->Added);
            ASSERT_TRUE(waitUntil([&] { return graphic->Look().CaptionVisible; }));
            EXPECT_TRUE(graphic->isVisible());
            EXPECT_FALSE(graphic->Look().Caption.isEmpty());
            EXPECT_EQ(graphic->Look().Caption, c.item->CustomName());
            EXPECT_TRUE(graphic->Look().BackgroundVisible);

            // Colour, font size, bold and name, then Apply: the plan shows each.
            TItemDisplayPanel& p = *c.panel;
            pickColour(p, p.ForeColor, qRgb(255, 200, 0));
            p.FontSize->setCurrentIndex(p.FontSize->findText(QStringLiteral("16")));
            ASSERT_EQ(p.ChosenFontSize(), 16);
            p.Bold->setChecked(true);
            p.SizeBar->setValue(8);
            const QString name = QStringLiteral("Shown ") + QString::fromLatin1(c.name);
            p.CustomName->setText(name);
            clickOn(p.Apply);
            ASSERT_TRUE(waitUntil([&] { return graphic->Look().Caption == name; }));
            EXPECT_EQ(graphic->Look().TextColor, qRgb(255, 200, 0));
            EXPECT_EQ(graphic->Look().FontSize, 16.0f);
            EXPECT_TRUE(graphic->Look().Bold);
            EXPECT_TRUE(graphic->Look().CaptionVisible);
            EXPECT_TRUE(graphic->isVisible());
            EXPECT_NEAR(graphic->IconRect().width(), window.PlanLayout()->HolderSize().width() * 8 / 100, 1);
        }

        // "Apply to all" of the detector panel sizes every detector of the plan at once, as showing the
        // plan again draws them; the plan's cameras are another kind and keep their size.
        const QList<TsensorObject*> detectors
            = itemsOf<TsensorObject>(window.GlblVirtualZoneObject()->sensors,
                [&](TsensorObject& s) { return !s.IsCamera() && tree->ItemOf(&s) && tree->GraphicOf(&s); });
        ASSERT_FALSE(detectors.isEmpty());
        const auto icons = [&] {
            QList<QRectF> rects;
            for (TsensorObject* sensor : detectors)
                rects << tree->GraphicOf(sensor)->IconRect();
            return rects;
        };
        const QList<QRectF> before = icons();
        clickRow(window, detectors[0]);
        editor->SensorPanel()->SizeBar->setValue(7);
        clickOn(editor->SensorPanel()->ApplyToAll);
        const QList<QRectF> applied = icons();
        for (qsizetype i = 0; i < detectors.size(); ++i) {
            SCOPED_TRACE(detectors[i]->CustomName().toStdString());
            EXPECT_EQ(detectors[i]->ImageSize(), 7);
            EXPECT_GT(applied[i].width(), before[i].width());
        }
        clickOn(Cards()[0]);
        EXPECT_EQ(icons(), applied);

        outputId = output->ID;
        outputCaption = output->CustomName();
        outputColour = output->textColor();
        ASSERT_TRUE(Save());
        Window.reset();
    }

    // After a reload the output shows its caption over its background, not an empty box.
    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    TVostrelPGM* output = firstItem<TVostrelPGM>(window, [&](TVostrelPGM& p) { return p.ID == outputId; });
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(output->Added);
    for (TPlanCard* card : Cards())
        if (card->PlanID() == output->VZoneID)
            clickOn(card);
    TPlanItemGraphic* graphic = window.DesignerTree()->GraphicOf(output);
    ASSERT_NE(graphic, nullptr);
    ASSERT_TRUE(waitUntil([&] { return graphic->Look().CaptionVisible; }));
    EXPECT_TRUE(graphic->isVisible());
    EXPECT_EQ(graphic->Look().Caption, outputCaption);
    EXPECT_TRUE(graphic->Look().BackgroundVisible);
    EXPECT_EQ(graphic->Look().TextColor, outputColour);
}

TEST_F(DesignerWindow, TheExportDialogOffersItsThreeFiltersAndRefusesOtherFiles)
{
    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    QFile notes(QStringLiteral("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not an export");
    notes.close();

    BoxAnswerer boxes;
    FileDialogAnswerer files(QDir::current().filePath(QStringLiteral("notes.txt")));
    clickOn(window.ToolbarButton(QStringLiteral("LoadWQFNew_btn")));
    ASSERT_TRUE(files.Answered);
    ASSERT_EQ(files.Filters.size(), 3);
    EXPECT_TRUE(files.Filters[0].startsWith(QStringLiteral("WQF File (*.wqf")));
    EXPECT_TRUE(files.Filters[1].startsWith(QStringLiteral("XML File (*.xml")));
    EXPECT_EQ(files.Filters[2], QStringLiteral("All Files (*)"));
    // A file the third filter let through is refused with a message; the window stays usable.
    ASSERT_EQ(boxes.Seen.size(), 1);
    EXPECT_EQ(boxes.Seen[0].Text, window.translateMessage(QStringLiteral("invalid_wqf")));
    EXPECT_NE(boxes.Seen[0].Text, QStringLiteral("invalid_wqf"));
    EXPECT_FALSE(window.PanelHolderLoadProgress()->isVisible());
    EXPECT_TRUE(window.ToolbarButton(QStringLiteral("SaveProject_new_btn"))->isEnabled());
}

TEST_F(DesignerWindow, ASixteenBitPlanPictureLoadsAndOutlivesARestart)
{
    // The project's load reads its pictures first, as at every start. The new picture has 16-bit
    // channels: its decoder holds 80 MB, twice what the same picture takes at 8 bits.
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 1;
    options.Cameras = false;
    options.Plans = 1;
    writeProject(options);
    const QColor colour(0x30, 0x60, 0x90);
    QImage picture(5000, 2000, QImage::Format_RGBA64);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(QStringLiteral("deep.png"), "PNG"));

    QUuid deepId;
    {
        TMainWindow& window = Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        BoxAnswerer boxes;
        clickOn(window.addPlanButton());
        {
            FileDialogAnswerer files(QDir::current().filePath(QStringLiteral("deep.png")));
            clickOn(window.VZ_load_image_btn());
            ASSERT_TRUE(files.Answered);
        }
        EXPECT_TRUE(boxes.Seen.isEmpty()) << boxes.Seen.value(0).Text.toStdString();
        window.VZ_name_edit()->setText(QStringLiteral("Deep"));
        ASSERT_TRUE(window.VZ_ADD_button()->isEnabled());
        clickOn(window.VZ_ADD_button());
        ASSERT_EQ(PlanCards(), 2);
        deepId = Cards()[1]->PlanID();
        EXPECT_EQ(window.master()->FindVirtZoneByID(deepId)->Image.size(), QSize(4096, 1638));
        ASSERT_TRUE(Save());
        Window.reset();
    }

    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    const TvirtualZoneObject* plan = window.master()->FindVirtZoneByID(deepId);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->Name, QStringLiteral("Deep"));
    EXPECT_EQ(plan->Image.size(), QSize(4096, 1638));
    const QColor seen = plan->Image.pixelColor(2000, 800);
    EXPECT_NEAR(seen.red(), colour.red(), 2);
    EXPECT_NEAR(seen.blue(), colour.blue(), 2);
}

TEST_F(DesignerWindow, AnArchiveImportStartsEveryPlanFromTheDefaultDisplaySettings)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 2;
    options.Cameras = false;
    options.Plans = 1;
    writeProject(options);

    QUuid planId;
    QString archive;
    {
        TMainWindow& window = Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
        ASSERT_NE(plan, nullptr);
        planId = plan->ID();
        // Apply on a detector gives the plan its values, which the save keeps beside the project.
        TsensorObject* detector = plan->sensors.value(0);
        ASSERT_NE(detector, nullptr);
        clickRow(window, detector);
        TItemDisplayPanel* panel = window.PropertyEditor()->SensorPanel();
        panel->SizeBar->setValue(7);
        panel->Bold->setChecked(true);
        clickOn(panel->Apply);
        ASSERT_EQ(plan->CurrentSettings()->ImageSizePercent(), 7);
        ASSERT_TRUE(Save());
        BoxAnswerer boxes;
        clickOn(window.ToolbarButton(QStringLiteral("ExportBtn")));
        ASSERT_EQ(boxes.Seen.size(), 1);
        const QStringList archives = QDir::current().entryList({ QStringLiteral("vantor_config*.zip") });
        ASSERT_EQ(archives.size(), 1);
        archive = QDir::current().filePath(archives[0]);
        Window.reset();
    }

    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    ASSERT_NE(window.master()->FindVirtZoneByID(planId), nullptr);
    EXPECT_EQ(window.master()->FindVirtZoneByID(planId)->CurrentSettings()->ImageSizePercent(), 7);

    BoxAnswerer boxes;
    FileDialogAnswerer files(archive);
    clickOn(window.ToolbarButton(QStringLiteral("ImportBtn")));
    ASSERT_TRUE(files.Answered);
    EXPECT_EQ(files.Filters, QStringList({ QStringLiteral("Archive Files (*.zip)") }));
    ASSERT_TRUE(waitUntil([&] { return Loaded() && window.master()->FindVirtZoneByID(planId); }));
    EXPECT_EQ(boxes.Seen.size(), 1);
    const TSensorObjectSettings* settings = window.master()->FindVirtZoneByID(planId)->CurrentSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->ImageSizePercent(), 3);
    EXPECT_FALSE(settings->IsBold());
    EXPECT_FALSE(settings->KeyExists());
}

// The export starts by closing the item's property panel (the tree is off while it runs, so nothing may be
// edited meanwhile), and the panel stays closed once the export ended: only the plan settings come back.
TEST_F(DesignerWindow, AnExportClosesTheItemsPropertyPanel)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 2;
    options.Cameras = false;
    options.Plans = 1;
    writeProject(options);

    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
    ASSERT_NE(plan, nullptr);
    TsensorObject* detector = plan->sensors.value(0);
    ASSERT_NE(detector, nullptr);
    clickRow(window, detector);
    TItemDisplayPanel* panel = window.PropertyEditor()->SensorPanel();
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));

    // What the window shows as the export's box comes up, and after.
    bool shownDuringExport = true;
    bool treeOnDuringExport = true;
    ShowWatcher watcher([&](QWidget* shown) {
        if (!qobject_cast<QMessageBox*>(shown))
            return;
        shownDuringExport = panel->isVisible();
        treeOnDuringExport = window.TreeView1()->isEnabled();
    });
    BoxAnswerer boxes;
    clickOn(window.ToolbarButton(QStringLiteral("ExportBtn")));
    ASSERT_EQ(boxes.Seen.size(), 1);
    EXPECT_FALSE(treeOnDuringExport);
    EXPECT_FALSE(shownDuringExport) << "the detector's panel is closed while the export runs";
    settle();
    EXPECT_FALSE(panel->isVisible()) << "and stays closed after it";
    EXPECT_EQ(window.PropertyEditor()->ShownPanel(), nullptr);
    EXPECT_TRUE(window.TreeView1()->isEnabled());
    EXPECT_EQ(window.TreeView1()->currentItem(), nullptr) << "no row stays highlighted without its panel";
    EXPECT_TRUE(window.TreeView1()->selectedItems().isEmpty());

    // The tree gives the panel back on the next click.
    clickRow(window, detector);
    EXPECT_TRUE(waitUntil([&] { return panel->isVisible(); }));
}

// An archive import starts the site anew with no panel shown: the toolbar buttons that follow the panel
// shown (a zone's "New sub-zone", a detector's add or remove) go with the panel, and come back with the
// next click on such a row.
TEST_F(DesignerWindow, AnArchiveImportLeavesNoToolbarButtonOfAPanelShownBefore)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 2;
    options.Cameras = false;
    options.Plans = 1;
    writeProject(options);

    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    QString archive;
    {
        BoxAnswerer boxes;
        clickOn(window.ToolbarButton(QStringLiteral("ExportBtn")));
        ASSERT_EQ(boxes.Seen.size(), 1);
        const QStringList archives = QDir::current().entryList({ QStringLiteral("vantor_config*.zip") });
        ASSERT_EQ(archives.size(), 1);
        archive = QDir::current().filePath(archives[0]);
    }
    struct TCase {
        const char* what;
        const char* button;
    };
    for (const TCase c : { TCase { "a zone's panel", "btnNewSubzone" },
             TCase { "a detector's panel", "ShowAddRemoveSensor" } }) {
        SCOPED_TRACE(c.what);
        TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
        ASSERT_NE(plan, nullptr);
        TsensorObject* detector = plan->sensors.value(0);
        ASSERT_NE(detector, nullptr);
        TPanelObject* panel = nullptr;
        TzoneObject* zone = window.master()->FindZoneByID(detector->PanelID(), detector->ZoneID(), panel);
        ASSERT_NE(zone, nullptr);
        const QString name = QString::fromLatin1(c.button);
        clickRow(window, name == QLatin1String("btnNewSubzone") ? static_cast<const void*>(zone) : detector);
        ASSERT_TRUE(waitUntil([&] { return window.ToolbarButton(name)->isVisible(); }));

        BoxAnswerer boxes;
        FileDialogAnswerer files(archive);
        clickOn(window.ToolbarButton(QStringLiteral("ImportBtn")));
        ASSERT_TRUE(files.Answered);
        ASSERT_TRUE(waitUntil([&] { return Loaded() && window.GlblVirtualZoneObject(); }));
        settle();
        EXPECT_EQ(window.PropertyEditor()->ShownPanel(), nullptr);
        EXPECT_FALSE(window.ToolbarButton(QStringLiteral("btnNewSubzone"))->isVisible());
        EXPECT_FALSE(window.ToolbarButton(QStringLiteral("ShowAddRemoveSensor"))->isVisible());
    }
}

// Cameras of Vostrel and Kelto areas are rows of their areas with a place button, and lie on their plan as
// fire cameras do: the placed ones show on it, the others are placed with the button or dropped from the
// tree, dragged, edited in the camera editor, kept by a save, and go with their panel.
TEST_F(DesignerWindow, CamerasOfIntruderAreasArePlacedDraggedEditedSavedAndRemovedAsFireCamerasAre)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 2;
    options.Plans = 2;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    writeProject(options);

    const auto areaCameras
        = [this] { return Window->master()->VostrelCameras() + Window->master()->KeltoCameras(); };
    // Each camera's row below its area's, with its place button and its picture on the plan layout.
    const auto expectRows = [this](const QList<TsensorObject*>& cameras, const TvirtualZoneObject* shown) {
        for (TsensorObject* camera : cameras) {
            SCOPED_TRACE(camera->Name().toStdString());
            auto* row = dynamic_cast<TDesignerTreeItem*>(Window->DesignerTree()->ItemOf(camera));
            ASSERT_NE(row, nullptr);
            auto* parent = dynamic_cast<TDesignerTreeItem*>(row->parent());
            ASSERT_NE(parent, nullptr);
            EXPECT_TRUE(parent->As<TVostrelArea>() || parent->As<TKeltoArea>());
            auto* button = qobject_cast<TsensorButton*>(Window->DesignerTree()->ButtonOf(row));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->Sensor, camera);
            EXPECT_EQ(button->property("styleLookup").toString(),
                camera->added() ? QStringLiteral("rem_btn") : QStringLiteral("add_btn"));
            auto* graphic = dynamic_cast<TimageSensor*>(Window->DesignerTree()->GraphicOf(camera));
            ASSERT_NE(graphic, nullptr);
            EXPECT_EQ(graphic->isVisible(), camera->added() && camera->VzoneID() == shown->ID());
        }
    };

    QUuid placedId, droppedId;
    QPointF stored;
    {
        TMainWindow& window = Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        TPlanDesk* desk = window.PlanDesk();
        desk->Hooks.ChooseSubZone = [](TvirtualZoneObject&) -> TVirtualZoneSubObject* { return nullptr; };
        TvirtualZoneObject* plan = window.master()->VirtualZones().first();
        desk->SelectPlan(plan);
        window.PlanLayout()->SetHolderSize(QSizeF(700, 400));
        const QList<TsensorObject*> cameras = areaCameras();
        ASSERT_EQ(cameras.size(), 6);
        expectRows(cameras, plan);

        // A Kelto camera placed with its row's button, then dragged on the plan.
        TsensorObject* placed = nullptr;
        for (TsensorObject* camera : window.master()->KeltoCameras())
            if (!placed && !camera->added())
                placed = camera;
        ASSERT_NE(placed, nullptr);
        placedId = placed->ID();
        clickRowButton(window, placed);
        ASSERT_TRUE(placed->added());
        EXPECT_EQ(placed->VzoneID(), plan->ID());
        TPlanItemGraphic* graphic = window.DesignerTree()->GraphicOf(placed);
        ASSERT_TRUE(graphic && graphic->isVisible());
        const QPointF grab = freePointOf(window, graphic);
        desk->PressAt(grab, Qt::LeftButton);
        desk->MoveTo(grab + QPointF(60, 40));
        desk->ReleaseAt(grab + QPointF(60, 40), Qt::LeftButton);
        stored = QPointF(placed->PosX(), placed->PosY());
        EXPECT_NE(stored, QPointF(50, 50));

        // A Vostrel camera dropped on the plan from its row, as a right-button drag from the tree ends: the
        // drop carries its GUID.
        TsensorObject* dropped = nullptr;
        for (TsensorObject* camera : window.master()->VostrelCameras())
            if (!dropped && !camera->added())
                dropped = camera;
        ASSERT_NE(dropped, nullptr);
        droppedId = dropped->ID();
        ASSERT_NE(shownRow(window, dropped), nullptr);
        desk->DropOnPlan(dropped->ID());
        EXPECT_TRUE(dropped->added());
        EXPECT_TRUE(window.DesignerTree()->GraphicOf(dropped)->isVisible());
        expectRows(cameras, plan);

        // Edited in the camera editor: the caption on the plan and the row follow.
        TCameraForm* form = window.CameraForm();
        ASSERT_NE(form, nullptr);
        form->Prepare(window.master(), window.DesignerTree(), placed);
        ASSERT_NE(form->CamerasListBox->currentItem(), nullptr);
        form->camera_name_edit->setText(QStringLiteral("Gate"));
        ASSERT_TRUE(form->Apply_btnClick());
        EXPECT_EQ(placed->CustomName(), QStringLiteral("Gate"));
        EXPECT_EQ(graphic->Look().Caption, QStringLiteral("Gate"));
        EXPECT_TRUE(window.DesignerTree()->ItemOf(placed)->text(0).endsWith(QStringLiteral("] Gate")));
        EXPECT_TRUE(graphic->isVisible());

        ASSERT_TRUE(Save());
        Window.reset();
    }

    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    TvirtualZoneObject* plan = window.master()->VirtualZones().first();
    window.PlanDesk()->SelectPlan(plan);
    const QList<TsensorObject*> cameras = areaCameras();
    ASSERT_EQ(cameras.size(), 6);
    expectRows(cameras, plan);
    for (TsensorObject* camera : cameras) {
        if (camera->ID() == placedId) {
            EXPECT_TRUE(camera->added());
            EXPECT_EQ(QPointF(camera->PosX(), camera->PosY()), stored);
            EXPECT_EQ(camera->CustomName(), QStringLiteral("Gate"));
        }
        if (camera->ID() == droppedId) {
            EXPECT_TRUE(camera->added());
        }
    }

    // The Kelto panel goes, and its cameras' rows and pictures with it.
    QList<QPointer<TPlanItemGraphic>> pictures;
    for (TsensorObject* camera : window.master()->KeltoCameras())
        pictures << QPointer<TPlanItemGraphic>(window.DesignerTree()->GraphicOf(camera));
    ASSERT_EQ(pictures.size(), 3);
    ASSERT_TRUE(window.RemovePanel(
        TMainWindow::TPanelFamily::Kelto, window.KeltoMasterObject()->KeltoPanels()[0]->ID));
    EXPECT_TRUE(window.master()->KeltoCameras().isEmpty());
    EXPECT_EQ(window.master()->AllCameras().size(), 1 + 3); // the fire camera and the Vostrel ones
    for (const QPointer<TPlanItemGraphic>& picture : pictures)
        EXPECT_TRUE(picture.isNull() || !window.PlanLayout()->PlanItems().contains(picture.data()));
}
