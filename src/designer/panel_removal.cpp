/*
 * Gathers the files a panel leaves behind and unhooks the panel and its items from the site, for
 * each of the three families. PanelFiles walks the panel's tree through listFile, which confines
 * and deduplicates each path, and Queue sorts the list by position. Each Detach method checks that
 * the panel belongs to the site, makes the plan and camera lists forget its items, and only then
 * drops the panel from its family list.
 */
#include "designer/panel_removal.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/items/plan_item_presentation.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_device.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "project/project_paths.h"
#include "project/project_root_file.h"
#include "project/remove_panel_file_data.h"

namespace {

// Appends a file once; a path outside "config/" (a name read from a tampered project file) is never
// queued, so a save cannot be made to delete anything else.
void listFile(QStringList& files, const QString& path)
{
    // ConfinedToConfig gives an empty string for a path it refuses, which is skipped; the contains
    // check keeps a file named by two items from being queued twice.
    const QString confined = TProjectPaths::ConfinedToConfig(path);
    if (!confined.isEmpty() && !files.contains(confined))
        files.append(confined);
}

template <typename T> void forgetEverywhere(QList<T*>& list, const T* item)
{
    // removeAll drops every copy of the pointer; the const_cast only matches the list's non-const
    // element type, and the item is compared, not changed.
    list.removeAll(const_cast<T*>(item));
}

// A removed item may sit on any plan (a copy of it, or a stale plan id): every plan forgets it, so no plan
// keeps a pointer to an item about to be freed.
void leavePlans(TMasterObject& master, const TsensorObject* camera)
{
    for (TvirtualZoneObject* plan : std::as_const(master.VirtualZones())) {
        if (!plan)
            continue;
        forgetEverywhere(plan->sensors, camera);
        // A plan's shadow zones only refer to their items: they forget, never free.
        for (const auto& shadow : plan->Zones())
            if (shadow)
                (void)shadow->TakeSensor(const_cast<TsensorObject*>(camera)).release();
    }
    // The site's camera lists are cleared as well, whether or not any plan showed the camera.
    forgetEverywhere(master.AllCameras(), camera);
    forgetEverywhere(master.VostrelCameras(), camera);
    forgetEverywhere(master.KeltoCameras(), camera);
}

} // namespace

QString TPanelRemoval::IconFileOf(const TsensorObject& item)
{
    return item.Filename().isEmpty() ? item.DefaultFilename() : item.Filename();
}

QString TPanelRemoval::IconFileOf(const TPlanItemPresentation& item)
{
    return item.Filename.isEmpty() ? TPlanItemPresentation::DefaultFilename(item.ID) : item.Filename;
}

QStringList TPanelRemoval::PanelFiles(const TPanelObject& panel)
{
    QStringList files;
    // The panel's own file goes first because Queue hands index 0 to the panel list and everything
    // after it to the item list.
    listFile(files, TProjectRootFile::PanelFilePath(panel.ID()));
    for (const TzoneObject* zone : panel.Zones())
        if (zone)
            for (const TsensorObject* sensor : zone->sensors())
                listFile(files, IconFileOf(*sensor));
    return files;
}

QStringList TPanelRemoval::PanelFiles(const TVostrelPanel& panel)
{
    QStringList files;
    listFile(files, TProjectRootFile::PanelFilePath(panel.ID));
    for (const auto& area : panel.VostrelAreas()) {
        if (!area)
            continue;
        for (const TsensorObject* camera : area->Sensors())
            listFile(files, IconFileOf(*camera));
        for (const TVostrelZone* zone : area->VostrelZones())
            listFile(files, IconFileOf(*zone));
        for (const TVostrelPGM* output : area->VostrelPGMs())
            listFile(files, IconFileOf(*output));
    }
    return files;
}

QStringList TPanelRemoval::PanelFiles(const TKeltoPanel& panel)
{
    QStringList files;
    listFile(files, TProjectRootFile::PanelFilePath(panel.ID));
    for (const auto& area : panel.KeltoAreas()) {
        if (!area)
            continue;
        for (const auto& camera : area->Sensors())
            listFile(files, IconFileOf(*camera));
        // The zone and siren lists come as pointers that may be null and are skipped then; the
        // cameras are iterated directly.
        if (const TKeltoZoneList* zones = area->KeltoZones())
            for (const auto& zone : *zones)
                listFile(files, IconFileOf(*zone));
        if (const TKeltoSirenList* sirens = area->KeltoSirens())
            for (const auto& siren : *sirens)
                listFile(files, IconFileOf(*siren));
    }
    return files;
}

void TPanelRemoval::Queue(const QStringList& files, TRemovePanelFileData& remover)
{
    // For files {panel, a, b}: the panel path goes to AddPanel, a and b to AddSensor; an empty
    // list queues nothing.
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (i == 0)
            remover.AddPanel(files.at(i));
        else
            remover.AddSensor(files.at(i));
    }
}

bool TPanelRemoval::DetachFire(TMasterObject& master, TPanelObject* panel)
{
    // Checking membership first means a stale pointer or one from another site returns false
    // before any plan is touched; the result is what removePanel reports.
    if (!panel || !master.Panels().contains(panel))
        return false;
    for (const TzoneObject* zone : panel->Zones())
        if (zone)
            for (const TsensorObject* sensor : zone->sensors())
                leavePlans(master, sensor);
    return master.removePanel(panel);
}

std::unique_ptr<TVostrelPanel> TPanelRemoval::DetachVostrel(
    TMasterObject& master, TVostrelMaster& family, TVostrelPanel* panel)
{
    if (!panel || !family.VostrelPanels().contains(panel))
        return nullptr;
    // The plan list is copied once so every area walks the same plans.
    const QList<TvirtualZoneObject*> plans = master.VirtualZones();
    for (const auto& area : panel->VostrelAreas()) {
        if (!area)
            continue;
        for (TvirtualZoneObject* plan : plans) {
            if (!plan)
                continue;
            for (const TVostrelZone* zone : area->VostrelZones())
                forgetEverywhere(plan->VostrelZones, zone);
            for (const TVostrelDevice* device : area->VostrelDevices())
                forgetEverywhere(plan->VostrelDevices, device);
            for (const TVostrelPGM* output : area->VostrelPGMs())
                forgetEverywhere(plan->VostrelPGMs, output);
        }
        // Cameras go through leavePlans, which also clears them from plan shadow zones and the
        // site's camera lists, not only from the plan lists above.
        for (const TsensorObject* camera : area->Sensors())
            leavePlans(master, camera);
        for (TvirtualZoneObject* plan : plans)
            if (plan)
                plan->AttachedVostrelAreas.removeAll(area.get());
    }
    // The family list forgets the panel before ownership is handed out, so once the caller resets
    // the returned pointer no list still refers to the freed panel.
    family.VostrelPanels().removeAll(panel);
    return std::unique_ptr<TVostrelPanel>(panel);
}

std::unique_ptr<TKeltoPanel> TPanelRemoval::DetachKelto(
    TMasterObject& master, TKeltoMaster& family, TKeltoPanel* panel)
{
    if (!panel || !family.KeltoPanels().contains(panel))
        return nullptr;
    const QList<TvirtualZoneObject*> plans = master.VirtualZones();
    for (const auto& area : panel->KeltoAreas()) {
        if (!area)
            continue;
        for (TvirtualZoneObject* plan : plans) {
            if (!plan)
                continue;
            if (const TKeltoZoneList* zones = area->KeltoZones())
                for (const auto& zone : *zones)
                    forgetEverywhere(plan->KeltoZones, zone.get());
            if (const TKeltoSirenList* sirens = area->KeltoSirens())
                for (const auto& siren : *sirens)
                    forgetEverywhere(plan->KeltoSirens, siren.get());
        }
        for (const auto& camera : area->Sensors())
            leavePlans(master, camera.get());
        for (TvirtualZoneObject* plan : plans)
            if (plan)
                plan->AttachedKeltoAreas.removeAll(area.get());
    }
    family.KeltoPanels().removeAll(panel);
    return std::unique_ptr<TKeltoPanel>(panel);
}
