#include "monitor/event_list_model.h"

#include "model/fire/sensor_object.h"
#include "model/services/thread_base.h"
#include "model/services/vantor_log.h"
#include "records/event_log_item.h"
#include "records/event_log_thread.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString FireState = QStringLiteral("FIRE");

} // namespace

TEventListModel::TEventListModel(TEventListHooks hooks)
    : FHooks(std::move(hooks))
{
}

TEventListModel::~TEventListModel()
{
    // The views go before their rows.
    while (!FRows.empty())
        Remove(FRows.size() - 1);
    FHeld.clear();
}

int TEventListModel::FireRank(const QString& sensorGroup)
{
    if (sensorGroup == QLatin1String("BUTTON"))
        return 0;
    if (sensorGroup == QLatin1String("FIRE"))
        return 1;
    if (sensorGroup == QLatin1String("INPUT1"))
        return 2;
    return 3;
}

bool TEventListModel::IsFireAlarm(const TeventLogItem& row) const
{
    const QString& state = row.EventState();
    if (state.compare(FireState, Qt::CaseInsensitive) == 0)
        return true;
    return std::any_of(FFireTexts.cbegin(), FFireTexts.cend(), [&state](const QString& text) {
        return !text.isEmpty() && state.compare(text, Qt::CaseInsensitive) == 0;
    });
}

bool TEventListModel::Contains(const TeventLogItem* row) const
{
    return std::any_of(FRows.cbegin(), FRows.cend(), [row](const auto& r) { return r.get() == row; });
}

TeventLogItem* TEventListModel::Find(const QUuid& rowId) const
{
    const auto it
        = std::find_if(FRows.cbegin(), FRows.cend(), [&rowId](const auto& r) { return r->ID() == rowId; });
    return it == FRows.cend() ? nullptr : it->get();
}

bool TEventListModel::AnyPending() const
{
    return std::any_of(
        FRows.cbegin(), FRows.cend(), [](const auto& r) { return r->BothLogs() && !r->Confirmed(); });
}

int TEventListModel::PendingCount() const
{
    return static_cast<int>(std::count_if(
        FRows.cbegin(), FRows.cend(), [](const auto& r) { return r->BothLogs() && !r->Confirmed(); }));
}

void TEventListModel::JournalRow(const QString& confirmedOn, const TeventLogItem& row)
{
    if (FHooks.Journal) {
        FHooks.Journal(confirmedOn, row);
        return;
    }
    TEventLogThread::Journal(confirmedOn, row.EventPanel(), row.EventZone(), row.EventDevice(),
        row.ConfirmedBy(), row.EventState(), row.Confirmed(), row.EventType());
}

void TEventListModel::NotePendingRowDropped(const TeventLogItem& row)
{
    if (FHooks.PendingRowDropped) {
        FHooks.PendingRowDropped(row);
        return;
    }
    TVantorLog::Warning("Event list",
        QStringLiteral("full: the oldest row leaves it unconfirmed (event of %1 %2: %3 / %4 / %5 / %6)")
            .arg(row.EDate().toString(Qt::ISODate), row.ETime().toString(Qt::ISODate), row.EventPanel(),
                row.EventZone(), row.EventDevice(), row.EventState()));
}

std::unique_ptr<TeventLogItem> TEventListModel::Take(std::size_t index)
{
    TeventLogItem* row = FRows[index].get();
    if (FHooks.RowRemoved)
        FHooks.RowRemoved(row);
    row->SetView(nullptr);
    std::unique_ptr<TeventLogItem> taken = std::move(FRows[index]);
    FRows.erase(FRows.begin() + static_cast<std::ptrdiff_t>(index));
    return taken;
}

void TEventListModel::Remove(std::size_t index)
{
    const std::unique_ptr<TeventLogItem> row = Take(index);
    FMarks.remove(row.get());
}

void TEventListModel::NotePending(bool before)
{
    const bool now = AnyPending();
    if (now != before && FHooks.PendingChanged)
        FHooks.PendingChanged(now);
}

void TEventListModel::Unlist(std::size_t index)
{
    // The journal holds the row's event from when it came, unconfirmed and in nobody's name; a second
    // entry would read as a new event, so only the leaving is noted. The row is held back, counted for
    // the operator, and listed again once there is room.
    NotePendingRowDropped(*FRows[index]);
    std::unique_ptr<TeventLogItem> row = Take(index);
    const quint64 order = OrderOf(row.get());
    const auto place = std::upper_bound(FHeld.begin(), FHeld.end(), order,
        [this](quint64 o, const std::unique_ptr<TeventLogItem>& held) { return o < OrderOf(held.get()); });
    FHeld.insert(place, std::move(row));
    if (FHooks.UnlistedChanged)
        FHooks.UnlistedChanged(UnlistedPending());
}

int TEventListModel::Relist(bool quiet)
{
    int listed = 0;
    while (!FHeld.empty() && FRows.size() < MaxPendingRows) {
        std::unique_ptr<TeventLogItem> row = std::move(FHeld.front());
        FHeld.pop_front();
        // Its place among the listed rows is the one its arrival gives it.
        const quint64 order = OrderOf(row.get());
        const auto place = std::upper_bound(FRows.begin(), FRows.end(), order,
            [this](quint64 o, const std::unique_ptr<TeventLogItem>& listed) {
                return o < OrderOf(listed.get());
            });
        TeventLogItem* back = row.get();
        FRows.insert(place, std::move(row));
        ++listed;
        if (!quiet && FHooks.RowAdded)
            FHooks.RowAdded(back);
    }
    if (listed > 0 && FHooks.UnlistedChanged)
        FHooks.UnlistedChanged(UnlistedPending());
    return listed;
}

void TEventListModel::Trim()
{
    // Rows that need nothing more from an operator go first, oldest first: each was journalled when it
    // came. The search starts where the last one was found: rows before it all wait.
    std::size_t from = 0;
    while (FRows.size() > MaxRows) {
        const auto done = std::find_if(FRows.begin() + static_cast<std::ptrdiff_t>(from), FRows.end(),
            [](const auto& r) { return r->Confirmed(); });
        if (done == FRows.end())
            break;
        from = static_cast<std::size_t>(done - FRows.begin());
        Remove(from);
    }
    // Only waiting rows are left past 100: the oldest of them leave once there are more than 1,000.
    while (FRows.size() > MaxPendingRows)
        Unlist(0);
    Relist();
}

void TEventListModel::TakeFocus(TeventLogItem& row)
{
    TsensorObject* sensor = row.sensor();
    if (!sensor) {
        // An intruder alarm brings its item's plan to the front, unless a fire holds the focus: a fire
        // is never moved off the screen by anything but a fire of a higher rank.
        if (row.ItemAlarm() && !row.ItemID().isNull() && FFirePriority == NoFireFocus && FHooks.FocusItemPlan)
            FHooks.FocusItemPlan(row.ItemID());
        return;
    }
    if (IsFireAlarm(row)) {
        const int rank = FireRank(sensor->SensorGroup());
        if (rank < FFirePriority) {
            FFirePriority = rank;
            if (FHooks.FocusSensorPlan)
                FHooks.FocusSensorPlan(sensor);
            if (FHooks.SelectSensorItem)
                FHooks.SelectSensorItem(sensor);
        }
        return;
    }
    if (FFirePriority != NoFireFocus || row.EventState().toLower().contains(QLatin1String("output")))
        return;
    if (FHooks.ShowSensorItemPlan)
        FHooks.ShowSensorItemPlan(sensor);
    if (FHooks.SelectSensorItem)
        FHooks.SelectSensorItem(sensor);
}

bool TEventListModel::Add(std::unique_ptr<TeventLogItem> row, quint32 pendingColour)
{
    if (!row || !row->EDate().isValid() || !row->ETime().isValid() || row->EDate().isNull())
        return false;
    const bool pendingBefore = AnyPending();
    TeventLogItem* added = row.get();
    try {
        FRows.push_back(std::move(row));
        TakeFocus(*added);
        if (added->BothLogs())
            added->SetBackground(pendingColour);
        else
            added->SetConfirmed(true);
        if (FHooks.RowAdded)
            FHooks.RowAdded(added);
        JournalRow(QString(), *added);
        FMarks.insert(added, { QDateTime::currentDateTime(), FArrivals++ });
    } catch (...) {
        // The row stays as far as it got; the list never reports to the operator.
        TVantorLog::Caught("TEventListModel::Add");
    }
    // Room is made once the row is in: a row that needs nothing more may be the one that goes.
    try {
        Trim();
    } catch (...) {
        TVantorLog::Caught("TEventListModel::Add: room");
    }
    NotePending(pendingBefore);
    return true;
}

bool TEventListModel::Confirm(TeventLogItem* row, const QString& userName)
{
    const auto it = std::find_if(FRows.begin(), FRows.end(), [row](const auto& r) { return r.get() == row; });
    if (it == FRows.end())
        return false;
    const bool pendingBefore = AnyPending();
    try {
        row->SetConfirmedBy(userName);
        row->SetConfirmed(true);
        JournalRow(row->ConfirmedOn(), *row);
    } catch (...) {
        TVantorLog::Caught("TEventListModel::Confirm");
    }
    Remove(static_cast<std::size_t>(it - FRows.begin()));
    try {
        Relist();
    } catch (...) {
        TVantorLog::Caught("TEventListModel::Confirm: room");
    }
    NotePending(pendingBefore);
    return true;
}

void TEventListModel::ConfirmAll(const QString& userName, const std::function<void()>& serve)
{
    const bool pendingBefore = AnyPending();
    // The rows that leave stay alive until the view has let their faces go.
    std::vector<std::unique_ptr<TeventLogItem>> confirmed;
    try {
        if (serve)
            serve();
        // Confirmed, journalled and taken in one go: nothing else runs in between, and the view is
        // reset once instead of row by row (a thousand rows took seconds that way).
        for (const auto& row : FRows) {
            if (row->Confirmed())
                continue;
            row->SetConfirmedBy(userName);
            row->SetConfirmed(true);
            JournalRow(row->ConfirmedOn(), *row);
        }
        confirmed.swap(FRows);
        for (const auto& row : confirmed) {
            if (!FHooks.RowsReset && FHooks.RowRemoved)
                FHooks.RowRemoved(row.get());
            row->SetView(nullptr);
            FMarks.remove(row.get());
        }
        FRows.reserve(std::min(FHeld.size(), MaxPendingRows));
        Relist(FHooks.RowsReset != nullptr);
        if (FHooks.RowsReset)
            FHooks.RowsReset();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        TVantorLog::Warning("TEventListModel::ConfirmAll",
            QStringLiteral("Error in Confirm ALL: Message: %1 Class: %2 Stack: %3")
                .arg(TVantorThreadBase::ExceptionMessage(error), TVantorThreadBase::ExceptionClassName(error),
                    QString()));
    }
    NotePending(pendingBefore);
}

void TEventListModel::RowClicked(TeventLogItem* row)
{
    if (!row || !Contains(row))
        return;
    if (!row->sensor()) {
        const auto& focus = FHooks.ClickItemPlan ? FHooks.ClickItemPlan : FHooks.FocusItemPlan;
        if (row->ItemAlarm() && !row->ItemID().isNull() && focus)
            focus(row->ItemID());
        return;
    }
    if (!IsFireAlarm(*row))
        return;
    if (FHooks.SelectSensorItem)
        FHooks.SelectSensorItem(row->sensor());
    if (FHooks.FocusSensorPlan)
        FHooks.FocusSensorPlan(row->sensor());
}
