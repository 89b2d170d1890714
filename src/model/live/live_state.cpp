/*
 * Keeps an item's live state as a plain value snapshot (TLiveValues) and guards it with a mutex in
 * TLiveState, whose accessors read or change the snapshot through Read and Update lambdas. Each
 * flag group is stored as one byte. The kind chosen at construction sets the starting values, how
 * many flags each group has and which predicates may answer true. Difference turns two snapshots
 * into the set of change bits that Notify posts to TLiveNotices under the item's key. The key and
 * zone type are read through pointers into the owner until DetachFromOwner copies them.
 */
#include "model/live/live_state.h"

#include "model/live/live_notices.h"

namespace {

// Both vendors' area kinds count, so one predicate serves Vostrel and Kelto items alike.
bool IsArea(TItemKind k)
{
    return k == TItemKind::VostrelArea || k == TItemKind::KeltoArea;
}

bool IsZone(TItemKind k)
{
    return k == TItemKind::VostrelZone || k == TItemKind::KeltoZone;
}

} // namespace

// ---- values ----

TLiveValues TLiveValues::For(TItemKind kind)
{
    // Every field not set below keeps its member default; only the kinds named get other starting
    // values.
    TLiveValues v;
    v.Kind = kind;
    switch (kind) {
    case TItemKind::VostrelArea:
    case TItemKind::KeltoArea:
        // Areas start with a register value of 0.
        v.Registers.OldRegisterValue = 0;
        break;
    case TItemKind::KeltoPanel:
        // A Kelto panel's area and PGM counters start at zero.
        v.Link.AreaCounter = 0;
        v.Link.PGMCounter = 0;
        break;
    case TItemKind::Sensor:
    case TItemKind::FireZone:
    case TItemKind::Plan:
        // Fire items record no picture until the link or the error list chooses one.
        v.Indicator.Name.clear();
        v.Indicator.Picture.clear();
        break;
    default:
        break;
    }
    if (kind == TItemKind::FireZone)
        v.Registers.Disabled = 44444; // no zone word takes it, so the first word read counts as new
    return v;
}

// Setting a flag replaces the whole group with that single bit, so a group holds at most one set
// flag. Example with size 5: group 0b00110, index 2 set gives 0b00100. Setting index 7 gives 0,
// because it lies outside the group. Clearing an index outside the group leaves the group
// unchanged.
void TLiveValues::SetGroupFlag(std::uint8_t& group, int size, int index, bool value)
{
    const bool inside = index >= 0 && index < size;
    if (value)
        group = inside ? static_cast<std::uint8_t>(1u << index) : 0;
    else if (inside)
        group = static_cast<std::uint8_t>(group & ~(1u << index));
}

// An index outside 0..size-1 reads false; for example group 0b00100 with size 5 reads true only at
// index 2.
bool TLiveValues::GroupFlag(std::uint8_t group, int size, int index)
{
    return index >= 0 && index < size && ((group >> index) & 1u) != 0;
}

// This is the number of status flags the kind has; kinds without a status group get 0.
int TLiveValues::StatusGroupSize() const
{
    switch (Kind) {
    case TItemKind::VostrelArea:
    case TItemKind::KeltoArea:
        return 8;
    case TItemKind::VostrelZone:
    case TItemKind::KeltoZone:
    case TItemKind::KeltoSiren:
        return 5;
    case TItemKind::VostrelPGM:
        return 4;
    default:
        return 0;
    }
}

// A siren's activity flags (idle, active, failed) live in the alarm group, hence its size of 3.
int TLiveValues::AlarmGroupSize() const
{
    switch (Kind) {
    case TItemKind::VostrelArea:
    case TItemKind::KeltoArea:
    case TItemKind::VostrelZone:
    case TItemKind::KeltoZone:
        return 4;
    case TItemKind::KeltoSiren:
        return 3;
    default:
        return 0;
    }
}

// Index 0 is read for every kind, with no kind check.
bool TLiveValues::isNotUsed() const
{
    return StatusFlag(0);
}

bool TLiveValues::isDisarmedReady() const
{
    // Indices mean different things per kind, so the kind check keeps a zone's flag at the same
    // index from reading as an area state.
    return IsArea(Kind) && StatusFlag(TAreaFlags::DisarmedReady);
}

bool TLiveValues::isDisarmedNotReady() const
{
    return IsArea(Kind) && StatusFlag(TAreaFlags::DisarmedNotReady);
}

bool TLiveValues::isFullArmed() const
{
    return IsArea(Kind) && StatusFlag(TAreaFlags::FullArmed);
}

bool TLiveValues::isStayArmed() const
{
    return IsArea(Kind) && StatusFlag(TAreaFlags::StayArmed);
}

bool TLiveValues::isSleepArmed() const
{
    return IsArea(Kind) && StatusFlag(TAreaFlags::SleepArmed);
}

bool TLiveValues::isEntryTime() const
{
    return IsArea(Kind) && StatusFlag(TAreaFlags::EntryTime);
}

bool TLiveValues::isExitTime() const
{
    return IsArea(Kind) && StatusFlag(TAreaFlags::ExitTime);
}

bool TLiveValues::isNotAlarm() const
{
    // Sirens are left out because their alarm group holds activity flags, not alarms.
    return (IsArea(Kind) || IsZone(Kind)) && AlarmFlag(TAlarmFlags::NotAlarm);
}

bool TLiveValues::isBurglaryAlarm() const
{
    return (IsArea(Kind) || IsZone(Kind)) && AlarmFlag(TAlarmFlags::BurglaryAlarm);
}

bool TLiveValues::isPanicAlarm() const
{
    return (IsArea(Kind) || IsZone(Kind)) && AlarmFlag(TAlarmFlags::PanicAlarm);
}

bool TLiveValues::isFireAlarm() const
{
    return (IsArea(Kind) || IsZone(Kind)) && AlarmFlag(TAlarmFlags::FireAlarm);
}

bool TLiveValues::isClosed() const
{
    return IsZone(Kind) && StatusFlag(TZoneFlags::Closed);
}

bool TLiveValues::isOpened() const
{
    return IsZone(Kind) && StatusFlag(TZoneFlags::Opened);
}

bool TLiveValues::isTampered() const
{
    // Zones and sirens keep tamper at the same index.
    return (IsZone(Kind) || Kind == TItemKind::KeltoSiren) && StatusFlag(TZoneFlags::Tampered);
}

bool TLiveValues::isBypassed() const
{
    return (IsZone(Kind) || Kind == TItemKind::KeltoSiren) && StatusFlag(TZoneFlags::Bypassed);
}

bool TLiveValues::isOperational() const
{
    return Kind == TItemKind::KeltoSiren && StatusFlag(TSirenFlags::Operational);
}

bool TLiveValues::isLost() const
{
    return Kind == TItemKind::KeltoSiren && StatusFlag(TSirenFlags::Lost);
}

bool TLiveValues::isIdle() const
{
    // Reads the alarm group, where a siren keeps its activity flags.
    return Kind == TItemKind::KeltoSiren && AlarmFlag(TSirenActivity::Idle);
}

bool TLiveValues::isActive() const
{
    return Kind == TItemKind::KeltoSiren && AlarmFlag(TSirenActivity::Active);
}

bool TLiveValues::isFailed() const
{
    return Kind == TItemKind::KeltoSiren && AlarmFlag(TSirenActivity::Failed);
}

// The capitalised IsActive and IsNotActive belong to Vostrel PGM outputs; the lowercase isActive
// is the siren's activity flag.
bool TLiveValues::IsNotActive() const
{
    return Kind == TItemKind::VostrelPGM && StatusFlag(TOutputFlags::NotActive);
}

bool TLiveValues::IsActive() const
{
    return Kind == TItemKind::VostrelPGM && StatusFlag(TOutputFlags::Active);
}

bool TLiveValues::IsFireMode() const
{
    return Kind == TItemKind::VostrelPGM && StatusFlag(TOutputFlags::FireMode);
}

// Each differing part of the snapshot sets its own change bit, and State maps to Overlay. Kind is
// not compared. Example: snapshots that differ only in Priority yield the Priority bit alone.
// Equal snapshots yield an empty set, which Notify does not post.
TLiveChanges TLiveValues::Difference(const TLiveValues& a, const TLiveValues& b)
{
    TLiveChanges c;
    if (!(a.Flags == b.Flags))
        c |= TLiveChange::Flags;
    if (a.Priority != b.Priority)
        c |= TLiveChange::Priority;
    if (!(a.Indicator == b.Indicator))
        c |= TLiveChange::Indicator;
    if (a.State != b.State)
        c |= TLiveChange::Overlay;
    if (!(a.Messages == b.Messages))
        c |= TLiveChange::Messages;
    if (!(a.Link == b.Link))
        c |= TLiveChange::Link;
    if (!(a.Registers == b.Registers))
        c |= TLiveChange::Registers;
    if (!(a.Errors == b.Errors))
        c |= TLiveChange::Errors;
    if (!(a.Camera == b.Camera))
        c |= TLiveChange::Camera;
    return c;
}

// ---- state ----

TLiveState::TLiveState(TItemKind kind, const QUuid* key, const QUuid* shadowKey, const QString* zoneType)
    : FKind(kind)
    , FValues(TLiveValues::For(kind))
    , FKeyField(key)
    , FShadowKeyField(shadowKey)
    , FZoneTypeField(zoneType)
{
}

// A non-null shadow key wins; otherwise the owner's key is used, and after detaching the saved
// copy. The lock is held because DetachFromOwner swaps these pointers.
QUuid TLiveState::Key() const
{
    QMutexLocker lock(&FLock);
    if (FShadowKeyField && !FShadowKeyField->isNull())
        return *FShadowKeyField;
    return FKeyField ? *FKeyField : FDetachedKey;
}

QString TLiveState::ZoneType() const
{
    QMutexLocker lock(&FLock);
    return FZoneTypeField ? *FZoneTypeField : FDetachedZoneType;
}

// Saves the key that Key() would return at this moment and the zone type, then drops all three
// pointers, so Key and ZoneType keep answering once the owner's fields are gone. If neither key
// pointer is set, the earlier saved key stays.
void TLiveState::DetachFromOwner()
{
    QMutexLocker lock(&FLock);
    if (FShadowKeyField && !FShadowKeyField->isNull())
        FDetachedKey = *FShadowKeyField;
    else if (FKeyField)
        FDetachedKey = *FKeyField;
    if (FZoneTypeField)
        FDetachedZoneType = *FZoneTypeField;
    FKeyField = nullptr;
    FShadowKeyField = nullptr;
    FZoneTypeField = nullptr;
}

// Returns a copy taken under the lock, so the caller reads one consistent snapshot without holding
// the lock.
TLiveValues TLiveState::Values() const
{
    QMutexLocker lock(&FLock);
    return FValues;
}

// The key is looked up at posting time, so a detached state still posts under its saved key.
void TLiveState::Notify(TLiveChanges what) const
{
    if (what)
        TLiveNotices::Instance().Post(Key(), what);
}

TEventPriority TLiveState::CurrentEventPriority() const
{
    return Read([](const TLiveValues& v) { return v.Priority; });
}

void TLiveState::UpdatePriority(TEventPriority priority)
{
    Update([priority](TLiveValues& v) { v.UpdatePriority(priority); });
}

void TLiveState::ResetPriority()
{
    Update([](TLiveValues& v) { v.Priority = TEventPriority::None; });
}

void TLiveState::SetStatusFlag(int index, bool value)
{
    Update([index, value](TLiveValues& v) { v.SetStatusFlag(index, value); });
}

bool TLiveState::StatusFlag(int index) const
{
    return Read([index](const TLiveValues& v) { return v.StatusFlag(index); });
}

void TLiveState::SetAlarmFlag(int index, bool value)
{
    Update([index, value](TLiveValues& v) { v.SetAlarmFlag(index, value); });
}

bool TLiveState::AlarmFlag(int index) const
{
    return Read([index](const TLiveValues& v) { return v.AlarmFlag(index); });
}

TLiveFlags TLiveState::Flags() const
{
    return Read([](const TLiveValues& v) { return v.Flags; });
}

bool TLiveState::isPanicAlarm() const
{
    return Read([](const TLiveValues& v) { return v.isPanicAlarm(); });
}

bool TLiveState::isBurglaryAlarm() const
{
    return Read([](const TLiveValues& v) { return v.isBurglaryAlarm(); });
}

bool TLiveState::isFireAlarm() const
{
    return Read([](const TLiveValues& v) { return v.isFireAlarm(); });
}

bool TLiveState::isActiveTamper() const
{
    return Read([](const TLiveValues& v) { return v.isActiveTamper(); });
}

bool TLiveState::isTampered() const
{
    return Read([](const TLiveValues& v) { return v.isTampered(); });
}

bool TLiveState::isLost() const
{
    return Read([](const TLiveValues& v) { return v.isLost(); });
}

bool TLiveState::isAssignedToPlan() const
{
    // AssignedToPlan is part of Flags, so Difference reports a change of it as a Flags change.
    return Read([](const TLiveValues& v) { return v.Flags.AssignedToPlan; });
}

void TLiveState::SetisAssignedToPlan(bool value)
{
    Update([value](TLiveValues& v) { v.Flags.AssignedToPlan = value; });
}

std::uint8_t TLiveState::OldRegisterValue() const
{
    return Read([](const TLiveValues& v) { return v.Registers.OldRegisterValue; });
}

void TLiveState::SetOldRegisterValue(std::uint8_t value)
{
    Update([value](TLiveValues& v) { v.Registers.OldRegisterValue = value; });
}

QString TLiveState::Circle() const
{
    return Read([](const TLiveValues& v) { return v.Indicator.Name; });
}

void TLiveState::SetCircle(const QString& name)
{
    // Only the name changes; Picture and Source keep their earlier values.
    Update([&name](TLiveValues& v) { v.Indicator.Name = name; });
}

TLiveIndicator TLiveState::Indicator() const
{
    return Read([](const TLiveValues& v) { return v.Indicator; });
}

void TLiveState::SetImageIndicatorResourceByName(const QString& imageName)
{
    Update([&imageName](TLiveValues& v) {
        // The same name goes into both Name and Picture. The bitmap variant below differs only in
        // its source, the icon list instead of the resources.
        v.Indicator.Name = imageName;
        v.Indicator.Picture = imageName;
        v.Indicator.Source = TIndicatorSource::Resource;
    });
}

void TLiveState::SetImageIndicatorBitmapByName(const QString& imageName)
{
    Update([&imageName](TLiveValues& v) {
        v.Indicator.Name = imageName;
        v.Indicator.Picture = imageName;
        v.Indicator.Source = TIndicatorSource::IconList;
    });
}

TZoneStateEnumerator TLiveState::getStateIndicator() const
{
    return Read([](const TLiveValues& v) { return v.State; });
}

void TLiveState::setStateIndicatorOverlay(TZoneStateEnumerator value)
{
    Update([value](TLiveValues& v) { v.State = value; });
}

QList<TPanelMsgObj> TLiveState::StatusMessages() const
{
    return Read([](const TLiveValues& v) { return v.Messages.Status; });
}

void TLiveState::AddStatusMessage(const TPanelMsgObj& message)
{
    // Appends a copy; duplicates are kept, and only ClearStatusMessages or SetStatusMessages
    // removes entries.
    Update([&message](TLiveValues& v) { v.Messages.Status.append(message); });
}

void TLiveState::ClearStatusMessages()
{
    Update([](TLiveValues& v) { v.Messages.Status.clear(); });
}

// Replaces the whole list rather than merging with the messages already held.
void TLiveState::SetStatusMessages(const QList<TPanelMsgObj>& messages)
{
    Update([&messages](TLiveValues& v) { v.Messages.Status = messages; });
}
