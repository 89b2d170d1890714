#include "model/master_object.h"

#include "model/panel_object.h"
#include "model/sensor_object.h"
#include "model/zone_object.h"

TMasterObject::TMasterObject(TProgramMode mode) : FMode(mode)
{
}

TMasterObject::~TMasterObject()
{
    // Nothing else refers to the panels once their root goes; the views hold guarded pointers.
    qDeleteAll(FPanels);
    FPanels.clear();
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
    // Answered once the plan class is part of the model; until then no plan is ever found.
    Q_UNUSED(ID);
    return nullptr;
}

TzoneObject* TMasterObject::FindZoneByID(const QUuid& PanelID, const QUuid& ZoneID, TPanelObject*& panel) const
{
    panel = FindPanelByID(PanelID);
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
            // A placed item also leaves its plan's item list (which only refers to it) once plans
            // are part of the model.
            if (sensor->SensorGroup() == QLatin1String("CAMERA"))
                FCameras.removeOne(sensor);
        }
    }
    const bool found = FPanels.removeOne(obj);
    // The installer's click that asked for the removal may still be running on the panel's own view.
    obj->deleteLater();
    return found;
}
