/*
 * Two constructors of the panel, each setting one reference and leaving the other null.
 */
#include "model/ui/panel_extended.h"

TpanelExtended::TpanelExtended(TsensorObject* sensor, QWidget* parent)
    : QFrame(parent)
    , Sensor(sensor)
{
}

TpanelExtended::TpanelExtended(TvirtualZoneObject* vzone, QWidget* parent)
    : QFrame(parent)
    , VirtualZone(vzone)
{
}
