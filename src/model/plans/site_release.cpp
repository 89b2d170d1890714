/*
 * Frees the plans first. Each plan's Destroy resets the Added flag of sensors and Vostrel devices
 * that still belong to live panels, so those panels must go later. Then the Vostrel and Kelto
 * panels are freed, then the three masters; a null pointer is skipped.
 */
#include "model/plans/site_release.h"

#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"

void ReleaseSite(std::unique_ptr<TMasterObject>& master, std::unique_ptr<TVostrelMaster>& vostrel,
    std::unique_ptr<TKeltoMaster>& kelto)
{
    if (master) {
        for (TvirtualZoneObject* plan : std::as_const(master->VirtualZones()))
            plan->Destroy();
        qDeleteAll(master->VirtualZones());
        master->VirtualZones().clear();
    }
    if (vostrel) {
        qDeleteAll(vostrel->VostrelPanels());
        vostrel->VostrelPanels().clear();
    }
    if (kelto) {
        qDeleteAll(kelto->KeltoPanels());
        kelto->KeltoPanels().clear();
    }
    master.reset();
    vostrel.reset();
    kelto.reset();
}
