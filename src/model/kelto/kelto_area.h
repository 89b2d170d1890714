#pragma once
// An area of a Kelto panel: owns its zones, sirens and cameras and keeps the area's live state (arm and
// alarm flags, priority, indicator). A bare area (no lists of its own) is the per-plan shadow copy of a
// source area; it refers to the source's zone list without owning it.
#include "model/live/live_state.h"
#include "model/services/program_mode.h"
#include "model/services/search_functions.h"

#include <QDomNode>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <cstdint>
#include <memory>
#include <vector>

class TKeltoZone;
class TKeltoSiren;
class TsensorObject;

using TKeltoZoneList = std::vector<std::unique_ptr<TKeltoZone>>;
using TKeltoSirenList = std::vector<std::unique_ptr<TKeltoSiren>>;

class TKeltoArea {
public:
    // An area read from a record or export node: owning zone, siren and camera lists; reads
    // "INDEX_POSITION" from the node (a text that is not an integer raises the conversion error).
    TKeltoArea(const SearchProperty& FsearchProperty, const QDomNode& node,
        TProgramMode mode = TProgramMode::Monitor);
    // A bare area, as the monitor makes its shadow copies: no lists and no search function.
    explicit TKeltoArea(TProgramMode mode = TProgramMode::Monitor);
    TKeltoArea(const TKeltoArea&) = delete;
    TKeltoArea& operator=(const TKeltoArea&) = delete;
    ~TKeltoArea();

    TProgramMode Mode() const { return FMode; }
    bool IsBare() const { return !FOwnZones; }

    // ---- identity and record values (GUI thread, fixed once loading ends) ----
    QUuid ID;
    QString Name;
    // The text of the area's tree row.
    QString Caption;
    std::int32_t indexPosition = 0;
    bool HasItems = false;
    QUuid PanelID;
    // The plan a shadow copy sits on.
    QUuid VZoneID;

    const SearchProperty& PropertySearch() const { return FSearchProperty; }

    // ---- children ----
    // The zone list: the area's own, or for a shadow copy its source's (none before it is filled, or
    // once the source area is gone).
    TKeltoZoneList* KeltoZones() const;
    bool OwnsKeltoZones() const { return FOwnZones != nullptr; }
    // A bare area refers to the zone list of source, the same list and not a copy, without owning it.
    // An area with a zone list of its own refuses (raises).
    void ShareKeltoZones(const TKeltoArea& source);
    // None for a bare area.
    TKeltoSirenList* KeltoSirens() const { return FKeltoSirens.get(); }
    // Appending to a bare area raises.
    TKeltoZone* AddKeltoZone(std::unique_ptr<TKeltoZone> zone);
    TKeltoSiren* AddKeltoSiren(std::unique_ptr<TKeltoSiren> siren);
    // The area's cameras, in list order; the area owns them (a bare area holds none).
    const std::vector<std::unique_ptr<TsensorObject>>& Sensors() const { return FSensors; }
    TsensorObject* AddSensor(std::unique_ptr<TsensorObject> camera);
    // Hands a camera of the area over; none when it is not the area's.
    std::unique_ptr<TsensorObject> TakeSensor(const TsensorObject* camera);

    // ---- live state: arm and alarm flags, priority, indicator, status messages, last status byte ----
    // A shadow copy shares its source area's (ShareLiveState), so every copy shows what the source shows.
    TLiveState& Live() const { return *FLive; }
    void ShareLiveState(const TKeltoArea& source) { FLive = source.FLive; }
    bool SharesLiveState(const TKeltoArea& other) const { return FLive == other.FLive; }

    // ---- project record ----
    // Opens the area element (attribute ID "KELTO_AREA") and writes its four PROPERTY children; the panel
    // file writer adds the containers and closes the element. Raises "Error creating Kelto area node " +
    // the failure's message.
    void SaveKeltoAreaNode(QXmlStreamWriter& writer, const QString& elementName) const;
    // Reads the whole record back ("ID", "NAME", "HASITEMS", "INDEX_POSITION") through the search
    // function; a malformed value raises the conversion error.
    void addKVPProperties(const QDomNode& node);

private:
    void ReadIndexPosition(const QDomNode& node);

    const TProgramMode FMode;
    SearchProperty FSearchProperty;
    std::shared_ptr<TKeltoZoneList> FOwnZones;
    std::weak_ptr<TKeltoZoneList> FSourceZones;
    std::unique_ptr<TKeltoSirenList> FKeltoSirens;
    std::vector<std::unique_ptr<TsensorObject>> FSensors;

    std::shared_ptr<TLiveState> FLive;
    // The state this area made; its owner data is handed over when the area goes before its copies.
    std::weak_ptr<TLiveState> FOwnLive;
};
