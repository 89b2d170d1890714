#include "model/ui/image_sensor.h"

TimageSensor::TimageSensor(TsensorObject* sensor, QGraphicsItem* parent)
    : TPlanItemGraphic(parent)
    , Sensor(sensor)
{
}

TimageSensor::TimageSensor(TvirtualZoneObject* vzone, QGraphicsItem* parent)
    : TPlanItemGraphic(parent)
    , VirtualZone(vzone)
{
}
