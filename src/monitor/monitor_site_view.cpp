#include "monitor/monitor_site_view.h"

#include "model/fire/sensor_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/messaging.h"
#include "model/services/value_text.h"
#include "model/services/vantor_log.h"
#include "model/ui/live_views.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"
#include "model/ui/site_tree_delegate.h"
#include "model/ui/site_tree_row.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "monitor/camera_buttons.h"
#include "monitor/indicator_update.h"
#include "monitor/monitor_project_load.h"
#include "monitor/object_popups.h"
#include "monitor/plan_view.h"
#include "shell/language_store.h"
#include "shell/pane_frame.h"
#include "shell/shell_icons.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <type_traits>
#include <variant>

namespace {

// The plan an intruder row leads to and the item whose picture may blink. Zones, outputs and sirens
// that are not placed lead nowhere; areas lead to the plan of their row but have no picture.
struct TIntruderTarget {
    bool Intruder = false;
    bool Area = false;
    QUuid PlanId;
    TPlanItemPresentation* Item = nullptr;
};

TIntruderTarget IntruderTargetOf(const TSiteObject& object)
{
    TIntruderTarget target;
    const auto placed = [&target](auto* item, bool isSet) {
        target.Intruder = true;
        if (item && isSet) {
            target.PlanId = item->VZoneID;
            target.Item = item;
        }
    };
    if (auto* const* zone = std::get_if<TVostrelZone*>(&object))
        placed(*zone, *zone && (*zone)->IsSet);
    else if (auto* const* pgm = std::get_if<TVostrelPGM*>(&object))
        placed(*pgm, *pgm && (*pgm)->IsSet);
    // Kelto items are marked set only by the panel's reports: one put on a plan counts as placed too.
    else if (auto* const* kzone = std::get_if<TKeltoZone*>(&object))
        placed(*kzone, *kzone && ((*kzone)->IsSet || (*kzone)->Added));
    else if (auto* const* siren = std::get_if<TKeltoSiren*>(&object))
        placed(*siren, *siren && ((*siren)->IsSet || (*siren)->Added));
    else if (auto* const* area = std::get_if<TVostrelArea*>(&object)) {
        target.Intruder = target.Area = true;
        target.PlanId = *area ? (*area)->VzoneID : QUuid();
    } else if (auto* const* karea = std::get_if<TKeltoArea*>(&object)) {
        target.Intruder = target.Area = true;
        target.PlanId = *karea ? (*karea)->VZoneID : QUuid();
    }
    return target;
}

// The intruder item with that GUID as the plans hold it: a placed zone, output or siren first, else an
// area shown on a plan; nothing when no plan holds it (or the site has no such item any more).
TSiteObject IntruderObjectById(const TMasterObject& master, const QUuid& id)
{
    if (id.isNull())
        return {};
    const auto find = [&id](const auto& items) -> decltype(items.value(0)) {
        for (auto* item : items)
            if (item && item->ID == id)
                return item;
        return nullptr;
    };
    for (TvirtualZoneObject* plan : master.VirtualZones()) {
        if (!plan)
            continue;
        if (TVostrelZone* zone = find(plan->VostrelZones))
            return zone;
        if (TVostrelPGM* pgm = find(plan->VostrelPGMs))
            return pgm;
        if (TKeltoZone* zone = find(plan->KeltoZones))
            return zone;
        if (TKeltoSiren* siren = find(plan->KeltoSirens))
            return siren;
    }
    for (TvirtualZoneObject* plan : master.VirtualZones()) {
        if (!plan)
            continue;
        if (TVostrelArea* area = find(plan->AttachedVostrelAreas))
            return area;
        if (TKeltoArea* area = find(plan->AttachedKeltoAreas))
            return area;
    }
    return {};
}

} // namespace

TMonitorSiteView::TMonitorSiteView(TMonitorSiteViewHooks hooks)
    : FHooks(std::move(hooks))
{
}

void TMonitorSiteView::BuildPanelsList(QSplitter* column)
{
    FPanelsList = TPaneFrame::Panel(QStringLiteral("PanelsListHolder"), column, QStringLiteral("PanelMini"));
    auto* panelsColumn = new QVBoxLayout(FPanelsList);
    panelsColumn->setContentsMargins(4, 4, 4, 4);
    panelsColumn->addWidget(TPaneFrame::Header(QStringLiteral("label_panels"), FPanelsList));
    auto* panel3 = TPaneFrame::Panel(QStringLiteral("Panel3"), FPanelsList);
    auto* panel3Layout = new QVBoxLayout(panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    FTreeViewPanels = new QTreeWidget(panel3);
    FTreeViewPanels->setObjectName(QStringLiteral("TreeViewPanels_Tview"));
    FTreeViewPanels->setHeaderHidden(true);
    panel3Layout->addWidget(FTreeViewPanels);
    panelsColumn->addWidget(panel3, 1);
}

void TMonitorSiteView::BuildPlan(QSplitter* holder)
{
    FPanel1 = TPaneFrame::Panel(QStringLiteral("Panel1"), holder);
    auto* planLayout = new QVBoxLayout(FPanel1);
    planLayout->setContentsMargins(0, 0, 0, 0);
    FPlanView = new TPlanView(Master(), FPanel1);
    FPlanView->viewport()->installEventFilter(this);
    FPlanView->SetItemsBuilder(
        [this](TvirtualZoneObject* plan, TPlanScene& scene, const QSizeF& holder,
            const TVirtualZoneSubObject* subZone) { BuildPlanItems(plan, scene, holder, subZone); });
    FPlanView->OnCameraDoubleClick = [this](TsensorObject* camera) {
        if (camera)
            FHooks.OpenCamera(camera);
    };
    auto* zoomRow = new QHBoxLayout();
    zoomRow->setContentsMargins(4, 2, 4, 2);
    zoomRow->addStretch(1);
    zoomRow->addWidget(FPlanView->ZoomBox());
    planLayout->addLayout(zoomRow);
    planLayout->addWidget(FPlanView, 1);
}

void TMonitorSiteView::BuildSitesTree(QSplitter* holder)
{
    FPanelHolderRC = TPaneFrame::Panel(QStringLiteral("PanelHolderRC"), holder);
    auto* right = new QVBoxLayout(FPanelHolderRC);
    right->setContentsMargins(0, 0, 0, 0);
    FTreeviewPnl
        = TPaneFrame::Panel(QStringLiteral("treeview_pnl"), FPanelHolderRC, QStringLiteral("PanelMini"));
    auto* sites = new QVBoxLayout(FTreeviewPnl);
    sites->setContentsMargins(4, 4, 4, 4);
    sites->addWidget(TPaneFrame::Header(QStringLiteral("label_sites"), FTreeviewPnl));
    FTreeView1 = new QTreeWidget(FTreeviewPnl);
    FTreeView1->setObjectName(QStringLiteral("TreeView1"));
    FTreeView1->setHeaderHidden(true);
    sites->addWidget(FTreeView1, 1);
    connect(FTreeView1, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem* item) { SiteItemClicked(item, false); });
    connect(FTreeView1, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* item) { SiteItemClicked(item, true); });
    right->addWidget(FTreeviewPnl);
}

void TMonitorSiteView::WireTreePopups()
{
    for (QTreeWidget* tree : { FTreeView1, FTreeViewPanels }) {
        tree->setItemDelegate(new TSiteTreeDelegate(tree));
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QTreeWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
            QTreeWidgetItem* row = tree->itemAt(at);
            if (row)
                FHooks.ShowPopup(PopupTargetOfRow(row), tree->viewport()->mapToGlobal(at), Qt::RightButton,
                    QRect(tree->viewport()->mapToGlobal(tree->visualItemRect(row).topLeft()),
                        tree->visualItemRect(row).size()));
        });
    }
}

void TMonitorSiteView::Clear()
{
    if (FPlanView)
        FPlanView->Clear();
    if (FTreeView1)
        FTreeView1->clear();
    if (FTreeViewPanels)
        FTreeViewPanels->clear();
}

void TMonitorSiteView::ShowPlan(TvirtualZoneObject* plan)
{
    FPlanView->ShowPlan(plan);
}

void TMonitorSiteView::BuildPlanItems(
    TvirtualZoneObject* plan, TPlanScene& scene, const QSizeF& holder, const TVirtualZoneSubObject* subZone)
{
    TMonitorProjectLoad* reading = FHooks.ProjectLoad();
    if (!reading)
        return;
    for (TPlanItemGraphic* graphic : reading->Trees().MakePlanItems(plan, holder, subZone))
        scene.AddPlanItem(graphic);
}

void TMonitorSiteView::VZ_pnl_click(TvirtualZoneObject* plan)
{
    FPlanView->VZ_pnl_click(plan);
}

void TMonitorSiteView::ZoomToSubzone(TVirtualZoneSubObject* sub)
{
    FPlanView->ZoomToSubzone(sub);
}

void TMonitorSiteView::FocusSensorPlan(TsensorObject* sensor)
{
    FPlanView->FocusSensorPlan(sensor);
}

void TMonitorSiteView::ShowSensorItemPlan(TsensorObject* sensor)
{
    // A tree row's action: whatever fails stays here.
    try {
        if (!sensor)
            return;
        SelectSiteItem(sensor->ID());
        FPlanView->ShowSensorItemPlan(sensor);
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow::ShowSensorItemPlan");
    }
}

void TMonitorSiteView::Refit()
{
    if (FPlanView)
        FPlanView->Panel1Resize();
}

TPlanScene* TMonitorSiteView::PlanScene() const
{
    return FPlanView ? FPlanView->Scene() : nullptr;
}

TvirtualZoneObject* TMonitorSiteView::ShownPlan() const
{
    return FPlanView ? FPlanView->GlblVirtualZoneObject() : nullptr;
}

QTreeWidgetItem* TMonitorSiteView::FindSiteItem(const QUuid& id) const
{
    if (id.isNull())
        return nullptr;
    for (QTreeWidgetItemIterator it(FTreeView1); *it; ++it)
        if (const auto* row = dynamic_cast<const TSiteTreeRow*>(*it); row && row->ObjectId() == id)
            return *it;
    return nullptr;
}

QTreeWidgetItem* TMonitorSiteView::PanelRow(const QUuid& panelId) const
{
    for (int i = 0; FTreeViewPanels && i < FTreeViewPanels->topLevelItemCount(); ++i)
        if (const auto* row = dynamic_cast<const TSiteTreeRow*>(FTreeViewPanels->topLevelItem(i));
            row && row->ObjectId() == panelId)
            return FTreeViewPanels->topLevelItem(i);
    return nullptr;
}

void TMonitorSiteView::SelectSiteItem(const QUuid& id)
{
    if (QTreeWidgetItem* item = FindSiteItem(id))
        FTreeView1->setCurrentItem(item);
}

bool TMonitorSiteView::TreeFreeForEvents() const
{
    if (QApplication::activePopupWidget())
        return false;
    if (FHooks.PopupOpen && FHooks.PopupOpen())
        return false;
    if (!FTreeView1 || !FTreeView1->isVisible())
        return true;
    return !FTreeView1->rect().contains(FTreeView1->mapFromGlobal(QCursor::pos()));
}

void TMonitorSiteView::FollowEventItem(const QUuid& id)
{
    if (TreeFreeForEvents()) {
        FHeldSelection = QUuid();
        SelectSiteItem(id);
        return;
    }
    FHeldSelection = id;
    if (!FReleaseCheck) {
        // Checked a few times a second while a selection waits: the pointer's leaving and a popup's
        // closing both end the hold, whatever closed the popup.
        FReleaseCheck = new QTimer(this);
        FReleaseCheck->setInterval(ReleaseCheckMs);
        connect(FReleaseCheck, &QTimer::timeout, this, [this] {
            if (FHeldSelection.isNull()) {
                FReleaseCheck->stop();
                return;
            }
            if (!TreeFreeForEvents())
                return;
            FReleaseCheck->stop();
            const QUuid id = FHeldSelection;
            FHeldSelection = QUuid();
            try {
                SelectSiteItem(id);
            } catch (...) {
                TVantorLog::Caught("TMonitorSiteView: held selection");
            }
        });
    }
    if (!FReleaseCheck->isActive())
        FReleaseCheck->start();
}

void TMonitorSiteView::SiteItemClicked(QTreeWidgetItem* item, bool doubleClick)
{
    try {
        const auto* row = dynamic_cast<const TSiteTreeRow*>(item);
        if (!row || !Master())
            return;
        if (TvirtualZoneObject* plan = row->As<TvirtualZoneObject>()) {
            ShowPlan(plan);
        } else if (TVirtualZoneSubObject* sub = row->As<TVirtualZoneSubObject>()) {
            ZoomToSubzone(sub);
        } else if (TsensorObject* sensor = row->As<TsensorObject>()) {
            if (doubleClick && sensor->IsCamera()) {
                FHooks.OpenCamera(sensor);
            } else if (doubleClick) {
                // A detector's double click finds it on its plan: the plan comes up and the detector blinks.
                SelectSiteItem(sensor->ID());
                FocusSensorPlan(sensor);
            } else {
                ShowSensorItemPlan(sensor);
            }
        } else if (!(doubleClick && BlinkIntruderItem(*row))) {
            ShowIntruderItemPlan(*row);
        }
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow::SiteItemClicked");
    }
}

bool TMonitorSiteView::ShowIntruderItemPlan(const TSiteTreeRow& row)
{
    const TIntruderTarget target = IntruderTargetOf(row.Object());
    if (!target.Intruder)
        return false;
    // A tree row's action: whatever fails stays here.
    try {
        if (FPlanView && !target.PlanId.isNull())
            FPlanView->ShowPlanById(target.PlanId);
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow::ShowIntruderItemPlan");
    }
    return true;
}

void TMonitorSiteView::FocusIntruderItemPlan(const QUuid& itemId)
{
    // A storm of intruder alarms over several plans would build a plan for each alarm: the newest
    // alarm's plan comes forward on a turn of the event loop of its own, at most once every
    // FocusDwellMs, and alarms that come meanwhile only change which item that is.
    FPendingFocus = itemId;
    if (FFocusQueued)
        return;
    FFocusQueued = true;
    const qint64 since = FLastFocus.isValid() ? FLastFocus.elapsed() : FocusDwellMs;
    QTimer::singleShot(int(std::max<qint64>(0, FocusDwellMs - since)), this, [this] {
        FFocusQueued = false;
        const QUuid id = FPendingFocus;
        FPendingFocus = QUuid();
        FLastFocus.restart();
        BringIntruderItemPlan(id, true);
    });
}

void TMonitorSiteView::FocusIntruderItemPlanNow(const QUuid& itemId)
{
    FPendingFocus = QUuid();
    FLastFocus.restart();
    BringIntruderItemPlan(itemId, true);
}

void TMonitorSiteView::ShowIntruderItemPlanById(const QUuid& itemId)
{
    BringIntruderItemPlan(itemId, false);
}

void TMonitorSiteView::BringIntruderItemPlan(const QUuid& itemId, bool blink)
{
    // The item is looked up now: the row keeps only its GUID.
    try {
        if (!Master() || !FPlanView)
            return;
        const TIntruderTarget target = IntruderTargetOf(IntruderObjectById(*Master(), itemId));
        if (target.PlanId.isNull())
            return;
        // An alarm's own focus follows the event rules; a row the operator acted on is selected at once.
        if (blink)
            FollowEventItem(itemId);
        else
            SelectSiteItem(itemId);
        if (blink && target.Item)
            FPlanView->BlinkItem(target.Item);
        else
            FPlanView->ShowPlanById(target.PlanId);
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow::BringIntruderItemPlan");
    }
}

bool TMonitorSiteView::BlinkIntruderItem(const TSiteTreeRow& row)
{
    const TIntruderTarget target = IntruderTargetOf(row.Object());
    // Areas have no picture of their own: a double click on one acts as a click.
    if (!target.Intruder || target.Area)
        return false;
    try {
        if (FPlanView && target.Item)
            FPlanView->BlinkItem(target.Item);
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow::BlinkIntruderItem");
    }
    return true;
}

TPopupTarget TMonitorSiteView::PopupTargetOfRow(const QTreeWidgetItem* row) const
{
    TMasterObject* master = Master();
    if (!row || !master)
        return {};
    if (row->treeWidget() == FTreeViewPanels && !row->parent()) {
        // Fire panels first, then Vostrel and Kelto panels, as the panels tree lists them.
        int index = FTreeViewPanels->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row));
        if (index < 0)
            return {};
        if (index < master->Panels().size())
            return TPopupTarget(master->Panels().At(index));
        index -= master->Panels().size();
        const QList<TVostrelPanel*> vostrel = master->VostrelMaster()->VostrelPanels();
        if (index < vostrel.size())
            return TPopupTarget(vostrel.at(index));
        index -= vostrel.size();
        const QList<TKeltoPanel*> kelto = master->KeltoMaster()->KeltoPanels();
        return index < kelto.size() ? TPopupTarget(kelto.at(index)) : TPopupTarget();
    }
    // The rows under a panel (its areas, zones, outputs, sirens and the devices on no plan) are the same
    // items as on the plans: an area on no plan is reached here only.
    const auto* site = dynamic_cast<const TSiteTreeRow*>(row);
    if ((row->treeWidget() != FTreeView1 && row->treeWidget() != FTreeViewPanels) || !site)
        return {};
    // Plans and sub-zones offer no commands.
    return std::visit(
        [site](const auto& object) -> TPopupTarget {
            using T = std::decay_t<decltype(object)>;
            if constexpr (std::is_constructible_v<TPopupTarget::TObject,
                              T> && !std::is_same_v<T, std::monostate>)
                return TPopupTarget(object, !site->isDisabled());
            else
                return {};
        },
        site->Object());
}

void TMonitorSiteView::RefreshCameraItem(int index)
{
    TMasterObject* master = Master();
    if (!master || index < 0 || index >= master->AllCameras().size()) {
        FHooks.Log(QStringLiteral("camera report for no camera: %1").arg(index));
        return;
    }
    TsensorObject* camera = master->AllCameras().at(index);
    QString indicator;
    const QString label = camera->GetCameraStatusLabel(&indicator);
    ShowCameraText(camera, TCameraButtons::ItemText(*camera, label));
    if (!indicator.isEmpty())
        camera->SetImageIndicatorResourceByName(indicator);
}

void TMonitorSiteView::ShowCameraText(const TsensorObject* camera, const QString& text)
{
    TMonitorProjectLoad* reading = FHooks.ProjectLoad ? FHooks.ProjectLoad() : nullptr;
    if (!camera || !reading)
        return;
    for (TSiteTreeRow* row : reading->Trees().RowsOf(camera))
        row->setText(0, text);
}

void TMonitorSiteView::RenameSystemPlan()
{
    TMasterObject* master = Master();
    if (!master || master->VirtualZones().isEmpty())
        return;
    // The name the project's reading gave it, in the language now chosen.
    const QString planName = ::translateMessage(QStringLiteral("System_Plan_Name"));
    const TvirtualZoneObject* last = master->VirtualZones().last();
    const int rows = FTreeView1->topLevelItemCount();
    if (!planName.isEmpty() && last->IsSystemVzone && rows == master->VirtualZones().size())
        FTreeView1->topLevelItem(rows - 1)->setText(0, QString(6, QLatin1Char(' ')) + planName);
}

void TMonitorSiteView::ApplyStyle(TStyleBook style)
{
    for (QToolButton* button : FTreeView1->findChildren<QToolButton*>(QStringLiteral("SubzoneBtn")))
        button->setIcon(TShellIcons::Icon(TShellIcon::ZoomSubzone, style));
    TStyleSwitch::SetStyleLookup(
        FPanel1, style == TStyleBook::Dark ? QStringLiteral("panelHeaderStyle") : QString());
}

void TMonitorSiteView::ColourTreeCaptions(TStyleBook style)
{
    // Captions of the site's tree items take the colour of the look, not the style sheet's.
    const QColor caption = QColor::fromRgba(style == TStyleBook::Dark ? TreeCaptionDark : TreeCaptionLight);
    for (QTreeWidget* tree : { FTreeView1, FTreeViewPanels }) {
        QTreeWidgetItemIterator it(tree);
        for (; *it; ++it)
            (*it)->setForeground(0, caption);
    }
}

void TMonitorSiteView::SetLinkItemEnabled(const QUuid& key, bool enabled)
{
    // The rows of the item (a panel offline, a device disabled) are greyed or shown again.
    for (TLiveView* view : TLiveViews::ViewsOf(key))
        if (auto* row = dynamic_cast<TSiteTreeRow*>(view)) {
            // The links report every poll; the tree lays out and repaints a row each time it is set, so
            // it is set only on a change. The row's own mark is kept apart from a parent's greying.
            constexpr int LinkGreyedRole = TSiteTreeDelegate::LinkGreyedRole;
            if (row->data(0, LinkGreyedRole).toBool() == !enabled)
                continue;
            row->setData(0, LinkGreyedRole, !enabled);
            row->setDisabled(!enabled);
        }
    if (FHooks.DebugMode())
        FHooks.Log(QStringLiteral("%1 %2").arg(
            enabled ? QStringLiteral("enabled") : QStringLiteral("greyed"), TValueText::GuidToText(key)));
}

void TMonitorSiteView::WMUpdateIndicator(TMessage& message)
{
    const QStringList parts = message.Text.split(QLatin1Char(':'));
    const auto part = [&parts](int i) { return i < parts.size() ? parts.at(i) : QString(); };
    if (FHooks.Closing()) {
        FHooks.Log(QStringLiteral("form is closing, drop data: %1 : %2 : %3").arg(part(0), part(1), part(2)));
        return;
    }
    QString problem;
    const std::optional<TIndicatorUpdate> update = TIndicatorUpdate::Parse(message.Text, &problem);
    if (!update) {
        FHooks.Log(QStringLiteral("%1: %2 : %3 : %4").arg(problem, part(0), part(1), part(2)));
        return;
    }
    FHooks.Log(QStringLiteral("update: %1 : %2 : %3").arg(part(0), part(1), part(2)));
    // Applied after the current message has been handled; the rows and plan items redraw from the
    // items' live states.
    QMetaObject::invokeMethod(
        this,
        [this, u = *update] {
            try {
                if (!TIndicatorUpdate::KnownKind(u.Kind))
                    FHooks.Log(
                        QStringLiteral("unknown kind: %1 : %2 : %3").arg(u.Kind, u.Parts.at(1), u.Picture));
                else if (TIndicatorUpdate::Apply(*Master(), u) == 0)
                    FHooks.Log(QStringLiteral("no item: %1 : %2 : %3").arg(u.Kind, u.Parts.at(1), u.Picture));
            } catch (...) {
                FHooks.Log(QStringLiteral("update failed: %1: %2")
                               .arg(u.Text, TVantorThreadBase::FormatError(std::current_exception())));
            }
            FHooks.Log(
                QStringLiteral("processing complete: %1 : %2 : %3").arg(u.Kind, u.Parts.at(1), u.Picture));
        },
        Qt::QueuedConnection);
}

bool TMonitorSiteView::eventFilter(QObject* watched, QEvent* event)
{
    if (FPlanView && watched == FPlanView->viewport() && event->type() == QEvent::Resize) {
        // Once the layout has settled: a plan shown from inside a resize would resize the view again.
        if (!FRefitPending) {
            FRefitPending = true;
            QTimer::singleShot(0, this, [this] {
                FRefitPending = false;
                Refit();
            });
        }
        return false;
    }
    if (FPlanView && watched == FPlanView->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const TPopupTarget target
            = TObjectPopups::TargetOfPlanItem(FPlanView->itemAt(mouse->position().toPoint()));
        if (!target.IsEmpty())
            FHooks.ShowPopup(target, mouse->globalPosition().toPoint(), mouse->button(), QRect());
        return false;
    }
    return QObject::eventFilter(watched, event);
}
