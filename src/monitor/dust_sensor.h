#pragma once
// The fire detectors of the site whose dust level the dust value window lists, and the look-up of a
// detector's zone and panel.
#include <QList>
#include <QUuid>

class TMasterObject;
class TPanelObject;
class TsensorObject;
class TzoneObject;

class TDustSensor {
public:
    // The site's detectors of group "FIRE", in site order; the list refers to them.
    explicit TDustSensor(TMasterObject* master);

    QList<TsensorObject*> DustSensors;

    // The zone ZoneID of the panel panelID, and that panel; none when either is not found.
    TzoneObject* findZoneByID(const QUuid& panelID, const QUuid& ZoneID, TPanelObject*& Panel) const;

private:
    TMasterObject* Fmaster;
};
