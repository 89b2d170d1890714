#pragma once
// What the event list does with its rows, apart from showing them: at most 100 rows, the oldest going
// first when full; a row that still waits for its confirmation never leaves while a row that needs
// nothing more could go instead, and up to 1,000 of them stay listed however many others come. Past
// that the oldest waiting row leaves the list unconfirmed but is held back, not forgotten: the journal
// keeps the one entry it wrote when the row came (nobody's confirmation), the main log notes the
// leaving, and the list counts the rows held back, for the operator to see and to look up. As listed
// rows are confirmed and make room, the held-back rows come back into the list, oldest first, in the
// place their arrival gives them, so every waiting alarm is listed and confirmed in its turn. Also the
// fire focus that a fire alarm takes by the rank of its device group, and confirming one row or all of
// them, each step journalled. GUI thread only; the view and the window supply what it asks of them.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TeventLogItem;
class TsensorObject;

// What the list asks of its surroundings; every member may be left empty.
struct TEventListHooks {
    // Journals one row: confirmation time text (empty for none), panel, zone, device, confirmer, state,
    // confirmed flag, event type. Default: the journal's writer thread.
    std::function<void(const QString& confirmedOn, const TeventLogItem& row)> Journal;
    // Shows the sensor's plan and makes the sensor blink (fire focus).
    std::function<void(TsensorObject*)> FocusSensorPlan;
    // Shows the sensor's plan and selects it (a plain event of the sensor).
    std::function<void(TsensorObject*)> ShowSensorItemPlan;
    // Selects the sensor's row in the sites tree.
    std::function<void(TsensorObject*)> SelectSensorItem;
    // Shows the plan of the intruder item with that GUID, makes its picture blink and selects its row
    // (an intruder alarm); an item that lies on no plan, or that the site no longer holds, is left be.
    std::function<void(const QUuid& itemId)> FocusItemPlan;
    // The same for a click on the alarm's row: at once (FocusItemPlan when not given).
    std::function<void(const QUuid& itemId)> ClickItemPlan;
    // A row that still waited for its confirmation leaves a full list. Its event is in the journal
    // already (unconfirmed); this records the leaving as what it is. Default: a line of the main log.
    std::function<void(const TeventLogItem&)> PendingRowDropped;
    // A row joined the list (after the room was made; a held-back row coming back takes its place among
    // the listed rows by its arrival) / is about to leave it (to be freed, or held back).
    std::function<void(TeventLogItem*)> RowAdded;
    std::function<void(TeventLogItem*)> RowRemoved;
    // The listed rows were replaced all at once (every row confirmed, held-back rows listed in their
    // place): the view drops every face and takes the rows listed now. The rows that left are still
    // alive while it runs. When not given, RowRemoved and RowAdded are told of each row instead.
    std::function<void()> RowsReset;
    // The list went from empty to holding a row that waits for confirmation, or the other way.
    std::function<void(bool anyPending)> PendingChanged;
    // The count of waiting rows held back from the full list changed.
    std::function<void(int unlisted)> UnlistedChanged;
};

class TEventListModel {
public:
    // Rows listed while some of them need nothing more from an operator.
    static constexpr std::size_t MaxRows = 100;
    // Rows that wait for a confirmation stay listed up to this many.
    static constexpr std::size_t MaxPendingRows = 1000;
    // No fire focus held.
    static constexpr int NoFireFocus = 999;

    explicit TEventListModel(TEventListHooks hooks = {});
    ~TEventListModel();
    TEventListModel(const TEventListModel&) = delete;
    TEventListModel& operator=(const TEventListModel&) = delete;

    // Fire focus rank of a device group, lower wins: "BUTTON" 0, "FIRE" 1, "INPUT1" 2, any other 3.
    static int FireRank(const QString& sensorGroup);

    // The state texts that mark a fire alarm row besides "FIRE" (matched ignoring case): the fire link
    // writes the language's own word for it.
    void SetFireStateTexts(const QStringList& texts) { FFireTexts = texts; }
    bool IsFireAlarm(const TeventLogItem& row) const;

    // The row step. pendingColour: the fill of a row that waits for its confirmation. A row without date
    // or time is dropped (and freed); false then.
    bool Add(std::unique_ptr<TeventLogItem> row, quint32 pendingColour);

    // Confirms one listed row in the operator's name, journals the confirmation and frees the row; false
    // when the row is no longer listed (a full list pushed it out meanwhile). The oldest held-back row
    // takes the room.
    bool Confirm(TeventLogItem* row, const QString& userName);
    // Confirms every listed row that waits, journals each, and empties the list in one step; the rows
    // held back then fill it again (up to 1,000), for the operator to see before confirming them in
    // turn: a row is only ever confirmed once it was listed. serve, when given, runs once before the
    // rows are taken (events queued meanwhile join the list and are confirmed too).
    void ConfirmAll(const QString& userName, const std::function<void()>& serve = {});

    // A click on a fire alarm row brings its sensor's plan back to the front, a click on an intruder
    // alarm row its item's plan.
    void RowClicked(TeventLogItem* row);

    bool Contains(const TeventLogItem* row) const;
    // The listed row with that ID; none when it has left the list.
    TeventLogItem* Find(const QUuid& rowId) const;
    bool AnyPending() const;
    // The listed rows that wait for a confirmation.
    int PendingCount() const;
    // Every row that waits for a confirmation: listed or held back.
    int WaitingCount() const { return PendingCount() + UnlistedPending(); }

    // Waiting rows held back from the full list, oldest first; they are listed again as room is made.
    int UnlistedPending() const { return static_cast<int>(FHeld.size()); }
    const std::deque<std::unique_ptr<TeventLogItem>>& HeldRows() const { return FHeld; }
    // When a listed or held-back row was journalled as it came (null for a row the list does not hold).
    QDateTime Journalled(const TeventLogItem* row) const { return FMarks.value(row).Journalled; }
    int FirePriority() const { return FFirePriority; }
    // The alarm sound was stopped: the next fire alarm of any group takes the focus.
    void ReleaseFireFocus() { FFirePriority = NoFireFocus; }

    std::vector<std::unique_ptr<TeventLogItem>>& Rows() { return FRows; }
    const std::vector<std::unique_ptr<TeventLogItem>>& Rows() const { return FRows; }

    TEventListHooks& Hooks() { return FHooks; }

private:
    // Brings a list that grew past its limits back within them.
    void Trim();
    void Remove(std::size_t index);
    // Detaches the listed row at index from the list's views and hands it over.
    std::unique_ptr<TeventLogItem> Take(std::size_t index);
    // Lists held-back rows, oldest first, while there is room; how many came back. Each joins its view
    // unless quiet (the caller resets the view).
    int Relist(bool quiet = false);
    // The position among the listed rows (or in the held-back ones) that a row's arrival gives it.
    quint64 OrderOf(const TeventLogItem* row) const { return FMarks.value(row).Order; }
    void JournalRow(const QString& confirmedOn, const TeventLogItem& row);
    void NotePendingRowDropped(const TeventLogItem& row);
    void Unlist(std::size_t index);
    void TakeFocus(TeventLogItem& row);
    void NotePending(bool before);

    TEventListHooks FHooks;
    std::vector<std::unique_ptr<TeventLogItem>> FRows;
    QStringList FFireTexts;
    int FFirePriority = NoFireFocus;
    // When each row the list holds (listed or held back) was journalled as it came, and its arrival.
    struct TRowMark {
        QDateTime Journalled;
        quint64 Order = 0;
    };
    QHash<const TeventLogItem*, TRowMark> FMarks;
    quint64 FArrivals = 0;
    // Waiting rows that left the full list, oldest first.
    std::deque<std::unique_ptr<TeventLogItem>> FHeld;
};
