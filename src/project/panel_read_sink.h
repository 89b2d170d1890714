#pragma once
// What the designer's panel readers report to its window session while they fill the site model: progress,
// and each item read, with the plan it lies on, so that its tree row and plan picture can be built. The
// readers build the model themselves; every call runs on the GUI thread. Tests fake it.
#include <QString>

class TPlanItemPresentation;
class TsensorObject;
class TvirtualZoneObject;

class TPanelReadSink {
public:
    virtual ~TPanelReadSink() = default;

    // The load overlay's text and progress bar (isBuild false: "Loading"); lets pending messages run.
    virtual void UpdateLoadProgress(bool isBuild, int currentProgress, int overallProgress,
        const QString& PanelData, const QString& ZoneData, const QString& SensorData)
    {
    }
    // A fire device or camera joined its zone; plan: the plan that holds it, none when no plan has its ID.
    virtual void FireItemRead(TsensorObject& item, TvirtualZoneObject* plan) { }
    // A camera joined its intruder area (cameras only; the other sensors of an area are read silently).
    virtual void AreaCameraRead(TsensorObject& camera, TvirtualZoneObject* plan) { }
    // A Vostrel zone, output or bus device, or a Kelto zone or siren, joined its area.
    virtual void PlanItemRead(TPlanItemPresentation& item, TvirtualZoneObject* plan) { }
    // A picture the file names could not be loaded (or its path was refused): the item is read without it
    // and keeps its file name.
    virtual void PictureNotLoaded(const QString& path, const QString& message) { }
};
