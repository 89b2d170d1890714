/*
 * Each constructor fills only the pointer for what it was given; the other two stay null.
 */
#include "model/ui/sensor_button.h"

TsensorButton::TsensorButton(TsensorObject* sensor, QWidget* parent)
    : QPushButton(parent)
    , Sensor(sensor)
{
}

TsensorButton::TsensorButton(TvirtualZoneObject* vzone, QWidget* parent)
    : QPushButton(parent)
    , VirtualZone(vzone)
{
}

TsensorButton::TsensorButton(TPanelObject* panel, QWidget* parent)
    : QPushButton(parent)
    , Panel(panel)
{
}
