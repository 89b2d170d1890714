/*
 * Holds one plan: its picture, its zones, the items placed on it, and an error level per zone from
 * which the plan's indicator picture is derived. SetErrorList records a zone's level under FLock.
 * setIndicator then folds all levels through PlanLevel and PictureOfLevel into a resource picture.
 * NotifyIndicator calls IndicatorChanged on the GUI thread, queueing the call when a link thread
 * set the level. FLock guards the error list and the indicator, while the lookups over zones,
 * areas, sub-zones and items take no lock.
 */
#include "model/virtual_zone_object.h"

#include "model/resource_image_helpers.h"
#include "model/sensor_object.h"
#include "model/sensor_object_settings.h"
#include "model/value_text.h"
#include "model/vantor_error.h"
#include "model/vantor_log.h"
#include "model/virtual_zone_sub_object.h"
#include "model/vostrel_area.h"
#include "model/vostrel_device.h"
#include "model/vostrel_pgm.h"
#include "model/vostrel_zone.h"
#include "model/zone_object.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

// The monitor-mode plan takes a fresh GUID and sets neither a settings object nor a file name.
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
    // A path that is empty or already under config/images/ is kept. Any other image is renamed to
    // the plan's GUID plus the text from the path's last dot on, so plans/floor.png becomes
    // config/images/{GUID}.png.
    if (imagePath.isEmpty() || imagePath.startsWith(QLatin1String("config/images/"))) {
        Filename = imagePath;
    } else {
        const int dot = imagePath.lastIndexOf(QLatin1Char('.'));
        Filename = QStringLiteral("config/images/") + TValueText::GuidToText(FID)
            + (dot >= 0 ? imagePath.mid(dot) : QString());
    }
    // The settings are built with the GUID's text, which is why SetID rebuilds them when the GUID
    // changes.
    FCurrentSettings = std::make_unique<TSensorObjectSettings>(Name, TValueText::GuidToText(FID));
}

TvirtualZoneObject::~TvirtualZoneObject() = default;

void TvirtualZoneObject::SetID(const QUuid& id)
{
    FID = id;
    // Only the designer-mode constructor makes settings, so only a designer-mode plan rebuilds
    // them under the new GUID.
    if (FMode == TProgramMode::Designer)
        FCurrentSettings = std::make_unique<TSensorObjectSettings>(Name, TValueText::GuidToText(FID));
}

TzoneObject* TvirtualZoneObject::AddZone(std::unique_ptr<TzoneObject> zone)
{
    // A null zone is dropped and null is returned. Otherwise the plan takes ownership and hands
    // back a raw pointer that stays valid while the plan keeps the zone.
    if (!zone)
        return nullptr;
    FZones.push_back(std::move(zone));
    return FZones.back().get();
}

void TvirtualZoneObject::InitErrorList()
{
    QMutexLocker lock(&FLock);
    try {
        for (const auto& zone : FZones) {
            const QUuid id = zone->ID();
            // A zone already listed keeps its level and place. A new zone starts at LevelNormal
            // and is appended in the order of FZones.
            if (!FerrorList.contains(id)) {
                FerrorList.insert(id, LevelNormal);
                FErrorOrder.append(id);
            }
        }
    } catch (...) {
        // The zones taken before the failure keep their levels.
        TVantorLog::Caught("TvirtualZoneObject::InitErrorList");
    }
}

void TvirtualZoneObject::SetErrorList(const QUuid& ZoneID, std::int32_t ErrorLevel)
{
    {
        QMutexLocker lock(&FLock);
        // FErrorOrder records each zone once, in the order first seen, so a repeated zone only
        // changes its level.
        if (!FerrorList.contains(ZoneID))
            FErrorOrder.append(ZoneID);
        FerrorList.insert(ZoneID, ErrorLevel);
    }
    // The lock is released before setIndicator, which takes it again itself.
    setIndicator();
}

std::int32_t TvirtualZoneObject::ErrorLevel(const QUuid& ZoneID) const
{
    QMutexLocker lock(&FLock);
    return FerrorList.value(ZoneID, 0);
}

int TvirtualZoneObject::ErrorListCount() const
{
    QMutexLocker lock(&FLock);
    return static_cast<int>(FerrorList.size());
}

std::int32_t TvirtualZoneObject::PlanLevel() const
{
    QMutexLocker lock(&FLock);
    bool any1 = false;
    bool any2 = false;
    // Fire wins at once. Otherwise any fault gives LevelFault, any normal gives LevelNormal, and a
    // list with neither (empty, or holding only other levels) gives LevelDisabled. For example,
    // levels {Normal, Fault} give LevelFault.
    for (const std::int32_t level : FerrorList) {
        if (level == LevelFire)
            return LevelFire;
        any2 = any2 || level == LevelFault;
        any1 = any1 || level == LevelNormal;
    }
    return any2 ? LevelFault : any1 ? LevelNormal : LevelDisabled;
}

QString TvirtualZoneObject::PictureOfLevel(std::int32_t level)
{
    switch (level) {
    case LevelNormal:
        return QStringLiteral("green_circle");
    case LevelFault:
        return QStringLiteral("orange_circle");
    case LevelFire:
        return QStringLiteral("red_circle");
    // Any level but the three named draws the gray circle.
    default:
        return QStringLiteral("gray_circle");
    }
}

void TvirtualZoneObject::setIndicator()
{
    QMutexLocker lock(&FLock);
    // Recomputes the plan level from every listed zone and shows its circle picture, which then
    // goes out through NotifyIndicator.
    SetImageIndicatorResourceByName(PictureOfLevel(PlanLevel()));
}

QImage TvirtualZoneObject::IndicatorPicture() const
{
    QMutexLocker lock(&FLock);
    return FIndicator;
}

QString TvirtualZoneObject::IndicatorPictureName() const
{
    QMutexLocker lock(&FLock);
    return FIndicatorName;
}

void TvirtualZoneObject::SetImageIndicatorBitmap(const QImage& bmp)
{
    {
        QMutexLocker lock(&FLock);
        FIndicator = bmp;
        // A bitmap set directly has no resource name, so IndicatorPictureName reads empty
        // afterwards.
        FIndicatorName.clear();
    }
    NotifyIndicator();
}

void TvirtualZoneObject::SetImageIndicatorResourceByName(const QString& imageName)
{
    {
        // Plan lock first, then the picture cache's lock.
        QMutexLocker lock(&FLock);
        FIndicator = TResourceImageHelpers::loadImageFromResource(imageName);
        FIndicatorName = imageName;
    }
    // The handler is called only after the inner lock scope has closed.
    NotifyIndicator();
}

void TvirtualZoneObject::NotifyIndicator()
{
    if (!IndicatorChanged)
        return;
    const QCoreApplication* app = QCoreApplication::instance();
    // With no application object, or when already on the GUI thread, the handler runs at once.
    if (!app || QThread::currentThread() == app->thread()) {
        IndicatorChanged();
        return;
    }
    // From a link thread: the tree row is repainted on the GUI thread, if the plan still exists then.
    std::weak_ptr<int> alive = FAlive;
    // The lambda keeps only a weak reference to FAlive. If the plan has gone by the time the
    // queued call runs, lock() yields nothing and this is never touched.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive] {
            if (alive.lock() && IndicatorChanged)
                IndicatorChanged();
        },
        Qt::QueuedConnection);
}

bool TvirtualZoneObject::CheckZoneCreated(const QUuid& id, TzoneObject*& ZoneObj) const
{
    // This is a linear search over the owned zones. ZoneObj is set only on a match and is left as
    // it was otherwise.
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
    // Null entries are skipped, and a miss returns false with AREA untouched. Any error raised
    // during the walk is rethrown as EVantorError with the search prefix.
    try {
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
    // Returns the first sub-zone with this GUID, or null when none matches.
    for (const auto& sub : SubZonesList) {
        if (sub->ID == ID)
            return sub.get();
    }
    return nullptr;
}

void TvirtualZoneObject::ClearSensors()
{
    try {
        // Only the added flags are reset, and the list keeps its entries. A throw stops the loop,
        // so later sensors stay marked and the failure is only logged.
        for (TsensorObject* sensor : sensors) {
            if (sensor)
                sensor->Setadded(false);
        }
    } catch (...) {
        TVantorLog::Caught("TvirtualZoneObject::ClearSensors");
    }
}

void TvirtualZoneObject::ClearVostrel()
{
    // Each Vostrel list is unmarked in turn and null entries are skipped. The items themselves
    // stay in their lists.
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
    // Dropping the picture and unmarking the items leaves the zones, sub-zones and attached areas
    // in place.
    Image = QImage();
    ClearSensors();
    ClearVostrel();
}
