/*
 * Collects the master's "FIRE" group sensors at construction and hands zone look-ups on to the
 * master; with no master the list stays empty and look-ups return null.
 */
#include "monitor/dust_sensor.h"

#include "model/plans/master_object.h"

TDustSensor::TDustSensor(TMasterObject* master)
    : Fmaster(master)
{
    if (Fmaster)
        DustSensors = Fmaster->getAllSensorsByGroup(QStringLiteral("FIRE"));
}

TzoneObject* TDustSensor::findZoneByID(const QUuid& panelID, const QUuid& ZoneID, TPanelObject*& Panel) const
{
    // Panel is cleared first, so it is null when there is no master.
    Panel = nullptr;
    return Fmaster ? Fmaster->FindZoneByID(panelID, ZoneID, Panel) : nullptr;
}
