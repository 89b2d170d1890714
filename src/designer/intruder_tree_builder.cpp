#include "designer/intruder_tree_builder.h"

#include "designer/designer_tree.h"
#include "designer/designer_tree_handlers.h"
#include "designer/fire_tree_builder.h"
#include "model/fire/sensor_object.h"
#include "model/items/jorv_image_helpers.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/services/vantor_error.h"
#include "model/ui/kelto_image.h"
#include "model/ui/vostrel_image.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"

#include <QPushButton>
#include <QTreeWidget>

#include <exception>

namespace {

const QString PanelIndent(10, QLatin1Char(' '));
const QString AreaIndent(2, QLatin1Char(' '));
const QString ItemIndent(17, QLatin1Char(' '));
const QString JorvImages = QStringLiteral("JORV/images");
constexpr std::uint32_t AreaColour = 0xFF720027u;

void SetFontSize(QTreeWidgetItem* item, int size)
{
    QFont font = item->font(0);
    font.setPointSize(size);
    item->setFont(0, font);
}

bool Letter(const QString& text, qsizetype at, char upper)
{
    return text.at(at).toUpper() == QLatin1Char(upper);
}

// Builds the rows of each panel that has none yet; a failure stops the build with failure + its message.
template <class TPanel, class Build>
void BuildNewPanels(const QList<TPanel*>& panels, const QString& failure, Build build)
{
    for (TPanel* panel : panels) {
        if (panel->CreatedGui)
            continue;
        try {
            build(*panel);
        } catch (const std::exception& e) {
            throw EVantorError(failure + ErrorMessage(e));
        }
    }
}

// An area's row below its panel's row: its caption ("defaultName n" when it has no name) in the area colour.
template <class TArea>
QTreeWidgetItem* AreaRow(
    TDesignerTree& tree, TArea& area, int index, QTreeWidgetItem* panelRow, const QString& defaultName)
{
    area.HasItems = true;
    QTreeWidgetItem* row = tree.AddItem(&area, panelRow);
    row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (area.Name.isEmpty())
        area.Name = defaultName + QString::number(index + 1);
    area.Caption = AreaIndent + area.Name;
    row->setText(0, area.Caption);
    row->setForeground(0, QColor::fromRgba(AreaColour));
    SetFontSize(row, 16);
    tree.OnApplyStyle(row);
    return row;
}

// The rows of a panel's areas below its row, each filled by rows(area, areaRow, saved). An area read from
// a project file (its reader sets HasItems: saved) keeps its row and its place in the file whatever it
// holds, and so does everything in it; any other area gets a row when it has something to show
// (shows(area)), and none otherwise.
template <class TAreas, class Shows, class Rows>
void AreaRows(TDesignerTree& tree, const TAreas& areas, QTreeWidgetItem* panelRow, const QString& defaultName,
    const QString& panelText, Shows shows, Rows rows)
{
    const int count = static_cast<int>(areas.size());
    for (int index = 0; index < count; ++index) {
        auto& area = *areas[static_cast<std::size_t>(index)];
        const bool saved = area.HasItems;
        area.HasItems = saved || shows(area);
        if (!area.HasItems)
            continue;
        QTreeWidgetItem* row = AreaRow(tree, area, index, panelRow, defaultName);
        tree.Handlers().UpdateLoadProgress(true, index, count - 1, panelText, area.Name, QString());
        rows(area, row, saved);
    }
}

// Whether a zone, output or siren stays out of the tree and the panel file: one the panel does not use
// (unused), unless it is placed on a plan or was read from a project file (saved): what the installer
// placed or saved is never dropped.
bool LeftOut(TPlanItemPresentation& item, bool unused, bool saved)
{
    item.IsSkipped = unused && !item.Added && !saved;
    return item.IsSkipped;
}

// The rows of one kind of an area's zones or sirens: those of type "00" are not in use and get none (see
// LeftOut); the load progress follows each row.
template <class TItems, class Build>
void TypedItemRows(TDesignerTree& tree, const TItems& items, const QString& panelText,
    const QString& areaName, bool saved, Build build)
{
    const int count = static_cast<int>(items.size());
    int index = -1;
    for (const auto& entry : items) {
        ++index;
        auto& item = *entry;
        if (LeftOut(item, item.ZoneType == QLatin1String("00"), saved))
            continue;
        build(item);
        tree.Handlers().UpdateLoadProgress(true, index, count - 1, panelText, areaName, item.Name);
    }
}

// The rows of an area's cameras, after its other rows; the area's other sensors get none.
template <class TCameras>
void CameraRows(TDesignerTree& tree, TMasterObject& master, const TCameras& cameras, QTreeWidgetItem& areaRow)
{
    int position = 0;
    for (const auto& entry : cameras) {
        TsensorObject& camera = *entry;
        if (camera.IsCamera())
            TFireTreeBuilder(tree, master).AddAreaCameraRow(areaRow, camera, position);
        ++position;
    }
}

QString PanelTextOf(const QString& name, const QString& address)
{
    // A panel without an address shows empty brackets: never the address or file of another panel.
    return PanelIndent + name + QStringLiteral(" [") + address + QLatin1Char(']');
}

} // namespace

TIntruderTreeBuilder::TIntruderTreeBuilder(TDesignerTree& tree, TMasterObject& master)
    : FTree(tree)
    , FMaster(master)
{
}

bool TIntruderTreeBuilder::IsDefaultZoneName(const QString& name)
{
    return name.size() >= 5 && Letter(name, 0, 'Z') && Letter(name, 2, 'N');
}

bool TIntruderTreeBuilder::IsDefaultPGMName(const QString& name)
{
    return name.size() >= 4 && Letter(name, 0, 'P') && Letter(name, 1, 'G') && Letter(name, 2, 'M');
}

bool TIntruderTreeBuilder::IsDefaultSirenName(const QString& name)
{
    return name.size() >= 5 && Letter(name, 0, 'S') && Letter(name, 2, 'R');
}

QString TIntruderTreeBuilder::VostrelPanelText(const TVostrelPanel& panel)
{
    return PanelTextOf(panel.PanelName, panel.IP);
}

QString TIntruderTreeBuilder::KeltoPanelText(const TKeltoPanel& panel)
{
    bool number = false;
    panel.IP.toInt(&number);
    return PanelTextOf(panel.PanelName, number ? QString() : panel.IP);
}

QTreeWidgetItem* TIntruderTreeBuilder::PanelRow(QTreeWidgetItem* row, const QString& text)
{
    row->setText(0, text);
    SetFontSize(row, 16);
    FTree.OnApplyStyle(row);
    QPushButton* remove = FTree.AddRowButton(
        row, [] { return new QPushButton; }, 25);
    FTree.SetButtonLook(
        *remove, QStringLiteral("rem_btn"), 1, QStringLiteral("tooltip_remove_panel_from_plan"));
    return row;
}

void TIntruderTreeBuilder::BuildVostrelTree()
{
    if (TVostrelMaster* master = FMaster.VostrelMaster())
        BuildNewPanels(master->VostrelPanels(), QStringLiteral("Error Creating UI for Vorstel "),
            [this](TVostrelPanel& panel) { BuildVostrelPanel(panel); });
}

void TIntruderTreeBuilder::BuildKeltoTree()
{
    if (TKeltoMaster* master = FMaster.KeltoMaster())
        BuildNewPanels(master->KeltoPanels(), QStringLiteral("Error Creating UI for Kelto "),
            [this](TKeltoPanel& panel) { BuildKeltoPanel(panel); });
}

void TIntruderTreeBuilder::BuildVostrelPanel(TVostrelPanel& panel)
{
    TDesignerTreeHandlers& handlers = FTree.Handlers();
    panel.CreatedGui = true;
    QTreeWidgetItem* row = PanelRow(FTree.AddItem(&panel, nullptr), VostrelPanelText(panel));
    const QString panelText = panel.PanelName + QLatin1Char('/') + panel.IP;
    // Devices never get rows; an area without zones, outputs, devices or cameras gets none either.
    const auto shows = [](const TVostrelArea& area) {
        return !area.VostrelZones().isEmpty() || !area.VostrelPGMs().isEmpty()
            || !area.VostrelDevices().isEmpty() || !area.Sensors().IsEmpty();
    };
    AreaRows(FTree, panel.VostrelAreas(), row, QStringLiteral("AREA "), panelText, shows,
        [&](TVostrelArea& area, QTreeWidgetItem* areaRow, bool saved) {
            TypedItemRows(FTree, area.VostrelZones(), panelText, area.Name, saved, [&](TVostrelZone& zone) {
                BuildItem(FTree.AddItem(&zone, areaRow), zone, zone.Name, QStringLiteral("Zone"),
                    IsDefaultZoneName(zone.Name), QStringLiteral("z") + zone.ZoneType,
                    TVostrelImage::ZoneType, true, false, QStringLiteral("tooltip_add_zone_to_plan"),
                    QStringLiteral("tooltip_remove_zone_from_plan"));
            });

            const QList<TVostrelPGM*> pgms = area.VostrelPGMs();
            for (int k = 0; k < static_cast<int>(pgms.size()); ++k) {
                TVostrelPGM& pgm = *pgms.at(k);
                handlers.UpdateLoadProgress(
                    true, k, static_cast<int>(pgms.size()) - 1, panelText, area.Name, pgm.Name);
                if (LeftOut(pgm,
                        pgm.AttDeviceNumber == QLatin1String("00")
                            && pgm.AttTerminalNumber == QLatin1String("00"),
                        saved))
                    continue;
                QTreeWidgetItem* pgmRow = FTree.AddItem(&pgm, areaRow);
                BuildItem(pgmRow, pgm, pgm.Name, QStringLiteral("PGM"), IsDefaultPGMName(pgm.Name),
                    QStringLiteral("pgm"), TVostrelImage::PGMType, true, true,
                    QStringLiteral("tooltip_add_sensor_to_plan"),
                    QStringLiteral("tooltip_remove_sensor_from_plan"));
            }
            CameraRows(FTree, FMaster, area.Sensors(), *areaRow);
        });
    FTree.ShowOnly(row);
}

void TIntruderTreeBuilder::BuildKeltoPanel(TKeltoPanel& panel)
{
    panel.CreatedGui = true;
    QTreeWidgetItem* row = PanelRow(FTree.AddItem(&panel, nullptr), KeltoPanelText(panel));
    const QString panelText = panel.PanelName + QLatin1Char('/') + panel.IP;
    const auto shows = [](const TKeltoArea& area) {
        const TKeltoZoneList* zones = area.KeltoZones();
        const TKeltoSirenList* sirens = area.KeltoSirens();
        return (zones && !zones->empty()) || (sirens && !sirens->empty()) || !area.Sensors().empty();
    };
    AreaRows(FTree, panel.KeltoAreas(), row, QStringLiteral("KELTO AREA "), panelText, shows,
        [&](TKeltoArea& area, QTreeWidgetItem* areaRow, bool saved) {
            const TKeltoZoneList* zones = area.KeltoZones();
            const TKeltoSirenList* sirens = area.KeltoSirens();
            if (zones)
                TypedItemRows(FTree, *zones, panelText, area.Name, saved, [&](TKeltoZone& zone) {
                    BuildItem(FTree.AddItem(&zone, areaRow), zone, zone.Name, QStringLiteral("Zone"),
                        IsDefaultZoneName(zone.Name), QStringLiteral("z") + zone.ZoneType,
                        TKeltoImage::ZoneType, false, false, QStringLiteral("tooltip_add_zone_to_plan"),
                        QStringLiteral("tooltip_remove_zone_from_plan"));
                });
            if (sirens)
                TypedItemRows(FTree, *sirens, panelText, area.Name, saved, [&](TKeltoSiren& siren) {
                    BuildItem(FTree.AddItem(&siren, areaRow), siren, siren.Name, QStringLiteral("Siren"),
                        IsDefaultSirenName(siren.Name), QStringLiteral("z") + siren.ZoneType,
                        TKeltoImage::SirenType, false, false, QStringLiteral("tooltip_add_siren_to_plan"),
                        QStringLiteral("tooltip_remove_sensor_from_plan"));
                });
            CameraRows(FTree, FMaster, area.Sensors(), *areaRow);
        });
    FTree.ShowOnly(row);
}

QTreeWidgetItem* TIntruderTreeBuilder::AddCameraRow(TVostrelArea& area, TsensorObject& camera)
{
    TVostrelMaster* master = FMaster.VostrelMaster();
    TVostrelPanel* panel = master ? master->FindPanelByID(area.PanelID) : nullptr;
    return CameraRow(area, panel, panel ? &panel->VostrelAreas() : nullptr, QStringLiteral("AREA "), camera,
        static_cast<int>(area.Sensors().indexOf(&camera)));
}

QTreeWidgetItem* TIntruderTreeBuilder::AddCameraRow(TKeltoArea& area, TsensorObject& camera)
{
    TKeltoMaster* master = FMaster.KeltoMaster();
    TKeltoPanel* panel = master ? master->FindPanelByID(area.PanelID) : nullptr;
    int position = 0;
    while (position < static_cast<int>(area.Sensors().size())
        && area.Sensors()[static_cast<std::size_t>(position)].get() != &camera)
        ++position;
    return CameraRow(
        area, panel, panel ? &panel->KeltoAreas() : nullptr, QStringLiteral("KELTO AREA "), camera, position);
}

template <class TArea, class TAreas>
QTreeWidgetItem* TIntruderTreeBuilder::CameraRow(TArea& area, const void* panel, const TAreas* areas,
    const QString& defaultName, TsensorObject& camera, int position)
{
    QTreeWidgetItem* areaRow = FTree.ItemOf(&area);
    if (!areaRow) {
        // An area without a row gets one now, after its panel's others; the next load puts it in order.
        QTreeWidgetItem* panelRow = panel ? FTree.ItemOf(panel) : nullptr;
        if (!panelRow || !areas)
            return nullptr;
        int index = 0;
        while (index < static_cast<int>(areas->size())
            && (*areas)[static_cast<std::size_t>(index)].get() != &area)
            ++index;
        areaRow = AreaRow(FTree, area, index, panelRow, defaultName);
    }
    return TFireTreeBuilder(FTree, FMaster).AddAreaCameraRow(*areaRow, camera, position);
}

void TIntruderTreeBuilder::BuildItem(QTreeWidgetItem* row, TPlanItemPresentation& item, QString& name,
    const QString& kindWord, bool defaultName, const QString& iconName, int pictureKind, bool vostrel,
    bool usesImageList, const QString& addKey, const QString& removeKey)
{
    if (item.CustomName().isEmpty()) {
        // A default name ("ZONE 7", "PGM 2", "SIREN 1") is not repeated after the number.
        if (defaultName)
            name.clear();
        name = QString::number(item.indexPosition + 1) + QStringLiteral(". ") + kindWord
            + QStringLiteral("  ") + name;
        row->setText(0, ItemIndent + name);
    } else {
        row->setText(0, ItemIndent + item.CustomName());
    }
    FTree.OnApplyStyle(row);

    // An item already shown on a plan keeps its picture; a new one takes the standard icon of its type.
    if (item.Icon().isNull())
        item.SetImageBitmap(
            TJorvImageHelpers::loadImageFromFile(JorvImages, iconName, QStringLiteral("png")));
    TPlanItemGraphic* graphic = nullptr;
    if (vostrel)
        graphic = new TVostrelImage(nullptr, pictureKind, &item);
    else
        graphic = new TKeltoImage(nullptr, pictureKind, &item);
    graphic->AttachPresentation(&item);
    FTree.SetGraphic(&item, graphic);
    FTree.AddRowPreview(row, item.Icon(), 3);

    // Every shown item has a caption: its own, or the tree's name.
    item.setLabelText(item.CustomName().isEmpty() ? name : item.CustomName());

    QPushButton* button = FTree.AddRowButton(
        row, [] { return new QPushButton; }, 2);
    const int imageIndex = usesImageList ? (item.Added ? 1 : 0) : -1;
    if (item.Added)
        FTree.SetButtonLook(*button, QStringLiteral("rem_btn"), imageIndex, removeKey);
    else
        FTree.SetButtonLook(*button, QStringLiteral("add_btn"), imageIndex, addKey);

    // The picture shows while the item is placed; its caption while it is placed and visible.
    item.SetCaptionShown(item.Added && item.textVisible());
    graphic->setVisible(item.Added);
}
