/*
 * Builds one fire panel from an opened export's DOM in memory and adds it to the site only at the
 * end. The Felk entry points pass a static TModel to ImportFelkModel, while ImportTarvoPanel reads
 * its own network and LAN items. Both then run ReadZones, which makes one zone per zone item, and
 * pass each loop item through ReadLoop to ParseLoopSensors, which attaches detectors to the zones
 * their ZONE property names. The panel stays in a unique_ptr until Publish, so an exception frees
 * it and leaves the site untouched. Nested Protected calls stack message prefixes, and the sink
 * gets a progress line per zone and detector.
 */
#include "import/fire_panel_import.h"

#include "import/import_sink.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/master_object.h"
#include "model/services/common_strings_helper.h"
#include "model/services/string_helpers.h"
#include "model/services/vantor_error.h"
#include "model/services/xml_helpers.h"

#include <QDomElement>

#include <exception>
#include <utility>

// What tells the four fire models apart: their item prefix, panel type and the texts of their failures.
struct TFirePanelImport::TModel {
    // Joined with "_NETWORK", "_ZONES", "_ZONE", "_LOOPDEVICES" and "_LNKLOOP" to form the item
    // IDs searched for, and starts the default panel name; the Tarvo import uses it only for its
    // zones and its default name.
    QString Prefix;
    // Given to the panel by ImportFelkModel; the Tarvo import sets its type directly.
    std::int16_t PanelType;
    // Thrown when no network item is found below the start node.
    QString MissingNetwork;
    // Prefixed to any failure while zone items are read; a missing zones section is raised outside
    // it.
    QString ZonesFailure;
    // Prefixed to failures while the loop items are read.
    QString SensorsFailure;
    // The outermost prefix, in front of every failure of the import, including those already
    // carrying an inner prefix.
    QString Outer;
    // The zone name used when a present zone name fails to decode; an absent name gives "ZONE "
    // for every model.
    QString ZoneNameFallback;
};

namespace {

// Ends the Felk sensor and outer prefixes, so a carriage return separates each of them from the
// message it wraps.
const QString CR = QStringLiteral("\r");

// Runs f; a failure is raised again with prefix in front of its message.
template <typename F> void Protected(const QString& prefix, F&& f)
{
    // Only exceptions derived from std::exception are wrapped, and they come out as EVantorError
    // whatever their type; others pass unchanged. Nested calls stack prefixes: a missing Felk8
    // network reads the Felk8 Outer text, then "Error setting FELK IP ", then the text of "No
    // FELK8_NETWORK".
    try {
        f();
    } catch (const std::exception& e) {
        throw EVantorError(prefix + ErrorMessage(e));
    }
}

// A name property that holds no name: empty, or starting with "0000" (zone and detector names also
// with "ffff").
bool IsAbsentName(const QString& hex, bool ffffToo)
{
    // A value starting with "ffff" is absent only with ffffToo, so a panel name starting that way
    // is still decoded.
    return hex.isEmpty() || hex.startsWith(QLatin1String("0000"))
        || (ffffToo && hex.startsWith(QLatin1String("ffff")));
}

// Hex text to a 16-bit string, then to UTF-8. The Tarvo panel name and the zone names catch
// EConvertError from it; a detector name that fails to decode fails the whole import.
QString DecodeName(const QString& hex)
{
    return TCommonStringsHelper::ToUtf8(TJorvStringHelpers::HexToString16(hex));
}

// The element children of a node: comments and processing instructions in an export are no items.
QList<QDomElement> ChildElements(const QDomNode& node)
{
    QList<QDomElement> children;
    for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children.append(e);
    return children;
}

// Zero-pads a number to at least three digits for the progress line: "7" gives "007", "1234" stays
// "1234"; text that is not a number is returned as it is.
QString Padded(const QString& number)
{
    bool ok = false;
    const int n = number.toInt(&ok, 10);
    return ok ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : number;
}

// The "name/IP" part of every progress line.
QString PanelLine(const TPanelObject& panel)
{
    return panel.Name() + QLatin1Char('/') + panel.IP();
}

} // namespace

TFirePanelImport::TFirePanelImport(TMasterObject& master, TImportSink& sink)
    : FMaster(master)
    , FSink(sink)
{
}

// Exact, case-sensitive matches against the ten IDs; the caller passes the detector's name, which
// is its decoded NAME or, failing that, its item ID.
bool TFirePanelImport::IsPlaceholderName(const QString& name)
{
    static const QStringList placeholders { QStringLiteral("FELK_LNKNONE"), QStringLiteral("FELK_SNONE"),
        QStringLiteral("FELK_MNONE"), QStringLiteral("TARVO_LNKNONE"), QStringLiteral("FELK8_LNKNONE"),
        QStringLiteral("FELK8_SNONE"), QStringLiteral("FELK8_MNONE"), QStringLiteral("FELK4_LNKNONE"),
        QStringLiteral("FELK4_SNONE"), QStringLiteral("FELK4_MNONE") };
    return placeholders.contains(name);
}

QString TFirePanelImport::DefaultName(const QString& prefix) const
{
    // The site's panel count plus one, since the panel being built joins only in Publish: with two
    // panels already there, a Felk8 import is named "FELK8 PANEL 3".
    return prefix + QStringLiteral(" PANEL ") + QString::number(FMaster.Panels().size() + 1);
}

void TFirePanelImport::ImportFelk8Panel(const QDomNode& node)
{
    // Built once on first use; the three Felk models differ only in these texts, their prefix and
    // their panel type.
    static const TModel model { QStringLiteral("FELK8"), TPanelObject::Felk8,
        QStringLiteral("No FELK8_NETWORK"), QStringLiteral("Error finding FELK ZONES "),
        QStringLiteral("Error finding FELK 8 sensors: ") + CR,
        QStringLiteral("Error Parsing FELK 8 WQF: ") + CR, QStringLiteral("ZONE ") };
    ImportFelkModel(node, model);
}

void TFirePanelImport::ImportFelk4Panel(const QDomNode& node)
{
    static const TModel model { QStringLiteral("FELK4"), TPanelObject::Felk4,
        QStringLiteral("No FELK4_NETWORK"), QStringLiteral("Error finding FELK ZONES "),
        QStringLiteral("Error finding FELK 4 sensors: ") + CR,
        QStringLiteral("Error Parsing FELK 4 WQF: ") + CR, QStringLiteral("ZONE ") };
    ImportFelkModel(node, model);
}

void TFirePanelImport::ImportFelkPanel(const QDomNode& node)
{
    static const TModel model { QStringLiteral("FELK"), TPanelObject::Felk, QStringLiteral("No FELK_NETWORK"),
        QStringLiteral("Error finding FELK ZONES "), QStringLiteral("Error finding FELK sensors: ") + CR,
        QStringLiteral("Error Parsing FELK WQF: ") + CR, QStringLiteral("ZONE ") };
    ImportFelkModel(node, model);
}

void TFirePanelImport::ImportFelkModel(const QDomNode& node, const TModel& model)
{
    // Declared outside the protected steps so the panel outlives them; if any step throws, Publish
    // is skipped and the unique_ptr frees the partial panel.
    std::unique_ptr<TPanelObject> panel;
    Protected(model.Outer, [&] {
        // This inner prefix covers the whole network step, so failures of the name, port and mask
        // also carry it.
        Protected(QStringLiteral("Error setting FELK IP "), [&] {
            const QDomElement network
                = TXmlHelpers::FindNodeRecursive(node, model.Prefix + QStringLiteral("_NETWORK"));
            if (network.isNull())
                throw EVantorError(model.MissingNetwork);
            // The panel exists only once a network item is found; a missing one throws before
            // anything is built.
            panel = std::make_unique<TPanelObject>(TProgramMode::Designer);
            const QString name = TXmlHelpers::findTargetProperty(network, QStringLiteral("Name"));
            panel->SetName(IsAbsentName(name, false) ? DefaultName(model.Prefix) : DecodeName(name));
            const QString ip = TXmlHelpers::findTargetProperty(network, QStringLiteral("HostIP"));
            // An empty HostIP leaves the IP as the panel object sets it.
            if (!ip.isEmpty())
                panel->SetIP(TJorvStringHelpers::HexToIP(ip));
            QString port = TXmlHelpers::findTargetProperty(network, QStringLiteral("Port"));
            if (!port.isEmpty())
                port = TJorvStringHelpers::HexToPort(port);
            // An empty Port property stays empty and fails this conversion, so a network without a
            // port fails the import with "'' is not a valid integer value".
            bool ok = false;
            const int number = port.toInt(&ok, 10);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(port));
            // 7000 is the panel's own service port; the Modbus link listens on 502.
            panel->Setport(number == 7000 ? QStringLiteral("502") : port);
            const QString mask = TXmlHelpers::findTargetProperty(network, QStringLiteral("NetMask"));
            // A missing NetMask gives 255.255.255.0.
            panel->Setmask(
                mask.isEmpty() ? QStringLiteral("255.255.255.0") : TJorvStringHelpers::HexToIP(mask));
            panel->SetPanelType(model.PanelType);
        });
        // The first progress line shows the panel before its zones are read.
        FSink.UpdateLoadProgress(false, 0, 0, PanelLine(*panel), QString(), QString());
        // Zones must exist before the loops are read, since each detector joins the zone whose
        // ZIndex its ZONE number names.
        ReadZones(node, *panel, model);

        const QDomElement loops
            = TXmlHelpers::FindNodeRecursive(node, model.Prefix + QStringLiteral("_LOOPDEVICES"));
        // A missing loop section is raised only under Outer, not under SensorsFailure.
        if (loops.isNull())
            throw EVantorError(QStringLiteral("Error Could not find loop node"));
        Protected(model.SensorsFailure, [&] {
            const QList<QDomElement> loopItems
                = TXmlHelpers::findMultipleNodesByID(loops, model.Prefix + QStringLiteral("_LNKLOOP"), false);
            for (const QDomElement& loop : loopItems)
                ReadLoop(loop, *panel);
        });
    });
    // Reached only when every step above succeeded.
    Publish(std::move(panel));
}

void TFirePanelImport::ImportTarvoPanel(const QDomNode& node)
{
    // The Tarvo texts carry no carriage return, and a zone name that fails to decode becomes "ZONE
    // DEFAULT".
    static const TModel model { QStringLiteral("TARVO"), TPanelObject::Tarvo,
        QStringLiteral("No TARVO_NETWORK"), QStringLiteral("Error parsing tarvo zones "),
        QStringLiteral("Error parsing tarvo sensors "), QStringLiteral("Error Parsing TARVO WQF "),
        QStringLiteral("ZONE DEFAULT") };
    std::unique_ptr<TPanelObject> panel;
    Protected(model.Outer, [&] {
        // The network item is looked up by its literal ID and gives only the panel name; IP and
        // mask come from the LAN link below.
        const QDomElement network = TXmlHelpers::FindNodeRecursive(node, QStringLiteral("TARVO_NETWORK"));
        if (network.isNull())
            throw EVantorError(model.MissingNetwork);
        panel = std::make_unique<TPanelObject>(TProgramMode::Designer);
        Protected(QStringLiteral("Error setting TARVO IP "), [&] {
            const QDomElement lan = TXmlHelpers::FindNodeRecursive(node, QStringLiteral("LNK_LAN"));
            // Without a LAN link the import goes on: an error box is shown, the IP is left empty
            // and the mask gets 255.255.255.0.
            if (!lan.isNull()) {
                const QDomElement settings
                    = TXmlHelpers::FindNodeRecursive(lan, QStringLiteral("LNK_LAN_LAN_SETTINGS"));
                panel->SetIP(TJorvStringHelpers::HexToIP(
                    TXmlHelpers::findTargetProperty(settings, QStringLiteral("LAN_IP_ADDRESS"))));
                panel->Setmask(TJorvStringHelpers::HexToIP(
                    TXmlHelpers::findTargetProperty(settings, QStringLiteral("LAN_SUBNET_MASK"))));
            } else {
                FSink.ShowCustomErrorMessage(FSink.translateMessage(QStringLiteral("err_no_ip_tarvo")));
                panel->SetIP(QString());
                panel->Setmask(QStringLiteral("255.255.255.0"));
            }
        });
        // Type and port are fixed for every Tarvo panel, whatever the export holds.
        panel->SetPanelType(TPanelObject::Tarvo);
        panel->Setport(QStringLiteral("502"));
        const QString name = TXmlHelpers::findTargetProperty(network, QStringLiteral("PANELNAME"));
        // The default name is taken first and kept when the name is absent or fails to decode.
        QString decoded = DefaultName(model.Prefix);
        if (!IsAbsentName(name, false)) {
            try {
                decoded = DecodeName(name);
            } catch (const EConvertError&) {
                // A name that does not decode gives the default name.
            }
        }
        panel->SetName(decoded);
        FSink.UpdateLoadProgress(false, 0, 0, PanelLine(*panel), QString(), QString());
        ReadZones(node, *panel, model);

        Protected(model.SensorsFailure, [&] {
            // The loop section itself is not checked for null here; only an empty list of loop
            // items fails the import, under SensorsFailure.
            const QDomElement loops
                = TXmlHelpers::FindNodeRecursive(node, QStringLiteral("TARVO_LOOPDEVICES"));
            const QList<QDomElement> loopItems
                = TXmlHelpers::findMultipleNodesByID(loops, QStringLiteral("TARVO_LNKLOOP"), false);
            if (loopItems.isEmpty())
                throw EVantorError(QStringLiteral("Error could not find loop nodes "));
            for (const QDomElement& loop : loopItems)
                ReadLoop(loop, *panel);
        });
    });
    Publish(std::move(panel));
}

void TFirePanelImport::ReadZones(const QDomNode& node, TPanelObject& panel, const TModel& model)
{
    // For example "FELK8_ZONES", holding "FELK8_ZONE" items.
    const QString zonesId = model.Prefix + QStringLiteral("_ZONES");
    const QDomElement zones = TXmlHelpers::FindNodeRecursive(node, zonesId);
    if (zones.isNull())
        throw EVantorError(QStringLiteral("Error finding ") + zonesId + QStringLiteral(" in WQF"));
    Protected(model.ZonesFailure, [&] {
        const QList<QDomElement> items
            = TXmlHelpers::findMultipleNodesByID(zones, model.Prefix + QStringLiteral("_ZONE"), true);
        const int count = static_cast<int>(items.size());
        for (int i = 0; i < count; ++i) {
            auto zone = std::make_unique<TzoneObject>(TProgramMode::Designer);
            // Zones start disabled; ParseLoopSensors enables one when its first detector joins.
            zone->SetIsEnabled(false);
            // ZIndex is zero-based and xmlZoneIndex one-based: the third zone item gets ZIndex "2"
            // and xmlZoneIndex 3, and a detector whose ZONE parses to 3 finds it by ZIndex "2".
            zone->SetZIndex(QString::number(i));
            zone->SetxmlZoneIndex(i + 1);
            zone->SetPanelID(panel.ID());
            const QString name = TXmlHelpers::findTargetProperty(items.at(i), QStringLiteral("ZONENAME"));
            if (IsAbsentName(name, true)) {
                // An absent name gives "ZONE " for every model; the model's fallback is used only
                // when decoding fails.
                zone->SetName(QStringLiteral("ZONE "));
            } else {
                try {
                    zone->SetName(DecodeName(name));
                } catch (const EConvertError&) {
                    zone->SetName(model.ZoneNameFallback);
                }
            }
            // The zone's name is read before AddZone takes the zone over; with a single zone item
            // the bar reads 0 of 0.
            FSink.UpdateLoadProgress(false, i, count - 1, PanelLine(panel), zone->Name(), QString());
            panel.AddZone(std::move(zone));
            // Lets the overlay repaint between zones.
            FSink.ProcessPendingMessages();
        }
    });
}

void TFirePanelImport::ReadLoop(const QDomNode& loop, TPanelObject& panel)
{
    const QString id = loop.toElement().attribute(QStringLiteral("ID"));
    // The loop number is the ID's last character, so an ID ending in "2" gives "2".
    const QString loopNumber = id.right(1);
    // The device items are read from the same "ELEMENTS" element whose size is checked, wherever it
    // stands among the loop item's children.
    const QDomElement elements = loop.firstChildElement(QStringLiteral("ELEMENTS"));
    // A loop without an ELEMENTS element is skipped without error.
    if (elements.isNull())
        return;
    const qsizetype count = ChildElements(elements).size();
    // An empty loop, or one with 251 or more items, is skipped without error.
    if (count < 1 || count > MaxLoopDevices)
        return;
    // Detectors read from export loops are not system detectors.
    ParseLoopSensors(elements, panel, loopNumber, false);
}

void TFirePanelImport::ParseLoopSensors(
    const QDomNode& elements, TPanelObject& panel, const QString& loopNumber, bool systemFlag)
{
    Protected(QStringLiteral("Error with sensors "), [&] {
        const QList<QDomElement> items = ChildElements(elements);
        const int count = static_cast<int>(items.size());
        for (int k = 0; k < count; ++k) {
            const QDomElement& item = items.at(k);
            // Runs for every item, skipped ones included, so the overlay stays live through long
            // loops.
            FSink.ProcessPendingMessages();
            const QString zoneNumber = TXmlHelpers::findTargetProperty(item, QStringLiteral("ZONE"));
            // An item without a ZONE property has no zone to join and is dropped.
            if (zoneNumber.isEmpty())
                continue;
            // A ZONE parsed as 1 looks up ZIndex "0"; widening before the subtraction makes a
            // parsed 0 give "-1", which no zone from ReadZones carries.
            const qint64 zoneIndex = static_cast<qint64>(TsensorObject::ParseTypeCode(zoneNumber)) - 1;
            bool invalid = false;
            TzoneObject* zone = panel.getZoneByZindex(QString::number(zoneIndex), invalid);
            // Only a missing zone skips the item here.
            if (!zone)
                continue;

            const QString itemId = item.attribute(QStringLiteral("ID"));
            auto sensor = std::make_unique<TsensorObject>(TProgramMode::Designer);
            const QString name = TXmlHelpers::findTargetProperty(item, QStringLiteral("NAME"));
            QString decoded;
            if (!IsAbsentName(name, true))
                decoded = DecodeName(name);
            // A name that is absent or decodes to empty falls back to the item's ID attribute.
            sensor->SetName(decoded.isEmpty() ? itemId : decoded);
            // The model falls back to the item ID and then to "Unknown".
            sensor->SetModel(TXmlHelpers::findTargetProperty(item, QStringLiteral("MODEL")));
            if (sensor->Model().isEmpty())
                sensor->SetModel(itemId);
            if (sensor->Model().isEmpty())
                sensor->SetModel(QStringLiteral("Unknown"));
            // The unique_ptr frees the dropped detector at continue; nothing of it reaches the
            // zone.
            if (IsPlaceholderName(sensor->Name())) {
                sensor->SetisEnabled(false);
                continue; // an empty address: the detector is not kept
            }

            sensor->SetsensType(TXmlHelpers::findTargetProperty(item, QStringLiteral("TYPE")));
            sensor->setSensorType();
            sensor->SetisEnabled(true);
            sensor->SetIsSystemSensor(systemFlag);
            sensor->SetZoneID(zone->ID());
            sensor->SetPanelID(panel.ID());
            sensor->SetloopIndex(loopNumber);
            // The one-based position among all items of the loop, skipped ones counted: the third
            // item is "3" even when the first two were dropped.
            sensor->SetNumberinTview(QString::number(k + 1));
            sensor->SetVzoneID_OLD(-2);
            sensor->DefaultSettings();
            // The detail reads like "[003/2] name" for the third item of loop 2.
            FSink.UpdateLoadProgress(false, k, count - 1, PanelLine(panel), zone->Name(),
                QLatin1Char('[') + Padded(sensor->NumberinTview()) + QLatin1Char('/') + loopNumber
                    + QStringLiteral("] ") + sensor->Name());
            // The zone is enabled as soon as it holds a detector; AddSensor takes the detector
            // over.
            zone->SetIsEnabled(true);
            zone->AddSensor(std::move(sensor));
        }
    });
}

void TFirePanelImport::Publish(std::unique_ptr<TPanelObject> panel)
{
    // The master takes the panel over here, so the site changes only now.
    FMaster.AddPanel(std::move(panel));
    // Runs after the panel joined, so the tree builder finds it among the panels that have no
    // items yet.
    FSink.SetUpWQF_UI();
}
