#pragma once
// A detector zone of a Kelto panel: a plan item with a status and an alarm flag group.
#include "model/flag_group.h"
#include "model/kelto_indicator_target.h"
#include "model/kelto_plan_item.h"

class TKeltoZone : public TKeltoPlanItem {
public:
    // Status flags (SetStatusFlag) and alarm flags (SetAlarmFlag) by index.
    enum TStatusIndex : int { NotUsed = 0, Closed = 1, Opened = 2, Tampered = 3, Bypassed = 4 };
    enum TAlarmIndex : int { NotAlarm = 0, BurglaryAlarm = 1, PanicAlarm = 2, FireAlarm = 3 };

    // Reads nothing from CommNode; the import and the panel file reader fill the zone.
    TKeltoZone(const QDomNode& CommNode, const SearchProperty& pSearchProperty, const QString& prefix,
        TProgramMode mode = TProgramMode::Monitor);

    void SetStatusFlag(int index, bool value) { FStatus.Set(index, value); }
    bool StatusFlag(int index) const { return FStatus.Get(index); }
    bool isNotUsed() const { return StatusFlag(NotUsed); }
    bool isClosed() const { return StatusFlag(Closed); }
    bool isOpened() const { return StatusFlag(Opened); }
    bool isTampered() const { return StatusFlag(Tampered); }
    bool isBypassed() const { return StatusFlag(Bypassed); }
    void SetAlarmFlag(int index, bool value) { FAlarm.Set(index, value); }
    bool AlarmFlag(int index) const { return FAlarm.Get(index); }
    bool isNotAlarm() const { return AlarmFlag(NotAlarm); }
    bool isBurglaryAlarm() const { return AlarmFlag(BurglaryAlarm); }
    bool isPanicAlarm() const { return AlarmFlag(PanicAlarm); }
    bool isFireAlarm() const { return AlarmFlag(FireAlarm); }

    // Monitor: the last alarm text reported for the zone.
    QString PreviousAlarmMessage() const { return FPreviousAlarmMessage.Get(); }
    void SetPreviousAlarmMessage(const QString& value) { FPreviousAlarmMessage.Set(value); }

    // How the state-picture rules see this item.
    TIndicatorTarget* IndicatorTarget() { return &FIndicatorTarget; }

private:
    TFlagGroup FStatus { 5 };
    TFlagGroup FAlarm { 4 };
    TSharedValue<QString> FPreviousAlarmMessage;
    TKeltoIndicatorTarget FIndicatorTarget { this };
};
