#pragma once
// One fire zone of a fire panel: holds its detectors and cameras, keeps an error level per detector and
// sums them up in one indicator picture. In the monitor a zone whose detectors lie on several plans is
// also shown on each of them through a shadow zone that holds only that plan's detectors.
#include "model/program_mode.h"
#include "model/search_functions.h"

#include <QDomNode>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <atomic>
#include <cstdint>

class TsensorObject;

class TzoneObject : public QObject {
public:
    // A value no zone state word takes, so the first word read always counts as new.
    static constexpr std::int32_t NoDisablement = 44444;

    // owner: the zone's panel, which destroys the zone and with it the detectors the zone owns.
    explicit TzoneObject(QObject* owner = nullptr, TProgramMode mode = TProgramMode::Monitor);
    ~TzoneObject() override;
    TzoneObject(const TzoneObject&) = delete;
    TzoneObject& operator=(const TzoneObject&) = delete;

    // A shadow of main on the plan planId: same ID, names, index and panel, a new ShadowID, main's
    // detector list as OriginalSensors and an empty own list for the detectors placed on that plan.
    // main records it in its ShadowZoneIDs.
    static TzoneObject* CreateShadow(TzoneObject& main, const QUuid& planId, QObject* owner);

    TProgramMode Mode() const { return FMode; }

    std::int32_t xmlZoneIndex() const { return FxmlZoneIndex; }
    void SetxmlZoneIndex(std::int32_t v) { FxmlZoneIndex = v; }
    const QString& ZIndex() const { return FZIndex; }
    void SetZIndex(const QString& v) { FZIndex = v; }
    // The detectors and cameras in file order (a shadow: those placed on its plan). Refers to them;
    // the detectors created with this zone as owner are destroyed with it.
    const QList<TsensorObject*>& sensors() const { return FSensors; }
    QList<TsensorObject*>& sensors() { return FSensors; }
    // A main zone's own list (empty unless filled); a shadow zone's main zone's sensors.
    const QList<TsensorObject*>& OriginalSensors() const;
    QList<TsensorObject*>& OwnOriginalSensors() { return FOriginalSensors; }
    const QUuid& PanelID() const { return FPanelID; }
    void SetPanelID(const QUuid& v) { FPanelID = v; }
    const QString& Name() const { return FName; }
    void SetName(const QString& v) { FName = v; }
    const QString& CustomName() const { return FCustomName; }
    void SetCustomName(const QString& v) { FCustomName = v; }
    const QUuid& ID() const { return FID; }
    void SetID(const QUuid& v) { FID = v; }
    std::uint32_t textColor() const { return FtextColor; }
    void SettextColor(std::uint32_t v) { FtextColor = v; }
    float FontSize() const { return FFontSize; }
    void SetFontSize(float v) { FFontSize = v; }
    double PosX() const { return FPosX; }
    void SetPosX(double v) { FPosX = v; }
    double PosY() const { return FPosY; }
    void SetPosY(double v) { FPosY = v; }
    bool IsEnabled() const { return FIsEnabled; }
    void SetIsEnabled(bool v) { FIsEnabled = v; }
    const QUuid& VirtualZoneID() const { return FVirtualZoneID; }
    void SetVirtualZoneID(const QUuid& v) { FVirtualZoneID = v; }
    // Main zone: shadow's ShadowID -> its plan's ID.
    const QMap<QUuid, QUuid>& ShadowZoneIDs() const { return FShadowZoneIDs; }
    QMap<QUuid, QUuid>& ShadowZoneIDs() { return FShadowZoneIDs; }
    // Empty for a main zone.
    const QUuid& ShadowID() const { return FShadowID; }
    void SetShadowID(const QUuid& v) { FShadowID = v; }
    bool IsShadow() const { return !FShadowID.isNull(); }

    // Written by the fire link's threads.
    std::int32_t isDisabled() const { return FisDisabled.load(); }
    void SetisDisabled(std::int32_t v) { FisDisabled.store(v); }
    std::int32_t OldValue() const { return FOldValue.load(); }
    // IsChanged := the value differs from the held one; then the value is stored.
    void setOldValue(std::int32_t value);
    bool IsChanged() const { return FIsChanged.load(); }
    void SetIsChanged(bool v) { FIsChanged.store(v); }

    // Error level per detector ID: 1 normal, 2 warning, 3 alarm.
    QMap<QUuid, std::int32_t> ErrorList() const;
    // Stores the level, then setIndicator; returns 0.
    std::int32_t SetErrorList(const QUuid& detector, std::int32_t level);
    // 3 when any level is 3, else 2, else 1, else 4 (empty list or other values only).
    std::int32_t CheckErrorList() const;
    // Shows the picture of CheckErrorList (2 orange, 3 red, 4 gray, else green); returns the level.
    std::int32_t setIndicator();
    // Level 1 for every detector of sensors.
    void InitErrorList();
    // The name of the picture last chosen by setIndicator.
    QString LastIndicator() const;
    // The picture the zone's indicator shows now.
    QString IndicatorName() const;
    void SetImageIndicatorResourceByName(const QString& name);

    // A new list of the items whose SensorGroup equals group exactly: from OriginalSensors in the monitor,
    // from sensors in the designer. Refers to the items.
    QList<TsensorObject*> getSensorByGroup(const QString& group) const;

    // The whole "ZONE_" + n record with its SENSORS; unplaced items first get systemPlanId as plan.
    void WriteRecord(QXmlStreamWriter& writer, int n, const QUuid& systemPlanId);
    // ZoneName, ZoneCustomName, ZoneGUID (missing: the empty GUID) and ZoneIndex of a zone record; the
    // caller reads the SENSORS below it. Conversion failures raise EConvertError.
    void ReadRecord(const QDomNode& record, const SearchNode& find);

private:
    const TProgramMode FMode;
    mutable QMutex FLock;
    std::int32_t FxmlZoneIndex = 0;
    QString FZIndex;
    QList<TsensorObject*> FSensors;
    QList<TsensorObject*> FOriginalSensors;
    QPointer<TzoneObject> FMainZone; // shadow zones: whose sensors are OriginalSensors
    QUuid FPanelID;
    QString FName, FCustomName;
    QUuid FID;
    std::uint32_t FtextColor = 0;
    float FFontSize = 0;
    double FPosX = 0, FPosY = 0;
    bool FIsEnabled = true;
    QMap<QUuid, std::int32_t> FErrorList; // under FLock
    QString FLastIndicator, FIndicatorName; // under FLock
    QUuid FVirtualZoneID;
    QMap<QUuid, QUuid> FShadowZoneIDs;
    QUuid FShadowID;
    std::atomic<std::int32_t> FisDisabled { NoDisablement };
    std::atomic<std::int32_t> FOldValue { 0 };
    std::atomic<bool> FIsChanged { false };
};
