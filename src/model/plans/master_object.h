#pragma once
// The root of one site in memory: fire panels, plans, camera lists and the two intruder family masters,
// with the lookups through which every other part reaches an object. No lock: the lists are filled while
// a project loads and only read once the panel links run.
#include "model/items/item_list.h"
#include "model/services/program_mode.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <memory>

class TKeltoMaster;
class TPanelObject;
class TsensorObject;
class TvirtualZoneObject;
class TVostrelMaster;
class TzoneObject;

class TMasterObject {
public:
    explicit TMasterObject(TProgramMode mode = TProgramMode::Monitor);
    // Frees every fire panel (through its list); never a plan, a camera item or a family master.
    ~TMasterObject();
    TMasterObject(const TMasterObject&) = delete;
    TMasterObject& operator=(const TMasterObject&) = delete;

    TProgramMode Mode() const { return FMode; }

    // Owns the fire panels, in the order added.
    const TItemList<TPanelObject>& Panels() const { return FPanels; }
    // Takes the panel over at position index (appended when out of range, -1 too).
    TPanelObject* AddPanel(std::unique_ptr<TPanelObject> panel, qsizetype index = -1);
    // Frees every fire panel (the designer's teardown before a configuration import).
    void ClearPanels();
    const QList<TvirtualZoneObject*>& VirtualZones() const { return FVirtualZones; }
    QList<TvirtualZoneObject*>& VirtualZones() { return FVirtualZones; }
    // Refers to the cameras the camera relay serves; a camera's position is its relay camera number.
    const QList<TsensorObject*>& AllCameras() const { return FCameras; }
    QList<TsensorObject*>& AllCameras() { return FCameras; }
    TVostrelMaster* VostrelMaster() const { return FVostrelMaster; }
    void SetVostrelMaster(TVostrelMaster* v) { FVostrelMaster = v; }
    TKeltoMaster* KeltoMaster() const { return FKeltoMaster; }
    void SetKeltoMaster(TKeltoMaster* v) { FKeltoMaster = v; }
    const QList<TsensorObject*>& VostrelCameras() const { return FVostrelCameras; }
    QList<TsensorObject*>& VostrelCameras() { return FVostrelCameras; }
    const QList<TsensorObject*>& KeltoCameras() const { return FKeltoCameras; }
    QList<TsensorObject*>& KeltoCameras() { return FKeltoCameras; }

    // First match from the start of the list, or none; never raise.
    TPanelObject* FindPanelByID(const QUuid& ID) const;
    TvirtualZoneObject* FindVirtZoneByID(const QUuid& ID) const;
    // Designer: the first system plan of that name, or none.
    TvirtualZoneObject* FindVirtZoneByName(const QString& name) const;
    // The zone ZoneID of the panel PanelID; panel is set to that panel (none when there is none).
    TzoneObject* FindZoneByID(const QUuid& PanelID, const QUuid& ZoneID, TPanelObject*& panel) const;

    // New lists that refer to the items: every detector and camera of every fire zone, panels in order,
    // zones in order, items in order; and those of them whose SensorGroup equals the text exactly.
    QList<TsensorObject*> getAllSensorsFromAllZones() const;
    QList<TsensorObject*> getAllSensorsByGroup(const QString& SensorGroup) const;

    // Takes a fire panel out of the site: its placed items leave their plans, its cameras leave
    // AllCameras (the cameras behind move up one number), and the panel is released once the current
    // event has been handled. Returns whether the panel was in the list.
    bool removePanel(TPanelObject* obj);

private:
    const TProgramMode FMode;
    TItemList<TPanelObject> FPanels { true };
    QList<TvirtualZoneObject*> FVirtualZones;
    QList<TsensorObject*> FCameras;
    TVostrelMaster* FVostrelMaster = nullptr;
    TKeltoMaster* FKeltoMaster = nullptr;
    QList<TsensorObject*> FVostrelCameras;
    QList<TsensorObject*> FKeltoCameras;
};
