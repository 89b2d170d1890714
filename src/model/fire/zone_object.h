#pragma once
// One fire zone of a fire panel: owns its detectors and cameras, keeps an error level per detector and
// sums them up in one indicator picture (its live state). In the monitor a zone whose detectors lie on
// several plans is also shown on each of them through a shadow zone that holds only that plan's
// detectors and a live state of its own, known by its ShadowID.
#include "model/items/item_list.h"
#include "model/live/live_state.h"
#include "model/services/program_mode.h"
#include "model/services/search_functions.h"

#include <QDomNode>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <cstdint>
#include <memory>

class TProjectXmlWriter;

class TPanelObject;
class TRecordProperties;
class TsensorObject;

class TzoneObject {
public:
    // A value no zone state word takes, so the first word read always counts as new.
    static constexpr std::int32_t NoDisablement = 44444;

    explicit TzoneObject(TProgramMode mode = TProgramMode::Monitor);
    ~TzoneObject();
    TzoneObject(const TzoneObject&) = delete;
    TzoneObject& operator=(const TzoneObject&) = delete;

    // A shadow of main on the plan planId: same ID, names, index and panel, a new ShadowID, main's
    // detector list as OriginalSensors and an empty list that refers to the detectors placed on that
    // plan. main records it in its ShadowZoneIDs.
    static std::unique_ptr<TzoneObject> CreateShadow(TzoneObject& main, const QUuid& planId);

    // The panel that owns the zone (set when the panel takes it over); none for a shadow.
    TPanelObject* Panel() const { return FPanel; }
    void SetPanel(TPanelObject* panel) { FPanel = panel; }

    TProgramMode Mode() const { return FMode; }

    std::int32_t xmlZoneIndex() const { return FxmlZoneIndex; }
    void SetxmlZoneIndex(std::int32_t v) { FxmlZoneIndex = v; }
    const QString& ZIndex() const { return FZIndex; }
    void SetZIndex(const QString& v) { FZIndex = v; }
    // The detectors and cameras in file order: a main zone owns them, a shadow refers to those of its
    // main zone placed on its plan.
    const TItemList<TsensorObject>& sensors() const { return *FSensors; }
    // A main zone takes the item over, appends it and becomes its zone; raises on a shadow.
    TsensorObject* AddSensor(std::unique_ptr<TsensorObject> item);
    // A shadow refers to an item of its main zone; raises on a main zone.
    void ReferSensor(TsensorObject* item);
    // Takes the item out of the list: a main zone hands it over (its zone cleared), a shadow only forgets
    // it; none when the item is not in the list.
    std::unique_ptr<TsensorObject> TakeSensor(TsensorObject* item);
    // A main zone's own list (empty unless filled); a shadow zone's main zone's sensors (none once the
    // main zone is gone).
    QList<TsensorObject*> OriginalSensors() const;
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

    // ---- live state (written by the fire link's threads) ----
    TLiveState& Live() { return FLive; }
    const TLiveState& Live() const { return FLive; }
    // The last zone word the panel reported (NoDisablement before the first).
    std::int32_t isDisabled() const;
    void SetisDisabled(std::int32_t v);
    // Zone words 128 to 141: the panel has the zone disabled.
    static bool IsDisabledWord(std::int32_t word) { return word >= 128 && word <= 141; }
    std::int32_t OldValue() const;
    // IsChanged := the value differs from the held one; then the value is stored (one step).
    void setOldValue(std::int32_t value);
    bool IsChanged() const;
    void SetIsChanged(bool v);

    // Error level per detector ID: 1 normal, 2 warning, 3 alarm.
    QMap<QUuid, std::int32_t> ErrorList() const;
    // Stores the level and shows the picture of the list with it, in one step; returns 0.
    std::int32_t SetErrorList(const QUuid& detector, std::int32_t level);
    // 3 when any level is 3, else 2, else 1, else 4 (empty list or other values only).
    static std::int32_t CheckLevels(const QMap<QUuid, std::int32_t>& levels);
    std::int32_t CheckErrorList() const;
    // The picture of a level: 2 orange, 3 red, 4 gray, else green.
    static QString PictureOfLevel(std::int32_t level);
    // Shows the picture of CheckErrorList; returns the level.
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
    void WriteRecord(TProjectXmlWriter& writer, int n, const QUuid& systemPlanId);
    // ZoneName, ZoneCustomName, ZoneGUID (missing: the empty GUID) and ZoneIndex of a zone record; the
    // caller reads the SENSORS below it. Conversion failures raise EConvertError.
    void ReadRecord(const QDomNode& record, const SearchNode& find);
    // The same from properties however read.
    void ReadRecord(const TRecordProperties& properties);

private:
    template <class Writer> void WriteRecordTo(Writer& writer, int n, const QUuid& systemPlanId);

    const TProgramMode FMode;
    TPanelObject* FPanel = nullptr;
    std::int32_t FxmlZoneIndex = 0;
    QString FZIndex;
    // Shared so that a shadow can see whether its main zone's list still exists.
    std::shared_ptr<TItemList<TsensorObject>> FSensors;
    std::weak_ptr<const TItemList<TsensorObject>> FMainSensors; // shadow zones
    QList<TsensorObject*> FOriginalSensors;
    QUuid FPanelID;
    QString FName, FCustomName;
    QUuid FID;
    std::uint32_t FtextColor = 0;
    float FFontSize = 0;
    double FPosX = 0, FPosY = 0;
    bool FIsEnabled = true;
    QUuid FVirtualZoneID;
    QMap<QUuid, QUuid> FShadowZoneIDs;
    QUuid FShadowID;
    TLiveState FLive { TItemKind::FireZone, &FID, &FShadowID };
};
