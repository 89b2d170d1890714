#include "designer/designer_tree.h"

#include "designer/designer_tree_delegate.h"
#include "designer/designer_tree_handlers.h"
#include "designer/designer_tree_view.h"
#include "designer/site_removal.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"
#include "model/ui/sensor_button.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVariantMap>

#include <algorithm>
#include <type_traits>

namespace {

const char* const RowWidth = "rowWidth";

// The model index of a row (QTreeWidget keeps its own look-up to itself).
QModelIndex IndexOf(const QTreeWidget& tree, QTreeWidgetItem* item)
{
    if (!item)
        return {};
    if (QTreeWidgetItem* parent = item->parent())
        return tree.model()->index(parent->indexOfChild(item), 0, IndexOf(tree, parent));
    return tree.model()->index(tree.indexOfTopLevelItem(item), 0);
}

// Closing goes top down, so that every row below is already out of sight when it closes.
void CollapseAll(QTreeWidgetItem* item)
{
    item->setExpanded(false);
    for (int i = 0; i < item->childCount(); ++i)
        CollapseAll(item->child(i));
}

template <typename T, typename... Us> constexpr bool IsOneOf = (std::is_same_v<T, Us> || ...);

// The three groups of the colour table; other objects keep their colour.
enum class TColourClass { None, Item, Panel, Group };

TColourClass ClassOf(const TTreeObject& object)
{
    return std::visit(
        [](const auto& p) {
            using T = std::remove_pointer_t<std::decay_t<decltype(p)>>;
            if constexpr (IsOneOf<T, TsensorObject, TVostrelZone, TVostrelPGM, TKeltoZone, TKeltoSiren>)
                return TColourClass::Item;
            else if constexpr (IsOneOf<T, TPanelObject, TVostrelPanel, TKeltoPanel>)
                return TColourClass::Panel;
            else if constexpr (IsOneOf<T, TzoneObject, TVirtualZoneSubObject, TVostrelArea, TKeltoArea>)
                return TColourClass::Group;
            else
                return TColourClass::None;
        },
        object);
}

char16_t Folded(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 'a' && u <= 'z' ? static_cast<char16_t>(u - ('a' - 'A')) : u;
}

} // namespace

TDesignerTree::TDesignerTree(
    TDesignerTreeView& tree, TPlanScene& layout, TDesignerTreeHandlers& handlers, QObject* parent)
    : QObject(parent)
    , FTree(tree)
    , FLayout(layout)
    , FHandlers(handlers)
{
    // A double-click on a panel opens or closes everything below it, not only the panel's own level.
    FTree.setExpandsOnDoubleClick(false);
    // A row's text is drawn after the controls in front of it.
    FTree.setItemDelegate(new TDesignerTreeDelegate(&FTree));
    FTree.setSelectionMode(QAbstractItemView::SingleSelection);
    // The installer's gestures: a left press picks the row pressed (again when it is in hand: its panel
    // is filled anew, its plan brought into view), a key or a double-click the row it moved to.
    connect(&FTree, &TDesignerTreeView::RowPressed, this, [this](QTreeWidgetItem* row) {
        if (row)
            TakeRow(row);
        else
            ShowInHand();
    });
    connect(&FTree, &TDesignerTreeView::CurrentMoved, this, [this](QTreeWidgetItem* row) {
        if (row)
            ItemClicked(row);
        else
            ShowInHand();
    });
    // Whatever else moves the widget's current row or selection (the widget's own handling of an event,
    // a row taken out or put in, a call) moves neither the item in hand nor the panel.
    connect(&FTree, &QTreeWidget::currentItemChanged, this, [this] { HighlightChanged(); });
    connect(&FTree, &QTreeWidget::itemSelectionChanged, this, [this] { HighlightChanged(); });
    connect(
        &FTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { ItemClicked(item); });
    connect(&FTree, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* item, int) { ItemDoubleClicked(item); });
}

TDesignerTree::~TDesignerTree() = default;

QTreeWidget& TDesignerTree::Tree() const
{
    return FTree;
}

void TDesignerTree::SetStyle(TStyle style)
{
    FStyle = style;
    for (TDesignerTreeItem* item : std::as_const(FItems))
        OnApplyStyle(item);
}

TDesignerTreeItem* TDesignerTree::AddItem(const TTreeObject& object, QTreeWidgetItem* parent)
{
    auto* item = new TDesignerTreeItem(this, object);
    if (parent)
        parent->addChild(item);
    else
        FTree.addTopLevelItem(item);
    if (const void* key = ObjectKey(object))
        FItems.insert(key, item);
    return item;
}

void TDesignerTree::Unregister(TDesignerTreeItem* item)
{
    const void* key = ObjectKey(item->Object());
    if (key && FItems.value(key) == item)
        FItems.remove(key);
}

void TDesignerTree::ForgetGraphics(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        ForgetGraphics(item->child(i));
    if (auto* row = dynamic_cast<TDesignerTreeItem*>(item)) {
        const void* key = ObjectKey(row->Object());
        if (const QPointer<TPlanItemGraphic> graphic = FGraphics.take(key))
            FLayout.RemovePlanItem(graphic);
    }
}

void TDesignerTree::RemoveItem(TDesignerTreeItem* item)
{
    if (!item)
        return;
    ForgetGraphics(item);
    {
        const QScopedValueRollback<bool> showing(FShowing, true);
        // A row taken out hands its highlight to no neighbour (the widget would give it the next row, and
        // scroll to it): the highlight leaves first.
        bool highlighted = false;
        for (QTreeWidgetItem* row = FTree.currentItem(); row && !highlighted; row = row->parent())
            highlighted = row == item;
        if (highlighted) {
            FTree.clearSelection();
            FTree.setCurrentItem(nullptr);
        }
        delete item;
    }
    ShowInHand();
}

void TDesignerTree::ForgetRemoved(const TRemovedObjects& gone)
{
    // The whole site: the tree goes with it.
    if (gone.IsWholeSite()) {
        FInHand = nullptr;
        return;
    }
    // What goes is in hand no more (its panel has closed: TPropertyEditor::ForgetRemoved).
    if (gone.Contains(FInHand))
        FInHand = nullptr;
    QSet<QTreeWidgetItem*> rows;
    for (const void* object : gone.Objects())
        if (TDesignerTreeItem* row = ItemOf(object))
            rows.insert(row);
    // Rows of what stays may hang below a row that goes (a plan's sub-zones below the first panel's row,
    // with the devices placed in them): each moves, with what is below it, up to the nearest row that
    // stays, or to the top level. They are all found, in the tree's order, before any moves.
    QList<QPair<QTreeWidgetItem*, QTreeWidgetItem*>> staying;
    if (!rows.isEmpty())
        for (QTreeWidgetItemIterator it(&FTree); *it; ++it) {
            QTreeWidgetItem* parent = (*it)->parent();
            if (!parent || rows.contains(*it) || !rows.contains(parent))
                continue;
            QTreeWidgetItem* home = parent->parent();
            while (home && rows.contains(home))
                home = home->parent();
            staying.append(qMakePair(*it, home));
        }
    for (const auto& [row, home] : std::as_const(staying))
        MoveItem(row, home);
    // A row whose parent row goes too goes with it: only the topmost rows are taken out, each once. They
    // are all found before any is freed.
    QList<TDesignerTreeItem*> topmost;
    for (QTreeWidgetItem* row : std::as_const(rows)) {
        bool underAnother = false;
        for (QTreeWidgetItem* up = row->parent(); up && !underAnother; up = up->parent())
            underAnother = rows.contains(up);
        if (!underAnother)
            topmost << static_cast<TDesignerTreeItem*>(row);
    }
    for (TDesignerTreeItem* row : std::as_const(topmost))
        RemoveItem(row);
    QList<const void*> pictured;
    for (auto it = FGraphics.cbegin(); it != FGraphics.cend(); ++it)
        if (gone.Contains(it.key()))
            pictured << it.key();
    for (const void* object : std::as_const(pictured))
        if (const QPointer<TPlanItemGraphic> graphic = FGraphics.take(object))
            FLayout.RemovePlanItem(graphic);
}

QWidget* TDesignerTree::Row(QTreeWidgetItem* item)
{
    if (QWidget* row = FTree.itemWidget(item, 0))
        return row;
    auto* row = new QWidget;
    // The sheets keep it transparent: the row's own background shows through around the controls.
    row->setObjectName(QStringLiteral("TreeRowControls"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The row covers only its controls: the text beside them stays the tree's own, and its leading
    // blanks leave room for them.
    row->setProperty(RowWidth, 0);
    row->setFixedWidth(0);
    FTree.setItemWidget(item, 0, row);
    return row;
}

void TDesignerTree::SetRowWidth(QTreeWidgetItem* item, QWidget* row, int width, int controlHeight)
{
    row->setProperty(RowWidth, width);
    row->setFixedWidth(width);
    // The tree's delegate draws the row's text after the controls.
    item->setData(0, TDesignerTreeDelegate::ControlsWidthRole, width);
    const int height
        = std::max(item->data(0, TDesignerTreeDelegate::ControlsHeightRole).toInt(), controlHeight);
    item->setData(0, TDesignerTreeDelegate::ControlsHeightRole, height);
}

QPushButton* TDesignerTree::PlaceButton(QTreeWidgetItem* item, QPushButton* button, int leftMargin)
{
    QWidget* row = Row(item);
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    layout->addSpacing(leftMargin);
    button->setParent(row);
    button->setFixedWidth(25);
    button->setCursor(Qt::PointingHandCursor);
    button->installEventFilter(this);
    layout->addWidget(button);
    const int width = row->property(RowWidth).toInt() + leftMargin + 25;
    SetRowWidth(item, row, width, 25);
    connect(button, &QPushButton::clicked, this, [this, item, button] { ButtonClicked(item, button); });
    return button;
}

QLabel* TDesignerTree::PlacePreview(QTreeWidgetItem* item, const QPixmap& picture, int leftMargin)
{
    QWidget* row = Row(item);
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    layout->addSpacing(leftMargin);
    auto* preview = new QLabel(row);
    preview->setFixedSize(30, 30);
    preview->setAlignment(Qt::AlignCenter);
    preview->setPixmap(picture);
    layout->addWidget(preview);
    const int width = row->property(RowWidth).toInt() + leftMargin + 30;
    SetRowWidth(item, row, width, 30);
    return preview;
}

QPushButton* TDesignerTree::AddRowButton(
    QTreeWidgetItem* item, const std::function<QPushButton*()>& make, int leftMargin)
{
    if (auto* row = dynamic_cast<TDesignerTreeItem*>(item))
        row->Controls.append({ true, leftMargin, make });
    return PlaceButton(item, make(), leftMargin);
}

QLabel* TDesignerTree::AddRowPreview(QTreeWidgetItem* item, const QImage& picture, int leftMargin)
{
    if (auto* row = dynamic_cast<TDesignerTreeItem*>(item))
        row->Controls.append({ false, leftMargin, {} });
    QPixmap pixmap;
    if (!picture.isNull())
        pixmap = QPixmap::fromImage(picture.scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return PlacePreview(item, pixmap, leftMargin);
}

void TDesignerTree::MoveItem(QTreeWidgetItem* item, QTreeWidgetItem* parent)
{
    if (!item || item->parent() == parent)
        return;
    // Never below itself.
    for (QTreeWidgetItem* up = parent; up; up = up->parent())
        if (up == item)
            return;
    // A row taken out of the tree loses the widgets of its subtree: note how they look, in row order.
    struct TLook {
        QTreeWidgetItem* Row;
        QList<QVariantMap> Controls;
    };
    QList<TLook> looks;
    const std::function<void(QTreeWidgetItem*)> note = [&](QTreeWidgetItem* row) {
        TLook look { row, {} };
        if (QWidget* widget = FTree.itemWidget(row, 0)) {
            for (QObject* child : widget->children()) {
                if (auto* button = qobject_cast<QPushButton*>(child))
                    look.Controls.append({ { QStringLiteral("objectName"), button->objectName() },
                        { QStringLiteral("styleLookup"), button->property("styleLookup") },
                        { QStringLiteral("imageIndex"), button->property("imageIndex") },
                        { QStringLiteral("tooltipKey"), button->property("tooltipKey") } });
                else if (auto* label = qobject_cast<QLabel*>(child))
                    look.Controls.append({ { QStringLiteral("pixmap"), label->pixmap() } });
            }
        }
        looks.append(look);
        for (int i = 0; i < row->childCount(); ++i)
            note(row->child(i));
    };
    note(item);

    // A row taken out hands the current row and the highlight to a neighbour: they go back to the item in
    // hand once the row is in its new place.
    {
        const QScopedValueRollback<bool> showing(FShowing, true);
        if (QTreeWidgetItem* old = item->parent())
            old->removeChild(item);
        else if (const int index = FTree.indexOfTopLevelItem(item); index >= 0)
            FTree.takeTopLevelItem(index);
        if (parent)
            parent->addChild(item);
        else
            FTree.addTopLevelItem(item);
    }
    ShowInHand();

    for (const TLook& look : std::as_const(looks)) {
        auto* row = dynamic_cast<TDesignerTreeItem*>(look.Row);
        if (!row)
            continue;
        qsizetype at = 0;
        for (const TDesignerTreeItem::TControl& control : std::as_const(row->Controls)) {
            const QVariantMap state = look.Controls.value(at++);
            if (control.Button) {
                QPushButton* button = PlaceButton(row, control.Make(), control.LeftMargin);
                button->setObjectName(state.value(QStringLiteral("objectName")).toString());
                SetButtonLook(*button, state.value(QStringLiteral("styleLookup")).toString(),
                    state.value(QStringLiteral("imageIndex"), -1).toInt(),
                    state.value(QStringLiteral("tooltipKey")).toString());
            } else {
                PlacePreview(row, state.value(QStringLiteral("pixmap")).value<QPixmap>(), control.LeftMargin);
            }
        }
    }
}

void TDesignerTree::ButtonClicked(QTreeWidgetItem* item, QPushButton* button)
{
    const auto* row = dynamic_cast<const TDesignerTreeItem*>(item);
    if (!row)
        return;
    // The callout over the button says what it did before the click: afterwards it says what the button
    // does now, while the pointer is still on it, or it goes (the button went, or the pointer left).
    const QPointer<QPushButton> clicked(button);
    const QString tipBefore = button ? button->property("tooltipKey").toString() : QString();
    const auto followCallout = qScopeGuard([this, clicked, tipBefore] {
        if (!clicked || clicked->property("tooltipKey").toString() == tipBefore)
            return;
        if (clicked->isVisible() && clicked->underMouse())
            FHandlers.ToggleEventsBtnMouseEnter(*clicked);
        else
            FHandlers.ToggleEventsBtnMouseLeave(*clicked);
    });
    std::visit(
        [this, button](const auto& p) {
            using T = std::remove_pointer_t<std::decay_t<decltype(p)>>;
            if constexpr (std::is_same_v<T, TPanelObject>)
                FHandlers.remPanel(*p);
            else if constexpr (std::is_same_v<T, TsensorObject>) {
                if (auto* sensorButton = qobject_cast<TsensorButton*>(button))
                    FHandlers.add_remove_Sensor(*sensorButton);
            } else if constexpr (std::is_same_v<T, TVostrelPanel>)
                FHandlers.remPanelVostrel(*p);
            else if constexpr (IsOneOf<T, TVostrelZone, TVostrelPGM>)
                FHandlers.add_remove_vostrel_items(*button, *p);
            else if constexpr (std::is_same_v<T, TKeltoPanel>)
                FHandlers.remPanelKelto(*p);
            else if constexpr (IsOneOf<T, TKeltoZone, TKeltoSiren>)
                FHandlers.addRemoveKeltoItems(*button, *p);
            else if constexpr (std::is_same_v<T, TVirtualZoneSubObject>)
                FHandlers.RemoveSubzoneClick(*p);
        },
        row->Object());
}

QPushButton* TDesignerTree::ButtonOf(const QTreeWidgetItem* item) const
{
    QWidget* row = item ? FTree.itemWidget(const_cast<QTreeWidgetItem*>(item), 0) : nullptr;
    return row ? row->findChild<QPushButton*>() : nullptr;
}

QLabel* TDesignerTree::PreviewOf(const QTreeWidgetItem* item) const
{
    QWidget* row = item ? FTree.itemWidget(const_cast<QTreeWidgetItem*>(item), 0) : nullptr;
    return row ? row->findChild<QLabel*>() : nullptr;
}

void TDesignerTree::SetButtonLook(
    QPushButton& button, const QString& style, int imageIndex, const QString& tooltipKey) const
{
    button.setProperty("styleLookup", style);
    button.setProperty("imageIndex", imageIndex);
    button.setProperty("tooltipKey", tooltipKey);
    // A button without a picture of the image list shows its style's own: place or remove.
    if (imageIndex >= 0)
        button.setIcon(Image(imageIndex));
    else if (style == QLatin1String("add_btn"))
        button.setIcon(Image(0));
    else if (style == QLatin1String("rem_btn"))
        button.setIcon(Image(1));
    else
        button.setIcon(QIcon());
    // Style sheets select the button by its style name: let them see the new one.
    button.style()->unpolish(&button);
    button.style()->polish(&button);
}

void TDesignerTree::SetGraphic(const void* object, TPlanItemGraphic* graphic)
{
    if (const QPointer<TPlanItemGraphic> old = FGraphics.take(object))
        FLayout.RemovePlanItem(old);
    if (!graphic)
        return;
    FLayout.AddPlanItem(graphic);
    FGraphics.insert(object, graphic);
}

TPlanItemGraphic* TDesignerTree::GraphicOf(const void* object) const
{
    return FGraphics.value(object);
}

void TDesignerTree::OnApplyStyle(QTreeWidgetItem* item)
{
    const auto* row = dynamic_cast<const TDesignerTreeItem*>(item);
    if (!row)
        return;
    switch (ClassOf(row->Object())) {
    case TColourClass::Item:
        ChangeFontCOlor(item, ItemLight, ItemDark);
        break;
    case TColourClass::Panel:
        ChangeFontCOlor(item, PanelLight, PanelDark);
        break;
    case TColourClass::Group:
        ChangeFontCOlor(item, GroupLight, GroupDark);
        break;
    case TColourClass::None:
        break;
    }
}

void TDesignerTree::ChangeFontCOlor(QTreeWidgetItem* item, std::uint32_t light, std::uint32_t dark)
{
    if (!item)
        return;
    item->setForeground(0, QColor::fromRgba(FStyle == TStyle::Dark ? dark : light));
}

std::uint32_t TDesignerTree::FontColor(const QTreeWidgetItem* item)
{
    return item->foreground(0).color().rgba();
}

int TDesignerTree::SortText(const QTreeWidgetItem* Left, const QTreeWidgetItem* Right)
{
    const QString a = Left->text(0);
    const QString b = Right->text(0);
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = static_cast<int>(Folded(a.at(i))) - static_cast<int>(Folded(b.at(i)));
        if (d != 0)
            return d;
    }
    return static_cast<int>(a.size() - b.size());
}

void TDesignerTree::PanelItemDblClick(QTreeWidgetItem* item)
{
    const auto* row = dynamic_cast<const TDesignerTreeItem*>(item);
    if (!row)
        return;
    bool* expanded = nullptr;
    if (auto* panel = row->As<TPanelObject>()) {
        panel->SetExpanded(!panel->Expanded());
        ExpandAll(item, panel->Expanded());
        return;
    }
    if (auto* vostrel = row->As<TVostrelPanel>())
        expanded = &vostrel->Expanded;
    if (!expanded)
        return; // Kelto panels and other rows
    *expanded = !*expanded;
    ExpandAll(item, *expanded);
}

void TDesignerTree::ZoneItemDblClick(QTreeWidgetItem* item)
{
    const auto* row = dynamic_cast<const TDesignerTreeItem*>(item);
    TzoneObject* zone = row ? row->As<TzoneObject>() : nullptr;
    if (!zone)
        return;
    // One row is selected at a time, the item in hand's: of the unplaced detectors, the last one.
    QTreeWidgetItem* last = nullptr;
    for (TsensorObject* sensor : zone->sensors())
        if (QTreeWidgetItem* sensorRow = ItemOf(sensor); sensorRow && !sensor->added())
            last = sensorRow;
    if (last)
        TakeRow(last);
}

void TDesignerTree::ExpandAll(QTreeWidgetItem* item, bool expanded)
{
    if (!item)
        return;
    if (expanded)
        // One layout for the whole subtree: opening row by row lays the tree out again for each row.
        FTree.expandRecursively(IndexOf(FTree, item));
    else
        CollapseAll(item);
}

void TDesignerTree::ShowOnly(QTreeWidgetItem* item)
{
    FTree.collapseAll();
    ExpandAll(item, true);
}

void TDesignerTree::Take(const void* object, const std::function<void()>& show)
{
    FInHand = object;
    ShowInHand();
    if (show)
        show();
    // The panel shows what is in hand: one that did not open for object leaves what it shows in hand.
    if (FShownItems && FShownItemsOwner) {
        const QList<const void*> shown = FShownItems();
        if (!object || !shown.contains(object)) {
            FInHand = nullptr;
            for (const void* item : shown)
                if (item && !FInHand)
                    FInHand = item;
        }
    }
    ShowInHand();
}

void TDesignerTree::TakeRow(QTreeWidgetItem* row)
{
    const auto* item = dynamic_cast<const TDesignerTreeItem*>(row);
    if (!item)
        return ShowInHand();
    Take(ObjectKey(item->Object()), [this, row] { ShowPanelOf(row); });
}

void TDesignerTree::Release(const QList<const void*>& objects)
{
    if (!FInHand || !objects.contains(FInHand))
        return;
    FInHand = nullptr;
    ShowInHand();
}

void TDesignerTree::SetShownItems(QObject* owner, std::function<QList<const void*>()> shown)
{
    FShownItemsOwner = owner;
    FShownItems = std::move(shown);
}

void TDesignerTree::ShowInHand()
{
    QTreeWidgetItem* row = ItemOf(FInHand);
    const QList<QTreeWidgetItem*> selected = FTree.selectedItems();
    if (FTree.currentItem() == row
        && (row ? selected == QList<QTreeWidgetItem*> { row } : selected.isEmpty()))
        return;
    const QScopedValueRollback<bool> showing(FShowing, true);
    if (row) {
        FTree.setCurrentItem(row, 0, QItemSelectionModel::ClearAndSelect);
    } else {
        FTree.clearSelection();
        FTree.setCurrentItem(nullptr);
    }
}

void TDesignerTree::HighlightChanged()
{
    if (FShowing || FTree.Handling())
        return;
    ShowInHand();
}

void TDesignerTree::ItemClicked(QTreeWidgetItem* item)
{
    const auto* row = dynamic_cast<const TDesignerTreeItem*>(item);
    if (!row)
        return;
    // A row in hand already shows in the panel (a left press on it fills the panel anew: TakeRow).
    if (ObjectKey(row->Object()) == FInHand)
        ShowInHand();
    else
        TakeRow(item);
}

void TDesignerTree::ShowPanelOf(QTreeWidgetItem* item)
{
    const auto* row = dynamic_cast<const TDesignerTreeItem*>(item);
    if (!row)
        return;
    std::visit(
        [this](const auto& p) {
            using T = std::remove_pointer_t<std::decay_t<decltype(p)>>;
            if constexpr (std::is_same_v<T, TPanelObject>)
                FHandlers.panelTview_clicked(*p);
            else if constexpr (std::is_same_v<T, TzoneObject>)
                FHandlers.ZoneClick(*p);
            else if constexpr (std::is_same_v<T, TsensorObject>)
                FHandlers.sensClicked(*p);
            else if constexpr (std::is_same_v<T, TVostrelPanel>)
                FHandlers.VostrelPanelClick(*p);
            else if constexpr (std::is_same_v<T, TVostrelArea>)
                FHandlers.VostrelAreaClick(*p);
            else if constexpr (IsOneOf<T, TVostrelZone, TVostrelPGM>)
                FHandlers.VostrelClicked(*p);
            else if constexpr (std::is_same_v<T, TKeltoPanel>)
                FHandlers.KeltoPanelClick(*p);
            else if constexpr (std::is_same_v<T, TKeltoArea>)
                FHandlers.KeltoAreaClick(*p);
            else if constexpr (IsOneOf<T, TKeltoZone, TKeltoSiren>)
                FHandlers.KeltoClicked(*p);
            else if constexpr (std::is_same_v<T, TVirtualZoneSubObject>)
                FHandlers.SubzoneClick(*p);
        },
        row->Object());
}

void TDesignerTree::ItemDoubleClicked(QTreeWidgetItem* item)
{
    const auto* row = dynamic_cast<const TDesignerTreeItem*>(item);
    if (!row)
        return;
    std::visit(
        [this, item](const auto& p) {
            using T = std::remove_pointer_t<std::decay_t<decltype(p)>>;
            if constexpr (IsOneOf<T, TPanelObject, TVostrelPanel>)
                PanelItemDblClick(item);
            else if constexpr (std::is_same_v<T, TzoneObject>)
                ZoneItemDblClick(item);
            else if constexpr (std::is_same_v<T, TsensorObject>) {
                if (p->SensorGroup() == QLatin1String("CAMERA"))
                    FHandlers.cameraDblClick(*p);
                else
                    FHandlers.blinkSensor(*p);
            } else if constexpr (IsOneOf<T, TVostrelZone, TVostrelPGM>)
                FHandlers.ShowVostrelItemOnPlan(*p);
            else if constexpr (IsOneOf<T, TKeltoZone, TKeltoSiren>)
                FHandlers.ShowKeltoItemOnPlan(*p);
        },
        row->Object());
}

bool TDesignerTree::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        if (event->type() == QEvent::Enter)
            FHandlers.ToggleEventsBtnMouseEnter(*button);
        else if (event->type() == QEvent::Leave)
            FHandlers.ToggleEventsBtnMouseLeave(*button);
    }
    return QObject::eventFilter(watched, event);
}
