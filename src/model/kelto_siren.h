#pragma once
// A siren of a Kelto panel: a plan item with a status and an activity flag group. Its type code is "41".
#include "model/flag_group.h"
#include "model/kelto_indicator_target.h"
#include "model/kelto_plan_item.h"

class TKeltoSiren : public TKeltoPlanItem {
public:
    // Status flags (SetStatusFlag) and activity flags (SetActivityFlag) by index.
    enum TStatusIndex : int { NotUsed = 0, Operational = 1, Lost = 2, Tampered = 3, Bypassed = 4 };
    enum TActivityIndex : int { Idle = 0, Active = 1, Failed = 2 };

    // Reads nothing from CommNode; the import and the panel file reader fill the siren.
    TKeltoSiren(const QDomNode& CommNode, const SearchProperty& pSearchProperty, const QString& prefix,
        TProgramMode mode = TProgramMode::Monitor);

    void SetStatusFlag(int index, bool value) { FStatus.Set(index, value); }
    bool StatusFlag(int index) const { return FStatus.Get(index); }
    bool isNotUsed() const { return StatusFlag(NotUsed); }
    bool isOperational() const { return StatusFlag(Operational); }
    bool isLost() const { return StatusFlag(Lost); }
    bool isTampered() const { return StatusFlag(Tampered); }
    bool isBypassed() const { return StatusFlag(Bypassed); }
    void SetActivityFlag(int index, bool value) { FActivity.Set(index, value); }
    bool ActivityFlag(int index) const { return FActivity.Get(index); }
    bool isIdle() const { return ActivityFlag(Idle); }
    bool isActive() const { return ActivityFlag(Active); }
    bool isFailed() const { return ActivityFlag(Failed); }

    // How the state-picture rules see this item.
    TIndicatorTarget* IndicatorTarget() { return &FIndicatorTarget; }

private:
    TFlagGroup FStatus { 5 };
    TFlagGroup FActivity { 3 };
    TKeltoIndicatorTarget FIndicatorTarget { this };
};
