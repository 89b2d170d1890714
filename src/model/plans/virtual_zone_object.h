#pragma once
// One plan of the site: a picture of a floor or building part with a name and a GUID, the items placed
// on it (referred to, grouped by kind), the polygon sub-zones drawn on it (owned) and, in the monitor,
// its live state: the error list of the fire zones shown on it and the state picture it drives.
#include "model/live/live_state.h"
#include "model/services/program_mode.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <vector>

class TsensorObject;
class TzoneObject;
class TVostrelArea;
class TKeltoArea;
class TVostrelDevice;
class TVostrelZone;
class TVostrelPGM;
class TKeltoZone;
class TKeltoSiren;
class TVirtualZoneSubObject;
class TSensorObjectSettings;

class TvirtualZoneObject {
public:
    // Error levels the fire link reports per zone.
    enum : std::int32_t { LevelNormal = 1, LevelFault = 2, LevelFire = 3, LevelDisabled = 4 };

    // The monitor's plan (no card, no display settings).
    TvirtualZoneObject(const QImage& imgBitmap, const QString& PlanName);
    // The designer's plan. Filename is imagePath when that is empty or already under "config/images/",
    // otherwise "config/images/" + the braced ID + imagePath's extension (from its last ".").
    TvirtualZoneObject(const QString& imagePath, const QImage& imgBitmap, const QString& PlanName,
        bool CreateRemoveBtn, bool isSystem);
    ~TvirtualZoneObject();
    TvirtualZoneObject(const TvirtualZoneObject&) = delete;
    TvirtualZoneObject& operator=(const TvirtualZoneObject&) = delete;

    TProgramMode Mode() const { return FMode; }

    QString Name;
    const QUuid& ID() const { return FID; }
    // A project reader replaces the new plan's ID; the designer's display settings follow the new ID
    // (back to their defaults until InitKey reads them).
    void SetID(const QUuid& id);
    bool FCreateRem = false;
    bool IsSystemVzone = false;
    QString Filename;
    float ratio = 1.5f;
    // Designer: the fire zone whose sub-zones the plan shows; null when none.
    QUuid ZoneID;
    // The plan picture.
    QImage Image;

    // Items placed on the plan; the plan refers to them, they belong to their panels, zones and areas.
    QList<TsensorObject*> sensors;
    QList<TVostrelArea*> AttachedVostrelAreas;
    QList<TKeltoArea*> AttachedKeltoAreas;
    QList<TVostrelDevice*> VostrelDevices;
    QList<TVostrelZone*> VostrelZones;
    QList<TVostrelPGM*> VostrelPGMs;
    QList<TKeltoZone*> KeltoZones;
    QList<TKeltoSiren*> KeltoSirens;
    // The plan's shadow fire zones (one per fire zone with devices on this plan), owned by the plan.
    const std::vector<std::unique_ptr<TzoneObject>>& Zones() const { return FZones; }
    TzoneObject* AddZone(std::unique_ptr<TzoneObject> zone);
    // The plan's sub-zones, owned by the plan.
    std::vector<std::unique_ptr<TVirtualZoneSubObject>> SubZonesList;

    // Designer: the display values given to the next item placed on the plan; none in the monitor.
    TSensorObjectSettings* CurrentSettings() const { return FCurrentSettings.get(); }

    // ---- live state (monitor): error list and state picture ----
    TLiveState& Live() { return FLive; }
    const TLiveState& Live() const { return FLive; }
    // Adds every shadow zone's ID with level 1 unless the list already holds it.
    void InitErrorList();
    // Sets the level of that zone (adding it when missing) and shows the plan's level, in one step.
    // Any thread.
    void SetErrorList(const QUuid& ZoneID, std::int32_t ErrorLevel);
    std::int32_t ErrorLevel(const QUuid& ZoneID) const;
    int ErrorListCount() const;
    // 3 if any zone is at 3, else 2 if any is at 2, else 1 if any is at 1, else 4 (an empty list too).
    std::int32_t PlanLevel() const;
    static std::int32_t LevelOf(const QMap<QUuid, std::int32_t>& levels);
    static QString PictureOfLevel(std::int32_t level);
    // Shows the plan's level as a state picture.
    void setIndicator();
    // The state picture shown and its name.
    QImage IndicatorPicture() const;
    QString IndicatorPictureName() const;
    void SetImageIndicatorResourceByName(const QString& imageName);

    // ---- look-ups ----
    bool CheckZoneCreated(const QUuid& id, TzoneObject*& ZoneObj) const;
    // Raises "Error searching vostrel area " + the cause when scanning fails.
    bool CheckVostrelArea(const QUuid& ID, TVostrelArea*& AREA) const;
    TVirtualZoneSubObject* FindSubByID(const QUuid& ID) const;

    // ---- taking items off the plan (their views hide what is no longer placed) ----
    void ClearSensors();
    void ClearVostrel();
    // The designer's clean-up before the plan is freed: drops the picture, then ClearSensors and
    // ClearVostrel; the lists keep their entries.
    void Destroy();

    // Designer card geometry: a card of height h is h x ratio wide.
    double CardWidthForHeight(double height) const { return height * ratio; }

private:
    const TProgramMode FMode;
    QUuid FID;
    std::vector<std::unique_ptr<TzoneObject>> FZones;
    std::unique_ptr<TSensorObjectSettings> FCurrentSettings;
    TLiveState FLive { TItemKind::Plan, &FID };
};
