#include "designer/plan_desk_host.h"

#include "designer/designer_header.h"
#include "designer/designer_tree.h"
#include "designer/designer_tree_item.h"
#include "designer/form_guard.h"
#include "designer/main_window.h"
#include "designer/plan_desk.h"
#include "designer/plan_edit_panel.h"
#include "designer/property_editor.h"
#include "designer/property_pane.h"
#include "designer/sub_zone_name_form.h"
#include "designer/sub_zone_selection_form.h"
#include "designer/subzone_panel.h"
#include "designer/tree_pane.h"
#include "model/plans/master_object.h"
#include "model/items/plan_item_presentation.h"
#include "model/fire/sensor_object.h"
#include "model/services/vantor_error.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "shell/custom_message_box.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <exception>

TPlanDeskHost::TPlanDeskHost(TMainWindow& window)
    : FWindow(window)
{
}

TPlanDesk* TPlanDeskHost::MakePlanDesk(QGraphicsView& view)
{
    TMainWindow& w = FWindow;
    auto* desk = new TPlanDesk(view, *w.PlanStrip(), &w);
    connect(w.SubzonePanel(), &TSubzonePanel::ApplyClicked, this,
        [&w] { GuardedStep("btnApplySubzoneChangesClick", [&w] { w.btnApplySubzoneChangesClick(); }); });
    connect(desk, &TPlanDesk::PlanSelected, this, [&w](TvirtualZoneObject* plan) {
        if (TPropertyEditor* editor = w.PropertyEditor())
            GuardedStep("PlanShown", [editor, plan] { editor->PlanShown(plan); });
    });
    connect(desk, &TPlanDesk::SubzoneSelected, this,
        [&w](TVirtualZoneSubObject* sub) { w.PropertyPane().ShowSubzone(*sub); });
    desk->Hooks.Confirm = [&w] {
        return w.ShowCustomQuotationMessage(w.translateMessage(QStringLiteral("txt_confirm")), true) == mrYes;
    };
    desk->Hooks.ChooseSubZone = [&w](TvirtualZoneObject& plan) -> TVirtualZoneSubObject* {
        TSubZoneSelectionForm* form = w.SubZoneSelectionForm();
        form->FormShow(plan);
        if (form->exec() != QDialog::Accepted)
            return nullptr;
        // The dialog ran an event loop: only a sub-zone the plan still holds is taken.
        for (const auto& sub : plan.SubZonesList)
            if (sub.get() == form->SubZone)
                return sub.get();
        return nullptr;
    };
    desk->Hooks.AskSubZoneName = [&w]() -> std::optional<QString> {
        // OK closes only with a name; Cancel drops the outline.
        TSubZoneNameForm* form = w.SubZoneNameForm();
        if (form->exec() != QDialog::Accepted)
            return std::nullopt;
        return form->SubZoneName();
    };
    desk->Hooks.ShowError = [&w](const QString& text) { w.error_lbl()->setText(text); };
    desk->WatchTree(*w.TreeView1());
    w.HolderButtonsLoutNew()->layout()->addWidget(desk->ZoomBox());
    desk->ZoomBox()->show();
    // A selected plan is edited in the plan edit panel.
    w.PlanEditPanel().SetPlanDesk(*desk);
    connect(w.addPlanButton(), &QToolButton::clicked, this,
        [&w] { GuardedStep("AddButtonImageClick", [&w] { w.AddButtonImageClick(true); }); });
    if (QToolButton* newSubzone = w.ToolbarButton(QStringLiteral("btnNewSubzone")))
        connect(newSubzone, &QToolButton::clicked, this, [&w, desk] {
            GuardedStep("btnNewSubzoneClick", [&w, desk] {
                // The fire zone of the tree's current row (a zone, or the zone of a detector).
                desk->StartSubZone(w.TreePane().CurrentFireZone(w.master()));
            });
        });
    connect(w.TreeView1(), &QTreeWidget::itemClicked, this, [desk](QTreeWidgetItem* item) {
        auto* row = dynamic_cast<TDesignerTreeItem*>(item);
        if (TVirtualZoneSubObject* sub = row ? row->As<TVirtualZoneSubObject>() : nullptr)
            GuardedStep("SelectSubzone", [desk, sub] { desk->SelectSubzone(sub); });
    });
    return desk;
}

TPropertyEditorHooks TPlanDeskHost::PropertyEditorHooks()
{
    TMainWindow& w = FWindow;
    TPropertyEditorHooks hooks;
    hooks.ShowError = [&w](const QString& key) { w.ShowCustomErrorMessage(w.translateMessage(key), true); };
    hooks.ShownPlan = [&w] { return w.GlblVirtualZoneObject(); };
    hooks.ShowPlan = [&w](TvirtualZoneObject* plan) { w.VZ_pnl_click(plan); };
    hooks.ShownSubzone = [&w]() -> TVirtualZoneSubObject* {
        const TPlanDesk* desk = w.PlanDesk();
        return desk && desk->IsSubzoneView() ? desk->Area() : nullptr;
    };
    hooks.PickPicture = [&w] {
        if (w.PickItemPicture)
            return w.PickItemPicture();
        return QFileDialog::getOpenFileName(&w, QString(), QString(),
            QStringLiteral("Image files (*.png *.bmp *.jpg *.jpeg);;All files (*)"));
    };
    hooks.FitPlanImage = [&w] {
        // The plan shown is drawn again with the item's new picture.
        if (TPlanDesk* desk = w.PlanDesk())
            desk->SelectPlan(desk->Selected());
    };
    hooks.RedrawSensor = [&w](TsensorObject& sensor) {
        if (TPlanDesk* desk = w.PlanDesk())
            desk->RedrawSensor(sensor);
    };
    hooks.RedrawItem = [&w](TPlanItemPresentation& item) {
        if (TPlanDesk* desk = w.PlanDesk())
            desk->RedrawIntruderItem(item);
    };
    hooks.SensorButtonRole = [&w](int role) { w.Header().SetSensorButtonRole(role, w.CurrentStyle()); };
    hooks.SubzoneButtonVisible = [&w](bool visible) {
        if (QToolButton* button = w.ToolbarButton(QStringLiteral("btnNewSubzone")))
            button->setVisible(visible);
    };
    hooks.ErrorLabel = w.error_lbl();
    return hooks;
}

void TPlanDeskHost::ToggleIntruderFromTree(TPlanItemPresentation& item, bool kelto)
{
    TDesignerTree* tree = FWindow.DesignerTree();
    if (!FWindow.GlblVirtualZoneObject() || !tree)
        return;
    // The item becomes the tree's current row, is placed or taken off, and its property panel shows it:
    // the next Apply edits this item.
    if (QTreeWidgetItem* row = tree->ItemOf(&item))
        FWindow.TreeView1()->setCurrentItem(row, 0, QItemSelectionModel::ClearAndSelect);
    try {
        FWindow.PlanDesk()->ToggleIntruderItem(item);
    } catch (const std::exception& e) {
        FWindow.error_lbl()->setText(ErrorMessage(e)
            + (kelto ? QStringLiteral(" Adding Kelto device ButtonClick")
                     : QStringLiteral(" Adding Vostrel device ButtonClick")));
        return;
    }
    if (kelto)
        FWindow.KeltoClicked(item);
    else
        FWindow.VostrelClicked(item);
}

void TPlanDeskHost::WireSubzoneItem(TVirtualZoneSubObject&, QTreeWidgetItem& item)
{
    TDesignerTree* tree = FWindow.DesignerTree();
    if (!tree || tree->ButtonOf(&item))
        return;
    // The tree hands the button's clicks to RemoveSubzoneClick.
    QPushButton* remove = tree->AddRowButton(&item, [] { return new QPushButton; }, 2);
    tree->SetButtonLook(*remove, QStringLiteral("rem_btn"), 1, TVirtualZoneSubObject::RemoveButtonHint());
}

void TPlanDeskHost::RemoveSubzoneClick(TVirtualZoneSubObject& subZone)
{
    // The clicked button sits on the row about to go: the question and the removal run once its click
    // has ended, and find the sub-zone again by its GUID.
    const QUuid id = subZone.ID;
    QTimer::singleShot(0, this, [this, id] {
        GuardedStep("RemoveSubzone", [this, id] {
            TPlanDesk* desk = FWindow.PlanDesk();
            TMasterObject* master = FWindow.master();
            if (!desk || !master)
                return;
            for (TvirtualZoneObject* plan : std::as_const(master->VirtualZones()))
                if (TVirtualZoneSubObject* sub = plan->FindSubByID(id)) {
                    if (desk->RemoveSubzone(sub))
                        FWindow.PropertyPane().ShowNoPanel();
                    return;
                }
        });
    });
}

void TPlanDeskHost::cameraDblClick(TsensorObject& camera)
{
    if (camera.SensorGroup() != QLatin1String("CAMERA"))
        return;
    TDesignerTree* tree = FWindow.DesignerTree();
    if (TDesignerTreeItem* row = tree ? tree->ItemOf(&camera) : nullptr)
        FWindow.TreeView1()->setCurrentItem(row);
    // The double-click's own handling ends first.
    QTimer::singleShot(0, this, [this] { GuardedStep("cameraDblClick", [this] { FWindow.CamerabtnClick(); }); });
}
