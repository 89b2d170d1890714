/*
 * Reads the panel section of a Vostrel export into new panel objects and hands them to the site
 * only once every panel has been read. LoadVostrelWQF finds the panel elements and calls ReadPanel
 * for each one. ReadPanel builds the settings records, areas and users first, then the zones, PGMs
 * and devices, and passes each of these items to Attach. Areas must come first because Attach
 * finds its target areas by their position in the panel's area list. Progress goes to the sink as
 * each panel, area and PGM is read, and the sink rebuilds the Vostrel tree at the end.
 */
#include "import/vostrel_panel_import.h"

#include "import/decode_hex_name.h"
#include "import/import_sink.h"
#include "intruder_link/bitwise_operation_helper.h"
#include "model/plans/master_object.h"
#include "model/services/common_strings_helper.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_settings.h"
#include "model/services/xml_search_helpers.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"

#include <QDomElement>

#include <exception>
#include <functional>
#include <type_traits>
#include <vector>

namespace {

const QString IdAttribute = QStringLiteral("ID");
const QString ValueAttribute = QStringLiteral("VALUE");
// Compared with PanelType, which ReadPanel sets to the prefix taken from the type ID.
const QString Vostrel8 = QStringLiteral("VOSTREL8");

// The VALUE attributes of every element below node whose ID contains id.
QStringList ValuesOf(const QDomNode& node, const QString& id)
{
    QStringList values;
    for (const QDomElement& e : FindPropertyNodes(node, id, false))
        values << e.attribute(ValueAttribute);
    return values;
}

QString PanelText(const TVostrelPanel& panel)
{
    return panel.PanelName + QLatin1Char('/') + panel.IP;
}

// Turns a bad position into an EVantorError. For example, a set map position 5 on a panel with 4
// areas raises "Area position 5 is out of range: the panel has 4 areas".
TVostrelArea& AreaAt(TVostrelPanel& panel, qsizetype position)
{
    const auto& areas = panel.VostrelAreas();
    if (position < 0 || position >= static_cast<qsizetype>(areas.size()))
        throw EVantorError(QStringLiteral("Area position %1 is out of range: the panel has %2 areas")
                               .arg(position)
                               .arg(areas.size()));
    return *areas[static_cast<std::size_t>(position)];
}

// Chosen at compile time: zones and PGMs have their own lists, and any other type goes to the
// area's devices.
template <typename T> TItemList<T>& ListOf(TVostrelArea& area)
{
    if constexpr (std::is_same_v<T, TVostrelZone>)
        return area.VostrelZones();
    else if constexpr (std::is_same_v<T, TVostrelPGM>)
        return area.VostrelPGMs();
    else
        return area.VostrelDevices();
}

// The failure texts of attaching an item of a kind; devices raise the failure as it is.
struct TAttachTexts {
    QString Attach;
    QString CreateAndAttach;
};

// Devices get empty texts, so Prefixed runs them unwrapped and their failures pass through
// unchanged.
template <typename T> TAttachTexts TextsOf()
{
    if constexpr (std::is_same_v<T, TVostrelZone>)
        return { QStringLiteral("Error attaching zone to area "),
            QStringLiteral("Error create and attach zone to area ") };
    else if constexpr (std::is_same_v<T, TVostrelPGM>)
        return { QStringLiteral("Error attaching PGM to area "),
            QStringLiteral("Error create and attach PGM to area ") };
    else
        return {};
}

// With a prefix, a std::exception is raised again as an EVantorError whose text is the prefix
// followed by the original message. Exceptions not derived from std::exception pass through
// untouched.
template <typename F> void Prefixed(const QString& prefix, F&& f)
{
    if (prefix.isEmpty()) {
        f();
        return;
    }
    try {
        f();
    } catch (const std::exception& e) {
        throw EVantorError(prefix + ErrorMessage(e));
    }
}

// Puts an item into the areas its "AREAS" values name: the item itself into the first, a new item made
// by create from the same element into each further one. An item that names no area is not part of the
// site and goes when item does.
template <typename T>
void Attach(TVostrelPanel& panel, std::unique_ptr<T> item, const std::function<std::unique_ptr<T>()>& create)
{
    // Only zones and PGMs are given the copy flag, the panel ID and the area ID when they are
    // placed.
    constexpr bool placedItem = !std::is_same_v<T, TVostrelDevice>;
    // Here AreaAt(0) raises when the panel has no areas, and create is never called.
    if (panel.PanelType == Vostrel8) {
        // A VOSTREL8 panel has one area: everything goes there, whatever the export says.
        TVostrelArea& first = AreaAt(panel, 0);
        item->Areas.append(TValueText::GuidToText(first.ID));
        ListOf<T>(first).Add(std::move(item));
        return;
    }
    if (item->Areas.isEmpty())
        return;

    bool hasCopies = false;
    std::vector<std::uint8_t> map;
    // Each AREAS value adds its flags after those of the values before it, so a later value's
    // positions continue past the earlier ones. A map position is taken directly as an area
    // position.
    for (const QString& value : std::as_const(item->Areas)) {
        QString error;
        const std::int32_t v = TVostrelPanel::ConvertStringIdToIntID(value, error);
        // A failed conversion stops the loop but keeps the map built so far. A value that converts
        // to 0 without an error still adds its flags.
        if (v <= 0 && !error.isEmpty())
            break;
        // Only the low 8 bits of the value are passed on; AreaMap also sets hasCopies.
        const auto flags = TBitwiseOperationHelper::AreaMap(static_cast<std::uint8_t>(v & 0xFF), hasCopies);
        map.insert(map.end(), flags.begin(), flags.end());
    }

    const TAttachTexts texts = TextsOf<T>();
    // The item passed in goes to the first set position, and each later set position gets a fresh
    // object from create. When no position is set, the item is dropped as the function returns.
    bool first = true;
    for (std::size_t p = 0; p < map.size(); ++p) {
        if (!map[p])
            continue;
        // Failures at the first position use the Attach text; later ones use the CreateAndAttach
        // text.
        Prefixed(first ? texts.Attach : texts.CreateAndAttach, [&] {
            // After the first move, item is empty, so every later area needs create().
            std::unique_ptr<T> object = first ? std::move(item) : create();
            TVostrelArea& area = AreaAt(panel, static_cast<qsizetype>(p));
            if constexpr (placedItem) {
                object->hasCopies = hasCopies;
                object->PanelID = panel.ID;
                object->AreaID = area.ID;
            }
            ListOf<T>(area).Add(std::move(object));
        });
        // A throw inside Prefixed skips this line and leaves ReadPanel and LoadVostrelWQF. The
        // local panels vector then frees everything read, and the site stays unchanged.
        first = false;
    }
}

} // namespace

TVostrelPanelImport::TVostrelPanelImport(TMasterObject& master, TImportSink& sink)
    : FMaster(master)
    , FSink(sink)
{
}

void TVostrelPanelImport::CreateEzone(std::unique_ptr<TVostrelZone>& zone, const QDomNode& zonesContainer,
    const QString& prefix, const QDomNode& zoneNode)
{
    // The zones container supplies the settings shared by all zones, and the prefix picks the
    // panel family's IDs.
    zone = std::make_unique<TVostrelZone>(zonesContainer, GetPropertyValue, prefix, TProgramMode::Designer);
    zone->addExportProperties(zoneNode);
    zone->Areas = ValuesOf(zoneNode, QStringLiteral("AREAS"));
    zone->MODS = ValuesOf(zoneNode, QStringLiteral("MOD_A"));
    if (!zone->Name.isEmpty())
        zone->Name = DecodeHexName(zone->Name);
}

void TVostrelPanelImport::CreatePGM(
    std::unique_ptr<TVostrelPGM>& pgm, const QString& pgm4Mode, const QDomNode& pgmNode)
{
    pgm = std::make_unique<TVostrelPGM>(GetPropertyValue, TProgramMode::Designer);
    pgm->addProperties(pgmNode);
    pgm->PGM4Mode = pgm4Mode;
    pgm->Areas = ValuesOf(pgmNode, QStringLiteral("AREAS"));
    pgm->MODS = ValuesOf(pgmNode, QStringLiteral("MOD_A"));
}

void TVostrelPanelImport::CreateDevice(std::unique_ptr<TVostrelDevice>& device, const QDomNode& deviceNode)
{
    device = std::make_unique<TVostrelDevice>(GetPropertyValue, TProgramMode::Designer);
    device->addProperties(deviceNode);
    device->Areas = ValuesOf(deviceNode, QStringLiteral("AREAS"));
    device->Fields = ValuesOf(deviceNode, QStringLiteral("FIELD"));
    device->MODS = ValuesOf(deviceNode, QStringLiteral("MOD_A"));
}

void TVostrelPanelImport::LoadVostrelWQF(const QDomNode& section, const QString& typeId)
{
    // This check comes before anything is read or added to the site.
    if (typeId.isEmpty())
        throw EVantorError(QStringLiteral("no_panels_found"));
    TVostrelMaster* master = FMaster.VostrelMaster();
    // Checked before reading, so that a site without a Vostrel list fails without doing work.
    if (!master)
        throw EVantorError(QStringLiteral("Error loading Vostrel Panel: the site has no Vostrel panel list"));
    // The text before the first "_". For example, a typeId of "VOSTREL8_PANEL" gives "VOSTREL8".
    // Every element ID is then built from it ("VOSTREL8_AREAS" and so on), and the panel takes
    // Attach's single-area branch.
    const QString prefix = typeId.section(QLatin1Char('_'), 0, 0);

    std::vector<std::unique_ptr<TVostrelPanel>> panels;
    // Panels stay owned by this local vector until every one has been read.
    for (const QDomElement& panelNode : FindPropertyNodes(section, typeId, true))
        panels.push_back(ReadPanel(panelNode, prefix));

    // Every panel read: they join the site together. The site tree owns them from here on (the family's
    // list only refers to its panels).
    for (auto& panel : panels)
        master->VostrelPanels().append(panel.release());
    // Runs after all the appends, and also when no panel element was found.
    FSink.BuildVostrelTree();
}

std::unique_ptr<TVostrelPanel> TVostrelPanelImport::ReadPanel(
    const QDomNode& panelNode, const QString& prefix)
{
    // Builds this panel family's element IDs from the prefix.
    const auto id = [&prefix](const char* suffix) { return prefix + QLatin1String(suffix); };
    auto panel = std::make_unique<TVostrelPanel>(TProgramMode::Designer);
    panel->PanelType = prefix;
    panel->PanelName = prefix;
    // Shown before anything is read, with 0 of 0 as the counts.
    FSink.UpdateLoadProgress(false, 0, 0, PanelText(*panel), QString(), QString());

    const QDomElement general = FindPropertyNode(panelNode, id("_GENERALSETTINGS"));
    panel->VostrelGeneralSettings
        = std::make_unique<TVostrelGeneralSettings>(FindPropertyNode(general, id("_CODES")),
            FindPropertyNode(general, id("_SYSTEMSETTINGS")), GetPropertyValue, TProgramMode::Designer);
    // The export's own PC ID stays in the communicator's remote-link record.
    panel->PCID = TVantorSettings::DefaultPanelPcId();

    const QDomElement areas = FindPropertyNode(panelNode, id("_AREAS"));
    // Without an areas element the panel has no areas. Any set area position in Attach, or any
    // item on a VOSTREL8 panel, then raises.
    if (!areas.isNull()) {
        const QList<QDomElement> areaNodes = FindPropertyNodes(areas, id("_AREA"), true);
        const int count = static_cast<int>(areaNodes.size());
        for (int j = 0; j < count; ++j) {
            auto area = std::make_unique<TVostrelArea>(
                GetPropertyValue, areaNodes.at(j), areas, TProgramMode::Designer);
            area->IndexPosition = j;
            area->PanelID = panel->ID;
            if (!area->Name.isEmpty())
                area->Name = TCommonStringsHelper::ToUtf8(DecodeHexName(area->Name));
            // Reports area j of the last index, count - 1.
            FSink.UpdateLoadProgress(false, j, count - 1, PanelText(*panel), area->Name, QString());
            panel->AddVostrelArea(std::move(area));
        }
    }

    const QDomElement users = FindPropertyNode(panelNode, id("_USERS"));
    // CODESIZE is read once from the users element and given to every user.
    const QString codeSize = GetPropertyValue(users, QStringLiteral("CODESIZE"));
    for (const QDomElement& userNode : FindPropertyNodes(users, id("_USER"), true)) {
        const auto value = [&userNode](const char* property) {
            return GetPropertyValue(userNode, QString::fromLatin1(property));
        };
        TVostrelUser* user = panel->AddVostrelUser(codeSize, value("CODE"), value("PROXYCODE"),
            value("ATTRIBUTES"), value("NAME"), value("PROXYATTR"), value("TIMESLOT"));
        // When AddVostrelUser returns null, that user's AREAS and RCFUNCTIONBUTTON values are not
        // read.
        if (user) {
            user->Areas << ValuesOf(userNode, QStringLiteral("AREAS"));
            user->RcFunctionButtons << ValuesOf(userNode, QStringLiteral("RCFUNCTIONBUTTON"));
        }
    }

    const QDomElement zones = FindPropertyNode(panelNode, id("_ZONES"));
    const QList<QDomElement> zoneNodes = FindPropertyNodes(zones, id("_ZONE"), true);
    for (int m = 0; m < static_cast<int>(zoneNodes.size()); ++m) {
        const QDomElement& zoneNode = zoneNodes.at(m);
        // m is captured by value, so every copy that Attach makes for further areas has the same
        // indexPosition as the first object.
        const auto create = [&zones, &prefix, &zoneNode, m] {
            std::unique_ptr<TVostrelZone> zone;
            CreateEzone(zone, zones, prefix, zoneNode);
            zone->indexPosition = m;
            return zone;
        };
        Attach<TVostrelZone>(*panel, create(), create);
    }

    const QDomElement outputs = FindPropertyNode(panelNode, id("_OUTPUTS"));
    // PGM4MODE is read once from the outputs element and given to every PGM.
    const QString pgm4Mode = GetPropertyValue(outputs, QStringLiteral("PGM4MODE"));
    const QList<QDomElement> pgmNodes = FindPropertyNodes(outputs, id("_PGM"), true);
    const int pgmCount = static_cast<int>(pgmNodes.size());
    for (int k = 0; k < pgmCount; ++k) {
        const QDomElement& pgmNode = pgmNodes.at(k);
        const auto create = [&pgm4Mode, &pgmNode, k] {
            std::unique_ptr<TVostrelPGM> pgm;
            CreatePGM(pgm, pgm4Mode, pgmNode);
            pgm->indexPosition = k;
            return pgm;
        };
        // The PGM is made before Attach so that its name can be shown in the progress; Attach then
        // takes ownership of it.
        std::unique_ptr<TVostrelPGM> pgm = create();
        FSink.UpdateLoadProgress(false, k, pgmCount - 1, PanelText(*panel), QString(), pgm->Name);
        Attach<TVostrelPGM>(*panel, std::move(pgm), create);
    }

    const QDomElement timeSlots = FindPropertyNode(panelNode, id("_TIMESLOTS"));
    // The time slots and communicator records are only replaced when their elements exist.
    if (!timeSlots.isNull())
        panel->VostrelTimeSlots
            = std::make_unique<TVostrelTimeSlots>(FindPropertyNode(timeSlots, id("_HOLIDAYS")),
                FindPropertyNode(timeSlots, id("_TIMESLOT_SETTINGS")), GetPropertyValue);

    const QDomElement communicator = FindPropertyNode(panelNode, id("_COMMUNICATOR"));
    if (!communicator.isNull())
        panel->VostrelCommunicator = std::make_unique<TVostrelCommunicator>(
            communicator, GetPropertyValue, FindPropertyNode, prefix, TProgramMode::Designer);

    const QDomElement devices = FindPropertyNode(panelNode, id("_DEVICES"));
    // Bus devices are the "_MAIN" elements under the devices element.
    const QList<QDomElement> deviceNodes = FindPropertyNodes(devices, id("_MAIN"), true);
    for (int d = 0; d < static_cast<int>(deviceNodes.size()); ++d) {
        const QDomElement& deviceNode = deviceNodes.at(d);
        const auto create = [&deviceNode, d] {
            std::unique_ptr<TVostrelDevice> device;
            CreateDevice(device, deviceNode);
            device->indexPosition = d;
            return device;
        };
        Attach<TVostrelDevice>(*panel, create(), create);
    }
    return panel;
}
