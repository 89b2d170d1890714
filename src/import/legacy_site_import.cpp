/*
 * Imports an older site file in two stages: loadOldVantorXML reads panels from "devices", the main
 * plan from "zone", further plans from its "zones" and detectors from each "sensors" part, staging
 * them in FPanels, FPlans, FPanelsByFileId and FCopies. Detectors reach their panel through the
 * file ID recorded for it, so panels are read first. Commit then moves panels and plans into the
 * master and copies pictures; on any exception Discard drops the staged objects instead.
 * LegacyImportFinished runs once either way. Pictures and icons are read only from the folder
 * PictureFolder derives, through ConfinedFile.
 */
#include "import/legacy_site_import.h"

#include "import/import_sink.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/sensor_type_table.h"
#include "model/fire/zone_object.h"
#include "model/items/jorv_image_helpers.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/services/xml_helpers.h"

#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <exception>

const QString TLegacySiteImport::ImportedPlan = QStringLiteral("Imported plan ");
const QString TLegacySiteImport::ImportedZone = QStringLiteral("Imported zone ");

namespace {

// The detector types of an empty loop address: such a detector is not kept.
bool IsPlaceholderType(const QString& type)
{
    // Compares the detector's type attribute exactly.
    return type == QLatin1String("FELK_LNKNONE") || type == QLatin1String("FELK_SNONE")
        || type == QLatin1String("FELK_MNONE") || type == QLatin1String("TARVO_LNKNONE");
}

QList<QDomElement> ChildElements(const QDomNode& node)
{
    QList<QDomElement> children;
    for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children.append(e);
    return children;
}

QImage ReadPicture(const QString& path)
{
    QImageReader reader(path);
    // The format is taken from the file's bytes, not its extension, so a twin named ".bmp" or
    // ".b32" is read by its content.
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    // An unreadable picture throws with its path and the reader's error, which fails the whole
    // import.
    if (picture.isNull())
        throw EVantorError(path + QStringLiteral(": ") + reader.errorString());
    return picture;
}

// Zero-pads a number to at least three digits for the progress line, "7" to "007"; other text
// stays as it is.
QString Padded(const QString& number)
{
    bool ok = false;
    const int n = number.toInt(&ok, 10);
    return ok ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : number;
}

} // namespace

TLegacySiteImport::TLegacySiteImport(TMasterObject& master, TImportSink& sink, const QString& exportFileName)
    : FMaster(master)
    , FSink(sink)
    , FExportFileName(exportFileName)
{
}

TLegacySiteImport::~TLegacySiteImport() = default;

QString TLegacySiteImport::PictureFolder(const QString& exportFileName, const QString& sub)
{
    // Backslashes become slashes first, so a path written with them still splits into folders.
    QString folder
        = QFileInfo(QString(exportFileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).absolutePath();
    // Older sites keep their files in ".../cfg" and their pictures in ".../images" beside it. Only the
    // export's own folder name changes, so the pictures are never looked for elsewhere in the path.
    if (folder.endsWith(QLatin1String("cfg")))
        folder = folder.left(folder.size() - 3) + sub;
    // An export at "C:/site/cfg/a.xml" with sub "images" gives "C:/site/images"; an export in a
    // folder not ending in "cfg" gives that folder itself, without sub.
    return folder;
}

QString TLegacySiteImport::ConfinedFile(const QString& folder, const QString& name)
{
    // Only a bare file name is looked up: any slash, backslash or ".." gives empty.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String("..")))
        return {};
    const QString path = folder + QLatin1Char('/') + name;
    const QFileInfo info(path);
    // A missing path, a folder, or a link whose target is missing gives empty.
    if (!info.exists() || !info.isFile())
        return {};
    // A link is kept only when its resolved target lies inside the folder's resolved path; the
    // added slash keeps "/x/images2" from passing as inside "/x/images".
    if (info.isSymLink()) {
        const QString inside = QDir(folder).canonicalPath();
        const QString target = info.canonicalFilePath();
        if (inside.isEmpty() || !target.startsWith(inside + QLatin1Char('/')))
            return {};
    }
    return path;
}

void TLegacySiteImport::loadOldVantorXML(const QDomDocument& document)
{
    // Kept apart from FMainPlan so a failure reports no main plan to the sink.
    TvirtualZoneObject* mainPlan = nullptr;
    try {
        // The file's parts stand below its document element, whatever comes before it.
        const QDomElement root = document.documentElement();
        const QDomNode devices = TXmlHelpers::FindXmlNode(root, QStringLiteral("devices"));
        if (!devices.isNull()) {
            // Panels come first, since the detectors read below find their panel through the file
            // IDs recorded here.
            ImportLegacyPanels(devices);
            const QDomNode zone = TXmlHelpers::FindXmlNode(root, QStringLiteral("zone"));
            if (!zone.isNull()) {
                // The main plan is staged before the other plans, so their default numbers count
                // it.
                FMainPlan = MakePlan(zone.toElement(), true);
                const QDomNode zones = TXmlHelpers::FindXmlNode(zone, QStringLiteral("zones"));
                if (!zones.isNull()) {
                    ImportLegacyPlans(zones);
                    const QDomNode sensors = TXmlHelpers::FindXmlNode(zone, QStringLiteral("sensors"));
                    if (!sensors.isNull())
                        ImportLegacySensors(sensors, *FMainPlan, false);
                }
            }
        }
        mainPlan = FMainPlan;
        // Commit runs inside the try, so a failure while committing also reaches the handlers.
        Commit();
    } catch (const std::exception& e) {
        // Both handlers log, drop what is still staged and show a message; the second covers
        // exceptions not derived from std::exception.
        TVantorLog::Caught("TLegacySiteImport::loadOldVantorXML");
        mainPlan = nullptr;
        Discard();
        FSink.ShowPlainMessage(ErrorMessage(e));
    } catch (...) {
        TVantorLog::Caught("TLegacySiteImport::loadOldVantorXML");
        mainPlan = nullptr;
        Discard();
        FSink.ShowPlainMessage(QStringLiteral("Unknown failure"));
    }
    // Runs once for every file, with null after a failure.
    FSink.LegacyImportFinished(mainPlan);
}

void TLegacySiteImport::ImportLegacyPanels(const QDomNode& devices)
{
    for (const QDomElement& device : ChildElements(devices)) {
        auto panel = std::make_unique<TPanelObject>(TProgramMode::Designer);
        if (device.hasAttribute(QStringLiteral("path"))) {
            // The first panel with a given file ID is the one detectors reach; a later duplicate
            // is still imported but gets no detectors.
            const QUuid fileId = TValueText::TextToGuid(device.attribute(QStringLiteral("path")));
            if (!FPanelsByFileId.contains(fileId))
                FPanelsByFileId.insert(fileId, panel.get());
        }
        if (device.hasAttribute(QStringLiteral("name"))) {
            const QString name = device.attribute(QStringLiteral("name"));
            // An empty name gives "FELK PANEL n", counting site and staged panels: one site panel
            // and one staged gives "FELK PANEL 3". Without the attribute the panel keeps its
            // default name.
            panel->SetName(name.isEmpty() ? QStringLiteral("FELK PANEL ")
                        + QString::number(FMaster.Panels().size() + FPanels.size() + 1)
                                          : name);
        }
        const QString type = device.attribute(QStringLiteral("device_type"));
        // An empty type or one containing "FELK" makes a Felk panel; any other text makes a Tarvo
        // panel.
        panel->SetPanelType(type.isEmpty() || type.contains(QLatin1String("FELK")) ? TPanelObject::Felk
                                                                                   : TPanelObject::Tarvo);
        if (device.hasAttribute(QStringLiteral("ipaddr")))
            panel->SetIP(device.attribute(QStringLiteral("ipaddr")));
        panel->Setmask(QStringLiteral("255.255.255.0"));
        // A device without a port gets the fire panels' usual one: the site then reaches it, and its
        // panel file reads back like any other.
        const QString port = device.attribute(QStringLiteral("spyport"));
        // A port of only spaces counts as none; any other is stored as written, spaces included.
        panel->Setport(port.trimmed().isEmpty() ? TPanelObject::DefaultPort : port);
        FSink.UpdateLoadProgress(
            false, 0, 0, panel->Name() + QLatin1Char('/') + panel->IP(), QString(), QString());
        FPanels.push_back(std::move(panel));
    }
}

void TLegacySiteImport::ImportLegacyPlans(const QDomNode& zones)
{
    // Each child of "zones" is one plan, and its own "sensors" part goes onto it.
    for (const QDomElement& element : ChildElements(zones)) {
        TvirtualZoneObject* plan = MakePlan(element, false);
        const QDomNode sensors = TXmlHelpers::FindXmlNode(element, QStringLiteral("sensors"));
        if (!sensors.isNull())
            ImportLegacySensors(sensors, *plan, false);
    }
}

TvirtualZoneObject* TLegacySiteImport::MakePlan(const QDomElement& element, bool mainPlan)
{
    // Without a name attribute the plan is "Imported plan n", counting site and staged plans: one
    // site plan plus the staged main plan names the first further plan "Imported plan 3".
    const QString name = element.hasAttribute(QStringLiteral("name"))
        ? element.attribute(QStringLiteral("name"))
        : ImportedPlan + QString::number(FMaster.VirtualZones().size() + FPlans.size() + 1);
    const QString imageName = element.attribute(QStringLiteral("image"));
    QImage picture;
    QString imagePath;
    if (!imageName.isEmpty()) {
        const QString folder = PictureFolder(FExportFileName, QStringLiteral("images"));
        const bool plainName = !imageName.contains(QLatin1Char('/')) && !imageName.contains(QLatin1Char('\\'))
            && !imageName.contains(QLatin1String(".."));
        // The plan's own file in the project takes the extension of the name asked for.
        if (plainName && imageName.contains(QLatin1Char('.')))
            imagePath = imageName;
        // The named file is tried first, then a twin with its extension replaced: "floor.jpg"
        // becomes "floor.b32" for the main plan and "floor.bmp" for others, and a name without a
        // dot just gains the extension.
        const QString file = ConfinedFile(folder, imageName);
        if (!file.isEmpty()) {
            picture = ReadPicture(file);
        } else {
            const qsizetype dot = imageName.lastIndexOf(QLatin1Char('.'));
            const QString twinName = (dot >= 0 ? imageName.left(dot) : imageName)
                + (mainPlan ? QStringLiteral(".b32") : QStringLiteral(".bmp"));
            const QString twin = ConfinedFile(folder, twinName);
            if (!twin.isEmpty()) {
                picture = ReadPicture(twin);
                // The copy lands in the picture folder under a plain name, never anywhere else.
                if (plainName)
                    FCopies.append({ twin, folder + QLatin1Char('/') + imageName });
            }
        }
    } else if (!mainPlan && QFileInfo::exists(QStringLiteral("images/white.png"))) {
        picture = ReadPicture(QStringLiteral("images/white.png"));
    }
    // The returned pointer stays valid when FPlans grows, since only the unique_ptrs move.
    FPlans.push_back(std::make_unique<TvirtualZoneObject>(imagePath, picture, name, true, false));
    return FPlans.back().get();
}

TzoneObject* TLegacySiteImport::NewImportedZone(TPanelObject& panel)
{
    // With two zones on the panel the new one is "Imported zone 3", with xmlZoneIndex 3 and ZIndex
    // "3", both one-based here.
    const int n = static_cast<int>(panel.Zones().size()) + 1;
    auto zone = std::make_unique<TzoneObject>(TProgramMode::Designer);
    zone->SetName(ImportedZone + QString::number(n));
    zone->SetxmlZoneIndex(n);
    zone->SetZIndex(QString::number(n));
    zone->SetPanelID(panel.ID());
    // Disabled until a detector joins it.
    zone->SetIsEnabled(false);
    return panel.AddZone(std::move(zone));
}

QImage TLegacySiteImport::Placeholder()
{
    // Loaded once from the resources, then reused for every detector without an icon.
    if (FPlaceholder.isNull())
        FPlaceholder = TJorvImageHelpers::loadImageFromResource(QStringLiteral("unknown_img"));
    return FPlaceholder;
}

QImage TLegacySiteImport::IconPicture(const QString& folder, const QString& iconName)
{
    // An icon file that is missing or outside the folder gives the placeholder.
    const QString file = ConfinedFile(folder, iconName + QStringLiteral(".png"));
    if (file.isEmpty())
        return Placeholder();
    // Cached by full path, so each icon file is read once per import; a file that exists but won't
    // read throws and fails the import.
    auto cached = FIcons.constFind(file);
    if (cached != FIcons.constEnd())
        return *cached;
    const QImage picture = ReadPicture(file);
    FIcons.insert(file, picture);
    return picture;
}

void TLegacySiteImport::ImportLegacySensors(
    const QDomNode& sensors, TvirtualZoneObject& plan, bool systemFlag)
{
    // Only the first detector of this sensors part that reaches a panel opens a new zone; later
    // ones go to their panel's last zone, or a new one when it has none. With detectors for panels
    // A, B, A, the first opens a zone on A, the second takes B's last zone and the third joins A's
    // new zone.
    bool first = true;
    const QString iconFolder = PictureFolder(FExportFileName, QStringLiteral("images/SENSORS"));
    const QList<QDomElement> items = ChildElements(sensors);
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        const QDomElement& item = items.at(i);
        const QString path = item.attribute(QStringLiteral("path"));
        if (path.isEmpty())
            continue;
        // "{id}:LOOP2.5" gives the file ID text "{id}" and loop "2"; without a colon the whole
        // path is the ID and the loop is empty.
        const qsizetype colon = path.indexOf(QLatin1Char(':'));
        const QUuid fileId = TValueText::TextToGuid(colon >= 0 ? path.left(colon) : path);
        TPanelObject* panel = FPanelsByFileId.value(fileId);
        // A detector naming no imported panel is skipped.
        if (!panel)
            continue;

        TzoneObject* zone = nullptr;
        if (first) {
            zone = NewImportedZone(*panel);
            first = false;
        } else {
            zone = panel->Zones().isEmpty() ? NewImportedZone(*panel) : panel->Zones().last();
        }

        auto sensor = std::make_unique<TsensorObject>(TProgramMode::Designer);
        sensor->DefaultSettings();
        sensor->SetPanelID(panel->ID());
        sensor->SetZoneID(zone->ID());
        // "{panel}:LOOP<n>.<address>": the loop is the text before the first "." without "LOOP"; the
        // address is the detector's position in the file. A path without a loop part gives no loop.
        const QString loopPart = colon >= 0 ? path.mid(colon + 1) : QString();
        const qsizetype dot = loopPart.indexOf(QLatin1Char('.'));
        sensor->SetloopIndex(dot >= 0 ? loopPart.left(dot).remove(QStringLiteral("LOOP")) : QString());
        // The one-based position among all items, skipped ones included.
        sensor->SetNumberinTview(QString::number(i + 1));
        if (item.hasAttribute(QStringLiteral("name")))
            sensor->SetCustomName(item.attribute(QStringLiteral("name")));
        const bool typed = item.hasAttribute(QStringLiteral("type"));
        const QString type = item.attribute(QStringLiteral("type"));
        QString iconName;
        if (typed) {
            sensor->SetModel(type);
            sensor->SetName(sensor->Model());
            // Spaces become underscores in the icon name: type "A B" looks for "A_B.png".
            iconName = QString(sensor->Model()).replace(QLatin1Char(' '), QLatin1Char('_'));
        }
        // No type attribute, or an empty one, gives model "Unknown" and name "Unknown imported
        // sensor".
        if (sensor->Model().isEmpty()) {
            sensor->SetModel(QStringLiteral("Unknown"));
            sensor->SetName(QStringLiteral("Unknown imported sensor"));
        }
        // Without a name attribute the custom name takes the detector's name.
        if (sensor->CustomName().isEmpty())
            sensor->SetCustomName(sensor->Name());
        sensor->SetisEnabled(true);
        sensor->SetVzoneID(plan.ID());
        sensor->SetVzoneID_OLD(-2);
        // Dropped here; the unique_ptr frees it and neither zone nor plan sees it. An item without
        // a type never matches.
        if (IsPlaceholderType(type)) {
            sensor->SetisEnabled(false);
            continue;
        }

        // The picture is kept in the item; the project save writes it into the project's own folder, so
        // the project never names a file beside the export.
        sensor->SetIcon(typed ? IconPicture(iconFolder, iconName) : Placeholder());
        sensor->SetImageSize(2);
        sensor->SetFontSize(8);
        // The type ID is looked up by the model text; setSensorType runs only when the table knows
        // it.
        sensor->SetsensType(TSensorTypeTable::GetSensorTypeIdByDesc(sensor->Model()));
        if (!sensor->sensType().isEmpty())
            sensor->setSensorType();
        sensor->SetIsSystemSensor(systemFlag);

        // An item with child elements but no "place" element is dropped; an item with no child
        // elements is kept unplaced; only a "place" marks it added, its top and left giving the
        // position.
        if (!item.firstChildElement().isNull()) {
            const QDomNode place = TXmlHelpers::FindXmlNode(item, QStringLiteral("place"));
            if (place.isNull())
                continue;
            const QDomElement at = place.toElement();
            sensor->Setadded(true);
            if (at.hasAttribute(QStringLiteral("top")))
                sensor->SetPosY(TValueText::TextToReal(at.attribute(QStringLiteral("top"))));
            if (at.hasAttribute(QStringLiteral("left")))
                sensor->SetPosX(TValueText::TextToReal(at.attribute(QStringLiteral("left"))));
        }

        sensor->setHasBackground(false);
        sensor->SettextColor(0xFF000000u);
        sensor->SettextVisible(true);
        FSink.UpdateLoadProgress(false, i, count - 1, panel->Name() + QLatin1Char('/') + panel->IP(),
            zone->Name(),
            QLatin1Char('[') + Padded(sensor->NumberinTview()) + QLatin1Char('/') + sensor->loopIndex()
                + QStringLiteral("] ") + sensor->Name());
        zone->SetIsEnabled(true);
        // The zone owns the detector; the plan keeps the pointer AddSensor returns.
        plan.sensors.append(zone->AddSensor(std::move(sensor)));
    }
}

void TLegacySiteImport::Commit()
{
    // Taken before the panels move out of the list.
    const bool panelsAdded = !FPanels.empty();
    for (auto& panel : FPanels)
        FMaster.AddPanel(std::move(panel));
    FPanels.clear();
    // The map pointed at staged panels and is emptied with them.
    FPanelsByFileId.clear();
    for (auto& owned : FPlans) {
        // Recounted for each plan after the previous one joined: with two non-system plans in the
        // site, the first new plan gets slot 2.
        int slot = 0;
        for (const TvirtualZoneObject* other : std::as_const(FMaster.VirtualZones()))
            if (other && !other->IsSystemVzone)
                ++slot;
        // The site's plan list refers to its plans; the designer frees them with the site.
        TvirtualZoneObject* plan = owned.release();
        FMaster.VirtualZones().append(plan);
        FSink.PlanAppended(plan, slot);
    }
    FPlans.clear();
    for (const TPendingCopy& copy : std::as_const(FCopies)) {
        // Never over a file or a link already there.
        const QFileInfo target(copy.To);
        if (target.exists() || target.isSymLink())
            continue;
        // A failed copy is only logged; the import still completes.
        if (!QFile::copy(copy.From, copy.To))
            TVantorLog::Warning("TLegacySiteImport",
                QStringLiteral("could not copy ") + copy.From + QStringLiteral(" to ") + copy.To);
    }
    FCopies.clear();
    // The fire tree builder runs only when a panel came in.
    if (panelsAdded)
        FSink.SetUpWQF_UI();
}

void TLegacySiteImport::Discard()
{
    FPanelsByFileId.clear();
    // Plans only refer to the detectors, which the panels own.
    FPlans.clear();
    FPanels.clear();
    FCopies.clear();
    // The plan it pointed at was freed with FPlans above.
    FMainPlan = nullptr;
}
