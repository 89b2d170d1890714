#pragma once
// One area (partition) of a Vostrel panel: the export's area settings, the zones, outputs, bus devices
// and cameras assigned to it, the arm and alarm flags that the intruder link writes from its threads,
// the current event priority and the indicator. A shadow copy is a second area object that shows its
// source area on one plan and refers to the source's items without owning them.
#include "model/event_priority.h"
#include "model/flag_group.h"
#include "model/item_indicator.h"
#include "model/item_list.h"
#include "model/panel_msg_obj.h"
#include "model/priority_holder.h"
#include "model/program_mode.h"
#include "model/search_functions.h"
#include "model/sensor_object.h"
#include "model/vostrel_device.h"
#include "model/vostrel_pgm.h"
#include "model/vostrel_zone.h"

#include <QDomNode>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TVostrelArea {
public:
    enum TArmIndex : int {
        ArmNotUsed = 0,
        ArmDisarmedReady = 1,
        ArmDisarmedNotReady = 2,
        ArmFullArmed = 3,
        ArmStayArmed = 4,
        ArmSleepArmed = 5,
        ArmEntryTime = 6,
        ArmExitTime = 7
    };
    enum TAlarmIndex : int { NotAlarm = 0, BurglaryAlarm = 1, PanicAlarm = 2, FireAlarm = 3 };

    // A shadow copy: a new ShadowID, an empty ID until TJorvObjectHelpers::CopyVostrelArea fills it, and
    // item lists that refer to the source area's items.
    explicit TVostrelArea(TProgramMode mode = TProgramMode::Monitor);
    // An area read from an export or project node: owning item lists, the area's own settings from node,
    // the four panel-wide settings from generalNode (the first match below it) and "INDEX_POSITION".
    // An "INDEX_POSITION" that is not a decimal integer raises EConvertError.
    TVostrelArea(const SearchProperty& searchProperty, const QDomNode& node, const QDomNode& generalNode,
                 TProgramMode mode = TProgramMode::Monitor);
    ~TVostrelArea();
    TVostrelArea(const TVostrelArea&) = delete;
    TVostrelArea& operator=(const TVostrelArea&) = delete;

    TProgramMode Mode() const { return FMode; }
    bool IsShadowCopy() const { return !FOwnsItems; }
    const QDomNode& Node() const { return FNode; }
    const SearchProperty& PropertySearch() const { return FSearchProperty; }

    // ---- identity and export settings (texts as the export gives them) ----
    QUuid ID;
    QString AccLen;
    QString DblKnockTime;
    QString AutoArmNoMov;
    QString PostPoneAlarm;
    QString ExitTime;
    QString EntryTime;
    QString BellTime;
    QString ACCCode;
    QString Attr1;
    QString Attr2;
    QString Panics;
    QString Name;
    QString BellDellay;
    QString TimeSlot;
    bool HasItems = false;
    std::int32_t IndexPosition = 0;
    QUuid PanelID;
    // The text of the area's tree row; a copy shows its source's.
    QString Caption;

    void addProperties(const QDomNode& node);
    void generalProperties(const QDomNode& node);
    void addKVPProperties(const QDomNode& node);

    // Opens elementName with ID "VOSTREL_AREA" and writes the area record; the caller adds the item
    // containers and ends the element. A failure raises EVantorError "Error creating AREA node " + message.
    void SaveVostrelAreaNode(QXmlStreamWriter& writer, const QString& elementName) const;

    // ---- items: owned by a source area, referred to by a shadow copy ----
    TItemList<TsensorObject>& Sensors() { return *FSensors; }
    const TItemList<TsensorObject>& Sensors() const { return *FSensors; }
    TItemList<TVostrelDevice>& VostrelDevices() { return FVostrelDevices; }
    const TItemList<TVostrelDevice>& VostrelDevices() const { return FVostrelDevices; }
    TItemList<TVostrelZone>& VostrelZones() { return FVostrelZones; }
    const TItemList<TVostrelZone>& VostrelZones() const { return FVostrelZones; }
    TItemList<TVostrelPGM>& VostrelPGMs() { return FVostrelPGMs; }
    const TItemList<TVostrelPGM>& VostrelPGMs() const { return FVostrelPGMs; }

    // ---- shadow copies ----
    // A copy's own identity and the plan it sits on (empty in a source area).
    QUuid ShadowID;
    QUuid VzoneID;
    // In a source area: each copy's ShadowID mapped to the GUID of the plan that copy sits on.
    QMap<QUuid, QUuid> ShadowChildrenIDs;

    // ---- live state (written by the intruder link's threads) ----
    void SetStatusFlag(int index, bool value) { FArmFlags.Set(index, value); }
    bool StatusFlag(int index) const { return FArmFlags.Get(index); }
    // The eight arm flags at one moment, bit i for index i (at most one set).
    std::uint8_t StatusFlags() const { return FArmFlags.Snapshot(); }
    bool isNotUsed() const { return StatusFlag(ArmNotUsed); }
    bool isDisarmedReady() const { return StatusFlag(ArmDisarmedReady); }
    bool isDisarmedNotReady() const { return StatusFlag(ArmDisarmedNotReady); }
    bool isFullArmed() const { return StatusFlag(ArmFullArmed); }
    bool isStayArmed() const { return StatusFlag(ArmStayArmed); }
    bool isSleepArmed() const { return StatusFlag(ArmSleepArmed); }
    bool isEntryTime() const { return StatusFlag(ArmEntryTime); }
    bool isExitTime() const { return StatusFlag(ArmExitTime); }
    void SetAlarmFlag(int index, bool value) { FAlarmFlags.Set(index, value); }
    bool AlarmFlag(int index) const { return FAlarmFlags.Get(index); }
    std::uint8_t AlarmFlags() const { return FAlarmFlags.Snapshot(); }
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
    std::uint8_t OldRegisterValue() const { return FOldRegisterValue.load(); }
    void SetOldRegisterValue(std::uint8_t v) { FOldRegisterValue.store(v); }

    TEventPriority CurrentEventPriority() const { return FCurrentEventPriority.Value(); }
    void UpdatePriority(TEventPriority priority) { FCurrentEventPriority.Update(priority); }
    void ResetPriority() { FCurrentEventPriority.Reset(); }

    // Status messages, under the area's lock; the area owns what it is given.
    void AddStatusMessage(std::unique_ptr<TPanelMsgObj> message);
    void ClearStatusMessages();
    QList<TPanelMsgObj> StatusMessages() const;

    // ---- indicator (its own lock) ----
    QString Circle() const { return FIndicator.Circle(); }
    void SetCircle(const QString& name) { FIndicator.SetCircle(name); }
    const TItemIndicator& Indicator() const { return FIndicator; }
    void SetImageIndicatorBitmap(const QImage& bmp) { FIndicator.SetImageIndicatorBitmap(bmp); }
    void SetImageIndicatorBitmapByName(const QString& imageName) { FIndicator.SetImageIndicatorBitmapByName(imageName); }
    void SetImageIndicatorResourceByName(const QString& imageName)
    {
        FIndicator.SetImageIndicatorResourceByName(imageName);
    }

private:
    const TProgramMode FMode;
    const bool FOwnsItems;
    QDomNode FNode;
    SearchProperty FSearchProperty;
    // Cameras are deleted with the area only when it owns them (see TItemList).
    std::unique_ptr<TItemList<TsensorObject>> FSensors;
    TItemList<TVostrelDevice> FVostrelDevices;
    TItemList<TVostrelZone> FVostrelZones;
    TItemList<TVostrelPGM> FVostrelPGMs;
    mutable QMutex FLock; // status messages
    std::vector<std::unique_ptr<TPanelMsgObj>> FStatusMessages;
    TItemIndicator FIndicator;
    TFlagGroup FArmFlags { 8 };
    TFlagGroup FAlarmFlags { 4 };
    std::atomic<bool> FisActiveTamper { false };
    std::atomic<bool> FisMemory { false };
    std::atomic<bool> FisAssignedToPlan { false };
    std::atomic<std::uint8_t> FOldRegisterValue { 0 };
    TPriorityHolder FCurrentEventPriority;
};
