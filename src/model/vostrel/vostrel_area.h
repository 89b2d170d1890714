#pragma once
// One area (partition) of a Vostrel panel: the export's area settings, the zones, outputs, bus devices
// and cameras assigned to it, and its live state (arm and alarm flags, priority, indicator) that the
// intruder link writes. A shadow copy is a second area object that shows its source area on one plan
// and refers to the source's items without owning them.
#include "model/fire/sensor_object.h"
#include "model/items/item_list.h"
#include "model/live/live_state.h"
#include "model/services/program_mode.h"
#include "model/services/search_functions.h"
#include "model/vostrel/vostrel_device.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

#include <QDomNode>
#include <QMap>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <cstdint>
#include <memory>

class TVostrelArea {
public:
    // A shadow copy: a new ShadowID, an empty ID until TJorvObjectHelpers::CopyVostrelArea fills it, and
    // item lists that refer to the source area's items.
    explicit TVostrelArea(TProgramMode mode = TProgramMode::Monitor);
    // An area read from an export or project node: owning item lists, the area's own settings from node,
    // the four panel-wide settings from generalNode (the first match below it) and "INDEX_POSITION".
    // An "INDEX_POSITION" that is not a decimal integer raises EConvertError. The area keeps the values
    // it reads, not the nodes (which would keep their whole parsed document alive).
    TVostrelArea(const SearchProperty& searchProperty, const QDomNode& node, const QDomNode& generalNode,
        TProgramMode mode = TProgramMode::Monitor);
    ~TVostrelArea();
    TVostrelArea(const TVostrelArea&) = delete;
    TVostrelArea& operator=(const TVostrelArea&) = delete;

    TProgramMode Mode() const { return FMode; }
    bool IsShadowCopy() const { return !FOwnsItems; }
    const SearchProperty& PropertySearch() const { return FSearchProperty; }

    // ---- identity and export settings (texts as the export gives them) ----
    QUuid ID;
    QString AccLen;
    QString DblKnockTime;
    QString AutoArmNoMov;
    QString PostPoneAlarm;
    QString ExitTime;
    QString EntryTime;
    QString BellTime;
    QString ACCCode;
    QString Attr1;
    QString Attr2;
    QString Panics;
    QString Name;
    QString BellDellay;
    QString TimeSlot;
    bool HasItems = false;
    std::int32_t IndexPosition = 0;
    QUuid PanelID;
    // The text of the area's tree row; a copy shows its source's.
    QString Caption;

    void addProperties(const QDomNode& node);
    void generalProperties(const QDomNode& node);
    void addKVPProperties(const QDomNode& node);

    // Opens elementName with ID "VOSTREL_AREA" and writes the area record; the caller adds the item
    // containers and ends the element. A failure raises EVantorError "Error creating AREA node " + message.
    void SaveVostrelAreaNode(QXmlStreamWriter& writer, const QString& elementName) const;

    // ---- items: owned by a source area, referred to by a shadow copy ----
    TItemList<TsensorObject>& Sensors() { return *FSensors; }
    const TItemList<TsensorObject>& Sensors() const { return *FSensors; }
    TItemList<TVostrelDevice>& VostrelDevices() { return FVostrelDevices; }
    const TItemList<TVostrelDevice>& VostrelDevices() const { return FVostrelDevices; }
    TItemList<TVostrelZone>& VostrelZones() { return FVostrelZones; }
    const TItemList<TVostrelZone>& VostrelZones() const { return FVostrelZones; }
    TItemList<TVostrelPGM>& VostrelPGMs() { return FVostrelPGMs; }
    const TItemList<TVostrelPGM>& VostrelPGMs() const { return FVostrelPGMs; }

    // ---- shadow copies ----
    // A copy's own identity and the plan it sits on (empty in a source area).
    QUuid ShadowID;
    QUuid VzoneID;
    // In a source area: each copy's ShadowID mapped to the GUID of the plan that copy sits on.
    QMap<QUuid, QUuid> ShadowChildrenIDs;

    // ---- live state: arm and alarm flags, priority, indicator, status messages, last status byte ----
    // A shadow copy shares its source area's (ShareLiveState), so every copy shows what the source shows.
    TLiveState& Live() const { return *FLive; }
    void ShareLiveState(const TVostrelArea& source) { FLive = source.FLive; }
    bool SharesLiveState(const TVostrelArea& other) const { return FLive == other.FLive; }

private:
    const TProgramMode FMode;
    const bool FOwnsItems;
    SearchProperty FSearchProperty;
    // Cameras are deleted with the area only when it owns them (see TItemList).
    std::unique_ptr<TItemList<TsensorObject>> FSensors;
    TItemList<TVostrelDevice> FVostrelDevices;
    TItemList<TVostrelZone> FVostrelZones;
    TItemList<TVostrelPGM> FVostrelPGMs;
    std::shared_ptr<TLiveState> FLive;
    // The state this area made; its owner data is handed over when the area goes before its copies.
    std::weak_ptr<TLiveState> FOwnLive;
};
