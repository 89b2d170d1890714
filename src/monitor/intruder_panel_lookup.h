#pragma once
// The intruder panel of an item: by the item's panel GUID, or (items read from a panel file may carry
// none) the panel whose areas hold the item. None without a site or when no panel holds it.
class TKeltoArea;
class TKeltoPanel;
class TKeltoSiren;
class TKeltoZone;
class TMasterObject;
class TVostrelArea;
class TVostrelPanel;
class TVostrelPGM;
class TVostrelZone;

TVostrelPanel* VostrelPanelOf(const TMasterObject* master, const TVostrelArea& item);
TVostrelPanel* VostrelPanelOf(const TMasterObject* master, const TVostrelZone& item);
TVostrelPanel* VostrelPanelOf(const TMasterObject* master, const TVostrelPGM& item);
TKeltoPanel* KeltoPanelOf(const TMasterObject* master, const TKeltoArea& item);
TKeltoPanel* KeltoPanelOf(const TMasterObject* master, const TKeltoZone& item);
TKeltoPanel* KeltoPanelOf(const TMasterObject* master, const TKeltoSiren& item);
