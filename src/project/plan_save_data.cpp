/*
 * Copies what a save needs from each plan into plain values, then writes the saved file name back
 * into the plan and stores its display settings.
 */
#include "project/plan_save_data.h"

#include "model/plans/sensor_object_settings.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"

TPlanSaveData TPlanSaveData::FromPlan(TvirtualZoneObject& plan)
{
    TPlanSaveData data;
    data.Plan = &plan;
    data.Name = plan.Name;
    data.ID = plan.ID();
    data.ZoneID = plan.ZoneID;
    data.IsSystemVzone = plan.IsSystemVzone;
    data.Filename = plan.Filename;
    data.Image = plan.Image;
    for (const auto& sub : plan.SubZonesList)
        data.SubZones << sub.get();
    return data;
}

QList<TPlanSaveData> TPlanSaveData::FromPlans(const QList<TvirtualZoneObject*>& plans)
{
    QList<TPlanSaveData> list;
    for (TvirtualZoneObject* plan : plans)
        list << FromPlan(*plan);
    return list;
}

void TPlanSaveData::ApplySaved(TvirtualZoneObject& plan, const QString& fileName)
{
    // A system plan keeps its own Filename.
    if (!plan.IsSystemVzone)
        plan.Filename = fileName;
    if (plan.CurrentSettings())
        plan.CurrentSettings()->SaveSettings();
}
