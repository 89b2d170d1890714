#pragma once
// What the save worker asks of the designer's window (its session implements it). Every call is queued to
// the GUI thread; the worker does not wait for it.
#include <QString>

class TvirtualZoneObject;

class TProjectSaveSink {
public:
    virtual ~TProjectSaveSink() = default;

    // The save wrote the plan's record (system plan included): store the plan's display settings and keep
    // fileName as its picture's file name (empty for the system plan).
    virtual void PlanSaved(TvirtualZoneObject* plan, const QString& fileName) = 0;
};
