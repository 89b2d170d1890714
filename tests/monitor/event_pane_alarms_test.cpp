// The event pane and the sites tree in a storm of alarms: waiting events that the full list can no longer
// hold are counted where the operator sees them and open the journal on them; the exit question says how
// many events wait; an event never moves the sites tree while the operator points at it or a popup is
// open, and follows once the pointer has left.
#include "monitor_test_support.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/ui/site_tree_row.h"
#include "model/vostrel/vostrel_zone.h"
#include "monitor/event_list_model.h"
#include "monitor/monitor_event_pane.h"
#include "monitor/monitor_life_cycle.h"
#include "monitor/monitor_site_view.h"
#include "monitor/object_popups.h"
#include "records/event_log_item.h"
#include "records/stored_date.h"
#include "test_support.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFrame>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>

using namespace vantor::test;

namespace {

// Lets the event loop run for that long.
void Settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    waitUntil([&] { return timer.elapsed() >= ms; }, std::chrono::milliseconds(ms + 1000));
}

class EventPaneAlarms : public ::testing::Test {
protected:
    EventPaneAlarms()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        CopyLanguageFiles();
    }
    static std::unique_ptr<TeventLogItem> Alarm(const QString& device)
    {
        auto row = std::make_unique<TeventLogItem>(nullptr, true, 0);
        row->SetEventState("Burglary alarm");
        row->SetEventDevice(device);
        return row;
    }
    Journal Links;
};

TEST_F(EventPaneAlarms, WaitingEventsThatLeaveTheListAreCountedShownAndListedAgainUntilAllAreConfirmed)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 1;
    options.Cameras = false;
    options.Plans = 1;
    WriteProject(options);
    AddSilentAccount(UserLevelNormal);
    QList<QList<TLogRow>> opened;
    TMonitorDialogs dialogs;
    dialogs.ShowJournalRows
        = [&opened](TFormHost&, QWidget*, const QList<TLogRow>& rows) { opened.append(rows); };
    MonitorRun run(Links, std::move(dialogs));
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    QPushButton* count = window.EventPane().UnlistedButton();
    ASSERT_NE(count, nullptr);
    // The count's text, whether the column shows it on one line or two.
    const auto countText = [count] { return count->text().replace(QLatin1Char('\n'), QLatin1Char(' ')); };

    const qint64 start = TStoredDate::FromDateTime(QDateTime::currentDateTime().addSecs(-1));
    for (std::size_t i = 0; i < TEventListModel::MaxPendingRows; ++i)
        window.AddToLog(Alarm(QString::number(i)));
    EXPECT_EQ(window.EventList().size(), TEventListModel::MaxPendingRows);
    EXPECT_FALSE(count->isVisible()) << "every waiting event is listed";

    window.AddToLog(Alarm("one more"));
    EXPECT_TRUE(count->isVisible());
    EXPECT_EQ(countText(), "1 unconfirmed event no longer listed");
    window.AddToLog(Alarm("and another"));
    EXPECT_EQ(countText(), "2 unconfirmed events no longer listed");
    EXPECT_EQ(window.EventList().front()->EventDevice(), "2");

    // The count opens exactly the two events it counts, unconfirmed, and none of those listed.
    count->click();
    ASSERT_EQ(opened.size(), 1);
    ASSERT_EQ(opened[0].size(), 2);
    EXPECT_EQ(opened[0][0].sensor, "0");
    EXPECT_EQ(opened[0][1].sensor, "1");
    for (const TLogRow& row : opened[0]) {
        EXPECT_EQ(row.state, "Burglary alarm");
        EXPECT_EQ(row.confirmDate, 0);
        EXPECT_TRUE(row.confirmedBy.isEmpty());
        EXPECT_GE(row.createDate, start);
    }

    // The count follows the language, and the exit question counts every waiting event, listed or not.
    window.SelectLanguage("Deutsch");
    EXPECT_EQ(countText(), "2 unbestätigte Ereignisse nicht mehr in der Liste");
    run.Boxes.Answer("Nein");
    EXPECT_FALSE(run.Close());
    window.SelectLanguage("English");
    run.Boxes.Answer("No");
    EXPECT_FALSE(run.Close());
    ASSERT_EQ(run.Boxes.Seen.size(), 2);
    EXPECT_EQ(run.Boxes.Seen[0].Text,
        "1002 Ereignisse in der Ereignisliste sind noch nicht bestätigt. Möchten Sie das Programm wirklich "
        "schließen?");
    EXPECT_EQ(run.Boxes.Seen[1].Text,
        "1002 events in the event list have not been confirmed. Do you really want to close the program?");
    // One waiting event, and none.
    EXPECT_EQ(TMonitorLifeCycle::ExitQuestion(1),
        "One event in the event list has not been confirmed. Do you really want to close the program?");
    EXPECT_EQ(TMonitorLifeCycle::ExitQuestion(0), "Do you really want to close the program?");

    // "Confirm all" confirms the listed events; the two held back come into the list and the count
    // goes; a second "Confirm all" leaves nothing waiting.
    run.Boxes.Answer("Yes");
    window.EventListView()->ConfirmAll_BtnClick();
    EXPECT_FALSE(count->isVisible());
    ASSERT_EQ(window.EventList().size(), 2u);
    EXPECT_EQ(window.EventList().front()->EventDevice(), "0");
    EXPECT_EQ(window.EventListView()->ShownRows(), 2);
    EXPECT_EQ(window.EventListModel().WaitingCount(), 2);
    run.Boxes.Answer("Yes");
    window.EventListView()->ConfirmAll_BtnClick();
    EXPECT_EQ(window.EventListModel().WaitingCount(), 0);
    EXPECT_EQ(window.EventListView()->ShownRows(), 0);
    EXPECT_FALSE(window.findChild<QPushButton*>("ConfirmAll_Btn")->isEnabled());
    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

// "Confirm all" of a full list on a window the operator sees: the list is empty and drawn again well
// within two seconds, the question box included (it took seconds when each row left the list on its own, the
// list drawn again after each), however busy the machine.
TEST_F(EventPaneAlarms, ConfirmAllOfAFullListIsDoneAtOnceOnAShownWindow)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 1;
    options.Cameras = false;
    options.Plans = 1;
    WriteProject(options);
    AddSilentAccount(UserLevelNormal);
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    window.showNormal();
    window.setGeometry(0, 0, 1600, 900);
    for (std::size_t i = 0; i < TEventListModel::MaxPendingRows; ++i) {
        auto row = Alarm(QStringLiteral("Door %1").arg(i));
        row->SetLine2L(QStringLiteral("Vostrel 1: "));
        row->SetLine2R(QStringLiteral("Area 1"));
        row->SetLine3L(QStringLiteral("Zone: "));
        row->SetLine3R(row->EventDevice());
        row->SetLine4R(QStringLiteral("Burglary alarm"));
        window.AddToLog(std::move(row));
    }
    Settle(300);
    ASSERT_EQ(window.EventListView()->ShownRows(), int(TEventListModel::MaxPendingRows));
    QPushButton* confirmAll = window.findChild<QPushButton*>("ConfirmAll_Btn");
    ASSERT_TRUE(confirmAll->isEnabled());

    // How the view is told: once for the whole list, or row by row (which took seconds).
    TEventListHooks& hooks = window.EventListModel().Hooks();
    int resets = 0;
    int rowsRemoved = 0;
    hooks.RowsReset = [reset = hooks.RowsReset, &resets] {
        ++resets;
        reset();
    };
    hooks.RowRemoved = [remove = hooks.RowRemoved, &rowsRemoved](TeventLogItem* row) {
        ++rowsRemoved;
        remove(row);
    };
    // The question box is answered at once (within a few ticks of the answering timer).
    run.Boxes.Answer("Yes");
    QElapsedTimer clock;
    clock.start();
    window.EventListView()->ConfirmAll_BtnClick();
    // What changed is drawn.
    window.EventListView()->repaint();
    QApplication::processEvents();
    const qint64 confirmMs = clock.elapsed();
    std::printf("confirm all of %d rows, drawn: %lld ms\n", int(TEventListModel::MaxPendingRows),
        static_cast<long long>(confirmMs));
    EXPECT_EQ(window.EventListView()->ShownRows(), 0);
    EXPECT_EQ(window.EventListModel().WaitingCount(), 0);
    EXPECT_FALSE(confirmAll->isEnabled());
    EXPECT_EQ(resets, 1) << "the view is drawn again once";
    EXPECT_EQ(rowsRemoved, 0) << "not row by row";
    EXPECT_LT(confirmMs, 2000);
    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

// What an event does to the sites tree, for a fire device's event and an intruder alarm.
TEST_F(EventPaneAlarms, AnEventLeavesTheTreeTheOperatorPointsAtAndFollowsOnceThePointerLeaves)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 4;
    options.Cameras = false;
    options.Plans = 1;
    options.VostrelPanels = 1;
    WriteProject(options);
    AddSilentAccount(UserLevelNormal);
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    window.showNormal();
    window.setGeometry(0, 0, 1600, 900);
    QTreeWidget* tree = window.TreeView1();
    ASSERT_TRUE(waitUntil([&] { return tree->isVisible() && tree->width() > 50; }));

    const QList<TsensorObject*> devices = window.master()->Panels().At(0)->Zones().first()->sensors();
    ASSERT_GE(devices.size(), 4);
    TVostrelZone* zone = nullptr;
    for (TvirtualZoneObject* plan : window.master()->VirtualZones())
        if (!zone && !plan->VostrelZones.isEmpty())
            zone = plan->VostrelZones.first();
    ASSERT_NE(zone, nullptr);
    const auto currentId = [tree] {
        const auto* row = dynamic_cast<const TSiteTreeRow*>(tree->currentItem());
        return row ? row->ObjectId() : QUuid();
    };
    const auto deviceEvent = [&window](TsensorObject* device) {
        auto row = std::make_unique<TeventLogItem>(nullptr, true, 0);
        row->SetEventState("Fault");
        row->SetEventDevice(device->Name());
        row->Setsensor(device);
        window.AddToLog(std::move(row));
    };
    const auto zoneAlarm = [&window, zone] {
        auto row = std::make_unique<TeventLogItem>(nullptr, true, 0);
        row->SetEventState("Burglary alarm");
        row->SetItem(zone->ID, true);
        window.AddToLog(std::move(row));
    };
    const QPoint overTree = tree->mapToGlobal(tree->rect().center());
    const QPoint away = window.eventPnl()->mapToGlobal(window.eventPnl()->rect().center());

    QCursor::setPos(away);
    deviceEvent(devices[0]);
    EXPECT_EQ(currentId(), devices[0]->ID()) << "nobody points at the tree: it follows at once";

    // The pointer over the tree: neither event moves it; once the pointer leaves, the last one's row is
    // selected.
    QCursor::setPos(overTree);
    deviceEvent(devices[1]);
    zoneAlarm();
    EXPECT_EQ(currentId(), devices[0]->ID());
    Settle(3 * TMonitorSiteView::ReleaseCheckMs);
    EXPECT_EQ(currentId(), devices[0]->ID());
    QCursor::setPos(away);
    EXPECT_TRUE(waitUntil([&] { return currentId() == zone->ID; }, std::chrono::seconds(5)));

    // A popup open: the tree stays until it closes.
    QFrame* popup = window.ObjectPopups()->Popups().first();
    popup->show();
    deviceEvent(devices[2]);
    Settle(3 * TMonitorSiteView::ReleaseCheckMs);
    EXPECT_EQ(currentId(), zone->ID);
    popup->hide();
    EXPECT_TRUE(waitUntil([&] { return currentId() == devices[2]->ID(); }, std::chrono::seconds(5)));

    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

} // namespace
