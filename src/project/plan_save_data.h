#pragma once
// What a save needs of one plan, taken on the GUI thread before the save worker starts, so that the
// worker never touches a plan's controls. The worker hands the plan's file name back through the save
// sink.
#include <QImage>
#include <QList>
#include <QString>
#include <QUuid>

class TvirtualZoneObject;
class TVirtualZoneSubObject;

struct TPlanSaveData {
    // The plan itself, handed back to the sink; not owned, never touched by the worker.
    TvirtualZoneObject* Plan = nullptr;
    QString Name;
    QUuid ID;
    // The fire zone whose sub-zones the plan shows; null when none.
    QUuid ZoneID;
    bool IsSystemVzone = false;
    // Project-relative picture path; empty until the first save.
    QString Filename;
    QImage Image;
    // The plan's sub-zones in list order; the plan owns them and keeps them still while the save runs.
    QList<const TVirtualZoneSubObject*> SubZones;

    // The save's view of a plan, taken on the GUI thread.
    static TPlanSaveData FromPlan(TvirtualZoneObject& plan);
    // The site's plan list in order.
    static QList<TPlanSaveData> FromPlans(const QList<TvirtualZoneObject*>& plans);
    // What the save hands back, applied on the GUI thread: the plan keeps fileName (a drawn plan) and
    // its display settings are stored.
    static void ApplySaved(TvirtualZoneObject& plan, const QString& fileName);
};
