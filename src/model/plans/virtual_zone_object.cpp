/*
 * Implements a plan: the monitor and designer constructors, the owned shadow zones, look-ups over
 * the placed items and sub-zones, and the live error list. Every error-list access goes through
 * FLive's Update or Read callbacks, so a level change and the state picture it selects are made in
 * one step. LevelOf folds the per-zone levels into one plan level, and PictureOfLevel maps that
 * level to a state picture name. Destroy only clears Added flags; the items themselves are left to
 * their owners.
 */
#include "model/plans/virtual_zone_object.h"

#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/items/resource_image_helpers.h"
#include "model/live/state_picture.h"
#include "model/plans/sensor_object_settings.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/project_file_names.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_device.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

TvirtualZoneObject::TvirtualZoneObject(const QImage& imgBitmap, const QString& PlanName)
    : Name(PlanName)
    , Image(imgBitmap)
    , FMode(TProgramMode::Monitor)
    , FID(QUuid::createUuid())
{
}

TvirtualZoneObject::TvirtualZoneObject(const QString& imagePath, const QImage& imgBitmap,
    const QString& PlanName, bool CreateRemoveBtn, bool isSystem)
    : Name(PlanName)
    , FCreateRem(CreateRemoveBtn)
    , IsSystemVzone(isSystem)
    , Image(imgBitmap)
    , FMode(TProgramMode::Designer)
    , FID(QUuid::createUuid())
{
    // A path already under the images folder is kept as is. Any other picture gets a name from the
    // plan's GUID, so two pictures with the same file name cannot collide. Example:
    // "C:/pics/floor.v1.png" becomes the images folder + "{GUID}.png"; a path with no dot gets no
    // extension.
    if (imagePath.isEmpty() || imagePath.startsWith(TProjectFileNames::ImagesFolder)) {
        Filename = imagePath;
    } else {
        const int dot = imagePath.lastIndexOf(QLatin1Char('.'));
        Filename = TProjectFileNames::ImagesFolder + TValueText::GuidToText(FID)
            + (dot >= 0 ? imagePath.mid(dot) : QString());
    }
    FCurrentSettings = std::make_unique<TSensorObjectSettings>(Name, TValueText::GuidToText(FID));
}

TvirtualZoneObject::~TvirtualZoneObject() = default;

void TvirtualZoneObject::SetID(const QUuid& id)
{
    FID = id;
    // Only the designer has display settings; in the monitor FCurrentSettings stays null.
    if (FMode == TProgramMode::Designer)
        FCurrentSettings = std::make_unique<TSensorObjectSettings>(Name, TValueText::GuidToText(FID));
}

TzoneObject* TvirtualZoneObject::AddZone(std::unique_ptr<TzoneObject> zone)
{
    // A null zone is refused and not stored, so every entry of FZones is non-null;
    // CheckZoneCreated dereferences entries without a check.
    if (!zone)
        return nullptr;
    FZones.push_back(std::move(zone));
    return FZones.back().get();
}

void TvirtualZoneObject::InitErrorList()
{
    // The IDs are collected first, so the Update callback only touches the live values.
    QList<QUuid> ids;
    for (const auto& zone : FZones)
        ids << zone->ID();
    FLive.Update([&ids](TLiveValues& v) {
        for (const QUuid& id : std::as_const(ids)) {
            // Existing levels are kept, so calling this after SetErrorList does not reset a
            // reported fault or fire to normal. The state picture is not refreshed here;
            // setIndicator does that.
            if (!v.Errors.Levels.contains(id))
                v.Errors.Levels.insert(id, LevelNormal);
        }
    });
}

std::int32_t TvirtualZoneObject::LevelOf(const QMap<QUuid, std::int32_t>& levels)
{
    // any1 and any2 record whether a normal or a fault level was seen, and fire returns at once as
    // the highest. Example: levels {1, 2, 4} give 2, {4, 4} give 4, and {0} gives 4, because
    // unknown levels are ignored.
    bool any1 = false;
    bool any2 = false;
    for (const std::int32_t level : levels) {
        if (level == LevelFire)
            return LevelFire;
        any2 = any2 || level == LevelFault;
        any1 = any1 || level == LevelNormal;
    }
    return any2 ? LevelFault : any1 ? LevelNormal : LevelDisabled;
}

namespace {

void ShowPlanLevel(TLiveValues& v)
{
    // Name and Picture both take the state picture name, and the source marks it as a resource
    // picture.
    const QString name = TvirtualZoneObject::PictureOfLevel(TvirtualZoneObject::LevelOf(v.Errors.Levels));
    v.Indicator.Name = name;
    v.Indicator.Picture = name;
    v.Indicator.Source = TIndicatorSource::Resource;
}

} // namespace

void TvirtualZoneObject::SetErrorList(const QUuid& ZoneID, std::int32_t ErrorLevel)
{
    FLive.Update([&](TLiveValues& v) {
        // insert replaces an existing level, and the plan picture is recomputed from the whole
        // list inside the same Update.
        v.Errors.Levels.insert(ZoneID, ErrorLevel);
        ShowPlanLevel(v);
    });
}

std::int32_t TvirtualZoneObject::ErrorLevel(const QUuid& ZoneID) const
{
    // An unknown zone answers 0, which is none of the four levels.
    return FLive.Read([&ZoneID](const TLiveValues& v) { return v.Errors.Levels.value(ZoneID, 0); });
}

int TvirtualZoneObject::ErrorListCount() const
{
    return FLive.Read([](const TLiveValues& v) { return static_cast<int>(v.Errors.Levels.size()); });
}

std::int32_t TvirtualZoneObject::PlanLevel() const
{
    return FLive.Read([](const TLiveValues& v) { return LevelOf(v.Errors.Levels); });
}

QString TvirtualZoneObject::PictureOfLevel(std::int32_t level)
{
    // Every other level, including 4 and 0, shows grey.
    switch (level) {
    case LevelNormal:
        return StatePictureName(TStatePicture::Green);
    case LevelFault:
        return StatePictureName(TStatePicture::Orange);
    case LevelFire:
        return StatePictureName(TStatePicture::Red);
    default:
        return StatePictureName(TStatePicture::Gray);
    }
}

void TvirtualZoneObject::setIndicator()
{
    FLive.Update([](TLiveValues& v) { ShowPlanLevel(v); });
}

QImage TvirtualZoneObject::IndicatorPicture() const
{
    const QString name = IndicatorPictureName();
    // An empty name yields a null image instead of a resource lookup.
    return name.isEmpty() ? QImage() : TResourceImageHelpers::loadImageFromResource(name);
}

QString TvirtualZoneObject::IndicatorPictureName() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Indicator.Picture; });
}

void TvirtualZoneObject::SetImageIndicatorResourceByName(const QString& imageName)
{
    FLive.SetImageIndicatorResourceByName(imageName);
}

bool TvirtualZoneObject::CheckZoneCreated(const QUuid& id, TzoneObject*& ZoneObj) const
{
    // Linear search by ID; ZoneObj is left untouched when nothing matches.
    for (const auto& zone : FZones) {
        if (zone->ID() == id) {
            ZoneObj = zone.get();
            return true;
        }
    }
    return false;
}

bool TvirtualZoneObject::CheckVostrelArea(const QUuid& ID, TVostrelArea*& AREA) const
{
    try {
        // Null entries are skipped, and AREA is written only on a match.
        for (TVostrelArea* area : AttachedVostrelAreas) {
            if (area && area->ID == ID) {
                AREA = area;
                return true;
            }
        }
    } catch (const EVantorError& e) {
        throw EVantorError(QStringLiteral("Error searching vostrel area ") + e.Message());
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error searching vostrel area ") + QString::fromUtf8(e.what()));
    }
    return false;
}

TVirtualZoneSubObject* TvirtualZoneObject::FindSubByID(const QUuid& ID) const
{
    // Entries are dereferenced without a null check, so SubZonesList must hold no null pointers.
    for (const auto& sub : SubZonesList) {
        if (sub->ID == ID)
            return sub.get();
    }
    return nullptr;
}

void TvirtualZoneObject::ClearSensors()
{
    // Only the Added flag changes; the sensors stay in the list, and their zones still own them.
    for (TsensorObject* sensor : sensors) {
        if (sensor)
            sensor->Setadded(false);
    }
}

void TvirtualZoneObject::ClearVostrel()
{
    for (TVostrelDevice* d : VostrelDevices) {
        if (d)
            d->Added = false;
    }
    for (TVostrelZone* z : VostrelZones) {
        if (z)
            z->Added = false;
    }
    for (TVostrelPGM* p : VostrelPGMs) {
        if (p)
            p->Added = false;
    }
}

void TvirtualZoneObject::Destroy()
{
    // Assigning an empty image releases the plan's pixels now. The devices whose flags are cleared
    // next must still be alive.
    Image = QImage();
    ClearSensors();
    ClearVostrel();
}
