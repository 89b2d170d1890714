#pragma once
// An area of a Kelto panel: owns its zones, sirens and cameras and carries the area's arm and alarm
// flags, priority and indicator. A bare area (no lists of its own) is the per-plan shadow copy of a
// source area; it refers to the source's zone list without owning it. No item lock: the values the
// intruder link writes from its threads are atomics or swapped-in snapshots.
#include "model/event_priority.h"
#include "model/flag_group.h"
#include "model/kelto_indicator_target.h"
#include "model/panel_msg_obj.h"
#include "model/program_mode.h"
#include "model/search_functions.h"
#include "model/shared_value.h"

#include <QDomNode>
#include <QImage>
#include <QList>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TKeltoZone;
class TKeltoSiren;
class TsensorObject;

using TKeltoZoneList = std::vector<std::unique_ptr<TKeltoZone>>;
using TKeltoSirenList = std::vector<std::unique_ptr<TKeltoSiren>>;

class TKeltoArea {
public:
    // Arm state flags (SetStatusFlag) and alarm flags (SetAlarmFlag) by index.
    enum TStatusIndex : int {
        NotUsed = 0,
        DisarmedReady = 1,
        DisarmedNotReady = 2,
        FullArmed = 3,
        StayArmed = 4,
        SleepArmed = 5,
        EntryTime = 6,
        ExitTime = 7
    };
    enum TAlarmIndex : int { NotAlarm = 0, BurglaryAlarm = 1, PanicAlarm = 2, FireAlarm = 3 };

    // An area read from a record or export node: owning zone, siren and camera lists; reads
    // "INDEX_POSITION" from the node (a text that is not an integer raises the conversion error).
    TKeltoArea(const SearchProperty& FsearchProperty, const QDomNode& node,
        TProgramMode mode = TProgramMode::Monitor);
    // A bare area, as the monitor makes its shadow copies: no lists, no search function, no indicator.
    explicit TKeltoArea(TProgramMode mode = TProgramMode::Monitor);
    TKeltoArea(const TKeltoArea&) = delete;
    TKeltoArea& operator=(const TKeltoArea&) = delete;
    ~TKeltoArea();

    TProgramMode Mode() const { return FMode; }
    bool IsBare() const { return !FOwnZones; }

    // ---- identity and record values (GUI thread, fixed once loading ends) ----
    QUuid ID;
    QString Name;
    // The text of the area's tree row.
    QString Caption;
    std::int32_t indexPosition = 0;
    bool HasItems = false;
    QUuid PanelID;
    // The plan a shadow copy sits on.
    QUuid VZoneID;

    const SearchProperty& PropertySearch() const { return FSearchProperty; }

    // ---- children ----
    // The zone list: the area's own, or for a shadow copy its source's (none before it is filled, or
    // once the source area is gone).
    TKeltoZoneList* KeltoZones() const;
    bool OwnsKeltoZones() const { return FOwnZones != nullptr; }
    // A bare area refers to the zone list of source, the same list and not a copy, without owning it.
    // An area with a zone list of its own refuses (raises).
    void ShareKeltoZones(const TKeltoArea& source);
    // None for a bare area.
    TKeltoSirenList* KeltoSirens() const { return FKeltoSirens.get(); }
    // Appending to a bare area raises.
    TKeltoZone* AddKeltoZone(std::unique_ptr<TKeltoZone> zone);
    TKeltoSiren* AddKeltoSiren(std::unique_ptr<TKeltoSiren> siren);
    // The area's cameras, in list order; the area owns them (a bare area holds none).
    const std::vector<std::unique_ptr<TsensorObject>>& Sensors() const { return FSensors; }
    TsensorObject* AddSensor(std::unique_ptr<TsensorObject> camera);

    // ---- live state (written by the intruder link's threads; safe to read anywhere) ----
    void SetStatusFlag(int index, bool value) { FStatus.Set(index, value); }
    bool StatusFlag(int index) const { return FStatus.Get(index); }
    bool isNotUsed() const { return StatusFlag(NotUsed); }
    bool isDisarmedReady() const { return StatusFlag(DisarmedReady); }
    bool isDisarmedNotReady() const { return StatusFlag(DisarmedNotReady); }
    bool isFullArmed() const { return StatusFlag(FullArmed); }
    bool isStayArmed() const { return StatusFlag(StayArmed); }
    bool isSleepArmed() const { return StatusFlag(SleepArmed); }
    bool isEntryTime() const { return StatusFlag(EntryTime); }
    bool isExitTime() const { return StatusFlag(ExitTime); }
    void SetAlarmFlag(int index, bool value) { FAlarm.Set(index, value); }
    bool AlarmFlag(int index) const { return FAlarm.Get(index); }
    bool isNotAlarm() const { return AlarmFlag(NotAlarm); }
    bool isBurglaryAlarm() const { return AlarmFlag(BurglaryAlarm); }
    bool isPanicAlarm() const { return AlarmFlag(PanicAlarm); }
    bool isFireAlarm() const { return AlarmFlag(FireAlarm); }
    bool isActiveTamper() const { return FisActiveTamper.load(); }
    void SetisActiveTamper(bool v) { FisActiveTamper.store(v); }
    bool isMemory() const { return FisMemory.load(); }
    void SetisMemory(bool v) { FisMemory.store(v); }
    bool isAssignedToPlan() const { return FisAssignedToPlan.load(); }
    void SetisAssignedToPlan(bool v) { FisAssignedToPlan.store(v); }
    // The last area status byte decoded; 0 at creation.
    std::uint8_t OldRegisterValue() const { return FOldRegisterValue.load(); }
    void SetOldRegisterValue(std::uint8_t v) { FOldRegisterValue.store(v); }

    TEventPriority CurrentEventPriority() const { return FCurrentEventPriority.load(); }
    // Keeps the higher of the stored and the given priority.
    void UpdatePriority(TEventPriority priority);
    void ResetPriority() { FCurrentEventPriority.store(TEventPriority::None); }

    // ---- indicator ----
    QString Circle() const { return FCircle.Get(); }
    void SetCircle(const QString& circle) { FCircle.Set(circle); }
    QImage IndicatorImage() const { return *FIndicatorImage.Snapshot(); }
    void SetImageIndicatorBitmap(const QImage& bmp) { FIndicatorImage.Set(bmp); }
    QString PreviousAlarmMessage() const { return FPreviousAlarmMessage.Get(); }
    void SetPreviousAlarmMessage(const QString& value) { FPreviousAlarmMessage.Set(value); }

    // The area owns what it is given.
    void AddStatusMessage(std::unique_ptr<TPanelMsgObj> message);
    void ClearStatusMessages();
    // Copies of the messages now held.
    QList<TPanelMsgObj> StatusMessages() const { return FStatusMessages.Get(); }

    // ---- project record ----
    // Opens the area element (attribute ID "KELTO_AREA") and writes its four PROPERTY children; the panel
    // file writer adds the containers and closes the element. Raises "Error creating Kelto area node " +
    // the failure's message.
    void SaveKeltoAreaNode(QXmlStreamWriter& writer, const QString& elementName) const;
    // Reads the whole record back ("ID", "NAME", "HASITEMS", "INDEX_POSITION") through the search
    // function; a malformed value raises the conversion error.
    void addKVPProperties(const QDomNode& node);

    // How the state-picture rules see this item.
    TIndicatorTarget* IndicatorTarget() { return &FIndicatorTarget; }

private:
    void ReadIndexPosition(const QDomNode& node);

    const TProgramMode FMode;
    SearchProperty FSearchProperty;
    std::shared_ptr<TKeltoZoneList> FOwnZones;
    std::weak_ptr<TKeltoZoneList> FSourceZones;
    std::unique_ptr<TKeltoSirenList> FKeltoSirens;
    std::vector<std::unique_ptr<TsensorObject>> FSensors;

    TFlagGroup FStatus { 8 };
    TFlagGroup FAlarm { 4 };
    std::atomic<bool> FisActiveTamper { false };
    std::atomic<bool> FisMemory { false };
    std::atomic<bool> FisAssignedToPlan { false };
    std::atomic<std::uint8_t> FOldRegisterValue { 0 };
    std::atomic<TEventPriority> FCurrentEventPriority { TEventPriority::None };
    TSharedValue<QString> FCircle;
    TSharedValue<QImage> FIndicatorImage;
    TSharedValue<QString> FPreviousAlarmMessage;
    TSharedValue<QList<TPanelMsgObj>> FStatusMessages;
    TKeltoIndicatorTarget FIndicatorTarget { this };
};
