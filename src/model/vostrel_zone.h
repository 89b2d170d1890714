#pragma once
// One zone of a Vostrel intruder panel: its export settings, its place and caption on a plan, its
// project record and, in the monitor, the live state that the intruder link writes from its threads.
#include "model/event_priority.h"
#include "model/flag_group.h"
#include "model/panel_msg_obj.h"
#include "model/plan_item_presentation.h"
#include "model/priority_holder.h"
#include "model/program_mode.h"
#include "model/search_functions.h"
#include "model/vostrel_zone_settings.h"
#include "model/zone_state_enumerator.h"

#include <QDomNode>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QXmlStreamWriter>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TVostrelZone : public TPlanItemPresentation {
public:
    // Status flags (SetStatusFlag) and alarm flags (SetAlarmFlag) by index.
    enum TStatusIndex : int { NotUsed = 0, Closed = 1, Opened = 2, Tampered = 3, Bypassed = 4 };
    enum TAlarmIndex : int { NotAlarm = 0, BurglaryAlarm = 1, PanicAlarm = 2, FireAlarm = 3 };

    // Reads the connection settings from CommNode through pSearchProperty; a failure raises EVantorError
    // with the same message and no zone is made. pSearchNode, when given, lets the record reader tell an
    // empty value of a numbered series from its end.
    TVostrelZone(const QDomNode& CommNode, const SearchProperty& pSearchProperty, const QString& prefix,
                 TProgramMode mode = TProgramMode::Monitor, const SearchNode& pSearchNode = {});
    ~TVostrelZone() override;

    // ---- identity and export settings (GUI thread, fixed once loading ends) ----
    QUuid ID;
    QString Name;
    QString AttDeviceNumber;
    QString AttTerminalNumber;
    QString ZoneType;
    QStringList Areas;
    QString AttributesS1;
    QString AttributesS2;
    QString AttributesKeySwitch;
    QString Attraux;
    bool IsSet = false;
    QUuid AreaID;
    QUuid PanelID;
    // Designer: the export's "MOD_A" values, and whether the export puts the zone in several areas.
    QStringList MODS;
    bool hasCopies = false;

    const TVostrelZoneSettings& ZoneSettings() const { return *FZoneSettings; }
    const QString& Prefix() const { return FPrefix; }
    const QDomNode& Node() const { return FNode; }
    const SearchProperty& PropertySearch() const { return FSearchProperty; }

    // Starting presentation (see TPlanItemPresentation), CustomName := Name, no register value yet,
    // NormalState with the overlay hidden.
    void DefaultSettings() override;

    // The export's own fields of the zone node: "NAME", "ATTDEVICENUMBER", "ATTTERMINALNMBER", "TYPE",
    // "ATTRIBUTES1", "ATTRIBUTES2", "ATTRIBUTESKEYSWITCH", "ATTRAUX". The "AREAS" and "MOD_A" lists
    // are filled by the caller from every property whose ID contains them.
    void addExportProperties(const QDomNode& Node);
    // Reads the project record. Any failure raises EVantorError "Error reading kvp properties item ["
    // + Name + "]" + message; fields read before it keep their new values. The designer also takes back
    // "SubZoneID" and the "MOD_A" series (the panel reader must not add them again).
    void addKVPProperties(const QDomNode& Node);
    // Writes the whole record element: "ZONE_SETTINGS", then the properties from "NAME" to "IMAGE".
    // An item without an icon file name is given "config/images/" + ID + ".png" first.
    void SaveVostrelZoneNode(QXmlStreamWriter& writer, const QString& elementName);

    // ---- live state (written by the intruder link's threads) ----
    void SetStatusFlag(int index, bool value);
    bool StatusFlag(int index) const;
    // The five status flags at one moment, bit i for index i (at most one set).
    std::uint8_t StatusFlags() const { return FStatusFlags.Snapshot(); }
    bool isNotUsed() const { return StatusFlag(NotUsed); }
    bool isClosed() const { return StatusFlag(Closed); }
    bool isOpened() const { return StatusFlag(Opened); }
    bool isTampered() const { return StatusFlag(Tampered); }
    bool isBypassed() const { return StatusFlag(Bypassed); }
    void SetAlarmFlag(int index, bool value);
    bool AlarmFlag(int index) const;
    std::uint8_t AlarmFlags() const { return FAlarmFlags.Snapshot(); }
    bool isNotAlarm() const { return AlarmFlag(NotAlarm); }
    bool isBurglaryAlarm() const { return AlarmFlag(BurglaryAlarm); }
    bool isPanicAlarm() const { return AlarmFlag(PanicAlarm); }
    bool isFireAlarm() const { return AlarmFlag(FireAlarm); }

    bool isMemory() const { return FisMemory.load(); }
    void SetisMemory(bool v) { FisMemory.store(v); }
    bool isBatteryFault() const { return FisBatteryFault.load(); }
    void SetisBatteryFault(bool v) { FisBatteryFault.store(v); }
    bool isRemoteBypassEnabled() const { return FisRemoteBypassEnabled.load(); }
    void SetisRemoteBypassEnabled(bool v) { FisRemoteBypassEnabled.store(v); }
    bool isAssignedToPlan() const { return FisAssignedToPlan.load(); }
    void SetisAssignedToPlan(bool v) { FisAssignedToPlan.store(v); }
    // The last zone status byte decoded; 255 means none yet.
    std::uint8_t OldRegisterValue() const { return FOldRegisterValue.load(); }
    void SetOldRegisterValue(std::uint8_t v) { FOldRegisterValue.store(v); }

    TZoneStateEnumerator getStateIndicator() const { return FState.load(); }
    // NormalState hides the alarm overlay, AlarmState shows the "siren" overlay.
    void setStateIndicatorOverlay(TZoneStateEnumerator Value);

    TEventPriority CurrentEventPriority() const { return FCurrentEventPriority.Value(); }
    // Keeps the higher of the stored and the given priority.
    void UpdatePriority(TEventPriority priority) { FCurrentEventPriority.Update(priority); }
    void ResetPriority() { FCurrentEventPriority.Reset(); }

    // Status messages, under the item lock; the zone owns what it is given.
    void AddStatusMessage(std::unique_ptr<TPanelMsgObj> message);
    void ClearStatusMessages();
    // Copies of the messages now held.
    QList<TPanelMsgObj> StatusMessages() const;

private:
    SearchProperty FSearchProperty;
    SearchNode FSearchNode;
    QString FPrefix;
    QDomNode FNode;
    std::unique_ptr<TVostrelZoneSettings> FZoneSettings;
    std::vector<std::unique_ptr<TPanelMsgObj>> FStatusMessages; // under FLock
    TFlagGroup FStatusFlags { 5 };
    TFlagGroup FAlarmFlags { 4 };
    std::atomic<bool> FisMemory { false };
    std::atomic<bool> FisBatteryFault { false };
    std::atomic<bool> FisRemoteBypassEnabled { false };
    std::atomic<bool> FisAssignedToPlan { false };
    std::atomic<std::uint8_t> FOldRegisterValue { 255 };
    std::atomic<TZoneStateEnumerator> FState { TZoneStateEnumerator::NormalState };
    TPriorityHolder FCurrentEventPriority;
};
