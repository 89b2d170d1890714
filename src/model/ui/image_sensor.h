#pragma once
// The plan picture of a plan, or the plan icon of a fire device or camera: an image on the plan view
// that leads a mouse handler back to the plan or the device behind it. It owns neither.
#include "model/ui/plan_item_graphic.h"

class TsensorObject;
class TvirtualZoneObject;

class TimageSensor : public TPlanItemGraphic {
    Q_OBJECT
public:
    explicit TimageSensor(TsensorObject* sensor, QGraphicsItem* parent = nullptr);
    explicit TimageSensor(TvirtualZoneObject* vzone, QGraphicsItem* parent = nullptr);

    TsensorObject* Sensor = nullptr;
    TvirtualZoneObject* VirtualZone = nullptr;
};
