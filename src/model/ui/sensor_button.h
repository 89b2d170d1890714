#pragma once
// A button that knows the device, plan or fire panel it acts on (the designer's add and remove buttons
// and a plan card's remove button). It owns none of them.
#include <QPushButton>

class TsensorObject;
class TvirtualZoneObject;
class TPanelObject;

class TsensorButton : public QPushButton {
    Q_OBJECT
public:
    explicit TsensorButton(TsensorObject* sensor, QWidget* parent = nullptr);
    explicit TsensorButton(TvirtualZoneObject* vzone, QWidget* parent = nullptr);
    explicit TsensorButton(TPanelObject* panel, QWidget* parent = nullptr);

    TsensorObject* Sensor = nullptr;
    TvirtualZoneObject* VirtualZone = nullptr;
    TPanelObject* Panel = nullptr;
};
