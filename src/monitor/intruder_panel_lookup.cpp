/*
 * Finds the intruder panel of an area, zone, PGM or siren of either family. Each public overload
 * calls one template per family, which first looks the panel up by the item's PanelID and, when
 * that is null or names no panel, walks every panel's areas and asks the holds overload for the
 * item type whether the area holds the item. An area holds itself by address or equal ID; zones,
 * PGMs and sirens match by address only, so an equal object held elsewhere is not found.
 */
#include "monitor/intruder_panel_lookup.h"

#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

namespace {

// Matching by ID as well lets an area object distinct from the panel's own, but with its ID, still
// find the panel.
bool holds(const TVostrelArea& area, const TVostrelArea& item)
{
    return &area == &item || area.ID == item.ID;
}
bool holds(const TVostrelArea& area, const TVostrelZone& item)
{
    for (const TVostrelZone* zone : area.VostrelZones())
        if (zone == &item)
            return true;
    return false;
}
bool holds(const TVostrelArea& area, const TVostrelPGM& item)
{
    for (const TVostrelPGM* pgm : area.VostrelPGMs())
        if (pgm == &item)
            return true;
    return false;
}
bool holds(const TKeltoArea& area, const TKeltoArea& item)
{
    return &area == &item || area.ID == item.ID;
}
bool holds(const TKeltoArea& area, const TKeltoZone& item)
{
    // A Kelto area with no zone list holds no zone.
    if (const TKeltoZoneList* zones = area.KeltoZones())
        for (const auto& zone : *zones)
            if (zone.get() == &item)
                return true;
    return false;
}
bool holds(const TKeltoArea& area, const TKeltoSiren& item)
{
    if (const TKeltoSirenList* sirens = area.KeltoSirens())
        for (const auto& siren : *sirens)
            if (siren.get() == &item)
                return true;
    return false;
}

template <class Item> TVostrelPanel* vostrelPanelOf(const TMasterObject* master, const Item& item)
{
    const TVostrelMaster* family = master ? master->VostrelMaster() : nullptr;
    if (!family)
        return nullptr;
    // Example: a PanelID naming an existing panel returns it at once; a null PanelID, or one no
    // panel has, falls through to the scan, which returns the first panel whose areas hold the
    // item.
    if (!item.PanelID.isNull())
        if (TVostrelPanel* panel = family->FindPanelByID(item.PanelID))
            return panel;
    for (TVostrelPanel* panel : family->VostrelPanels())
        for (const auto& area : panel->VostrelAreas())
            if (holds(*area, item))
                return panel;
    return nullptr;
}

template <class Item> TKeltoPanel* keltoPanelOf(const TMasterObject* master, const Item& item)
{
    const TKeltoMaster* family = master ? master->KeltoMaster() : nullptr;
    if (!family)
        return nullptr;
    if (!item.PanelID.isNull())
        if (TKeltoPanel* panel = family->FindPanelByID(item.PanelID))
            return panel;
    for (TKeltoPanel* panel : family->KeltoPanels())
        for (const auto& area : panel->KeltoAreas())
            if (holds(*area, item))
                return panel;
    return nullptr;
}

} // namespace

TVostrelPanel* VostrelPanelOf(const TMasterObject* master, const TVostrelArea& item)
{
    return vostrelPanelOf(master, item);
}
TVostrelPanel* VostrelPanelOf(const TMasterObject* master, const TVostrelZone& item)
{
    return vostrelPanelOf(master, item);
}
TVostrelPanel* VostrelPanelOf(const TMasterObject* master, const TVostrelPGM& item)
{
    return vostrelPanelOf(master, item);
}
TKeltoPanel* KeltoPanelOf(const TMasterObject* master, const TKeltoArea& item)
{
    return keltoPanelOf(master, item);
}
TKeltoPanel* KeltoPanelOf(const TMasterObject* master, const TKeltoZone& item)
{
    return keltoPanelOf(master, item);
}
TKeltoPanel* KeltoPanelOf(const TMasterObject* master, const TKeltoSiren& item)
{
    return keltoPanelOf(master, item);
}
