#pragma once
// What the state-picture rules need to know of an item that shows an indicator: its kind, the flags
// that call for the operator's attention, its type text and the picture name it records. Site items (or
// small adapters over them) implement it; the rules never see the item classes themselves.
#include <QImage>
#include <QString>

#include <cstdint>

class TIconList;

enum class TIndicatorKind : std::uint8_t {
    Other,
    VostrelPanel,
    KeltoPanel,
    VostrelArea,
    KeltoArea,
    VostrelZone,
    KeltoZone,
    KeltoSiren,
    VostrelPGM,
    Sensor, // fire device or camera
    FirePanel,
    FireZone,
    Plan,
};

class TIndicatorTarget {
public:
    virtual ~TIndicatorTarget() = default;
    virtual TIndicatorKind IndicatorKind() const = 0;

    // Flags read by the selection rule; an item without such a flag answers false.
    virtual bool isAssignedToPlan() const { return false; }
    virtual bool isPanicAlarm() const { return false; }
    virtual bool isBurglaryAlarm() const { return false; }
    virtual bool isFireAlarm() const { return false; }
    virtual bool isActiveTamper() const { return false; } // areas
    virtual bool isTampered() const { return false; } // zones and sirens
    virtual bool isLost() const { return false; } // sirens
    // The zone's type text (read as a decimal integer by the rules).
    virtual QString ZoneType() const { return {}; }

    // Plans and fire zones record no picture name: their indicator always takes the picture.
    virtual bool RecordsPictureName() const { return true; }
    // The recorded picture name (Circle; CircleIndicator on a fire device).
    virtual QString PictureName() const = 0;
    virtual void SetPictureName(const QString& name) = 0;
    // Shows the picture as the item's indicator (GUI thread).
    virtual void ShowIndicatorPicture(const QImage& picture) = 0;
    // The first icon list of the item's class; none for items without one.
    virtual const TIconList* IconList() const { return nullptr; }

    // Alarm overlay (State) of zones, sirens and outputs.
    virtual bool InAlarmState() const { return false; }
    virtual void SetAlarmState(bool alarm) { (void)alarm; }
};
