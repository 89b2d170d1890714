#pragma once
// A panel that knows the device or plan it shows (the designer's plan card). Whoever creates it frees it.
#include <QFrame>

class TsensorObject;
class TvirtualZoneObject;

class TpanelExtended : public QFrame {
    Q_OBJECT
public:
    explicit TpanelExtended(TsensorObject* sensor, QWidget* parent = nullptr);
    explicit TpanelExtended(TvirtualZoneObject* vzone, QWidget* parent = nullptr);

    TsensorObject* Sensor = nullptr;
    TvirtualZoneObject* VirtualZone = nullptr;
};
