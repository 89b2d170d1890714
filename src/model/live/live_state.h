#pragma once
// The live state of one supervised item: everything the panel links write while the monitor runs and
// the views show (flags, priority, indicator picture, alarm overlay, status messages, remembered
// register values, link status, error lists, camera state), kept together under the item's own lock.
//
// Every write is one step under that lock (Update), so a compound change (a value and the summary
// derived from it) is never seen half done. A write that changes something posts one notice, the
// item's GUID and what changed, to TLiveNotices; views learn of it on the GUI thread and read the
// state again there. No writer ever calls a view.
#include "model/live/event_priority.h"
#include "model/live/item_kind.h"
#include "model/live/panel_msg_obj.h"
#include "model/live/state_picture.h"
#include "model/live/zone_state_enumerator.h"

#include <QFlags>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <utility>

// What a write changed, so that a view redraws only that.
enum class TLiveChange : std::uint16_t {
    Flags = 0x0001, // flag groups and marks of intruder items
    Priority = 0x0002,
    Indicator = 0x0004, // the indicator picture or its recorded name
    Overlay = 0x0008, // the alarm overlay (State)
    Messages = 0x0010, // status messages, the last alarm text
    Link = 0x0020, // a panel's link status, status bytes, counters and loops
    Registers = 0x0040, // remembered register values of fire items and intruder items
    Errors = 0x0080, // error lists and their summaries
    Camera = 0x0100,
    Presentation = 0x0200, // caption, icon, size, position or placement, edited on the GUI thread
    Select = 0x0400, // bring the item to the operator's attention: select it in its tree
    Click = 0x0800, // ... and run its click handler
};
Q_DECLARE_FLAGS(TLiveChanges, TLiveChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLiveChanges)

// Where the picture an indicator shows comes from.
enum class TIndicatorSource : std::uint8_t {
    Resource, // the cached state pictures (circles, fire-device indicators)
    IconList, // the first icon list of the item's class
};

// Flag indexes of the intruder items' flag groups. Within a group at most one flag is set.
struct TAreaFlags {
    enum TIndex : int {
        NotUsed = 0,
        DisarmedReady = 1,
        DisarmedNotReady = 2,
        FullArmed = 3,
        StayArmed = 4,
        SleepArmed = 5,
        EntryTime = 6,
        ExitTime = 7
    };
};
struct TAlarmFlags {
    enum TIndex : int { NotAlarm = 0, BurglaryAlarm = 1, PanicAlarm = 2, FireAlarm = 3 };
};
struct TZoneFlags {
    enum TIndex : int { NotUsed = 0, Closed = 1, Opened = 2, Tampered = 3, Bypassed = 4 };
};
struct TSirenFlags {
    enum TIndex : int { NotUsed = 0, Operational = 1, Lost = 2, Tampered = 3, Bypassed = 4 };
};
struct TSirenActivity {
    enum TIndex : int { Idle = 0, Active = 1, Failed = 2 };
};
struct TOutputFlags {
    enum TIndex : int { NotUsed = 0, NotActive = 1, Active = 2, FireMode = 3 };
};

// The flag groups and marks of an intruder item.
struct TLiveFlags {
    // Arm flags of an area; status flags of a zone, output or siren.
    std::uint8_t Status = 0;
    // Alarm flags of an area or zone; activity flags of a siren.
    std::uint8_t Alarm = 0;
    bool Memory = false;
    bool BatteryFault = false;
    bool RemoteBypassEnabled = false;
    bool RemoteControlEnabled = false;
    bool AssignedToPlan = false;
    bool ActiveTamper = false;
    bool operator==(const TLiveFlags&) const = default;
};

// The indicator: the picture shown and the name the item records for it. The two differ only where
// the state-picture rules show one picture and record another name (a disarmed Vostrel area).
struct TLiveIndicator {
    QString Name = StatePictureName(TStatePicture::Green); // Circle (CircleIndicator of a fire device)
    QString Picture = StatePictureName(TStatePicture::Green);
    TIndicatorSource Source = TIndicatorSource::Resource;
    // A fire device's second picture, shown on its plan (LayoutIndicator).
    QString Layout;
    // The picture a fire zone's error list chose last (LastIndicator).
    QString LastChosen;
    bool operator==(const TLiveIndicator&) const = default;
};

struct TLiveMessages {
    QList<TPanelMsgObj> Status;
    // The last alarm text reported for a Kelto zone or area.
    QString PreviousAlarm;
    bool operator==(const TLiveMessages&) const = default;
};

// A panel's link with the panel.
struct TLiveLink {
    // Intruder panels: the last status bytes decoded (low, high) and the counts the panel reported.
    std::uint8_t OldStatusLow = 0;
    std::uint8_t OldStatusHigh = 0;
    float ZoneCounter = -1;
    float AreaCounter = -1;
    float PGMCounter = -1;
    // Link status codes (State and PreviousState of a fire panel).
    std::int32_t Status = 1;
    std::int32_t PreviousStatus = 1;
    // Fire panels.
    std::int32_t LastRead = 0;
    bool ManualOnlineStatus = false;
    bool CanReportStatus = true;
    std::int32_t StatusRetry = 0;
    bool IsPanelValid = true;
    bool EvacuateState = false;
    // Loops 1 to 4 hold a detector of the project.
    std::array<bool, 4> Loops {};

    // Index 1 is the low status byte, 2 the high one; other indexes read 0 and are not written.
    std::uint8_t OldStatusReg(int index) const
    {
        return index == 1 ? OldStatusLow : index == 2 ? OldStatusHigh : 0;
    }
    void SetOldStatusReg(int index, std::uint8_t value)
    {
        if (index == 1)
            OldStatusLow = value;
        else if (index == 2)
            OldStatusHigh = value;
    }
    bool operator==(const TLiveLink&) const = default;
};

// Register values the links remember to tell a change from a repeat.
struct TLiveRegisters {
    // Intruder items: the last status byte decoded; 255 means none yet.
    std::uint8_t OldRegisterValue = 255;
    // Fire panel: input registers 597 and 598, each with whether its last write changed it.
    std::uint16_t Register597 = 0;
    std::uint16_t Register598 = 0;
    bool R597IsChanged = false;
    bool R598IsChanged = false;
    // Fire zone: disablement word and last state word.
    std::int32_t Disabled = 0;
    std::int32_t OldValue = 0;
    // Fire zone and device: whether the last write of a remembered value changed it.
    bool Changed = false;
    // Fire device.
    std::uint16_t GeneralState = 6;
    std::uint16_t DustValue = 0;
    std::uint16_t ChannelReadValue = 0;
    std::uint16_t ChannelReadOutputValue = 0;
    std::array<bool, 4> CH {};
    std::array<std::uint16_t, 4> InputCH {};
    std::array<std::uint16_t, 4> OutputCH {};
    bool Enabled = true;
    bool Alerted = false;
    std::int32_t ModBusFailRetry = 0;
    bool IsFault = false;
    std::int32_t ErrorLevel = 0;
    bool operator==(const TLiveRegisters&) const = default;
};

struct TLiveErrors {
    // Fire panel: the priority each item last reported, and their summary (ErrorPriority).
    QMap<QUuid, TEventPriority> Priorities;
    TEventPriority Summary = TEventPriority::None;
    // Fire zone (per detector) and plan (per fire zone): 1 normal, 2 fault, 3 fire, 4 disabled.
    QMap<QUuid, std::int32_t> Levels;
    // Fire device: level per channel.
    QMap<std::int32_t, std::int32_t> Channels;
    bool operator==(const TLiveErrors&) const = default;
};

struct TLiveCamera {
    bool Playing = false;
    QString CmdState;
    QString CamStatus;
    QString OldState;
    QString CurrentState;
    bool Visible = false;
    bool CanStart = true;
    bool operator==(const TLiveCamera&) const = default;
};

// One item's live values. Readers get a copy; writers change them inside TLiveState::Update.
struct TLiveValues {
    // The starting values of an item of that kind.
    static TLiveValues For(TItemKind kind);

    TItemKind Kind = TItemKind::Other;
    TLiveFlags Flags;
    TEventPriority Priority = TEventPriority::None;
    TLiveIndicator Indicator;
    TZoneStateEnumerator State = TZoneStateEnumerator::NormalState;
    TLiveMessages Messages;
    TLiveLink Link;
    TLiveRegisters Registers;
    TLiveErrors Errors;
    TLiveCamera Camera;

    // A flag group: writing true clears the group first, then sets the flag (an index outside the group
    // sets nothing); writing false clears only that flag.
    static void SetGroupFlag(std::uint8_t& group, int size, int index, bool value);
    static bool GroupFlag(std::uint8_t group, int size, int index);
    // The size of the status and alarm group of this kind (0 for kinds without).
    int StatusGroupSize() const;
    int AlarmGroupSize() const;
    void SetStatusFlag(int index, bool value) { SetGroupFlag(Flags.Status, StatusGroupSize(), index, value); }
    bool StatusFlag(int index) const { return GroupFlag(Flags.Status, StatusGroupSize(), index); }
    void SetAlarmFlag(int index, bool value) { SetGroupFlag(Flags.Alarm, AlarmGroupSize(), index, value); }
    bool AlarmFlag(int index) const { return GroupFlag(Flags.Alarm, AlarmGroupSize(), index); }

    // The flags by the names the operator's views and the state-picture rules use. Each answers by what
    // its index means for this kind, and false for a kind without that flag.
    bool isNotUsed() const; // areas, zones, sirens, outputs (IsNotUsed)
    bool isDisarmedReady() const; // areas
    bool isDisarmedNotReady() const;
    bool isFullArmed() const;
    bool isStayArmed() const;
    bool isSleepArmed() const;
    bool isEntryTime() const;
    bool isExitTime() const;
    bool isNotAlarm() const; // areas, zones
    bool isBurglaryAlarm() const;
    bool isPanicAlarm() const;
    bool isFireAlarm() const;
    bool isClosed() const; // zones
    bool isOpened() const;
    bool isTampered() const; // zones, sirens
    bool isBypassed() const;
    bool isOperational() const; // sirens
    bool isLost() const;
    bool isIdle() const;
    bool isActive() const;
    bool isFailed() const;
    bool IsNotUsed() const { return Kind == TItemKind::VostrelPGM && isNotUsed(); } // outputs
    bool IsNotActive() const;
    bool IsActive() const;
    bool IsFireMode() const;
    bool isActiveTamper() const { return Flags.ActiveTamper; } // areas
    bool isMemory() const { return Flags.Memory; }
    bool isAssignedToPlan() const { return Flags.AssignedToPlan; }
    bool InAlarmState() const { return State == TZoneStateEnumerator::AlarmState; }

    // Keeps the higher of the held and the given priority.
    void UpdatePriority(TEventPriority priority) { Priority = HigherPriority(Priority, priority); }

    // What differs between two sets of values.
    static TLiveChanges Difference(const TLiveValues& before, const TLiveValues& after);
};

class TLiveState {
public:
    // kind: what the item is. key: the item's own GUID field, read whenever a notice is posted (a reader
    // may fill it after construction). shadowKey: a shadow copy's own GUID field, used instead of key
    // while it is not null. zoneType: the item's type text, which the state-picture rules read.
    TLiveState(TItemKind kind, const QUuid* key, const QUuid* shadowKey = nullptr,
        const QString* zoneType = nullptr);
    TLiveState(const TLiveState&) = delete;
    TLiveState& operator=(const TLiveState&) = delete;

    TItemKind Kind() const { return FKind; }
    // The GUID views know the item by.
    QUuid Key() const;
    QString ZoneType() const;
    // The owner is going away while others keep the state (a shadow area shares its source's): the key
    // and type text are kept as they are now.
    void DetachFromOwner();

    // A copy of the values as they are now.
    TLiveValues Values() const;
    // Runs read on the values under the lock and returns what it returns.
    template <class F> auto Read(F&& read) const
    {
        QMutexLocker lock(&FLock);
        return std::forward<F>(read)(std::as_const(FValues));
    }
    // Runs change on the values under the lock, as one step; a change that differs posts one notice.
    // change must not call back into this state. Returns what changed.
    template <class F> TLiveChanges Update(F&& change)
    {
        TLiveChanges changed;
        {
            QMutexLocker lock(&FLock);
            const TLiveValues before = FValues;
            std::forward<F>(change)(FValues);
            changed = TLiveValues::Difference(before, FValues);
        }
        if (changed)
            Notify(changed);
        return changed;
    }
    // Sets starting values in the owner's constructor, before any view can know the item: no notice.
    template <class F> void Initialize(F&& change)
    {
        QMutexLocker lock(&FLock);
        std::forward<F>(change)(FValues);
    }
    // Posts a notice that changes no value (a presentation edit, a selection request).
    void Notify(TLiveChanges what) const;

    // ---- the single-value reads and writes every item offers ----
    TEventPriority CurrentEventPriority() const;
    void UpdatePriority(TEventPriority priority);
    void ResetPriority();
    void SetStatusFlag(int index, bool value);
    bool StatusFlag(int index) const;
    void SetAlarmFlag(int index, bool value);
    bool AlarmFlag(int index) const;
    TLiveFlags Flags() const;
    bool isPanicAlarm() const;
    bool isBurglaryAlarm() const;
    bool isFireAlarm() const;
    bool isActiveTamper() const;
    bool isTampered() const;
    bool isLost() const;
    bool isAssignedToPlan() const;
    void SetisAssignedToPlan(bool value);
    std::uint8_t OldRegisterValue() const;
    void SetOldRegisterValue(std::uint8_t value);

    // The recorded picture name (Circle) and the indicator as a whole.
    QString Circle() const;
    void SetCircle(const QString& name);
    TLiveIndicator Indicator() const;
    // Shows the cached state picture imageName; Circle := imageName.
    void SetImageIndicatorResourceByName(const QString& imageName);
    // Shows the picture imageName of the item's icon list; Circle := imageName.
    void SetImageIndicatorBitmapByName(const QString& imageName);

    // The alarm overlay: AlarmState shows it, NormalState hides it.
    TZoneStateEnumerator getStateIndicator() const;
    void setStateIndicatorOverlay(TZoneStateEnumerator value);

    // The status messages; the state keeps copies of what it is given.
    QList<TPanelMsgObj> StatusMessages() const;
    void AddStatusMessage(const TPanelMsgObj& message);
    void ClearStatusMessages();
    void SetStatusMessages(const QList<TPanelMsgObj>& messages);

private:
    const TItemKind FKind;
    mutable QMutex FLock;
    TLiveValues FValues; // under FLock
    const QUuid* FKeyField; // under FLock; none once detached
    const QUuid* FShadowKeyField; // under FLock
    const QString* FZoneTypeField; // under FLock
    QUuid FDetachedKey; // under FLock
    QString FDetachedZoneType; // under FLock
};
