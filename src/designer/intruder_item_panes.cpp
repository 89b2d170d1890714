/*
 * Runs the Vostrel and Kelto item panes of the property area, each holding one clicked item. A
 * click casts the item to its family's kinds, records it, fills the pane's widgets and brings the
 * item's plan into view. While a pane is being filled, FFilling is set so that the signals its
 * widgets emit do not write back into the item. Widget signals wired in the constructor and
 * WireFields change the held item live. Apply goes through ApplyIntruderItem, which renames the
 * item, its tree row and its same-index copies, then writes the display values and the family's
 * own fields. Forget and ForgetRemoved clear the held items, so later signals find no item to
 * change.
 */
#include "designer/intruder_item_panes.h"

#include "designer/property_context.h"
#include "designer/property_validation.h"
#include "designer/site_removal.h"
#include "import/kelto_zone_type.h"
#include "model/items/jorv_image_helpers.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/vantor_log.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_device.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <stdexcept>
#include <type_traits>
#include <variant>

namespace {

// Seventeen spaces, the same item indent the tree builder puts before item captions, so a renamed
// row lines up with built ones.
const QString ItemIndent(17, QLatin1Char(' '));

// What an item pane shows of its item: its size, custom name, colours and font size ...
void fillItemLook(TItemDisplayPanel& p, const TPlanItemPresentation& item)
{
    p.SizeBar->setValue(item.ImageSize);
    // The Vostrel bar's handler also shows the percent, but the Kelto bar has no handler, so the
    // percent is set here for both panes.
    TPropertyContext::ShowPercent(p, item.ImageSize);
    p.CustomName->setText(item.CustomName());
    p.SetRectColor(p.ForeColor, item.textColor());
    p.SetRectColor(p.BackColor, item.textBackground());
    p.SelectFontSize(item.FontSize());
}

// ... and its caption's three switches.
void fillItemChecks(TItemDisplayPanel& p, const TPlanItemPresentation& item)
{
    p.TextBackground->setChecked(item.hasBackground());
    p.Bold->setChecked(item.textBold());
    p.Visible->setChecked(item.textVisible());
}

// The display values both families' item panes set on an item.
void ApplyDisplayValues(TPlanItemPresentation& item, const TItemDisplayPanel::TValues& v, int fontSize)
{
    item.ImageSize = v.ImageSize;
    item.setTextColor(v.TextColor);
    item.setHasBackground(v.HasBackground);
    item.setBackGround(v.Background);
    item.SetTextBold(v.Bold);
    item.setFontSize(static_cast<float>(fontSize));
    item.SetTextLabelVis(v.Visible);
    if (v.Visible && v.HasBackground)
        item.setHasBackground(true);
}

} // namespace

TIntruderItemPanes::TIntruderItemPanes(TPropertyContext& context, TVostrelMaster& vostrel,
    TKeltoMaster& kelto, TItemDisplayPanel& vostrelPane, TItemDisplayPanel& keltoPane, QObject* parent)
    : QObject(parent)
    , FContext(context)
    , FVostrel(vostrel)
    , FKelto(kelto)
    , FVostrelPane(vostrelPane)
    , FKeltoPane(keltoPane)
{
    TItemDisplayPanel* v = &FVostrelPane;
    // The size takes effect at once. The percent label follows the bar even while filling, but the
    // item is only written outside a fill.
    connect(v->SizeBar, &QSlider::valueChanged, this, [this, v](int value) {
        TPlanItemPresentation* item = HeldVostrelItem();
        // With no held item the bar moves but its percent label does not change.
        if (!item)
            return;
        TPropertyContext::ShowPercent(*v, value);
        if (FFilling)
            return;
        item->ImageSize = value;
        FContext.RefreshItem(*item);
    });
    WireFields(FVostrelPane, [this] { return HeldVostrelItem(); });
    // The Kelto size bar has no immediate effect: the size is taken at Apply.
    connect(FKeltoPane.TypeCombo, &QComboBox::currentIndexChanged, this, [this](int) { KeltoTypeChanged(); });
    WireFields(FKeltoPane, [this]() -> TPlanItemPresentation* { return HeldKeltoItem(); });
}

void TIntruderItemPanes::WireFields(TItemDisplayPanel& pane, std::function<TPlanItemPresentation*()> held)
{
    TItemDisplayPanel* p = &pane;
    // The FFilling check keeps SelectFontSize in fillItemLook from writing the item's own size
    // back into it.
    connect(p->FontSize, &QComboBox::currentIndexChanged, this, [this, p, held](int) {
        if (TPlanItemPresentation* item = held(); item && !FFilling)
            item->setFontSize(static_cast<float>(p->ChosenFontSize()));
    });
    connect(p->Bold, &QCheckBox::toggled, this, [this, held](bool on) {
        if (TPlanItemPresentation* item = held(); item && !FFilling)
            item->SetTextBold(on);
    });
    connect(p->Visible, &QCheckBox::toggled, this, [this, p, held](bool on) {
        TPlanItemPresentation* item = held();
        // The caption and background switches only take effect for an item on the shown plan;
        // otherwise the box changes and the value waits for Apply.
        if (FFilling || !item || !FContext.OnShownPlan(*item))
            return;
        item->SetTextLabelVis(on);
        // Unchecking the background box emits toggled, so the handler below also clears the item's
        // background: the caption off leaves no background behind.
        if (!on)
            p->TextBackground->setChecked(false);
    });
    connect(p->TextBackground, &QCheckBox::toggled, this, [this, held](bool on) {
        TPlanItemPresentation* item = held();
        if (!FFilling && item && FContext.OnShownPlan(*item))
            item->setHasBackground(on);
    });
    connect(
        p, &TItemDisplayPanel::PickerColorChanged, this, [p, held](QPushButton* rect, std::uint32_t argb) {
            TPlanItemPresentation* item = held();
            if (!item)
                return;
            if (rect == p->ForeColor)
                item->setTextColor(argb);
            else
                item->setBackGround(argb);
        });
    connect(p, &TItemDisplayPanel::BackgroundClicked, p, &TItemDisplayPanel::ClosePicker);
    connect(p->Close, &QPushButton::clicked, p, &QWidget::hide);
    // Pressing Return in the name field works as a click on Apply.
    connect(p->CustomName, &QLineEdit::returnPressed, p->Apply, &QPushButton::click);
}

template <class TRefs> void TIntruderItemPanes::RenameCopies(const TRefs& copies, const QString& name)
{
    for (const auto& ref : copies) {
        // Only items have captions; an area in the match list is passed over.
        TPlanItemPresentation* copy = std::visit(
            [](auto* found) -> TPlanItemPresentation* {
                // Resolved at compile time for each alternative of the reference variant. An area
                // pointer, not convertible to an item, yields null.
                if constexpr (std::is_convertible_v<decltype(found), TPlanItemPresentation*>)
                    return found;
                else
                    return nullptr;
            },
            ref);
        if (copy) {
            copy->setLabelText(name);
            FContext.SetRowText(copy, ItemIndent + name);
        }
    }
}

// Returns the first that is set, in the order PGM, zone, device; returns null when none is held.
TPlanItemPresentation* TIntruderItemPanes::HeldVostrelItem() const
{
    if (FVostrelItem.PGM())
        return FVostrelItem.PGM();
    if (FVostrelItem.Zone())
        return FVostrelItem.Zone();
    return FVostrelItem.Device();
}

void TIntruderItemPanes::VostrelClicked(TPlanItemPresentation& item)
{
    // An item of no Vostrel kind returns early: the pane, the held item and the view stay as they
    // were.
    if (auto* pgm = dynamic_cast<TVostrelPGM*>(&item))
        FVostrelItem.SetPGM(pgm);
    else if (auto* zone = dynamic_cast<TVostrelZone*>(&item))
        FVostrelItem.SetZone(zone);
    else if (auto* device = dynamic_cast<TVostrelDevice*>(&item))
        FVostrelItem.SetDevice(device);
    else
        return;
    FillVostrelPanel(item);
    ShowPlanOf(item);
    FContext.ShowHideSettingsPanels(FVostrelPane.objectName());
}

void TIntruderItemPanes::FillVostrelPanel(TPlanItemPresentation& item)
{
    TItemDisplayPanel* p = &FVostrelPane;
    // Set for the whole fill: every setValue, setText and setChecked below emits signals that the
    // wired handlers must ignore.
    FFilling = true;
    TPropertyContext::ShowPicture(p->Preview, item.Icon());
    QString name;
    if (auto* pgm = dynamic_cast<TVostrelPGM*>(&item))
        name = pgm->Name;
    else if (auto* zone = dynamic_cast<TVostrelZone*>(&item))
        name = zone->Name;
    else if (auto* device = dynamic_cast<TVostrelDevice*>(&item)) {
        name = device->Name;
        // A device without a custom name takes its record name as caption; the other kinds keep
        // theirs.
        if (item.CustomName().isEmpty())
            item.setLabelText(name);
    }
    p->NameLabel->setText(name);
    fillItemLook(*p, item);
    fillItemChecks(*p, item);
    FFilling = false;
}

void TIntruderItemPanes::RenameVostrelCopies(TPlanItemPresentation& item, const QString& name)
{
    QUuid panelId;
    // Zone is the default kind, so only a PGM needs to set it.
    TVostrelItemKind kind = TVostrelItemKind::Zone;
    if (auto* pgm = dynamic_cast<TVostrelPGM*>(&item)) {
        panelId = pgm->PanelID;
        kind = TVostrelItemKind::PGM;
    } else if (auto* zone = dynamic_cast<TVostrelZone*>(&item)) {
        panelId = zone->PanelID;
    } else {
        return; // a device has no copies
    }
    TVostrelPanel* panel = FVostrel.FindPanelByID(panelId);
    // Caught in ApplyIntruderItem, where it ends the apply before the display values are written.
    if (!panel)
        throw std::runtime_error("panel not found");
    RenameCopies(panel->FindItemsByIndex(item.indexPosition, kind), name);
}

void TIntruderItemPanes::ApplyIntruderItem(TPlanItemPresentation& item, bool applyToAll, TItemDisplayPanel& p,
    const std::function<void(const QString&)>& renameCopies, const std::function<void()>& ownValues)
{
    // Read once, before the suspended block, so that everything below works from the same values.
    const TItemDisplayPanel::TValues v = p.Values();
    const int fontSize = p.ChosenFontSize();
    bool ended = false;
    FContext.WithTreeUpdatesSuspended([&] {
        const QString name = p.CustomName->text();
        // An empty name field, or "Apply to all", leaves every name as it is.
        if (!applyToAll && !name.isEmpty()) {
            item.setLabelText(name);
            FContext.SetRowText(&item, ItemIndent + name);
            try {
                renameCopies(name);
            } catch (const std::runtime_error&) {
                // An item whose panel is gone keeps its display values.
                ended = true;
                // The item's own caption and row are already renamed at this point; only the
                // display values and the stored settings are skipped.
                return;
            }
        }
        p.ClosePicker();
        ApplyDisplayValues(item, v, fontSize);
        ownValues();
        FContext.ClearErrorLabel();
        FContext.RefreshItem(item);
    });
    // Skipped when the rename failed, so the stored settings only follow a completed apply.
    if (!ended)
        FContext.StoreCurrentSettings(v, fontSize);
}

QImage TIntruderItemPanes::LoadItemPicture(TPlanItemPresentation& item, TItemDisplayPanel& p, bool namesFile)
{
    QString path;
    QImage picture;
    // A cancelled or failed pick changes nothing and returns a null image.
    if (!FContext.PickPicture(path, picture))
        return QImage();
    item.SetImageBitmap(picture);
    if (namesFile)
        item.Filename = TPropertyValidation::PictureFilename(item.ID, path);
    TPropertyContext::ShowPicture(p.Preview, picture);
    FContext.RefreshItem(item);
    return picture;
}

void TIntruderItemPanes::ShowPlanOf(const TPlanItemPresentation& item)
{
    // Another plan, or the item's own plan while one of its sub-zones is shown alone (a view that draws
    // no intruder item): the whole plan comes into view with the item on it.
    if (item.Added && FContext.Hooks().ShowPlan)
        if (TvirtualZoneObject* plan = FContext.Master().FindVirtZoneByID(item.VZoneID);
            plan && (plan != FContext.ShownPlan() || FContext.ShownSubzone()))
            FContext.Hooks().ShowPlan(plan);
}

// A null item makes Apply do nothing.
void TIntruderItemPanes::ApplyVostrelItem(TPlanItemPresentation* item, bool applyToAll)
{
    if (item)
        ApplyIntruderItem(
            *item, applyToAll, FVostrelPane, [&](const QString& name) { RenameVostrelCopies(*item, name); },
            [] {});
}

TKeltoPlanItem* TIntruderItemPanes::HeldKeltoItem() const
{
    // Returns the zone when one is held, else the siren, which may be null.
    if (FKeltoItem.Zone())
        return FKeltoItem.Zone();
    return FKeltoItem.Siren();
}

void TIntruderItemPanes::KeltoClicked(TPlanItemPresentation& item)
{
    if (auto* zone = dynamic_cast<TKeltoZone*>(&item)) {
        // The other slot is cleared explicitly, so HeldKeltoItem returns the clicked item and
        // never a stale one.
        FKeltoItem.SetZone(zone);
        FKeltoItem.SetSiren(nullptr);
    } else if (auto* siren = dynamic_cast<TKeltoSiren*>(&item)) {
        FKeltoItem.SetZone(nullptr);
        FKeltoItem.SetSiren(siren);
    } else {
        return;
    }
    // Never null here, since one slot was just set.
    FillKeltoPanel(*HeldKeltoItem());
    ShowPlanOf(item);
    FContext.ShowHideSettingsPanels(FKeltoPane.objectName());
}

void TIntruderItemPanes::FillKeltoPanel(TKeltoPlanItem& item)
{
    TItemDisplayPanel* p = &FKeltoPane;
    FFilling = true;
    // The item's own icon goes in first; it stays when the type entry below does not change the
    // combo's index.
    FKeltoPreview = item.Icon();
    TPropertyContext::ShowPicture(p->Preview, FKeltoPreview);
    fillItemLook(*p, item);
    // Cleared so the type combo's change reaches KeltoTypeChanged and shows that type's picture.
    FFilling = false;
    // A type entry that changes shows that type's picture in the preview.
    const int type = p->TypeCombo->findText(TKeltoZoneType::ZoneTypeCodeToTypeName(item.ZoneType));
    // A type code with no entry in the combo leaves the previous entry, and its picture, in place.
    if (type >= 0)
        p->TypeCombo->setCurrentIndex(type);
    FFilling = true;
    fillItemChecks(*p, item);
    FFilling = false;
}

void TIntruderItemPanes::KeltoTypeChanged()
{
    const QString name = FKeltoPane.TypeCombo->currentText();
    // An empty combo text, as when the combo is cleared, leaves the preview as it is.
    if (name.isEmpty())
        return;
    const QString code = TKeltoZoneType::ZoneTypeNameToTypeCode(name);
    try {
        // The picture is "z" plus the type code in JORV/images, the same file the tree builder
        // loads for a new zone's icon.
        FKeltoPreview = TJorvImageHelpers::loadImageFromFile(
            QStringLiteral("JORV/images"), QStringLiteral("z") + code, QStringLiteral("png"));
    } catch (...) {
        TVantorLog::Caught("KeltoZoneTypeComboBoxChange");
        // A type without a loadable picture shows the unknown-image resource instead; the failure
        // is only logged.
        FKeltoPreview = TJorvImageHelpers::loadImageFromResource(QStringLiteral("unknown_img"));
    }
    TPropertyContext::ShowPicture(FKeltoPane.Preview, FKeltoPreview);
}

void TIntruderItemPanes::RenameKeltoCopies(TKeltoPlanItem& item, const QString& name)
{
    TKeltoPanel* panel = FKelto.FindPanelByID(item.PanelID);
    if (!panel)
        throw std::runtime_error("panel not found");
    // A siren's copies are searched among the panel's sirens, and every other item among its
    // zones.
    const int kind = dynamic_cast<TKeltoSiren*>(&item) ? TKeltoPanel::SirenItems : TKeltoPanel::ZoneItems;
    const std::vector<TKeltoItemRef> copies = panel->findItemsByIndex(item.indexPosition, kind);
    RenameCopies(copies, name);
}

void TIntruderItemPanes::ApplyKeltoItem(TKeltoPlanItem* item, bool applyToAll)
{
    if (!item)
        return;
    TItemDisplayPanel* p = &FKeltoPane;
    ApplyIntruderItem(
        *item, applyToAll, *p, [&](const QString& name) { RenameKeltoCopies(*item, name); },
        [&] {
            // "Apply to all" hands on the display values alone: every other item keeps its type and
            // picture.
            if (applyToAll)
                return;
            // An empty type entry leaves the item's zone type unchanged.
            if (!p->TypeCombo->currentText().isEmpty())
                item->ZoneType = TKeltoZoneType::ZoneTypeNameToTypeCode(p->TypeCombo->currentText());
            // With no preview held, the item keeps its picture.
            if (!FKeltoPreview.isNull())
                item->SetImageBitmap(FKeltoPreview);
            // The file name goes with the preview picture, which came from the held item's pane.
            if (const TKeltoPlanItem* held = HeldKeltoItem())
                item->Filename = held->Filename;
        });
}

void TIntruderItemPanes::LoadVostrelPicture()
{
    // A device keeps its picture inside its own record; PGMs and zones name a picture file.
    if (TPlanItemPresentation* item = HeldVostrelItem())
        LoadItemPicture(*item, FVostrelPane, !FVostrelItem.Device());
}

void TIntruderItemPanes::LoadKeltoPicture()
{
    if (TKeltoPlanItem* item = HeldKeltoItem())
        if (const QImage picture = LoadItemPicture(*item, FKeltoPane, true); !picture.isNull())
            FKeltoPreview = picture;
}

void TIntruderItemPanes::ForgetRemoved(const TRemovedObjects& gone)
{
    if (gone.Contains(HeldVostrelItem()))
        FVostrelItem.Clear();
    // A Kelto item goes with its panel, whichever list of it holds the item.
    if (const TKeltoPlanItem* item = HeldKeltoItem();
        gone.Contains(item) || (item && gone.ContainsId(item->PanelID))) {
        // The preview belonged to the removed item, so it goes too; otherwise a later Apply could
        // write it onto another item.
        FKeltoItem.Clear();
        FKeltoPreview = QImage();
    }
}

void TIntruderItemPanes::Forget()
{
    // Clears both families' held items at once, along with the Kelto preview.
    FVostrelItem.Clear();
    FKeltoItem.Clear();
    FKeltoPreview = QImage();
}
