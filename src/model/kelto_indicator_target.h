#pragma once
// How the state-picture rules see a Kelto panel, area, zone or siren. Each of them holds one of these;
// it forwards to its item, so the rules never need the item classes.
#include "model/indicator_target.h"

#include <variant>

class TKeltoPanel;
class TKeltoArea;
class TKeltoZone;
class TKeltoSiren;

class TKeltoIndicatorTarget : public TIndicatorTarget {
public:
    using TItem = std::variant<TKeltoPanel*, TKeltoArea*, TKeltoZone*, TKeltoSiren*>;

    explicit TKeltoIndicatorTarget(TItem item)
        : FItem(item)
    {
    }
    TKeltoIndicatorTarget(const TKeltoIndicatorTarget&) = delete;
    TKeltoIndicatorTarget& operator=(const TKeltoIndicatorTarget&) = delete;

    // The item behind the target (for the program's tree selection).
    const TItem& Item() const { return FItem; }

    TIndicatorKind IndicatorKind() const override;
    bool isAssignedToPlan() const override;
    bool isPanicAlarm() const override;
    bool isBurglaryAlarm() const override;
    bool isFireAlarm() const override;
    bool isActiveTamper() const override;
    bool isTampered() const override;
    bool isLost() const override;
    QString ZoneType() const override;
    QString PictureName() const override;
    void SetPictureName(const QString& name) override;
    void ShowIndicatorPicture(const QImage& picture) override;
    const TIconList* IconList() const override;
    bool InAlarmState() const override;
    void SetAlarmState(bool alarm) override;

private:
    TItem FItem;
};
