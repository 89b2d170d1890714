#pragma once
// What the event list does with its rows, apart from showing them: at most 100 rows, the oldest going
// first when full; a row that still waits for its confirmation never leaves while a row that needs
// nothing more could go instead, and up to 1,000 of them stay listed however many others come. Past
// that the oldest waiting row leaves unconfirmed: the journal keeps the one entry it wrote when the row
// came (nobody's confirmation), the main log notes the leaving, and the list counts those rows, for the
// operator to see and to look up in the journal. Also the fire focus that a fire alarm takes by the rank
// of its device group, and confirming one row or all of them, each step journalled. GUI thread only; the
// view and the window supply what it asks of them.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstddef>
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
    // A row joined the list (after the room was made) / is about to leave it and be freed.
    std::function<void(TeventLogItem*)> RowAdded;
    std::function<void(TeventLogItem*)> RowRemoved;
    // The list went from empty to holding a row that waits for confirmation, or the other way.
    std::function<void(bool anyPending)> PendingChanged;
    // The count of waiting rows that left the full list unconfirmed changed.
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
    // when the row is no longer listed (a full list pushed it out meanwhile).
    bool Confirm(TeventLogItem* row, const QString& userName);
    // Confirms every listed row that waits, journals each, and empties the list. serve, when given, runs
    // before each row is taken (pending events keep being served; rows added then are confirmed too).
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

    // Waiting rows that left the full list unconfirmed since the start, and when the first and the last
    // of them were journalled (null while none left).
    int UnlistedPending() const { return FUnlisted; }
    QDateTime UnlistedFirstJournalled() const { return FUnlistedFirst; }
    QDateTime UnlistedLastJournalled() const { return FUnlistedLast; }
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
    void JournalRow(const QString& confirmedOn, const TeventLogItem& row);
    void NotePendingRowDropped(const TeventLogItem& row);
    void Unlist(std::size_t index);
    void TakeFocus(TeventLogItem& row);
    void NotePending(bool before);

    TEventListHooks FHooks;
    std::vector<std::unique_ptr<TeventLogItem>> FRows;
    QStringList FFireTexts;
    int FFirePriority = NoFireFocus;
    // When each listed row was journalled as it came (what the journal browser finds it by).
    QHash<const TeventLogItem*, QDateTime> FJournalled;
    int FUnlisted = 0;
    QDateTime FUnlistedFirst;
    QDateTime FUnlistedLast;
};
