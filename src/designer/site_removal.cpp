/*
 * Gathers everything one removal frees and announces it in two steps around the freeing.
 * TRemovedObjects records objects by address and by GUID. Each Add method walks down what belongs
 * to its object and raises flags for camera sensors and sub-zones. TSiteRemoval takes the finished
 * set, emits AboutToRemove, runs the caller's free, then emits AfterRemoval. A set with no
 * addresses and no whole-site flag emits neither signal.
 */
#include "designer/site_removal.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_device.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

// Only the flag is set, with both sets left empty. Contains, ContainsId, HasCamera and HasSubZone
// still answer true for any non-null argument, and IsEmpty is false.
TRemovedObjects TRemovedObjects::WholeSite()
{
    TRemovedObjects gone;
    gone.FWholeSite = true;
    return gone;
}

// The address and the GUID are recorded independently, and duplicates collapse in the sets. A null
// item passed by the walks below comes with QUuid(), so it adds nothing.
void TRemovedObjects::Add(const void* object, const QUuid& id)
{
    if (object)
        FObjects.insert(object);
    if (!id.isNull())
        FIds.insert(id);
}

void TRemovedObjects::AddSensor(const TsensorObject& sensor)
{
    Add(&sensor, sensor.ID());
    // A sensor counts as a camera only when its group is exactly "CAMERA".
    if (sensor.SensorGroup() == QLatin1String("CAMERA"))
        FCamera = true;
}

void TRemovedObjects::AddZone(const TzoneObject& zone)
{
    Add(&zone, zone.ID());
    for (const TsensorObject* sensor : zone.sensors())
        if (sensor)
            AddSensor(*sensor);
}

void TRemovedObjects::AddPanel(const TPanelObject& panel)
{
    Add(&panel, panel.ID());
    for (const TzoneObject* zone : panel.Zones())
        if (zone)
            AddZone(*zone);
}

void TRemovedObjects::AddVostrelArea(const TVostrelArea& area)
{
    // An area's zones, PGMs and devices are recorded by address and ID only; nothing below them is
    // walked.
    Add(&area, area.ID);
    for (const TsensorObject* camera : area.Sensors())
        if (camera)
            AddSensor(*camera);
    for (const TVostrelZone* item : area.VostrelZones())
        Add(item, item ? item->ID : QUuid());
    for (const TVostrelPGM* item : area.VostrelPGMs())
        Add(item, item ? item->ID : QUuid());
    for (const TVostrelDevice* item : area.VostrelDevices())
        Add(item, item ? item->ID : QUuid());
}

void TRemovedObjects::AddVostrelPanel(const TVostrelPanel& panel)
{
    Add(&panel, panel.ID);
    for (const auto& area : panel.VostrelAreas())
        if (area)
            AddVostrelArea(*area);
}

void TRemovedObjects::AddKeltoArea(const TKeltoArea& area)
{
    Add(&area, area.ID);
    for (const auto& camera : area.Sensors())
        if (camera)
            AddSensor(*camera);
    // Either list may be absent, and a null list is skipped.
    if (const TKeltoZoneList* zones = area.KeltoZones())
        for (const auto& item : *zones)
            Add(item.get(), item ? item->ID : QUuid());
    if (const TKeltoSirenList* sirens = area.KeltoSirens())
        for (const auto& item : *sirens)
            Add(item.get(), item ? item->ID : QUuid());
}

void TRemovedObjects::AddKeltoPanel(const TKeltoPanel& panel)
{
    Add(&panel, panel.ID);
    for (const auto& area : panel.KeltoAreas())
        if (area)
            AddKeltoArea(*area);
}

void TRemovedObjects::AddSubzone(const TVirtualZoneSubObject& subZone)
{
    Add(&subZone, subZone.ID);
    FSubZone = true;
}

void TRemovedObjects::AddPlan(const TvirtualZoneObject& plan)
{
    // The plan's shadow zones are added by address only, not through AddZone, so the sensors they
    // list are not marked as gone.
    Add(&plan, plan.ID());
    for (const auto& sub : plan.SubZonesList)
        if (sub)
            AddSubzone(*sub);
    // The plan's own copies of fire zones: the devices in them belong to their panels' zones.
    for (const auto& shadow : plan.Zones())
        Add(shadow.get());
}

TSiteRemoval::TSiteRemoval(QObject* parent)
    : QObject(parent)
{
}

void TSiteRemoval::Remove(const TRemovedObjects& gone, const std::function<void()>& free)
{
    // Holders drop their pointers while the objects still live; only then does free run, and
    // AfterRemoval follows.
    Removing(gone);
    if (free)
        free();
    Removed(gone);
}

void TSiteRemoval::Removing(const TRemovedObjects& gone)
{
    // An empty set emits nothing, so callers may pass one without checking.
    if (!gone.IsEmpty())
        Q_EMIT AboutToRemove(gone);
}

void TSiteRemoval::Removed(const TRemovedObjects& gone)
{
    if (!gone.IsEmpty())
        Q_EMIT AfterRemoval(gone);
}
