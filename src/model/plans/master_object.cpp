/*
 * Keeps the program's panels, plans and camera list, and answers lookups by linear scans that skip
 * null entries and return the first match. Sensors are reached through their panel's zones, so
 * sensor queries walk every panel. Removing a panel first unhooks its sensors from the plan and
 * camera lists, then takes it out of FPanels and deletes it.
 */
#include "model/plans/master_object.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/virtual_zone_object.h"

#include <QCoreApplication>

TMasterObject::TMasterObject(TProgramMode mode)
    : FMode(mode)
{
}

TMasterObject::~TMasterObject() = default;

void TMasterObject::ClearPanels()
{
    FPanels.Clear();
}

TPanelObject* TMasterObject::AddPanel(std::unique_ptr<TPanelObject> panel, qsizetype index)
{
    if (!panel)
        return nullptr;
    // A null panel inserts nothing; otherwise the returned pointer is the panel now held by
    // FPanels at index.
    return FPanels.Insert(index, std::move(panel));
}

TPanelObject* TMasterObject::FindPanelByID(const QUuid& ID) const
{
    for (TPanelObject* panel : FPanels) {
        if (panel && panel->ID() == ID)
            return panel;
    }
    return nullptr;
}

TvirtualZoneObject* TMasterObject::FindVirtZoneByID(const QUuid& ID) const
{
    for (TvirtualZoneObject* plan : FVirtualZones) {
        if (plan && plan->ID() == ID)
            return plan;
    }
    return nullptr;
}

TvirtualZoneObject* TMasterObject::FindVirtZoneByName(const QString& name) const
{
    for (TvirtualZoneObject* plan : FVirtualZones) {
        // Only plans marked IsSystemVzone match by name, and the first in list order wins when
        // names repeat.
        if (plan && plan->Name == name && plan->IsSystemVzone)
            return plan;
    }
    return nullptr;
}

TzoneObject* TMasterObject::FindZoneByID(
    const QUuid& PanelID, const QUuid& ZoneID, TPanelObject*& panel) const
{
    panel = FindPanelByID(PanelID);
    // panel is always written; when PanelID matches nothing it is null and so is the zone.
    return panel ? panel->getZoneByID(ZoneID) : nullptr;
}

QList<TsensorObject*> TMasterObject::getAllSensorsFromAllZones() const
{
    QList<TsensorObject*> result;
    for (const TPanelObject* panel : FPanels) {
        if (panel)
            result.append(panel->getAllSensors());
    }
    return result;
}

QList<TsensorObject*> TMasterObject::getAllSensorsByGroup(const QString& SensorGroup) const
{
    QList<TsensorObject*> result;
    for (TsensorObject* sensor : getAllSensorsFromAllZones()) {
        // The group text must match exactly, case included.
        if (sensor->SensorGroup() == SensorGroup)
            result.append(sensor);
    }
    return result;
}

bool TMasterObject::removePanel(TPanelObject* obj)
{
    if (!obj)
        return false;
    for (const TzoneObject* zone : obj->Zones()) {
        if (!zone)
            continue;
        for (TsensorObject* sensor : zone->sensors()) {
            if (sensor->added()) {
                // The plan's list only refers to the item.
                if (TvirtualZoneObject* plan = FindVirtZoneByID(sensor->VzoneID()))
                    plan->sensors.removeOne(sensor);
            }
            if (sensor->SensorGroup() == QLatin1String("CAMERA"))
                FCameras.removeOne(sensor);
        }
    }
    // Unhooking comes first so no plan or camera list still points into the panel once it is
    // freed; an obj that FPanels does not hold returns false, but only after that unhooking.
    std::unique_ptr<TPanelObject> taken = FPanels.Take(obj);
    if (!taken)
        return false;
    // The installer's click that asked for the removal may still be running on the panel's own view:
    // the panel goes once the current event has been handled.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        TPanelObject* released = taken.release();
        QMetaObject::invokeMethod(
            app, [released] { delete released; }, Qt::QueuedConnection);
    }
    return true;
}
