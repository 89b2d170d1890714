// The event list's policy without a screen: room in a full list, the fire focus by device group,
// confirming one row and all rows, and each step's journal entry (recorded, and once against the real
// journal writer and database file).
#include "monitor/event_list_model.h"

#include "model/fire/sensor_object.h"
#include "records/event_log_item.h"
#include "records/event_log_thread.h"
#include "records/records_shutdown.h"
#include "records/scoped_connection.h"
#include "records/vantor_database.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

struct Entry {
    QString confirmedOn;
    QString device;
    QString confirmedBy;
    QString state;
    bool confirmed;
};

class EventListModel : public ::testing::Test {
protected:
    EventListModel()
    {
        TEventListHooks hooks;
        hooks.Journal = [this](const QString& confirmedOn, const TeventLogItem& row) {
            Journal.push_back(
                { confirmedOn, row.EventDevice(), row.ConfirmedBy(), row.EventState(), row.Confirmed() });
        };
        hooks.FocusSensorPlan = [this](TsensorObject* s) { Actions << "focus " + s->Name(); };
        hooks.ShowSensorItemPlan = [this](TsensorObject* s) { Actions << "show " + s->Name(); };
        hooks.SelectSensorItem = [this](TsensorObject* s) { Actions << "select " + s->Name(); };
        hooks.PendingChanged = [this](bool pending) { Actions << (pending ? "pending" : "none pending"); };
        hooks.FocusItemPlan = [this](const QUuid& id) { Actions << "focus item " + ItemNames.value(id); };
        hooks.PendingRowDropped = [this](const TeventLogItem& row) { Dropped << row.EventDevice(); };
        hooks.UnlistedChanged = [this](int count) { Unlisted << count; };
        Model = std::make_unique<TEventListModel>(std::move(hooks));
    }

    static std::unique_ptr<TeventLogItem> Row(const QString& device, bool needsConfirmation,
        const QString& state = "Normal", TsensorObject* sensor = nullptr)
    {
        auto row = std::make_unique<TeventLogItem>(nullptr, needsConfirmation, 1);
        row->SetEventDevice(device);
        row->SetEventState(state);
        row->Setsensor(sensor);
        return row;
    }
    std::unique_ptr<TsensorObject> Sensor(const QString& name, int type)
    {
        auto sensor = std::make_unique<TsensorObject>(TProgramMode::Monitor);
        sensor->SetName(name);
        sensor->SetsensType(QString::number(type, 16));
        sensor->setSensorType();
        return sensor;
    }
    QStringList Devices() const
    {
        QStringList names;
        for (const auto& row : Model->Rows())
            names << row->EventDevice();
        return names;
    }

    // An intruder item's report: the row names the item by GUID.
    std::unique_ptr<TeventLogItem> ItemRow(const QString& item, bool alarm)
    {
        if (!ItemIds.contains(item)) {
            ItemIds.insert(item, QUuid::createUuid());
            ItemNames.insert(ItemIds.value(item), item);
        }
        auto row = Row(item, alarm, alarm ? "Burglary alarm" : "Zone opened");
        row->SetItem(ItemIds.value(item), alarm);
        return row;
    }

    std::vector<Entry> Journal;
    QStringList Dropped;
    QList<int> Unlisted;
    QStringList Actions;
    QHash<QString, QUuid> ItemIds;
    QHash<QUuid, QString> ItemNames;
    std::unique_ptr<TEventListModel> Model;
};

TEST_F(EventListModel, AFullListLetsRowsThatNeedNothingGoFirstAndNeverConfirmsInSomebodysName)
{
    // Rows 0..99: every third needs no confirmation.
    for (int i = 0; i < 100; ++i)
        Model->Add(Row(QString::number(i), i % 3 != 0), 0xFFA9A9A9);
    ASSERT_EQ(Journal.size(), 100u);
    for (const Entry& e : Journal)
        EXPECT_TRUE(e.confirmedOn.isEmpty() && e.confirmedBy.isEmpty());
    Journal.clear();

    // The oldest row that needs nothing goes, unjournalled: it was journalled when it came.
    Model->Add(Row("new", true), 0xFFA9A9A9);
    EXPECT_EQ(Model->Rows().size(), 100u);
    EXPECT_FALSE(Devices().contains("0"));
    EXPECT_EQ(Devices().first(), "1");
    EXPECT_EQ(Devices().last(), "new");
    ASSERT_EQ(Journal.size(), 1u);
    EXPECT_EQ(Journal[0].device, "new");
    // A row that needs nothing, coming to a list that is full, is the one that goes.
    Model->Add(Row("plain", false), 0xFFA9A9A9);
    EXPECT_EQ(Model->Rows().size(), 100u);
    EXPECT_FALSE(Devices().contains("3"));
    EXPECT_TRUE(Devices().contains("plain"));

    // Once every row waits, none leaves: the list grows to 1,000 waiting rows.
    while (Devices().contains("99") || Devices().contains("plain")) // the rows that need nothing
        Model->Add(Row("filler", true), 0xFFA9A9A9);
    EXPECT_EQ(Model->Rows().size(), 100u);
    const std::size_t waiting = Model->Rows().size();
    for (std::size_t i = waiting; i < TEventListModel::MaxPendingRows; ++i)
        Model->Add(Row("storm", true), 0xFFA9A9A9);
    EXPECT_EQ(Model->Rows().size(), TEventListModel::MaxPendingRows);
    EXPECT_EQ(Model->PendingCount(), 1000);
    EXPECT_TRUE(Dropped.isEmpty());
    EXPECT_EQ(Model->UnlistedPending(), 0);
    EXPECT_EQ(Devices().first(), "1");

    // The 1,001st waiting row: the oldest leaves unconfirmed. Its event is in the journal from when it
    // came: a second entry would read as a new alarm, and nobody confirmed it, so only its leaving is
    // noted and counted.
    const QDateTime before = QDateTime::currentDateTime();
    Journal.clear();
    Model->Add(Row("last", true), 0xFFA9A9A9);
    EXPECT_EQ(Model->Rows().size(), TEventListModel::MaxPendingRows);
    ASSERT_EQ(Journal.size(), 1u);
    EXPECT_EQ(Journal[0].device, "last");
    EXPECT_FALSE(Journal[0].confirmed);
    EXPECT_TRUE(Journal[0].confirmedBy.isEmpty());
    EXPECT_EQ(Dropped, QStringList { "1" });
    EXPECT_EQ(Unlisted, QList<int> { 1 });
    EXPECT_EQ(Model->UnlistedPending(), 1);
    EXPECT_EQ(Model->WaitingCount(), 1001);
    // Row "1" is held back, unconfirmed; it came before the storm began.
    ASSERT_EQ(Model->HeldRows().size(), 1u);
    const TeventLogItem* held = Model->HeldRows().front().get();
    EXPECT_EQ(held->EventDevice(), "1");
    EXPECT_FALSE(held->Confirmed());
    EXPECT_TRUE(Model->Journalled(held).isValid());
    EXPECT_LE(Model->Journalled(held), before);

    // A confirmed row makes room: the held-back row comes back, in the place its arrival gives it.
    Journal.clear();
    Model->Confirm(Model->Rows()[500].get(), "op");
    EXPECT_EQ(Model->Rows().size(), TEventListModel::MaxPendingRows);
    EXPECT_EQ(Model->UnlistedPending(), 0);
    EXPECT_EQ(Unlisted, (QList<int> { 1, 0 }));
    EXPECT_EQ(Devices().first(), "1");
    ASSERT_EQ(Journal.size(), 1u) << "coming back is no new event";
    EXPECT_EQ(Journal[0].confirmedBy, "op");
    Model->Add(Row("plain", false), 0xFFA9A9A9);
    Model->Add(Row("after", true), 0xFFA9A9A9);
    EXPECT_EQ(Model->Rows().size(), TEventListModel::MaxPendingRows);
    EXPECT_EQ(Model->UnlistedPending(), 1);
    EXPECT_EQ(Model->HeldRows().front()->EventDevice(), "1");
}

TEST_F(EventListModel, EveryWaitingAlarmIsListedAndConfirmedInTurnOldestHeldBackFirst)
{
    // 1,180 waiting alarms: the newest 1,000 listed, the 180 oldest held back.
    for (int i = 0; i < 1180; ++i)
        Model->Add(Row(QString::number(i), true, "Burglary alarm"), 0xFFA9A9A9);
    ASSERT_EQ(Model->UnlistedPending(), 180);
    EXPECT_EQ(Model->WaitingCount(), 1180);
    const auto inArrivalOrder = [this] {
        const QStringList devices = Devices();
        for (int i = 1; i < devices.size(); ++i)
            if (devices[i - 1].toInt() >= devices[i].toInt())
                return false;
        return true;
    };
    EXPECT_TRUE(inArrivalOrder());
    EXPECT_EQ(Devices().first(), "180");

    // Rows confirmed one by one make room for the oldest held back, each at its place.
    Journal.clear();
    Model->Confirm(Model->Find(Model->Rows()[10]->ID()), "anna");
    Model->Confirm(Model->Rows().back().get(), "anna");
    EXPECT_EQ(Model->UnlistedPending(), 178);
    EXPECT_EQ(Devices().mid(0, 3), (QStringList { "0", "1", "180" }));
    EXPECT_TRUE(inArrivalOrder());
    // A new alarm lets the oldest listed leave again, to be held back first in line.
    Model->Add(Row("1180", true, "Burglary alarm"), 0xFFA9A9A9);
    EXPECT_EQ(Model->HeldRows().front()->EventDevice(), "0");
    EXPECT_EQ(Devices().first(), "1");
    EXPECT_TRUE(inArrivalOrder());

    // "Confirm all" confirms what is listed, in the operator's name; the held-back rows then fill the
    // list, unconfirmed: nobody has seen them yet.
    Journal.clear();
    Model->ConfirmAll("ben");
    EXPECT_EQ(Journal.size(), 1000u);
    for (const Entry& e : Journal)
        EXPECT_TRUE(e.confirmed && e.confirmedBy == "ben" && !e.confirmedOn.isEmpty());
    EXPECT_EQ(Model->UnlistedPending(), 0);
    ASSERT_EQ(Model->Rows().size(), 179u);
    EXPECT_EQ(Devices().first(), "0");
    EXPECT_EQ(Devices().last(), "179");
    EXPECT_TRUE(inArrivalOrder());
    for (const auto& row : Model->Rows())
        EXPECT_FALSE(row->Confirmed());
    EXPECT_EQ(Unlisted.last(), 0);

    // The second "Confirm all" leaves nothing waiting; every alarm was confirmed exactly once.
    Journal.clear();
    Model->ConfirmAll("ben");
    EXPECT_EQ(Journal.size(), 179u);
    EXPECT_TRUE(Model->Rows().empty());
    EXPECT_EQ(Model->WaitingCount(), 0);
    EXPECT_EQ(Actions.last(), "none pending");
}

TEST_F(EventListModel, AnAlarmStormJournalsEachEventOnce)
{
    // 1,200 alarms that wait for a confirmation, none confirmed: 1,200 journal entries, one per alarm;
    // the 200 oldest left the list, each counted once.
    for (int i = 0; i < 1200; ++i)
        Model->Add(Row(QString::number(i), true, "Burglary alarm"), 0xFFA9A9A9);
    ASSERT_EQ(Journal.size(), 1200u);
    for (int i = 0; i < 1200; ++i)
        EXPECT_EQ(Journal[std::size_t(i)].device, QString::number(i));
    EXPECT_EQ(Dropped.size(), 200);
    EXPECT_EQ(Model->UnlistedPending(), 200);
    EXPECT_EQ(Devices().first(), "200");
    EXPECT_EQ(Model->HeldRows().front()->EventDevice(), "0");
    EXPECT_EQ(Model->HeldRows().back()->EventDevice(), "199");
}

TEST_F(EventListModel, RowsWithoutDateOrTimeAreDroppedAndOthersColouredOrConfirmedAtOnce)
{
    auto undated = Row("undated", true);
    undated->SetEDate(QDate());
    EXPECT_FALSE(Model->Add(std::move(undated), 1));
    auto untimed = Row("untimed", true);
    untimed->SetETime(QTime());
    EXPECT_FALSE(Model->Add(std::move(untimed), 1));
    EXPECT_TRUE(Model->Rows().empty());
    EXPECT_TRUE(Journal.empty());

    Model->Add(Row("plain", false), 0xFFADD8E6);
    Model->Add(Row("waiting", true), 0xFFADD8E6);
    ASSERT_EQ(Model->Rows().size(), 2u);
    EXPECT_TRUE(Model->Rows()[0]->Confirmed());
    EXPECT_EQ(Model->Rows()[0]->FillColor(), 0u) << "no confirmation colour";
    EXPECT_TRUE(Model->Rows()[0]->ConfirmedOn().isEmpty());
    EXPECT_FALSE(Model->Rows()[1]->Confirmed());
    EXPECT_EQ(Model->Rows()[1]->FillColor(), 0xFFADD8E6u);
    EXPECT_EQ(Actions, QStringList { "pending" });
}

TEST_F(EventListModel, TheFireFocusMovesOnlyToALowerRankUntilTheSoundIsStopped)
{
    auto button = Sensor("button", 0x20);
    auto smoke = Sensor("smoke", 0x26);
    auto input = Sensor("input", 0x22);
    auto camera = Sensor("camera", TsensorObject::CameraType);
    EXPECT_EQ(TEventListModel::FireRank(button->SensorGroup()), 0);
    EXPECT_EQ(TEventListModel::FireRank(smoke->SensorGroup()), 1);
    EXPECT_EQ(TEventListModel::FireRank(input->SensorGroup()), 2);
    EXPECT_EQ(TEventListModel::FireRank("SIREN"), 3);
    EXPECT_EQ(TEventListModel::FireRank(camera->SensorGroup()), 3);

    // A plain event moves the plan while no fire focus is held; an output's event never does.
    Model->Add(Row("a", false, "Active output", smoke.get()), 1);
    Model->Add(Row("b", false, "Fault", smoke.get()), 1);
    EXPECT_EQ(Actions, (QStringList { "show smoke", "select smoke" }));
    Actions.clear();

    Model->Add(Row("c", true, "FIRE", button.get()), 1);
    Model->Add(Row("d", true, "Fire", smoke.get()), 1);
    Model->Add(Row("e", false, "Fault", input.get()), 1);
    EXPECT_EQ(Model->FirePriority(), 0);
    EXPECT_EQ(Actions, (QStringList { "focus button", "select button", "pending" }));
    Actions.clear();

    Model->ReleaseFireFocus();
    EXPECT_EQ(Model->FirePriority(), TEventListModel::NoFireFocus);
    // The language's own word marks a fire alarm too.
    Model->SetFireStateTexts({ "Feuer" });
    Model->Add(Row("f", true, "feuer", smoke.get()), 1);
    EXPECT_EQ(Model->FirePriority(), 1);
    EXPECT_EQ(Actions, (QStringList { "focus smoke", "select smoke" }));
    Actions.clear();

    // A click on a fire row brings its plan back; on another row nothing happens.
    Model->RowClicked(Model->Rows().back().get());
    Model->RowClicked(Model->Rows().front().get());
    EXPECT_EQ(Actions, (QStringList { "select smoke", "focus smoke" }));
}

TEST_F(EventListModel, AnIntruderAlarmTakesThePlanOnlyWhileNoFireHoldsItAndItsRowBringsItBack)
{
    auto smoke = Sensor("smoke", 0x26);
    // Reports that are no alarm, and rows that name no item, move nothing.
    Model->Add(ItemRow("hall", false), 1);
    auto unnamed = Row("panel", true, "Burglary alarm");
    unnamed->SetItem(QUuid(), true);
    Model->Add(std::move(unnamed), 1);
    Actions.removeAll("pending");
    EXPECT_TRUE(Actions.isEmpty()) << Actions.join(", ").toStdString();

    Model->Add(ItemRow("hall", true), 1);
    Model->Add(ItemRow("office", true), 1);
    EXPECT_EQ(Actions, (QStringList { "focus item hall", "focus item office" })) << "the latest alarm shows";
    Actions.clear();

    // A fire holds the screen: intruder alarms leave it, until the alarm sound is stopped.
    Model->Add(Row("fire", true, "FIRE", smoke.get()), 1);
    Model->Add(ItemRow("store", true), 1);
    EXPECT_EQ(Actions, (QStringList { "focus smoke", "select smoke" }));
    Actions.clear();
    Model->ReleaseFireFocus();
    Model->Add(ItemRow("yard", true), 1);
    EXPECT_EQ(Actions, QStringList { "focus item yard" });
    Actions.clear();

    // A click on an intruder alarm row brings its item back, whatever holds the focus; a click on the
    // item's plain report does nothing.
    Model->Add(Row("fire again", true, "FIRE", smoke.get()), 1);
    Actions.clear();
    for (const auto& row : Model->Rows())
        Model->RowClicked(row.get());
    EXPECT_EQ(Actions,
        (QStringList { "focus item hall", "focus item office", "select smoke", "focus smoke",
            "focus item store", "focus item yard", "select smoke", "focus smoke" }));
}

TEST_F(EventListModel, ConfirmingOneRowOrAllJournalsOnlyWhatWaitedInTheOperatorsName)
{
    Model->Add(Row("one", true), 1);
    Model->Add(Row("two", false), 1);
    Model->Add(Row("three", true), 1);
    Model->Add(Row("four", true), 1);
    Journal.clear();

    TeventLogItem* one = Model->Rows()[0].get();
    EXPECT_TRUE(Model->Confirm(one, "anna"));
    EXPECT_FALSE(Model->Confirm(one, "anna")) << "a row no longer listed";
    ASSERT_EQ(Journal.size(), 1u);
    EXPECT_EQ(Journal[0].device, "one");
    EXPECT_EQ(Journal[0].confirmedBy, "anna");
    EXPECT_TRUE(Journal[0].confirmed);
    EXPECT_FALSE(Journal[0].confirmedOn.isEmpty());
    Journal.clear();
    Actions.clear();

    // Rows queued while the list is served are confirmed as well.
    bool served = false;
    Model->ConfirmAll("ben", [&] {
        if (!served) {
            served = true;
            Model->Add(Row("five", true), 1);
        }
    });
    EXPECT_TRUE(Model->Rows().empty());
    QStringList confirmed;
    for (const Entry& e : Journal)
        if (e.confirmed && !e.confirmedOn.isEmpty()) {
            confirmed << e.device;
            EXPECT_EQ(e.confirmedBy, "ben");
        }
    EXPECT_EQ(confirmed, (QStringList { "three", "four", "five" }));
    EXPECT_EQ(Actions.last(), "none pending");
}

TEST(EventListJournal, RowsAndConfirmationsLandInTheDatabaseFile)
{
    {
        TScopedConnection con("setup");
        TVantorDatabase::create_db(con.Database(), TProgramMode::Monitor);
    }
    {
        TEventListModel model;
        auto row = std::make_unique<TeventLogItem>(nullptr, true, 7);
        row->SetEventPanel("Panel 1");
        row->SetEventDevice("Smoke 'A'; DROP TABLE logs");
        row->SetEventState("Fire");
        TeventLogItem* kept = row.get();
        model.Add(std::move(row), 1);
        model.Confirm(kept, "operator");
    }
    ASSERT_TRUE(TEventLogThread::WaitUntilWritten(10000));
    {
        TScopedConnection con("check");
        QSqlQuery q(con.Database());
        TVantorDatabase::Exec(
            q, "SELECT sensor_name, state, confirmed_by, confirm_date, event_type FROM logs ORDER BY id");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "Smoke 'A'; DROP TABLE logs");
        EXPECT_EQ(q.value(2).toString(), "");
        EXPECT_EQ(q.value(3).toLongLong(), 0);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toString(), "Fire");
        EXPECT_EQ(q.value(2).toString(), "operator");
        EXPECT_GT(q.value(3).toLongLong(), 0);
        EXPECT_EQ(q.value(4).toInt(), 7);
        EXPECT_FALSE(q.next());
    }
    TRecordsShutdown::Run();
}

} // namespace
