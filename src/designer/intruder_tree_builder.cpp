#include "designer/intruder_tree_builder.h"

#include "designer/designer_tree.h"
#include "designer/designer_tree_handlers.h"
#include "model/jorv_image_helpers.h"
#include "model/kelto_area.h"
#include "model/kelto_master.h"
#include "model/kelto_panel.h"
#include "model/kelto_siren.h"
#include "model/kelto_zone.h"
#include "model/master_object.h"
#include "model/ui/kelto_image.h"
#include "model/ui/vostrel_image.h"
#include "model/vantor_error.h"
#include "model/vostrel_master.h"
#include "model/vostrel_panel.h"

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
    return row;
}

void TIntruderTreeBuilder::BuildVostrelTree()
{
    TVostrelMaster* master = FMaster.VostrelMaster();
    if (!master)
        return;
    const QList<TVostrelPanel*> panels = master->VostrelPanels();
    for (TVostrelPanel* panel : panels) {
        if (panel->CreatedGui)
            continue;
        try {
            BuildVostrelPanel(*panel);
        } catch (const std::exception& e) {
            throw EVantorError(QStringLiteral("Error Creating UI for Vorstel ") + ErrorMessage(e));
        }
    }
}

void TIntruderTreeBuilder::BuildKeltoTree()
{
    TKeltoMaster* master = FMaster.KeltoMaster();
    if (!master)
        return;
    const QList<TKeltoPanel*> panels = master->KeltoPanels();
    for (TKeltoPanel* panel : panels) {
        if (panel->CreatedGui)
            continue;
        try {
            BuildKeltoPanel(*panel);
        } catch (const std::exception& e) {
            throw EVantorError(QStringLiteral("Error Creating UI for Kelto ") + ErrorMessage(e));
        }
    }
}

void TIntruderTreeBuilder::BuildVostrelPanel(TVostrelPanel& panel)
{
    TDesignerTreeHandlers& handlers = FTree.Handlers();
    panel.CreatedGui = true;
    QTreeWidgetItem* row = PanelRow(FTree.AddItem(&panel, nullptr), VostrelPanelText(panel));
    QPushButton* remove = FTree.AddRowButton(
        row, [] { return new QPushButton; }, 25);
    FTree.SetButtonLook(
        *remove, QStringLiteral("rem_btn"), 1, QStringLiteral("tooltip_remove_panel_from_plan"));

    const QString panelText = panel.PanelName + QLatin1Char('/') + panel.IP;
    const auto& areas = panel.VostrelAreas();
    const int areaCount = static_cast<int>(areas.size());
    for (int a = 0; a < areaCount; ++a) {
        TVostrelArea& area = *areas[static_cast<std::size_t>(a)];
        if (area.VostrelZones().isEmpty() && area.VostrelPGMs().isEmpty()
            && area.VostrelDevices().isEmpty()) {
            // Devices never get rows; an area without zones, outputs or devices gets none either.
            area.HasItems = false;
            continue;
        }
        QTreeWidgetItem* areaRow = FTree.AddItem(&area, row);
        area.HasItems = true;
        areaRow->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        if (area.Name.isEmpty())
            area.Name = QStringLiteral("AREA ") + QString::number(a + 1);
        area.Caption = AreaIndent + area.Name;
        areaRow->setText(0, area.Caption);
        handlers.UpdateLoadProgress(true, a, areaCount - 1, panelText, area.Name, QString());
        areaRow->setForeground(0, QColor::fromRgba(AreaColour));
        SetFontSize(areaRow, 16);
        FTree.OnApplyStyle(areaRow);

        const QList<TVostrelZone*> zones = area.VostrelZones();
        for (int z = 0; z < static_cast<int>(zones.size()); ++z) {
            TVostrelZone& zone = *zones.at(z);
            if (zone.ZoneType == QLatin1String("00")) {
                zone.IsSkipped = true;
                continue;
            }
            zone.IsSkipped = false;
            QTreeWidgetItem* zoneRow = FTree.AddItem(&zone, areaRow);
            BuildItem(zoneRow, zone, zone.Name, QStringLiteral("Zone"), IsDefaultZoneName(zone.Name),
                QStringLiteral("z") + zone.ZoneType, TVostrelImage::ZoneType, true, false,
                QStringLiteral("tooltip_add_zone_to_plan"), QStringLiteral("tooltip_remove_zone_from_plan"));
            handlers.UpdateLoadProgress(
                true, z, static_cast<int>(zones.size()) - 1, panelText, area.Name, zone.Name);
        }

        const QList<TVostrelPGM*> pgms = area.VostrelPGMs();
        for (int k = 0; k < static_cast<int>(pgms.size()); ++k) {
            TVostrelPGM& pgm = *pgms.at(k);
            handlers.UpdateLoadProgress(
                true, k, static_cast<int>(pgms.size()) - 1, panelText, area.Name, pgm.Name);
            if (pgm.AttDeviceNumber == QLatin1String("00") && pgm.AttTerminalNumber == QLatin1String("00")) {
                pgm.IsSkipped = true;
                continue;
            }
            pgm.IsSkipped = false;
            QTreeWidgetItem* pgmRow = FTree.AddItem(&pgm, areaRow);
            BuildItem(pgmRow, pgm, pgm.Name, QStringLiteral("PGM"), IsDefaultPGMName(pgm.Name),
                QStringLiteral("pgm"), TVostrelImage::PGMType, true, true,
                QStringLiteral("tooltip_add_sensor_to_plan"),
                QStringLiteral("tooltip_remove_sensor_from_plan"));
        }
    }
    FTree.ShowOnly(row);
}

void TIntruderTreeBuilder::BuildKeltoPanel(TKeltoPanel& panel)
{
    TDesignerTreeHandlers& handlers = FTree.Handlers();
    panel.CreatedGui = true;
    QTreeWidgetItem* row = PanelRow(FTree.AddItem(&panel, nullptr), KeltoPanelText(panel));
    QPushButton* remove = FTree.AddRowButton(
        row, [] { return new QPushButton; }, 25);
    FTree.SetButtonLook(
        *remove, QStringLiteral("rem_btn"), 1, QStringLiteral("tooltip_remove_panel_from_plan"));

    const QString panelText = panel.PanelName + QLatin1Char('/') + panel.IP;
    const auto& areas = panel.KeltoAreas();
    const int areaCount = static_cast<int>(areas.size());
    for (int a = 0; a < areaCount; ++a) {
        TKeltoArea& area = *areas[static_cast<std::size_t>(a)];
        const TKeltoZoneList* zones = area.KeltoZones();
        const TKeltoSirenList* sirens = area.KeltoSirens();
        if ((!zones || zones->empty()) && (!sirens || sirens->empty())) {
            area.HasItems = false;
            continue;
        }
        QTreeWidgetItem* areaRow = FTree.AddItem(&area, row);
        area.HasItems = true;
        areaRow->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        if (area.Name.isEmpty())
            area.Name = QStringLiteral("KELTO AREA ") + QString::number(a + 1);
        area.Caption = AreaIndent + area.Name;
        areaRow->setText(0, area.Caption);
        handlers.UpdateLoadProgress(true, a, areaCount - 1, panelText, area.Name, QString());
        areaRow->setForeground(0, QColor::fromRgba(AreaColour));
        SetFontSize(areaRow, 16);
        FTree.OnApplyStyle(areaRow);

        if (zones) {
            for (int z = 0; z < static_cast<int>(zones->size()); ++z) {
                TKeltoZone& zone = *(*zones)[static_cast<std::size_t>(z)];
                if (zone.ZoneType == QLatin1String("00")) {
                    zone.IsSkipped = true;
                    continue;
                }
                zone.IsSkipped = false;
                QTreeWidgetItem* zoneRow = FTree.AddItem(&zone, areaRow);
                BuildItem(zoneRow, zone, zone.Name, QStringLiteral("Zone"), IsDefaultZoneName(zone.Name),
                    QStringLiteral("z") + zone.ZoneType, TKeltoImage::ZoneType, false, false,
                    QStringLiteral("tooltip_add_zone_to_plan"),
                    QStringLiteral("tooltip_remove_zone_from_plan"));
                handlers.UpdateLoadProgress(
                    true, z, static_cast<int>(zones->size()) - 1, panelText, area.Name, zone.Name);
            }
        }
        if (sirens) {
            for (int s = 0; s < static_cast<int>(sirens->size()); ++s) {
                TKeltoSiren& siren = *(*sirens)[static_cast<std::size_t>(s)];
                if (siren.ZoneType == QLatin1String("00")) {
                    siren.IsSkipped = true;
                    continue;
                }
                siren.IsSkipped = false;
                QTreeWidgetItem* sirenRow = FTree.AddItem(&siren, areaRow);
                BuildItem(sirenRow, siren, siren.Name, QStringLiteral("Siren"),
                    IsDefaultSirenName(siren.Name), QStringLiteral("z") + siren.ZoneType,
                    TKeltoImage::SirenType, false, false, QStringLiteral("tooltip_add_siren_to_plan"),
                    QStringLiteral("tooltip_remove_sensor_from_plan"));
                handlers.UpdateLoadProgress(
                    true, s, static_cast<int>(sirens->size()) - 1, panelText, area.Name, siren.Name);
            }
        }
    }
    FTree.ShowOnly(row);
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
