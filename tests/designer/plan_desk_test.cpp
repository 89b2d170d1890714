// The designer's plans at work on the offscreen platform: plans added from generated pictures and
// removed with their neighbour selected, zoom, placing and unplacing every item kind (Vostrel copies
// included), dragging icons (to the edge of a zoomed view too), intruder items whose sub-zone the plan
// lacks, drawing and removing sub-zones, dragging from the tree, and blinking.
#include "designer_test_support.h"
#include "test_support.h"

#include "designer/plan_blinker.h"
#include "designer/plan_card.h"
#include "designer/plan_desk.h"
#include "designer/plan_view_math.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/sensor_object_settings.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/vantor_error.h"
#include "model/ui/plan_item_graphic.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "project/remove_panel_file_data.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdio>

using namespace vantor::test;

namespace {

QString WritePicture(const QString& name, int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(QColor(200, 210, 220));
    EXPECT_TRUE(picture.save(name));
    return name;
}

struct TDeskFixture : TTreeFixture {
    TDeskFixture()
    {
        View.setScene(&Layout);
        View.resize(804, 604);
        View.show();
        QApplication::processEvents();
        Desk.SetSite(&master, &Tree, &Layout);
        Desk.SetFileRemover(&Remover);
        Desk.Hooks.Confirm
            = [this](const TvirtualZoneObject&, const TVirtualZoneSubObject*) { return Answer; };
        Desk.Hooks.ChooseSubZone = [this](TvirtualZoneObject&) {
            ++Choices;
            return Choice;
        };
        Desk.Hooks.AskSubZoneName = [this] { return SubZoneName; };
    }
    ~TDeskFixture() override { Desk.Reset(); }

    TvirtualZoneObject* Plan(const QString& name, int w = 1400, int h = 800)
    {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(Qt::white);
        return Desk.AddPlan(name, picture, QStringLiteral("floor.png"));
    }
    // Shows plan on a 700 x 400 layout.
    void Show(TvirtualZoneObject* plan)
    {
        Desk.SelectPlan(plan);
        Layout.SetHolderSize(QSizeF(700, 400));
    }
    QString ButtonStyle(const void* item) const
    {
        QPushButton* button = Tree.ButtonOf(Tree.ItemOf(item));
        return button ? button->property("styleLookup").toString() : QString();
    }
    QList<TsensorObject*> Sensors(int count) const
    {
        QList<TsensorObject*> sensors;
        for (TsensorObject* s : master.getAllSensorsFromAllZones())
            if (Tree.ItemOf(s) && sensors.size() < count)
                sensors << s;
        return sensors;
    }

    QGraphicsView View;
    QWidget Strip;
    TRemovePanelFileData Remover;
    TPlanDesk Desk { View, Strip };
    bool Answer = true;
    int Choices = 0;
    TVirtualZoneSubObject* Choice = nullptr;
    std::optional<QString> SubZoneName = QStringLiteral("Room");
};

TEST(PlanDesk, PlansComeFromScaledPicturesAndRemovalSelectsTheNeighbour)
{
    TDeskFixture f;
    EXPECT_EQ(TPlanDesk::LoadPlanImage(WritePicture(QStringLiteral("wide.png"), 5000, 2000)).size(),
        QSize(4096, 1638));
    EXPECT_EQ(TPlanDesk::LoadPlanImage(WritePicture(QStringLiteral("tall.bmp"), 2000, 5000)).size(),
        QSize(1244, 3112));
    QFile junk(QStringLiteral("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_THROW(TPlanDesk::LoadPlanImage(QStringLiteral("junk.png")), EVantorError);

    // A new plan: named, carded, in the project's picture folder under its own GUID, not selected.
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    TvirtualZoneObject* a = f.Desk.AddPlan(QString(), picture, QStringLiteral("floor.PNG"));
    EXPECT_EQ(a->Name, QStringLiteral("No name"));
    EXPECT_EQ(a->Filename,
        QStringLiteral("config/images/") + a->ID().toString(QUuid::WithBraces).toUpper()
            + QStringLiteral(".PNG"));
    EXPECT_EQ(f.Desk.Selected(), nullptr);
    TvirtualZoneObject* b = f.Plan(QStringLiteral("B"));
    TvirtualZoneObject* c = f.Plan(QStringLiteral("C"));
    ASSERT_EQ(f.Desk.Cards().size(), 3);
    EXPECT_EQ(f.Desk.Cards().at(2)->Name(), QStringLiteral("C"));

    // Selecting highlights the card.
    f.Desk.SelectPlan(b);
    EXPECT_TRUE(f.Desk.CardOf(b->ID())->Highlighted());
    EXPECT_FALSE(f.Desk.CardOf(a->ID())->Highlighted());

    // No: nothing changes.
    f.Answer = false;
    EXPECT_FALSE(f.Desk.RemovePlan(b));
    EXPECT_EQ(f.master.VirtualZones().size(), 3);

    // The selected second of three: the first is selected, the settings key is gone.
    f.Answer = true;
    b->CurrentSettings()->SaveSettings();
    ASSERT_TRUE(b->CurrentSettings()->KeyExists());
    const QString bKey = b->CurrentSettings()->RegKeyPath();
    EXPECT_TRUE(f.Desk.RemovePlan(b));
    EXPECT_EQ(f.Desk.Selected(), a);
    TSensorObjectSettings probe(QStringLiteral("B"), bKey.section(QLatin1Char('/'), -1));
    EXPECT_FALSE(probe.KeyExists());
    EXPECT_EQ(f.Desk.Cards().size(), 2);

    // A plan that is not selected leaves the selection alone.
    TvirtualZoneObject* d = f.Plan(QStringLiteral("D"));
    EXPECT_TRUE(f.Desk.RemovePlan(d));
    EXPECT_EQ(f.Desk.Selected(), a);

    // The selected first plan with one other left: nothing selected, an empty view.
    EXPECT_TRUE(f.Desk.RemovePlan(a));
    EXPECT_EQ(f.Desk.Selected(), nullptr);
    EXPECT_EQ(f.master.VirtualZones(), QList<TvirtualZoneObject*>({ c }));
}

TEST(PlanDesk, ZoomSizesTheViewAndTheWheelStepsThroughTheItems)
{
    TDeskFixture f;
    TvirtualZoneObject* plan = f.Plan(QStringLiteral("P"), 1000, 601);
    f.Desk.SelectPlan(plan);
    const QSizeF room = QSizeF(f.View.viewport()->size() - QSize(4, 4));
    EXPECT_EQ(f.Desk.ViewSize(), *TPlanViewMath::ZoomSize(0, QSize(1000, 601), room));
    f.Desk.ZoomBox()->setCurrentIndex(2);
    EXPECT_EQ(f.Desk.ViewSize(), QSizeF(500, 300));
    f.Desk.ZoomBox()->setCurrentIndex(7);
    EXPECT_EQ(f.Desk.ViewSize(), QSizeF(4000, 2404));
    f.Desk.Wheel(-120); // towards the user at 400 %: stays
    EXPECT_EQ(f.Desk.ZoomBox()->currentIndex(), 7);
    f.Desk.Wheel(120);
    EXPECT_EQ(f.Desk.ViewSize(), QSizeF(2000, 1202));
}

TEST(PlanDesk, PlacingAndUnplacingEveryKindKeepsPlanListsAndButtonsInStep)
{
    TDeskFixture f;
    ASSERT_EQ(f.Import(QStringLiteral("felk8_main_hall.wqf")), QStringList());
    ASSERT_EQ(f.Import(QStringLiteral("vostrel16_site.wqf")), QStringList());
    ASSERT_EQ(f.Import(QStringLiteral("kelto_house.wqf")), QStringList());
    TvirtualZoneObject* plan = f.Plan(QStringLiteral("Ground"));
    TvirtualZoneObject* other = f.Plan(QStringLiteral("First"));
    f.Show(plan);

    // A Vostrel zone listed under several areas: every copy placed, only the clicked one drawn.
    TVostrelZone* clicked = nullptr;
    for (TVostrelPanel* panel : f.vostrel.VostrelPanels())
        for (const auto& area : panel->VostrelAreas())
            for (TVostrelZone* zone : area->VostrelZones())
                if (!clicked && zone->hasCopies && f.Tree.ItemOf(zone))
                    clicked = zone;
    ASSERT_NE(clicked, nullptr);
    TVostrelPanel* panel = f.vostrel.FindPanelByID(clicked->PanelID);
    QList<TVostrelZone*> copies;
    for (const TVostrelItemRef& ref : panel->FindItemsByIndex(clicked->indexPosition, TVostrelItemKind::Zone))
        copies << std::get<TVostrelZone*>(ref);
    ASSERT_GE(copies.size(), 2);
    f.Desk.ToggleIntruderItem(*clicked);
    EXPECT_EQ(plan->VostrelZones.size(), copies.size());
    for (TVostrelZone* copy : std::as_const(copies)) {
        EXPECT_TRUE(copy->Added);
        EXPECT_EQ(copy->IsSet, copy == clicked);
        EXPECT_EQ(copy->VZoneID, plan->ID());
        if (f.Tree.ItemOf(copy)) {
            EXPECT_EQ(f.ButtonStyle(copy), QStringLiteral("rem_btn"));
        }
    }
    EXPECT_TRUE(f.Tree.GraphicOf(clicked)->isVisible());
    // Taking any copy off takes them all off.
    f.Desk.ToggleIntruderItem(*copies.last());
    EXPECT_TRUE(plan->VostrelZones.isEmpty());
    for (TVostrelZone* copy : std::as_const(copies)) {
        EXPECT_FALSE(copy->Added);
        EXPECT_FALSE(copy->IsSet);
    }
    EXPECT_FALSE(f.Tree.GraphicOf(clicked)->isVisible());

    // Kelto zones and sirens, placed on the plan's display settings and taken off again.
    plan->CurrentSettings()->SetImageSizePercent(4);
    TKeltoPanel* kelto = f.kelto.KeltoPanels().first();
    TKeltoZone* kzone = nullptr;
    TKeltoSiren* siren = nullptr;
    for (const auto& area : kelto->KeltoAreas()) {
        if (area->KeltoZones())
            for (const auto& z : *area->KeltoZones())
                if (!kzone && f.Tree.ItemOf(z.get()))
                    kzone = z.get();
        if (area->KeltoSirens())
            for (const auto& s : *area->KeltoSirens())
                if (!siren && f.Tree.ItemOf(s.get()))
                    siren = s.get();
    }
    ASSERT_NE(kzone, nullptr);
    ASSERT_NE(siren, nullptr);
    // Several rows with one index position are handled through the first of them.
    kzone = std::get<TKeltoZone*>(
        kelto->findItemsByIndex(kzone->indexPosition, TKeltoPanel::ZoneItems).front());
    siren = std::get<TKeltoSiren*>(
        kelto->findItemsByIndex(siren->indexPosition, TKeltoPanel::SirenItems).front());
    f.Desk.ToggleIntruderItem(*kzone);
    f.Desk.ToggleIntruderItem(*siren);
    EXPECT_TRUE(plan->KeltoZones.contains(kzone));
    EXPECT_TRUE(plan->KeltoSirens.contains(siren));
    EXPECT_EQ(kzone->ImageSize, 4);
    EXPECT_EQ(f.Tree.GraphicOf(kzone)->IconRect().width(), 28); // 4 % of 700
    EXPECT_EQ(f.ButtonStyle(siren), QStringLiteral("rem_btn"));

    // Fire items toggled together: each centred on the plan, in percent.
    const QList<TsensorObject*> sensors = f.Sensors(2);
    ASSERT_EQ(sensors.size(), 2);
    f.Desk.TogglePlanSensors(sensors);
    for (TsensorObject* s : sensors) {
        EXPECT_TRUE(s->added());
        EXPECT_EQ(s->VzoneID(), plan->ID());
        EXPECT_EQ(QPointF(s->PosX(), s->PosY()), QPointF(50, 50));
        EXPECT_EQ(s->StartWidth(), 1400);
        EXPECT_EQ(f.ButtonStyle(s), QStringLiteral("rem_btn"));
        EXPECT_EQ(f.Tree.GraphicOf(s)->IconRect().topLeft(), QPointF(350, 200));
    }

    // Another plan shown: this plan's items hide; back again they show.
    f.Show(other);
    EXPECT_FALSE(f.Tree.GraphicOf(sensors.first())->isVisible());
    EXPECT_FALSE(f.Tree.GraphicOf(kzone)->isVisible());
    f.Show(plan);
    EXPECT_TRUE(f.Tree.GraphicOf(sensors.first())->isVisible());
    EXPECT_TRUE(f.Tree.GraphicOf(kzone)->isVisible());

    // Removing the plan (while the other is shown) returns everything to the unplaced state.
    f.Show(other);
    ASSERT_TRUE(f.Desk.RemovePlan(plan));
    for (TsensorObject* s : sensors) {
        EXPECT_FALSE(s->added());
        EXPECT_EQ(f.ButtonStyle(s), QStringLiteral("add_btn"));
    }
    EXPECT_FALSE(kzone->Added);
    EXPECT_FALSE(siren->Added);
    EXPECT_EQ(f.ButtonStyle(kzone), QStringLiteral("add_btn"));
}

TEST(PlanDesk, SubZonesAreChosenOnceAndCancelPlacesWithoutOne)
{
    TDeskFixture f;
    ASSERT_EQ(f.Import(QStringLiteral("felk8_main_hall.wqf")), QStringList());
    TvirtualZoneObject* plan = f.Plan(QStringLiteral("Ground"));
    auto sub = std::make_unique<TVirtualZoneSubObject>();
    sub->Points = { { 100, 100 }, { 500, 100 }, { 500, 300 }, { 100, 300 } };
    TVirtualZoneSubObject* room = sub.get();
    plan->SubZonesList.push_back(std::move(sub));
    f.Show(plan);

    const QList<TsensorObject*> sensors = f.Sensors(3);
    ASSERT_EQ(sensors.size(), 3);
    f.Choice = room;
    f.Desk.TogglePlanSensors(sensors);
    EXPECT_EQ(f.Choices, 1);
    for (TsensorObject* s : sensors) {
        EXPECT_EQ(s->SubZoneId(), room->ID);
        EXPECT_EQ(QPointF(s->PosX(), s->PosY()), QPointF(300, 200)); // the sub-zone's centre, in pixels
    }
    f.Desk.TogglePlanSensors(sensors);
    f.Choice = nullptr;
    f.Desk.TogglePlanSensors({ sensors.first() });
    EXPECT_TRUE(sensors.first()->SubZoneId().isNull());
    EXPECT_EQ(QPointF(sensors.first()->PosX(), sensors.first()->PosY()), QPointF(50, 50));
}

TEST(PlanDesk, DraggedIconsStayOnTheLayoutAndStoreWholePercentages)
{
    TDeskFixture f;
    ASSERT_EQ(f.Import(QStringLiteral("felk8_main_hall.wqf")), QStringList());
    TvirtualZoneObject* plan = f.Plan(QStringLiteral("Ground"));
    f.Show(plan);
    plan->CurrentSettings()->SetImageSizePercent(3);
    TsensorObject* s = f.Sensors(1).first();
    f.Desk.TogglePlanSensors({ s });
    TPlanItemGraphic* icon = f.Tree.GraphicOf(s);
    ASSERT_EQ(icon->IconRect(), QRectF(350, 200, 21, 21));

    const struct {
        QPointF to;
        QPointF topLeft;
        QPointF stored;
    } drags[] = {
        { { -100, 205 }, { 0, 200 }, { 0, 50 } },
        { { 900, 205 }, { 679, 200 }, { 97, 50 } },
        { { 355, 204 }, { 350, 199 }, { 50, 50 } },
        { { 8.5, 5 }, { 3.5, 0 }, { 0, 0 } },
    };
    for (const auto& d : drags) {
        const QPointF press = icon->IconRect().topLeft() + QPointF(5, 5);
        f.Desk.PressAt(press, Qt::LeftButton);
        ASSERT_TRUE(f.Desk.IsDraggingItem());
        f.Desk.MoveTo(d.to);
        EXPECT_EQ(icon->IconRect().topLeft(), d.topLeft) << d.to.x();
        f.Desk.ReleaseAt(d.to, Qt::LeftButton);
        EXPECT_EQ(QPointF(s->PosX(), s->PosY()), d.stored) << d.to.x();
    }
    // A click on the empty plan afterwards changes no stored position.
    f.Desk.PressAt({ 600, 20 }, Qt::LeftButton);
    EXPECT_FALSE(f.Desk.IsDraggingItem());
    f.Desk.ReleaseAt({ 600, 20 }, Qt::LeftButton);
    EXPECT_EQ(QPointF(s->PosX(), s->PosY()), QPointF(0, 0));
}

TEST(PlanDesk, AnItemDraggedToTheEdgeOfAZoomedViewScrollsItUnderThePointer)
{
    TDeskFixture f;
    ASSERT_EQ(f.Import(QStringLiteral("felk8_main_hall.wqf")), QStringList());
    TvirtualZoneObject* plan = f.Plan(QStringLiteral("Ground"));
    f.Desk.SelectPlan(plan);
    TsensorObject* s = f.Sensors(1).first();
    f.Desk.TogglePlanSensors({ s });
    TPlanItemGraphic* icon = f.Tree.GraphicOf(s);
    QScrollBar* across = f.View.horizontalScrollBar();
    // Pressed near the plan's left side, halfway down, and dragged to the view's right edge.
    const auto dragToRightEdge = [&] {
        s->SetPosX(10);
        s->SetPosY(50);
        f.Desk.RedrawSensor(*s);
        f.View.centerOn(icon->IconRect().center());
        QApplication::processEvents();
        const QPointF press = icon->IconRect().center();
        const QPointF grab = press - icon->IconRect().topLeft();
        f.Desk.PressAt(press, Qt::LeftButton);
        const QPoint edge(f.View.viewport()->width() - 4, f.View.mapFromScene(press).y());
        f.Desk.MoveTo(f.View.mapToScene(edge));
        return std::make_pair(edge, grab);
    };

    // At "Fit" the whole plan is in view: the edge scrolls nothing.
    auto [fitEdge, fitGrab] = dragToRightEdge();
    EXPECT_FALSE(f.Desk.IsEdgeScrolling());
    f.Desk.ReleaseAt(f.View.mapToScene(fitEdge), Qt::LeftButton);

    // At 400 % the view follows the item held at its right edge, the item under the pointer throughout,
    // until the pointer comes back inside.
    f.Desk.ZoomBox()->setCurrentIndex(7);
    ASSERT_GT(across->maximum(), 0);
    auto [edge, grab] = dragToRightEdge();
    const int start = across->value();
    const double visibleRight = f.View.mapToScene(f.View.viewport()->rect().topRight()).x();
    EXPECT_TRUE(f.Desk.IsEdgeScrolling());
    EXPECT_TRUE(waitUntil([&] { return across->value() > start + 150; }, std::chrono::seconds(3)));
    const QPointF under = f.View.mapToScene(edge) - grab;
    EXPECT_LE((icon->IconRect().topLeft() - under).manhattanLength(), 1.0);
    const QPoint inside(edge.x() - 2 * TPlanViewMath::EdgeBand, edge.y());
    f.Desk.MoveTo(f.View.mapToScene(inside));
    EXPECT_FALSE(f.Desk.IsEdgeScrolling());
    const int stopped = across->value();
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(across->value(), stopped);
    f.Desk.ReleaseAt(f.View.mapToScene(inside), Qt::LeftButton);
    // Dropped beyond the part of the plan that was in view when the drag began.
    EXPECT_GT(icon->IconRect().left(), visibleRight);
    EXPECT_EQ(s->PosX(), TPlanViewMath::DropPercent(icon->IconRect().topLeft(), f.Desk.ViewSize()).x());
}

TEST(PlanDesk, AnIntruderItemWhoseSubZoneTheShownPlanLacksKeepsItsPlace)
{
    TDeskFixture f;
    ASSERT_EQ(f.Import(QStringLiteral("kelto_house.wqf")), QStringList());
    TvirtualZoneObject* plan = f.Plan(QStringLiteral("Ground"));
    TvirtualZoneObject* other = f.Plan(QStringLiteral("First"));
    auto sub = std::make_unique<TVirtualZoneSubObject>();
    sub->Points = { { 100, 100 }, { 500, 100 }, { 500, 300 }, { 100, 300 } };
    const QUuid otherRoom = sub->ID;
    other->SubZonesList.push_back(std::move(sub));
    f.Show(plan);
    TKeltoZone* zone = nullptr;
    for (const auto& area : f.kelto.KeltoPanels().first()->KeltoAreas())
        if (area->KeltoZones())
            for (const auto& z : *area->KeltoZones())
                if (!zone && f.Tree.ItemOf(z.get()))
                    zone = z.get();
    ASSERT_NE(zone, nullptr);
    f.Desk.ToggleIntruderItem(*zone);
    ASSERT_TRUE(zone->Added);
    // A sub-zone of another plan, and one that no plan holds: drawn at the stored percentages.
    for (const QUuid& room : { otherRoom, QUuid::createUuid() }) {
        zone->SubZoneId = room;
        zone->PosX = 30;
        zone->PosY = 40;
        f.Desk.RedrawIntruderItem(*zone);
        EXPECT_EQ(f.Tree.GraphicOf(zone)->IconRect().topLeft(), QPointF(210, 160));
        f.Show(other);
        f.Show(plan);
        EXPECT_EQ(f.Tree.GraphicOf(zone)->IconRect().topLeft(), QPointF(210, 160));
    }
}

TEST(PlanDesk, SubZonesDrawnWithClicksKeepTheirCornersAndGoCleanly)
{
    TDeskFixture f;
    ASSERT_EQ(f.Import(QStringLiteral("felk8_main_hall.wqf")), QStringList());
    TvirtualZoneObject* plan = f.Plan(QStringLiteral("Ground"));
    f.Show(plan); // 1400 x 800 shown at 700 x 400: bitmap pixels are twice the view's
    TsensorObject* detector = f.Sensors(1).first();
    TPanelObject* panel = nullptr;
    TzoneObject* zone = f.master.FindZoneByID(detector->PanelID(), detector->ZoneID(), panel);
    ASSERT_NE(zone, nullptr);

    const auto click = [&f](QPointF p, Qt::MouseButton button = Qt::LeftButton) {
        f.Desk.PressAt(p, button);
        f.Desk.ReleaseAt(p, button);
    };
    // Three clicks and a double-click on a fourth corner.
    ASSERT_TRUE(f.Desk.StartSubZone(zone));
    f.Layout.SetHolderSize(QSizeF(700, 400));
    EXPECT_EQ(plan->ZoneID, zone->ID());
    click({ 50, 50 });
    click({ 200, 50 });
    click({ 200, 150.5 });
    click({ 50, 150 });
    f.Desk.DoubleClickAt({ 50, 150 });
    click({ 50, 150 }); // the double-click's own release: drawing is over
    EXPECT_FALSE(f.Desk.IsDrawArea());
    ASSERT_EQ(plan->SubZonesList.size(), 1u);
    TVirtualZoneSubObject* room = plan->SubZonesList.front().get();
    EXPECT_EQ(room->Points,
        (std::vector<TSubZonePoint> { { 100, 100 }, { 400, 100 }, { 400, 301 }, { 100, 300 } }));
    EXPECT_EQ(room->Name(), QStringLiteral("Room"));
    EXPECT_NE(f.Tree.ItemOf(room), nullptr);

    // Three clicks and a right-click: three corners.
    ASSERT_TRUE(f.Desk.StartSubZone(zone));
    click({ 300, 200 });
    click({ 600, 200 });
    click({ 450, 380 });
    click({ 10, 10 }, Qt::RightButton);
    ASSERT_EQ(plan->SubZonesList.size(), 2u);
    EXPECT_EQ(plan->SubZonesList.back()->Points.size(), 3u);

    // Fewer than three corners make no sub-zone, and a cancelled name drops the outline.
    ASSERT_TRUE(f.Desk.StartSubZone(zone));
    click({ 30, 30 });
    click({ 60, 30 });
    f.Desk.DoubleClickAt({ 60, 30 });
    EXPECT_FALSE(f.Desk.IsDrawArea());
    EXPECT_EQ(plan->SubZonesList.size(), 2u);
    f.SubZoneName.reset();
    ASSERT_TRUE(f.Desk.StartSubZone(zone));
    click({ 30, 30 });
    click({ 60, 30 });
    click({ 60, 60 });
    f.Desk.DoubleClickAt({ 60, 60 });
    EXPECT_EQ(plan->SubZonesList.size(), 2u);

    // A double-click inside it selects it: shown alone on its crop, its plan's card tinted with its
    // colour.
    f.Desk.DoubleClickAt(
        TPlanViewMath::BitmapPointToImage(QPointF(250, 200), f.Desk.ViewSize(), QSizeF(f.Desk.BitmapSize())));
    EXPECT_EQ(f.Desk.Area(), room);
    EXPECT_TRUE(f.Desk.IsSubzoneView());
    EXPECT_EQ(f.Desk.BitmapSize(), QSize(300, 201));
    EXPECT_EQ(f.Desk.CardOf(plan->ID())->AreaFill(), room->LineColor);
    // A detector placed while it is shown goes into it without a question.
    f.Desk.TogglePlanSensors({ detector });
    EXPECT_EQ(detector->SubZoneId(), room->ID);
    EXPECT_EQ(f.Choices, 0);

    // Removed: its detector unplaced, no view on it, a zoom change shows the plan.
    ASSERT_TRUE(f.Desk.RemoveSubzone(room));
    EXPECT_FALSE(detector->added());
    EXPECT_EQ(f.Desk.Area(), nullptr);
    EXPECT_FALSE(f.Desk.IsSubzoneView());
    f.Desk.ZoomBox()->setCurrentIndex(1);
    EXPECT_EQ(f.Desk.BitmapSize(), QSize(1400, 800));
    EXPECT_EQ(plan->ZoneID, zone->ID());
    // The last one unlocks the plan from its fire zone.
    ASSERT_TRUE(f.Desk.RemoveSubzone(plan->SubZonesList.front().get()));
    EXPECT_TRUE(plan->ZoneID.isNull());
}

TEST(PlanDesk, TreeDragsStartWithTheRightButtonAndDropsPlaceTheItem)
{
    TDeskFixture f;
    ASSERT_EQ(f.Import(QStringLiteral("felk8_main_hall.wqf")), QStringList());
    f.Widget.resize(400, 600);
    f.Widget.show();
    f.Desk.WatchTree(f.Widget);
    TvirtualZoneObject* plan = f.Plan(QStringLiteral("Ground"));
    f.Show(plan);
    TsensorObject* s = f.Sensors(1).first();
    QTreeWidgetItem* row = f.Tree.ItemOf(s);
    f.Widget.scrollToItem(row);
    QApplication::processEvents();
    const QPoint at = f.Widget.visualItemRect(row).center();

    QByteArray carried;
    f.Desk.Hooks.ExecDrag
        = [&carried](QDrag& drag) { carried = drag.mimeData()->data(TPlanDesk::ItemMimeType); };
    const auto send = [&f](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, p, f.Widget.viewport()->mapToGlobal(p), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(f.Widget.viewport(), &e);
    };
    // Left button: no drag.
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, at + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at + QPoint(30, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(carried.isEmpty());
    // Right button, moved 10: not yet; 11: the drag carries the item.
    send(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, at + QPoint(10, 0), Qt::NoButton, Qt::RightButton);
    EXPECT_TRUE(carried.isEmpty());
    send(QEvent::MouseMove, at + QPoint(11, 0), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(carried, s->ID().toString().toLatin1());

    // The drop places the item it carries a moment later, whatever row is highlighted.
    f.Widget.setCurrentItem(f.Tree.ItemOf(f.Sensors(2).last()));
    QMimeData mime;
    mime.setData(TPlanDesk::ItemMimeType, carried);
    QDragEnterEvent enter(QPoint(100, 100), Qt::LinkAction, &mime, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(f.View.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::LinkAction);
    QDropEvent drop(QPointF(100, 100), Qt::LinkAction, &mime, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(f.View.viewport(), &drop);
    EXPECT_FALSE(s->added());
    EXPECT_TRUE(waitUntil([s] { return s->added(); }));
    EXPECT_EQ(s->VzoneID(), plan->ID());
    EXPECT_FALSE(f.Sensors(2).last()->added());
}

TEST(PlanDesk, LocatingSwitchesPlanAndBlinksUntilDoneOrLeft)
{
    TDeskFixture f;
    ASSERT_EQ(f.Import(QStringLiteral("felk8_main_hall.wqf")), QStringList());
    ASSERT_EQ(f.Import(QStringLiteral("vostrel16_site.wqf")), QStringList());
    f.Desk.SensorBlinkMs = 10;
    f.Desk.VostrelBlinkMs = 10;
    TvirtualZoneObject* a = f.Plan(QStringLiteral("A"));
    TvirtualZoneObject* b = f.Plan(QStringLiteral("B"));
    f.Show(b);
    TsensorObject* s = f.Sensors(1).first();
    f.Desk.TogglePlanSensors({ s });
    f.Show(a);

    // A detector on another plan: that plan is shown, the icon blinks and ends visible.
    f.Desk.LocateSensor(*s);
    EXPECT_EQ(f.Desk.Selected(), b);
    EXPECT_TRUE(f.Desk.Blinker().IsBlinking(s->ID()));
    ASSERT_TRUE(waitUntil([&f, s] { return !f.Desk.Blinker().IsBlinking(s->ID()); }));
    EXPECT_TRUE(f.Tree.GraphicOf(s)->isVisible());

    // An unplaced detector: nothing, not even a plan switch.
    TsensorObject* loose = f.Sensors(2).last();
    f.Show(a);
    f.Desk.LocateSensor(*loose);
    EXPECT_EQ(f.Desk.Selected(), a);
    EXPECT_EQ(f.Desk.Blinker().Count(), 0);

    // A Vostrel output: switching plans ends its blink with it hidden.
    TVostrelPGM* pgm = nullptr;
    for (TVostrelPanel* panel : f.vostrel.VostrelPanels())
        for (const auto& area : panel->VostrelAreas())
            for (TVostrelPGM* p : area->VostrelPGMs())
                if (!pgm && !p->hasCopies && f.Tree.ItemOf(p))
                    pgm = p;
    ASSERT_NE(pgm, nullptr);
    f.Desk.ToggleIntruderItem(*pgm);
    f.Desk.VostrelBlinkMs = 60000;
    f.Desk.LocateIntruderItem(*pgm);
    EXPECT_TRUE(f.Desk.Blinker().IsBlinking(pgm->ID));
    f.Show(b);
    EXPECT_EQ(f.Desk.Blinker().Count(), 0);
    EXPECT_FALSE(f.Tree.GraphicOf(pgm)->isVisible());

    // Its panel going: the blink ends and the output leaves its plan.
    f.Show(a);
    f.Desk.LocateIntruderItem(*pgm);
    ASSERT_TRUE(f.Desk.Blinker().IsBlinking(pgm->ID));
    f.Desk.NotifyPanelRemoved(pgm->PanelID);
    EXPECT_EQ(f.Desk.Blinker().Count(), 0);
    EXPECT_FALSE(pgm->Added);
    EXPECT_FALSE(a->VostrelPGMs.contains(pgm));
}

TEST(PlanDesk, AReplacedPictureGetsItsOwnFileAndTheOldOneIsListedForDeletion)
{
    TDeskFixture f;
    TvirtualZoneObject* plan = f.Plan(QStringLiteral("Ground"));
    f.Desk.SelectPlan(plan);
    const QString old = plan->Filename;
    EXPECT_TRUE(f.Desk.ApplyPlanEdit(QStringLiteral("Renamed"), QImage()));
    EXPECT_EQ(plan->Filename, old);
    EXPECT_EQ(f.Desk.CardOf(plan->ID())->Name(), QStringLiteral("Renamed"));

    QImage replaced(300, 200, QImage::Format_RGB32);
    replaced.fill(Qt::black);
    EXPECT_TRUE(f.Desk.ApplyPlanEdit(QString(), replaced));
    EXPECT_EQ(plan->Name, QStringLiteral("No name"));
    EXPECT_NE(plan->Filename, old);
    EXPECT_TRUE(plan->Filename.startsWith(QStringLiteral("config/images/{")));
    EXPECT_EQ(plan->Image.size(), QSize(300, 200));
    EXPECT_EQ(f.Remover.Sensors(), QStringList { old });
    const QString first = plan->Filename;
    EXPECT_TRUE(f.Desk.ApplyPlanEdit(QStringLiteral("Again"), replaced));
    EXPECT_NE(plan->Filename, first);
}

TEST(PlanDesk, DISABLED_DragAcrossACrowdedPlanBenchmark)
{
    TDeskFixture f;
    TvirtualZoneObject* plan = f.Plan(QStringLiteral("Crowded"), 2800, 1600);
    f.Show(plan);
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    QList<TPlanItemGraphic*> items;
    for (int i = 0; i < 2000; ++i) {
        auto* g = new TPlanItemGraphic;
        TPlanItemLook look;
        look.Icon = icon;
        look.Caption = QStringLiteral("Item %1").arg(i);
        look.CaptionVisible = true;
        look.BackgroundVisible = true;
        g->SetLook(look);
        f.Layout.AddPlanItem(g);
        g->SetIconRect(QRectF((i % 50) * 14.0, (i / 50) * 10.0, 21, 21));
        items << g;
    }
    QApplication::processEvents();
    // The plan is on screen before the installer grabs an icon.
    f.View.viewport()->repaint();
    TPlanItemGraphic* dragged = items.at(1025);
    const QPointF start = dragged->IconRect().topLeft() + QPointF(5, 5);
    f.Desk.PressAt(start, Qt::LeftButton);
    ASSERT_TRUE(f.Desk.IsDraggingItem());
    qint64 longest = 0;
    qint64 total = 0;
    QElapsedTimer frame;
    for (int step = 0; step <= 200; ++step) {
        frame.start();
        // One mouse move: the handler, then the repaint of what changed, as the event loop does it.
        f.Desk.MoveTo(QPointF(step * 3.5, 50 + step * 1.5));
        QApplication::processEvents();
        longest = std::max(longest, frame.nsecsElapsed());
        total += frame.nsecsElapsed();
    }
    f.Desk.ReleaseAt(QPointF(700, 350), Qt::LeftButton);
    std::printf("BENCH plan_drag_2000_items_longest_frame_ms %.3f\n", longest / 1e6);
    std::printf("BENCH plan_drag_2000_items_mean_frame_ms %.3f\n", total / 201 / 1e6);
}

} // namespace
