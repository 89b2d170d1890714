// Commands from the screen, given with the mouse and the keyboard as an operator gives them (every click
// goes to the window and reaches whatever lies on top at that point), against the panel simulators of
// tools/ with the program's own links, and what the screen shows afterwards: no overlay or callout in
// the way of a command, a callout that goes, areas reached from the panels tree, switches that show what
// the panel reported, popups whose controls each have their room, and a full event list that journals
// each event once.
#include "monitor_test_support.h"

#include "form_test_support.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_zone.h"
#include "model/live/live_state.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/messaging.h"
#include "model/services/vantor_settings.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/site_tree_row.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_zone.h"
#include "monitor/event_list_model.h"
#include "monitor/event_list_view.h"
#include "monitor/object_popups.h"
#include "monitor/panel_error_callout.h"
#include "monitor/password_prompt.h"
#include "monitor/plan_view.h"
#include "monitor/watchdesk_links.h"
#include "records/event_log_item.h"
#include "records/event_log_thread.h"
#include "records/scoped_connection.h"
#include "records/va_vod_helper.h"
#include "records/vantor_database.h"
#include "shell/busy_overlay.h"
#include "shell/custom_tool_tip.h"
#include "test_support.h"

#ifdef VANTOR_TEST_XTEST
#include "x_pointer.h"

#include <QThread>
#include <QWindow>

#include <atomic>
#include <cstdint>
#include <thread>
#endif

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

int LinkErrorLines()
{
    int n = 0;
    for (const QString& line : MainLogTexts())
        n += line.startsWith("Link error: ") ? 1 : 0;
    return n;
}

// The code prompt, answered from the keyboard once it comes up: the code typed key by key, then Return.
class CodeTypist {
public:
    explicit CodeTypist(const QString& code)
        : FCode(code)
    {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto* prompt = qobject_cast<TpasswordPrompt*>(QApplication::activeModalWidget());
            if (!prompt || !prompt->isVisible() || prompt->property("typed").toBool())
                return;
            prompt->setProperty("typed", true);
            ++Prompts;
            QWidget* field = prompt->focusWidget() ? prompt->focusWidget() : prompt->pass_edit;
            TypeText(field, FCode);
            PressKey(field, Qt::Key_Return);
        });
        FTimer.start();
    }
    void SetCode(const QString& code) { FCode = code; }
    int Prompts = 0;

private:
    QString FCode;
    QTimer FTimer;
};

// The row of the tree that shows that object.
QTreeWidgetItem* RowOf(QTreeWidget* tree, const QUuid& id)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (const auto* row = dynamic_cast<const TSiteTreeRow*>(*it); row && row->ObjectId() == id)
            return *it;
    return nullptr;
}

// A right click on a tree row, brought into sight first as the operator scrolls to it.
void RightClickRow(QTreeWidget* tree, QTreeWidgetItem* row)
{
    ASSERT_NE(row, nullptr);
    tree->scrollToItem(row);
    const QRect rect = tree->visualItemRect(row);
    UserClick(tree->viewport(), QPoint(rect.left() + 40, rect.center().y()), Qt::RightButton);
}

// A point of the plan view where the item's picture is the one on top (pictures may overlap); none when
// no part of it can be clicked.
std::optional<QPoint> PictureOnView(TPlanView* view, const TPlanItemPresentation* item)
{
    TPlanItemGraphic* graphic = view->ItemGraphic(item);
    if (!graphic)
        return std::nullopt;
    const QRectF icon = graphic->IconRect();
    for (const QPointF& p : { icon.center(), icon.topLeft() + QPointF(3, 3), icon.topRight() + QPointF(-3, 3),
             icon.bottomLeft() + QPointF(3, -3), icon.bottomRight() + QPointF(-3, -3) }) {
        const QPoint at = view->mapFromScene(graphic->mapToScene(p));
        const TPopupTarget target = TObjectPopups::TargetOfPlanItem(view->itemAt(at));
        if (target.As<TVostrelZone>() == item || target.As<TKeltoZone>() == item)
            return at;
    }
    return std::nullopt;
}

// An intruder zone placed on a plan whose picture the operator can click: its plan is shown; the point
// on the plan view.
std::pair<TPlanItemPresentation*, QPoint> ClickableZone(TVantorMainWindow& window)
{
    for (TvirtualZoneObject* plan : window.master()->VirtualZones()) {
        QList<TPlanItemPresentation*> zones;
        for (TKeltoZone* zone : plan->KeltoZones)
            zones << zone;
        for (TVostrelZone* zone : plan->VostrelZones)
            zones << zone;
        if (zones.isEmpty())
            continue;
        window.ShowPlan(plan);
        for (TPlanItemPresentation* zone : zones)
            if (const std::optional<QPoint> at = PictureOnView(window.PlanView(), zone))
                return { zone, *at };
    }
    return { nullptr, QPoint() };
}

// The bypass popup of an intruder zone or siren (the popup of its kind).
TIntruderBypassPopup& BypassPopupOf(const TObjectPopups& popups, const TPopupTarget& item)
{
    return dynamic_cast<TIntruderBypassPopup&>(*popups.PopupOf(item));
}

QStringList VisiblePopups(const TObjectPopups& popups)
{
    QStringList names;
    for (const QFrame* popup : popups.Popups())
        if (popup->isVisible())
            names << popup->objectName();
    return names;
}

// Every visible control of the popup lies inside it, and no two of them cover each other.
void ExpectOwnRoom(QFrame* popup)
{
    QList<QWidget*> controls;
    for (QWidget* child : popup->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            controls << child;
    for (int i = 0; i < controls.size(); ++i) {
        EXPECT_TRUE(popup->rect().contains(controls[i]->geometry()))
            << controls[i]->objectName().toStdString() << " lies outside its popup";
        for (int j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " covers "
                << controls[j]->objectName().toStdString();
    }
}

#if defined(VANTOR_FIRE_PANEL_SIM) && defined(UDL_PANEL_SIM)

class ScreenCommands : public ::testing::Test {
protected:
    ScreenCommands()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        CopyLanguageFiles();
        TVantorSettings::SetValue(TVaVodHelper::KeyPort, FSoundPort.Port());
    }

    // The site on the simulators: one fire panel (zone 12: a smoke detector), one Vostrel and one Kelto
    // panel; the window with the program's links, polling fast. keltoReads: the Kelto panel's first read
    // is waited for too.
    void Start(bool keltoReads = true)
    {
        Fire.Command("autochange off");
        Fire.Command("state 1 1 6");
        Fire.Command("autochange on");
        Vostrel.Command("counts 0 8 32 8");
        Kelto.Command("counts 0 3 8 0");
        vantor::fixture::TSiteOptions options;
        options.FirePanels = 1;
        options.ZonesPerPanel = 1;
        options.DetectorsPerZone = 1;
        options.Cameras = false;
        options.Plans = 2;
        options.VostrelPanels = 1;
        options.KeltoPanels = 1;
        WriteProject(options, [&](vantor::fixture::TSite& site) {
            TPanelObject* panel = site.Master.Panels().first();
            panel->SetIP("127.0.0.1");
            panel->Setport(QString::number(Fire.Ports[0]));
            panel->SetPanelType(0);
            TzoneObject* zone = panel->Zones().first();
            zone->SetxmlZoneIndex(12);
            TsensorObject* smoke = zone->sensors().first();
            smoke->SetsensType("26");
            smoke->SetloopIndex("1");
            smoke->SetNumberinTview("1");
            smoke->setSensorType();
            TVostrelPanel* vostrel = site.VostrelPanels.front().get();
            vostrel->IP = "127.0.0.1";
            vostrel->Port = static_cast<std::uint16_t>(Vostrel.Ports[0]);
            vostrel->PCID = "4321";
            TKeltoPanel* kelto = site.KeltoPanels.front().get();
            kelto->IP = "127.0.0.1";
            kelto->Port = static_cast<std::uint16_t>(Kelto.Ports[0]);
            kelto->PCID = "1234";
        });
        AddSilentAccount(UserLevelAdministrator);
        TFireLinkOptions fireOptions;
        fireOptions.PollPeriodMs = 200;
        fireOptions.ReconnectPauseMs = 100;
        fireOptions.ReturnFromOfflineMs = 200;
        TIntruderLinkTimings intruderTimings;
        intruderTimings.ReadTimeoutMs = 500;
        intruderTimings.ConnectRetryWaitMs = 100;
        intruderTimings.VostrelPollMs = 300;
        intruderTimings.KeltoPollMs = 300;
        intruderTimings.IdentPollMs = 200;
        Run = std::make_unique<MonitorRun>(
            Links, TMonitorDialogs {}, std::make_unique<TWatchdeskLinks>(fireOptions, intruderTimings));
        ASSERT_TRUE(Run->WaitLoaded());
        Popups = Window().ObjectPopups();
        FirePanel = Window().master()->Panels().first();
        VostrelPanel = Window().master()->VostrelMaster()->VostrelPanels().first();
        KeltoPanel = Window().master()->KeltoMaster()->KeltoPanels().first();
        // Every link has read its panel once.
        ASSERT_TRUE(
            waitUntil([&] { return FirePanel->ManualOnlineStatus() && !Fire.Command("log").isEmpty(); }));
        for (auto* live : { &VostrelPanel->Live(), &KeltoPanel->Live() }) {
            if (keltoReads || live != &KeltoPanel->Live()) {
                ASSERT_TRUE(waitUntil([&] {
                    return live->Read([](const TLiveValues& v) { return v.Link.ZoneCounter >= 0; });
                }));
            }
        }
    }
    ~ScreenCommands() override
    {
        if (Run) {
            Run->Boxes.Answer("Yes");
            Run->Close();
        }
        Run.reset();
    }
    TVantorMainWindow& Window() { return Run->Window(); }
    QStringList Writes() { return Fire.Command("writes"); }
    QString VostrelArea(int position)
    {
        return Vostrel.Command(QString("get 0 area %1").arg(position)).value(0);
    }

    RefusingPort FSoundPort;
    SimulatorProcess Fire { VANTOR_FIRE_PANEL_SIM, {} };
    SimulatorProcess Vostrel { UDL_PANEL_SIM,
        { "--family", "vostrel", "--panels", "1", "--code", "2580", "--pcid", "4321" } };
    SimulatorProcess Kelto { UDL_PANEL_SIM,
        { "--family", "kelto", "--panels", "1", "--code", "135790", "--pcid", "1234" } };
    Journal Links;
    std::unique_ptr<MonitorRun> Run;
    TObjectPopups* Popups = nullptr;
    TPanelObject* FirePanel = nullptr;
    TVostrelPanel* VostrelPanel = nullptr;
    TKeltoPanel* KeltoPanel = nullptr;
};

TEST_F(ScreenCommands, TheLoadOverlayNeverComesBackOncePanelsReport)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TBusyOverlay* overlay = Window().PanelHolderLoadProgress();
    // The Kelto link reports its area reads on every poll; the overlay stays away the whole time.
    bool shown = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] { shown = shown || overlay->isVisible(); });
    watch.start();
    const int before = Kelto.Command("stats 0").value(0).section(' ', 1, 1).toInt();
    Kelto.Command("set 0 area 0 0x03");
    ASSERT_TRUE(waitUntil(
        [&] { return Kelto.Command("stats 0").value(0).section(' ', 1, 1).toInt() > before + 20; }));
    watch.stop();
    EXPECT_FALSE(shown) << "the load overlay came back after the project was loaded";

    // A right click on a zone's picture reaches the plan and opens the zone's popup.
    const auto [zone, at] = ClickableZone(Window());
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(WidgetOnTop(Window().PlanView()->viewport(), at), Window().PlanView()->viewport());
    UserClick(Window().PlanView()->viewport(), at, Qt::RightButton);
    EXPECT_EQ(VisiblePopups(*Popups), QStringList { "PopUpEZonePopUp" });
    EXPECT_TRUE(Popups->KeltoZonePopup().GlobalKeltoZone == zone
        || Popups->VostrelZonePopup().GlobalVostrelZone == zone);
}

// A Kelto panel whose address answers with nothing a panel says (another service listens there) from the
// start: its identification reads fail before anyone gave a command. That shows in its rows, never in the
// command callout at its row, which answers the operator's commands.
TEST_F(ScreenCommands, APanelUnreadableFromTheStartBringsNoCommandCallout)
{
    Kelto.Command("fault 0 badheader only=0x71");
    ASSERT_NO_FATAL_FAILURE(Start(false));
    const auto failedReads = [&] {
        int rows = 0;
        for (const std::unique_ptr<TeventLogItem>& row : Window().EventList())
            rows
                += row->Line2R() == "A request to the panel failed" && row->Line3R() == KeltoPanel->PanelName;
        return rows;
    };
    bool shown = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] { shown = shown || Window().ErrorCallout()->IsShown(); });
    watch.start();
    ASSERT_TRUE(waitUntil([&] { return failedReads() == 1; }, std::chrono::seconds(20)));
    // The rows of the reads that fail after it, and the callout's way to the window, are given their time.
    const int asked = Kelto.Command("stats 0").value(0).section(' ', 1, 1).toInt();
    ASSERT_TRUE(
        waitUntil([&] { return Kelto.Command("stats 0").value(0).section(' ', 1, 1).toInt() > asked + 3; }));
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    watch.stop();
    EXPECT_FALSE(shown) << "a command callout at the panel's row, with no command given";
    EXPECT_FALSE(Window().helptooltip() && Window().helptooltip()->isVisible());
    EXPECT_EQ(failedReads(), 1) << "the failure's repeats are counted in its row, not listed";
    EXPECT_EQ(LinkErrorLines(), 0) << MainLogTexts().filter("Link error").join('\n').toStdString();
}

TEST_F(ScreenCommands, AnAreaOnNoPlanIsArmedFromThePanelsTree)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    QTreeWidget* panels = Window().TreeViewPanels_Tview();
    // The second area of the Vostrel panel holds no item: it lies on no plan.
    TVostrelArea* area = VostrelPanel->VostrelAreas().at(1).get();
    for (const TvirtualZoneObject* plan : Window().master()->VirtualZones())
        for (const TVostrelArea* shown : plan->AttachedVostrelAreas)
            ASSERT_NE(shown->ID, area->ID);
    CodeTypist typist("2580");
    RightClickRow(panels, RowOf(panels, area->ID));
    ASSERT_EQ(VisiblePopups(*Popups), QStringList { "PopUpVostrelAREA" });
    EXPECT_EQ(Popups->VostrelAreaPopup().EAREACaptionLabel->text(), area->Name);
    UserClick(Popups->VostrelAreaPopup().EareaFullBtn);
    EXPECT_EQ(typist.Prompts, 1);
    EXPECT_TRUE(waitUntil([&] { return VostrelArea(area->IndexPosition) == "VALUE 3"; })) << "full-armed";
    EXPECT_FALSE(Popups->VostrelAreaPopup().PopUpVostrelAREA->isVisible());

    // A Kelto area of the panels tree likewise, and a fire zone there opens its own popup.
    TKeltoArea* karea = KeltoPanel->KeltoAreas().at(2).get();
    typist.SetCode("135790");
    RightClickRow(panels, RowOf(panels, karea->ID));
    ASSERT_EQ(VisiblePopups(*Popups), QStringList { "PopUpVostrelAREA" });
    UserClick(Popups->KeltoAreaPopup().EAreaStayBtn);
    EXPECT_TRUE(waitUntil([&] {
        return Kelto.Command(QString("get 0 area %1").arg(karea->indexPosition)).value(0) == "VALUE 4";
    })) << "stay-armed";
    RightClickRow(panels, RowOf(panels, FirePanel->Zones().first()->ID()));
    EXPECT_EQ(VisiblePopups(*Popups), QStringList { "PopUp_Enable_disable_zone" });
}

TEST_F(ScreenCommands, TheZoneSwitchShowsWhatThePanelReported)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    QTreeWidget* panels = Window().TreeViewPanels_Tview();
    TzoneObject* zone = FirePanel->Zones().first();
    struct Case {
        const char* Word; // the zone word the panel reports
        bool Shown; // the switch on (enabled)
        const char* Write; // what a click sends
    };
    const Case cases[] = {
        { "128", false, "WRITE 503 121" },
        { "0", true, "WRITE 503 120" },
        { "135", false, "WRITE 503 121" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Word);
        Fire.Command(QString("zone 12 %1").arg(c.Word));
        ASSERT_TRUE(waitUntil([&] { return zone->isDisabled() == QString(c.Word).toInt(); }));
        Fire.Command("clear");
        RightClickRow(panels, RowOf(panels, zone->ID()));
        ASSERT_EQ(VisiblePopups(*Popups), QStringList { "PopUp_Enable_disable_zone" });
        EXPECT_EQ(Popups->FireZonePopup().zone_disable_switch->isChecked(), c.Shown);
        UserClick(Popups->FireZonePopup().zone_disable_switch);
        EXPECT_TRUE(waitUntil([&] { return Writes().contains(c.Write); })) << c.Write;
        EXPECT_FALSE(Popups->FireZonePopup().PopUp_Enable_disable_zone->isVisible());
    }
    // The zone's copy on a plan shows the same state.
    TvirtualZoneObject* plan = nullptr;
    TzoneObject* copy = nullptr;
    for (TvirtualZoneObject* p : Window().master()->VirtualZones())
        if (p->CheckZoneCreated(zone->ID(), copy) && copy) {
            plan = p;
            break;
        }
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, zone);
    QTreeWidget* sites = Window().TreeView1();
    QTreeWidgetItem* copyRow = nullptr;
    for (QTreeWidgetItemIterator it(sites); *it; ++it)
        if (const auto* row = dynamic_cast<const TSiteTreeRow*>(*it); row && row->As<TzoneObject>() == copy)
            copyRow = *it;
    ASSERT_NE(copyRow, nullptr) << plan->Name.toStdString();
    RightClickRow(sites, copyRow);
    ASSERT_EQ(VisiblePopups(*Popups), QStringList { "PopUp_Enable_disable_zone" });
    EXPECT_FALSE(Popups->FireZonePopup().zone_disable_switch->isChecked());
}

// The controls of popup that the callout tip is drawn over.
QStringList CoveredControls(QWidget& window, const QWidget& tip, QWidget* popup)
{
    QStringList covered;
    const QObjectList& stack = window.children();
    if (!tip.isVisible() || !popup->isVisible() || stack.indexOf(&tip) < stack.indexOf(popup))
        return covered;
    const QRect callout(tip.mapTo(&window, QPoint(0, 0)), tip.size());
    for (QWidget* control : popup->findChildren<QWidget*>())
        if ((qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control)
                || qobject_cast<QLineEdit*>(control))
            && control->isVisible()
            && QRect(control->mapTo(&window, QPoint(0, 0)), control->size()).intersects(callout))
            covered << control->objectName();
    return covered;
}

TEST_F(ScreenCommands, ACommandErrorCalloutGoesAwayAndNeverStandsInTheWay)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    QTreeWidget* panels = Window().TreeViewPanels_Tview();
    TPanelErrorCallout* callout = Window().ErrorCallout();
    TVostrelArea* area = VostrelPanel->VostrelAreas().front().get();
    CodeTypist typist("2580");
    const auto areaCommand = [&](QPushButton* button) {
        RightClickRow(panels, RowOf(panels, area->ID));
        ASSERT_TRUE(Popups->VostrelAreaPopup().PopUpVostrelAREA->isVisible());
        UserClick(button);
    };
    const auto tips = [&] {
        int shown = 0;
        for (TCustomToolTip* tip : Window().findChildren<TCustomToolTip*>())
            shown += tip->isVisible() ? 1 : 0;
        return shown;
    };

    // The panel refuses two commands: one callout at its row, saying so.
    Vostrel.Command("fault 0 refuse only=0x21");
    areaCommand(Popups->VostrelAreaPopup().EareaFullBtn);
    ASSERT_TRUE(waitUntil([&] { return callout->IsShown(); }, std::chrono::seconds(20)))
        << "the failure is shown";
    const int errors = LinkErrorLines();
    areaCommand(Popups->VostrelAreaPopup().EAreaStayBtn);
    ASSERT_TRUE(waitUntil([&] { return LinkErrorLines() > errors; }, std::chrono::seconds(20)));
    // The second command closed the first callout; its own failure brings one back, once it reaches the
    // window (after the link's journal line, on a loaded machine a while after).
    EXPECT_TRUE(waitUntil([&] { return callout->IsShown(); }, std::chrono::seconds(20)));
    EXPECT_EQ(tips(), 1);
    EXPECT_EQ(callout->Panel(), VostrelPanel->ID);
    TCustomToolTip* tip = Window().helptooltip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->Label()->text().startsWith("Panel command failed"))
        << tip->Label()->text().toStdString();
    QTreeWidgetItem* panelRow = RowOf(panels, VostrelPanel->ID);
    const QRect rowRect = panels->visualItemRect(panelRow);
    EXPECT_LT(std::abs(tip->mapTo(&Window(), tip->rect().center()).y()
                  - panels->viewport()->mapTo(&Window(), rowRect.center()).y()),
        rowRect.height());

    // A click where the callout is reaches what lies beneath: the fire panel's popup opened there. The
    // callout stays in sight above the popup, and so does an error that comes while the popup is open.
    RightClickRow(panels, RowOf(panels, FirePanel->ID()));
    ASSERT_TRUE(Popups->FirePanelPopup().PopUp_MainPanels->isVisible());
    const auto above = [&](QWidget* popup) {
        const QObjectList& stack = Window().children();
        return stack.indexOf(callout->ToolTip()) > stack.indexOf(popup);
    };
    EXPECT_TRUE(above(Popups->FirePanelPopup().PopUp_MainPanels))
        << "the callout under the popup opened after it";
    // Above the popup, it covers none of its controls ("Reset All" among them).
    EXPECT_EQ(CoveredControls(Window(), *tip, Popups->FirePanelPopup().PopUp_MainPanels), QStringList());
    Window().TogglePanelsErrorShow(panelRow, tip->Label()->text());
    EXPECT_TRUE(above(Popups->FirePanelPopup().PopUp_MainPanels)) << "an error under the open popup";
    EXPECT_EQ(CoveredControls(Window(), *tip, Popups->FirePanelPopup().PopUp_MainPanels), QStringList());
    EXPECT_TRUE(Popups->FirePanelPopup().PopUp_MainPanels->isVisible());
    QPushButton* evacuateAll = Popups->FirePanelPopup().PanelButton("EvacuateAllBtn");
    const QPoint button = evacuateAll->mapTo(&Window(), evacuateAll->rect().center());
    EXPECT_EQ(WidgetOnTop(&Window(), button), evacuateAll);
    Fire.Command("clear");
    UserClick(evacuateAll);
    EXPECT_TRUE(waitUntil([&] { return Writes().contains("WRITE 500 7"); }));
    // Wherever the callout lies, a click there passes it by.
    EXPECT_NE(qobject_cast<TCustomToolTip*>(WidgetOnTop(tip, tip->rect().center())), tip);
    EXPECT_NE(WidgetOnTop(tip, tip->rect().center())->parentWidget(), tip);

    // The popup of the callout's own panel, opened at the row the callout points at: every control of it
    // in sight, and the callout back at its row once the popup has closed.
    Popups->timer_popupsTimer();
    Window().TogglePanelsErrorShow(panelRow, tip->Label()->text());
    RightClickRow(panels, panelRow);
    QFrame* vostrelPopup = Popups->VostrelPanelPopup().VostrelPanelPopUp;
    ASSERT_TRUE(vostrelPopup->isVisible());
    ASSERT_TRUE(callout->IsShown());
    EXPECT_TRUE(above(vostrelPopup));
    EXPECT_EQ(CoveredControls(Window(), *tip, vostrelPopup), QStringList());
    Popups->timer_popupsTimer();
    const QRect rowNow = panels->visualItemRect(panelRow);
    EXPECT_LT(std::abs(tip->mapTo(&Window(), tip->rect().center()).y()
                  - panels->viewport()->mapTo(&Window(), rowNow.center()).y()),
        rowNow.height());
    EXPECT_EQ(tip->mapTo(&Window(), QPoint(0, 0)).x(),
        panels->viewport()->mapTo(&Window(), QPoint(rowNow.right() + 1, 0)).x())
        << "back at its row";

    // It follows its row while the tree scrolls, and hides while the row is out of sight.
    QScrollBar* bar = panels->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the panels tree scrolls";
    for (const int value : { bar->minimum(), bar->maximum() }) {
        bar->setValue(value);
        const QRect rect = panels->visualItemRect(panelRow);
        const bool inSight = panels->viewport()->rect().intersects(rect);
        EXPECT_EQ(tip->isVisible(), inSight);
        if (inSight) {
            EXPECT_LT(std::abs(tip->mapTo(&Window(), tip->rect().center()).y()
                          - panels->viewport()->mapTo(&Window(), rect.center()).y()),
                rect.height());
        }
    }

    // The panel's next command closes it, and it does not come back once the command went through.
    Vostrel.Command("fault 0 none");
    bar->setValue(bar->minimum());
    areaCommand(Popups->VostrelAreaPopup().EareaDisarmBtn);
    EXPECT_FALSE(callout->IsShown());
    EXPECT_TRUE(waitUntil([&] { return VostrelArea(area->IndexPosition) == "VALUE 1"; }));
    EXPECT_EQ(tips(), 0);

    // And it closes on its own after a while.
    Vostrel.Command("fault 0 refuse only=0x21");
    callout->SetShowMs(300);
    areaCommand(Popups->VostrelAreaPopup().EareaFullBtn);
    ASSERT_TRUE(waitUntil([&] { return callout->IsShown(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(waitUntil([&] { return !callout->IsShown(); }));
}

#ifdef VANTOR_TEST_XTEST

// A code typed straight after the click that opens the code prompt, as a hand used to the command types
// it, reaches the prompt whole: nothing of it goes to the tree that had the keyboard before, and the
// panel takes the command. Once the prompt has gone, the keyboard is the window's again. Arm and disarm in
// turn, the code typed 0 to 60 ms after the click, with the mouse and keyboard worked from another X client.
TEST_F(ScreenCommands, DISABLED_ACodeTypedAheadOnAnXServer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "run by ScreenCommands.ACodeTypedRightAfterTheClickReachesThePrompt";
    ASSERT_NO_FATAL_FAILURE(Start());
    TVantorMainWindow& window = Window();
    window.move(0, 0);
    window.resize(1500, 860);
    ASSERT_TRUE(waitUntil([&window] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    TXPointer hand;
    ASSERT_TRUE(hand.Usable()) << "no X server that takes input from its clients (XTEST)";
    const auto act = [](const std::function<void()>& fn) {
        std::atomic_bool done { false };
        std::thread worker([&] {
            fn();
            done = true;
        });
        waitUntil([&done] { return done.load(); }, std::chrono::seconds(20));
        worker.join();
    };
    // A prompt left open (its Return went elsewhere) is closed after a while, with what it had.
    QStringList leftOpen;
    QTimer watchdog;
    watchdog.setInterval(3000);
    QObject::connect(&watchdog, &QTimer::timeout, [&leftOpen] {
        auto* prompt = qobject_cast<TpasswordPrompt*>(QApplication::activeModalWidget());
        if (prompt == nullptr || !prompt->isVisible())
            return;
        if (!prompt->property("seen").toBool()) {
            prompt->setProperty("seen", true);
            return;
        }
        leftOpen << prompt->pass_edit->text();
        prompt->CancelBtnClick();
    });
    watchdog.start();
    // Keys that reach a widget of the window.
    int keysToWindow = 0;
    struct TKeyWatch : QObject {
        std::function<void(QObject*)> Seen;
        bool eventFilter(QObject* receiver, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress)
                Seen(receiver);
            return false;
        }
    } keys;
    keys.Seen = [&](QObject* receiver) {
        const auto* widget = qobject_cast<QWidget*>(receiver);
        keysToWindow += widget != nullptr && widget->window() == &window ? 1 : 0;
    };
    QCoreApplication::instance()->installEventFilter(&keys);
    QTreeWidget* sites = window.TreeView1();
    TVostrelArea* area = VostrelPanel->VostrelAreas().front().get();
    TIntruderAreaPopup& popup = Popups->VostrelAreaPopup();
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const bool arm = round % 2 == 0;
        const int delayMs = round * 60 / 7;
        QTreeWidgetItem* row = RowOf(sites, area->ID);
        ASSERT_NE(row, nullptr);
        sites->scrollToItem(row);
        waitUntil([] { return false; }, std::chrono::milliseconds(100));
        const QRect rect = sites->visualItemRect(row);
        const QPoint onRow = sites->viewport()->mapToGlobal(QPoint(rect.left() + 40, rect.center().y()));
        act([&] {
            hand.MoveTo(onRow.x(), onRow.y());
            hand.Click(3);
        });
        ASSERT_TRUE(waitUntil([&] { return popup.PopUpVostrelAREA->isVisible(); }));
        QPushButton* command = arm ? popup.EareaFullBtn : popup.EareaDisarmBtn;
        ASSERT_TRUE(command->isEnabled()) << "the area shows the state the last command left";
        waitUntil([] { return false; }, std::chrono::milliseconds(100));
        const QTreeWidgetItem* current = sites->currentItem();
        const qsizetype boxes = Run->Boxes.Seen.size();
        const QPoint onCommand = command->mapToGlobal(command->rect().center());
        act([&] {
            hand.MoveTo(onCommand.x(), onCommand.y());
            hand.Click(1);
            QThread::msleep(static_cast<unsigned long>(delayMs));
            for (const char digit : { '2', '5', '8', '0' })
                hand.Type(std::uint32_t(digit));
            hand.Type(0xff0d); // Return
        });
        const QString state = arm ? "VALUE 3" : "VALUE 1";
        EXPECT_TRUE(
            waitUntil([&] { return VostrelArea(area->IndexPosition) == state; }, std::chrono::seconds(10)))
            << "the panel took the command with the code typed " << delayMs << " ms after the click";
        EXPECT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
        // The keyboard is the window's again: a key typed a moment after the prompt went reaches it, with
        // the pointer off the window (where the window system would send a key that no window has).
        keysToWindow = 0;
        act([&] {
            hand.MoveTo(1590, 890);
            QThread::msleep(100);
            hand.Type(0xff54); // Down
        });
        EXPECT_TRUE(waitUntil([&] { return keysToWindow > 0; }, std::chrono::seconds(2)))
            << "a key typed after the prompt went reached no widget of the window";
        EXPECT_EQ(Run->Boxes.Seen.size(), boxes)
            << "a box: " << (Run->Boxes.Seen.size() > boxes ? Run->Boxes.Seen.last().Text.toStdString() : "");
        EXPECT_EQ(sites->currentItem(), current) << "the tree took keys typed for the prompt";
        EXPECT_TRUE(leftOpen.isEmpty())
            << "the prompt stayed open with \"" << leftOpen.join(',').toStdString() << "\" in it";
        leftOpen.clear();
        // The area's state on the screen follows the panel before the next command is offered.
        ASSERT_TRUE(waitUntil(
            [&] { return area->Live().Read([](const TLiveValues& v) { return v.isFullArmed(); }) == arm; }));
        Popups->timer_popupsTimer();
    }
    QCoreApplication::instance()->removeEventFilter(&keys);
}

TEST(ScreenCommandsOnAnXServer, ACodeTypedRightAfterTheClickReachesThePrompt)
{
    RunOnAnXServer(QStringLiteral("ScreenCommands.DISABLED_ACodeTypedAheadOnAnXServer"),
        QProcessEnvironment(), QStringLiteral("1600x900x24"));
}

#endif

#if defined(VANTOR_DEMOSITE)

// The demo site as scripts/run sets it up: the simulators get the set-up lines the demo builder wrote for
// them, and the intruder commands that the demo's panels send reach them with the demo's user code.
TEST(ScreenDemo, TheDemosIntruderPanelsTakeTheirCommands)
{
    QApplication::setQuitOnLastWindowClosed(false);
    // The simulators' ports are kept from every other program until the simulators listen there.
    const HandedPort vostrelHeld;
    const HandedPort keltoHeld;
    const int vostrelPort = vostrelHeld.Port();
    const int keltoPort = keltoHeld.Port();
    QProcess builder;
    builder.start(VANTOR_DEMOSITE,
        { "--out", QDir::currentPath(), "--vostrel-port", QString::number(vostrelPort), "--kelto-port",
            QString::number(keltoPort), "--fire-port", "1" });
    ASSERT_TRUE(builder.waitForFinished(60000));
    ASSERT_EQ(builder.exitCode(), 0) << builder.readAllStandardError().toStdString();
    CopyLanguageFiles();
    const auto setUp = [](SimulatorProcess& simulator, const QString& family) {
        QFile init(QString("simulators/%1.init").arg(family));
        ASSERT_TRUE(init.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromUtf8(init.readAll()).split('\n', Qt::SkipEmptyParts))
            simulator.Command(line);
    };
    SimulatorProcess vostrel(
        UDL_PANEL_SIM, { "--family", "vostrel", "--panels", "1", "--port", QString::number(vostrelPort) });
    SimulatorProcess kelto(
        UDL_PANEL_SIM, { "--family", "kelto", "--panels", "1", "--port", QString::number(keltoPort) });
    ASSERT_NO_FATAL_FAILURE(setUp(vostrel, "vostrel"));
    ASSERT_NO_FATAL_FAILURE(setUp(kelto, "kelto"));

    TIntruderLinkTimings timings;
    timings.ReadTimeoutMs = 500;
    timings.ConnectRetryWaitMs = 100;
    timings.VostrelPollMs = 300;
    timings.KeltoPollMs = 300;
    timings.IdentPollMs = 200;
    TFireLinkOptions fireOptions;
    fireOptions.PollPeriodMs = 200;
    fireOptions.ReconnectPauseMs = 100;
    Journal links;
    MonitorRun run(links, {}, std::make_unique<TWatchdeskLinks>(fireOptions, timings));
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    // The demo's silent login is a maintenance user; the intruder commands are an administrator's.
    QList<TUserList> users = window.userList();
    const int index = window.userLoginIndex();
    ASSERT_GE(index, 0);
    users[index].userLevel = UserLevelAdministrator;
    window.Access().SetUserList(users);
    window.Access().Login(index);

    TObjectPopups* popups = window.ObjectPopups();
    TVostrelPanel* vostrelPanel = window.master()->VostrelMaster()->VostrelPanels().first();
    TKeltoPanel* keltoPanel = window.master()->KeltoMaster()->KeltoPanels().first();
    for (auto* live : { &vostrelPanel->Live(), &keltoPanel->Live() })
        ASSERT_TRUE(waitUntil(
            [&] { return live->Read([](const TLiveValues& v) { return v.Link.ZoneCounter >= 0; }); }));
    CodeTypist typist("1234");
    QTreeWidget* panels = window.TreeViewPanels_Tview();
    struct Case {
        const char* Family;
        SimulatorProcess* Simulator;
        QUuid Area;
        int Position;
        TIntruderAreaPopup* Popup;
    };
    const Case cases[] = {
        { "Vostrel", &vostrel, vostrelPanel->VostrelAreas().front()->ID,
            vostrelPanel->VostrelAreas().front()->IndexPosition, &popups->VostrelAreaPopup() },
        { "Kelto", &kelto, keltoPanel->KeltoAreas().front()->ID,
            keltoPanel->KeltoAreas().front()->indexPosition, &popups->KeltoAreaPopup() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Family);
        RightClickRow(panels, RowOf(panels, c.Area));
        ASSERT_EQ(VisiblePopups(*popups), QStringList { "PopUpVostrelAREA" });
        UserClick(c.Popup->EareaFullBtn);
        EXPECT_TRUE(waitUntil([&] {
            return c.Simulator->Command(QString("get 0 area %1").arg(c.Position)).value(0) == "VALUE 3";
        })) << "the panel took the session and armed the area";
    }
    // The demo's zones may be bypassed from the screen.
    TVostrelZone* zone = vostrelPanel->VostrelAreas().front()->VostrelZones().first();
    ASSERT_TRUE(waitUntil(
        [&] { return zone->Live().Read([](const TLiveValues& v) { return v.Flags.RemoteBypassEnabled; }); }));
    // A placed zone hangs under its area's row on the plan, another under its area in the panels list.
    QTreeWidget* tree = RowOf(window.TreeView1(), zone->ID) ? window.TreeView1() : panels;
    RightClickRow(tree, RowOf(tree, zone->ID));
    ASSERT_EQ(VisiblePopups(*popups), QStringList { "PopUpEZonePopUp" });
    EXPECT_TRUE(popups->VostrelZonePopup().EzoneSwitch->isEnabled());
    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

#endif

#endif

} // namespace

// ---- what needs no panel: the popups' room, the event list ----

namespace {

// The window on a site with a panel of each family and links that reach no panel.
class ScreenWithoutPanels : public ::testing::Test {
protected:
    static bool Prepare()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        CopyLanguageFiles();
        vantor::fixture::TSiteOptions options;
        options.FirePanels = 1;
        options.ZonesPerPanel = 1;
        options.DetectorsPerZone = 1;
        options.Cameras = false;
        options.Plans = 2;
        options.VostrelPanels = 1;
        options.KeltoPanels = 1;
        WriteProject(options);
        AddSilentAccount(UserLevelAdministrator);
        return true;
    }
    ~ScreenWithoutPanels() override
    {
        Run.Boxes.Answer("Yes");
        Run.Close();
    }
    TVantorMainWindow& Window() { return Run.Window(); }

    bool Prepared = Prepare();
    Journal Links;
    MonitorRun Run { Links };
};

TEST_F(ScreenWithoutPanels, TheIntruderZonePopupGivesEachControlItsRoom)
{
    ASSERT_TRUE(Run.WaitLoaded());
    TObjectPopups* Popups = Window().ObjectPopups();
    // A placed zone whose picture the operator can click.
    const auto [item, at] = ClickableZone(Window());
    ASSERT_NE(item, nullptr);
    TLiveState& live = item->Live();
    for (const bool remote : { true, false }) {
        SCOPED_TRACE(remote ? "remote bypass enabled" : "remote bypass disabled");
        live.Update([&](TLiveValues& v) { v.Flags.RemoteBypassEnabled = remote; });
        Popups->timer_popupsTimer();
        UserClick(Window().PlanView()->viewport(), at, Qt::RightButton);
        ASSERT_EQ(VisiblePopups(*Popups), QStringList { "PopUpEZonePopUp" });
        EXPECT_TRUE(Popups->VostrelZonePopup().GlobalVostrelZone == item
            || Popups->KeltoZonePopup().GlobalKeltoZone == item);
        TIntruderBypassPopup& bypass = BypassPopupOf(*Popups, TObjectPopups::TargetOfPresentation(item));
        ExpectOwnRoom(bypass.PopUpEZonePopUp);
        // The switch is what a click at its middle reaches; its status line is readable beneath it.
        EXPECT_EQ(WidgetOnTop(bypass.EzoneSwitch, bypass.EzoneSwitch->rect().center()), bypass.EzoneSwitch);
        EXPECT_EQ(bypass.EzonelabelRemoteEnabled->text(),
            remote ? "Remote Bypass Enabled" : "Remote Bypass Disabled");
        EXPECT_GE(
            bypass.EzonelabelRemoteEnabled->height(), bypass.EzonelabelRemoteEnabled->fontMetrics().height());
        EXPECT_EQ(bypass.EzoneSwitch->isEnabled(), remote);
    }
    // Every other popup too.
    for (QFrame* popup : Popups->Popups()) {
        SCOPED_TRACE(popup->objectName().toStdString());
        popup->show();
        ExpectOwnRoom(popup);
        popup->hide();
    }
}

TEST_F(ScreenWithoutPanels, ACommandOfAUserWithoutTheRightLeavesTheScreenAsItWas)
{
    ASSERT_TRUE(Run.WaitLoaded());
    TVantorMainWindow& window = Window();
    TObjectPopups* Popups = window.ObjectPopups();
    int prompts = 0;
    Popups->CodePrompt = [&] {
        ++prompts;
        return QStringLiteral("1234");
    };
    const auto dropLevel = [&](qint32 level) {
        // The session loses the right while the popup is open (as a user list changed elsewhere would).
        QList<TUserList> users = window.userList();
        const int index = window.userLoginIndex();
        ASSERT_GE(index, 0);
        users[index].userLevel = level;
        window.Access().SetUserList(users);
        window.Access().Login(index);
    };
    // An intruder zone's bypass switch and a fire detector's enable switch, opened by an administrator
    // and clicked by a user without the right: the switch shows the item's state again, the popup goes
    // and nothing is asked or sent.
    const auto [zone, zoneAt] = ClickableZone(window);
    // A lambda takes a copy of the binding's value, not the binding.
    const QPoint at = zoneAt;
    ASSERT_NE(zone, nullptr);
    zone->Live().Update([](TLiveValues& v) { v.Flags.RemoteBypassEnabled = true; });
    TsensorObject* detector = window.master()->Panels().first()->Zones().first()->sensors().first();
    ASSERT_FALSE(detector->IsCamera());
    detector->SetsensType("26"); // a smoke detector
    detector->setSensorType();
    detector->SetGeneralState(1);
    QTreeWidgetItem* detectorRow = RowOf(window.TreeView1(), detector->ID());
    ASSERT_NE(detectorRow, nullptr);
    struct Case {
        const char* Name;
        std::function<void()> Open;
        QFrame* Popup;
        QCheckBox* Switch;
        qint32 Level;
    };
    const Case cases[] = {
        { "intruder zone", [&] { UserClick(window.PlanView()->viewport(), at, Qt::RightButton); },
            BypassPopupOf(*Popups, TObjectPopups::TargetOfPresentation(zone)).PopUpEZonePopUp,
            BypassPopupOf(*Popups, TObjectPopups::TargetOfPresentation(zone)).EzoneSwitch,
            UserLevelMaintenance },
        { "fire detector", [&] { RightClickRow(window.TreeView1(), detectorRow); },
            Popups->FireDevicePopup().Enable_Disable_pUp, Popups->FireDevicePopup().PopUp_1_switch,
            UserLevelNormal },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        dropLevel(UserLevelAdministrator);
        Popups->timer_popupsTimer();
        c.Open();
        ASSERT_TRUE(c.Popup->isVisible());
        const bool shown = c.Switch->isChecked();
        dropLevel(c.Level);
        UserClick(c.Switch);
        EXPECT_EQ(c.Switch->isChecked(), shown) << "the switch shows a state the item does not have";
        EXPECT_FALSE(c.Popup->isVisible());
        EXPECT_EQ(prompts, 0);
    }
    EXPECT_TRUE(waitUntil([] { return MainLogTexts().join('\n').contains("Command refused, no access"); }));

    // Another user logging in closes the popups the one before opened.
    dropLevel(UserLevelAdministrator);
    Popups->timer_popupsTimer();
    UserClick(window.PlanView()->viewport(), at, Qt::RightButton);
    ASSERT_TRUE(
        BypassPopupOf(*Popups, TObjectPopups::TargetOfPresentation(zone)).PopUpEZonePopUp->isVisible());
    TUserList other = window.userList().at(window.userLoginIndex());
    other.userLevel = UserLevelNormal;
    window.LoggedUserChanged(other, false);
    EXPECT_TRUE(VisiblePopups(*Popups).isEmpty());
}

TEST_F(ScreenWithoutPanels, TheCameraPopupsButtonsSendTheirRequests)
{
    ASSERT_TRUE(Run.WaitLoaded());
    TObjectPopups* Popups = Window().ObjectPopups();
    // What the camera thread would take (held by the handler: the window's close posts to it too).
    auto requests = std::make_shared<QStringList>();
    QStringList& posted = *requests;
    Window().MsgSys()->RegisterMessageHandler(
        TMessagingSystem::WM_CAMERA_COMMAND, [requests](TMessage& m) { *requests << m.Text; });
    // A camera with a row in the sites tree, reporting a state.
    TsensorObject* camera = nullptr;
    QTreeWidgetItem* row = nullptr;
    int number = -1;
    for (int i = 0; i < Window().master()->AllCameras().size() && !row; ++i) {
        camera = Window().master()->AllCameras().at(i);
        row = RowOf(Window().TreeView1(), camera->ID());
        number = i;
    }
    ASSERT_NE(row, nullptr);
    camera->SetGeneralState(1);
    const struct {
        const char* Button;
        QString Text;
        bool PopupStays;
    } cases[] = {
        { "Start_camera_btn", QString("CMD WRITE|create|%1|ended ").arg(number), true },
        { "Focus_camera_btn", QString("CMD WRITE|focus|%1|ended ").arg(number), false },
        { "Stop_camera_btn", QString("CMD WRITE|stop|%1|ended ").arg(number), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Button);
        posted.clear();
        Popups->timer_popupsTimer();
        RightClickRow(Window().TreeView1(), row);
        ASSERT_EQ(VisiblePopups(*Popups), QStringList { "pup_camera" });
        UserClick(Popups->FireDevicePopup().pup_camera->findChild<QPushButton*>(c.Button));
        EXPECT_TRUE(waitUntil([&] { return posted.contains(c.Text); })) << posted.join(" | ").toStdString();
        EXPECT_EQ(Popups->FireDevicePopup().pup_camera->isVisible(), c.PopupStays);
    }
}

TEST_F(ScreenWithoutPanels, AFullEventListJournalsEachAlarmOnce)
{
    ASSERT_TRUE(Run.WaitLoaded());
    TVantorMainWindow& window = Window();
    // 1,001 alarms that wait for their confirmation, as a link hands them over; nobody confirms.
    const int alarms = int(TEventListModel::MaxPendingRows) + 1;
    for (int i = 0; i < alarms; ++i) {
        auto row = std::make_unique<TeventLogItem>(nullptr, true, 2);
        row->SetEventPanel("Vostrel 1");
        row->SetEventZone(QString("Zone %1").arg(i));
        row->SetEventState("Burglary alarm");
        row->SetLine2L("Zone: ");
        row->SetLine2R(QString("Zone %1").arg(i));
        window.AddToLog(std::move(row));
    }
    // The screen holds the newest thousand.
    ASSERT_EQ(window.EventList().size(), TEventListModel::MaxPendingRows);
    EXPECT_EQ(window.EventList().front()->EventZone(), "Zone 1");
    EXPECT_EQ(window.EventList().back()->EventZone(), "Zone 1000");
    EXPECT_TRUE(window.EventListView()->RowRect(window.EventList().front().get()).isValid());
    // The journal holds each alarm once, none confirmed; the first one's leaving is a line of the log.
    ASSERT_TRUE(TEventLogThread::WaitUntilWritten(10000));
    {
        TScopedConnection con("check");
        QSqlQuery q(con.Database());
        TVantorDatabase::Exec(q,
            "SELECT zone_name, COUNT(*), MAX(confirm_date), MAX(confirmed_by) FROM logs "
            "WHERE state = 'Burglary alarm' GROUP BY zone_name");
        int zones = 0;
        while (q.next()) {
            ++zones;
            EXPECT_EQ(q.value(1).toInt(), 1) << q.value(0).toString().toStdString() << " journalled again";
            EXPECT_EQ(q.value(2).toLongLong(), 0);
            EXPECT_EQ(q.value(3).toString(), "");
        }
        EXPECT_EQ(zones, alarms);
    }
    EXPECT_TRUE(
        waitUntil([] { return MainLogTexts().join('\n').contains("the oldest row leaves it unconfirmed"); }));
}

} // namespace
