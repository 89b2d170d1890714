#include "designer/plan_desk_host.h"

#include "designer/designer_boxes.h"
#include "designer/designer_dialogs.h"
#include "designer/designer_header.h"
#include "designer/designer_tree.h"
#include "designer/designer_tree_item.h"
#include "designer/form_guard.h"
#include "designer/plan_desk.h"
#include "designer/plan_edit_panel.h"
#include "designer/plan_section.h"
#include "designer/plan_strip_pane.h"
#include "designer/property_editor.h"
#include "designer/property_pane.h"
#include "designer/sub_zone_name_form.h"
#include "designer/sub_zone_selection_form.h"
#include "designer/subzone_panel.h"
#include "designer/tree_pane.h"
#include "model/fire/sensor_object.h"
#include "model/items/plan_item_presentation.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/vantor_error.h"
#include "shell/custom_message_box.h"
#include "shell/custom_tool_tip.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <exception>

TPlanDeskHost::TPlanDeskHost(TPlanDeskHostContext context)
    : FContext(std::move(context))
{
}

TvirtualZoneObject* TPlanDeskHost::ShownPlan() const
{
    return FPlanDesk ? FPlanDesk->Selected() : nullptr;
}

void TPlanDeskHost::btnApplySubzoneChangesClick()
{
    FContext.PropertyPane->ApplySubzoneChanges(FPlanDesk, FContext.TreePane->Tree());
}

TPlanDesk* TPlanDeskHost::MakePlanDesk(QGraphicsView& view)
{
    const TPlanDeskHostContext& c = FContext;
    TPlanSection& section = *c.PlanSection;
    auto* desk = new TPlanDesk(view, *section.StripPane().PlanStrip(), c.Window);
    FPlanDesk = desk;
    connect(c.PropertyPane->SubzonePanel(), &TSubzonePanel::ApplyClicked, this,
        [this] { GuardedStep("btnApplySubzoneChangesClick", [this] { btnApplySubzoneChangesClick(); }); });
    connect(desk, &TPlanDesk::PlanSelected, this, [this](TvirtualZoneObject* plan) {
        if (TPropertyEditor* editor = FContext.PropertyPane->PropertyEditor())
            GuardedStep("PlanShown", [editor, plan] { editor->PlanShown(plan); });
    });
    // A sub-zone shown enlarged (its row, a double-click on the plan, Apply, a zoom) is taken in hand: its
    // row is highlighted and the sub-zone panel shows it.
    connect(desk, &TPlanDesk::SubzoneSelected, this, [this](TVirtualZoneSubObject* sub) {
        TPropertyPane& pane = *FContext.PropertyPane;
        if (TDesignerTree* tree = FContext.TreePane->Tree())
            tree->Take(sub, [&pane, sub] { pane.ShowSubzone(*sub); });
        else
            pane.ShowSubzone(*sub);
    });
    desk->Hooks.Confirm = [this](const TvirtualZoneObject& plan, const TVirtualZoneSubObject* subZone) {
        const QString question = subZone ? TDesignerBoxes::RemovalQuestion(QStringLiteral("txt_confirm"),
                                     QStringLiteral("label_remove_subzone_named"), subZone->Name())
                                         : TDesignerBoxes::RemovalQuestion(QStringLiteral("txt_confirm"),
                                             QStringLiteral("label_remove_plan_named"), plan.Name);
        return FContext.Boxes->Quotation(question) == mrYes;
    };
    desk->Hooks.ChooseSubZone = [this](TvirtualZoneObject& plan) -> TVirtualZoneSubObject* {
        TSubZoneSelectionForm* form = FContext.Dialogs->SubZoneSelectionForm();
        form->FormShow(plan);
        if (form->exec() != QDialog::Accepted)
            return nullptr;
        // The dialog ran an event loop: only a sub-zone the plan still holds is taken.
        for (const auto& sub : plan.SubZonesList)
            if (sub.get() == form->SubZone)
                return sub.get();
        return nullptr;
    };
    desk->Hooks.AskSubZoneName = [this]() -> std::optional<QString> {
        // OK closes only with a name; Cancel drops the outline.
        TSubZoneNameForm* form = FContext.Dialogs->SubZoneNameForm();
        if (form->exec() != QDialog::Accepted)
            return std::nullopt;
        return form->SubZoneName();
    };
    desk->Hooks.ShowError = [this](const QString& text) { FContext.ErrorLine->setText(text); };
    desk->WatchTree(*c.TreePane->TreeView1());
    c.Header->HolderButtonsLoutNew()->layout()->addWidget(desk->ZoomBox());
    desk->ZoomBox()->show();
    // A selected plan is edited in the plan edit panel.
    section.EditPanel().SetPlanDesk(*desk);
    connect(section.StripPane().addPlanButton(), &QToolButton::clicked, this, [this] {
        GuardedStep(
            "AddButtonImageClick", [this] { FContext.PlanSection->EditPanel().AddButtonImageClick(true); });
    });
    if (QToolButton* newSubzone = c.Header->ToolbarButton(QStringLiteral("btnNewSubzone")))
        connect(newSubzone, &QToolButton::clicked, this, [this, desk] {
            GuardedStep("btnNewSubzoneClick", [this, desk] {
                // The fire zone whose panel is shown (the button shows only with it).
                TPropertyEditor* editor = FContext.PropertyPane->PropertyEditor();
                desk->StartSubZone(editor ? editor->ShownZone() : nullptr);
            });
        });
    return desk;
}

void TPlanDeskHost::SubzoneClick(TVirtualZoneSubObject& subZone)
{
    if (TPlanDesk* desk = FPlanDesk)
        GuardedStep("SelectSubzone", [desk, &subZone] { desk->SelectSubzone(&subZone); });
}

TPropertyEditorHooks TPlanDeskHost::PropertyEditorHooks()
{
    TPropertyEditorHooks hooks;
    hooks.ShowError = [this](const QString& key) { FContext.Boxes->Error(TDesignerBoxes::Translate(key)); };
    hooks.ShownPlan = [this] { return ShownPlan(); };
    hooks.ShowPlan = [this](TvirtualZoneObject* plan) { FContext.ShowPlan(plan); };
    hooks.ShownSubzone = [this]() -> TVirtualZoneSubObject* {
        return FPlanDesk && FPlanDesk->IsSubzoneView() ? FPlanDesk->Area() : nullptr;
    };
    hooks.PickPicture = [this] {
        if (FContext.PickItemPicture && *FContext.PickItemPicture)
            return (*FContext.PickItemPicture)();
        return QFileDialog::getOpenFileName(FContext.Window, QString(), QString(),
            QStringLiteral("Image files (*.png *.bmp *.jpg *.jpeg);;All files (*)"));
    };
    hooks.FitPlanImage = [this] {
        // The plan shown is drawn again with the item's new picture.
        if (FPlanDesk)
            FPlanDesk->SelectPlan(FPlanDesk->Selected());
    };
    hooks.RedrawSensor = [this](TsensorObject& sensor) {
        if (FPlanDesk)
            FPlanDesk->RedrawSensor(sensor);
    };
    hooks.RedrawItem = [this](TPlanItemPresentation& item) {
        if (FPlanDesk)
            FPlanDesk->RedrawIntruderItem(item);
    };
    hooks.SensorButtonRole
        = [this](int role) { FContext.Header->SetSensorButtonRole(role, FContext.Style()); };
    hooks.SubzoneButtonVisible = [this](bool visible) {
        if (QToolButton* button = FContext.Header->ToolbarButton(QStringLiteral("btnNewSubzone")))
            button->setVisible(visible);
    };
    hooks.ErrorLabel = FContext.ErrorLine;
    return hooks;
}

void TPlanDeskHost::ToggleIntruderFromTree(TPlanItemPresentation& item, bool kelto)
{
    TDesignerTree* tree = FContext.TreePane->Tree();
    if (!ShownPlan() || !tree)
        return;
    // The item is placed or taken off, then taken in hand: its row is highlighted and its property panel
    // shows it, and the next Apply edits this item. One that could not be placed leaves both as they were.
    try {
        FPlanDesk->ToggleIntruderItem(item);
    } catch (const std::exception& e) {
        FContext.ErrorLine->setText(ErrorMessage(e)
            + (kelto ? QStringLiteral(" Adding Kelto device ButtonClick")
                     : QStringLiteral(" Adding Vostrel device ButtonClick")));
        return;
    }
    TPropertyPane& pane = *FContext.PropertyPane;
    tree->Take(&item, [&pane, &item, kelto] {
        if (kelto)
            GuardedStep("KeltoClicked", [&pane, &item] { pane.PropertyEditor()->KeltoClicked(item); });
        else
            GuardedStep("VostrelClicked", [&pane, &item] { pane.PropertyEditor()->VostrelClicked(item); });
    });
}

void TPlanDeskHost::WireSubzoneItem(TVirtualZoneSubObject&, QTreeWidgetItem& item)
{
    TDesignerTree* tree = FContext.TreePane->Tree();
    if (!tree || tree->ButtonOf(&item))
        return;
    // The tree hands the button's clicks to RemoveSubzoneClick.
    QPushButton* remove = tree->AddRowButton(
        &item, [] { return new QPushButton; }, 2);
    tree->SetButtonLook(*remove, QStringLiteral("rem_btn"), 1, TVirtualZoneSubObject::RemoveButtonHint());
}

void TPlanDeskHost::RemoveSubzoneClick(TVirtualZoneSubObject& subZone)
{
    // The clicked button sits on the row about to go: the question and the removal run once its click
    // has ended, and find the sub-zone again by its GUID.
    const QUuid id = subZone.ID;
    QTimer::singleShot(0, this, [this, id] {
        GuardedStep("RemoveSubzone", [this, id] {
            TPlanDesk* desk = FPlanDesk;
            TMasterObject* master = FContext.Master();
            if (!desk || !master)
                return;
            for (TvirtualZoneObject* plan : std::as_const(master->VirtualZones()))
                if (TVirtualZoneSubObject* sub = plan->FindSubByID(id)) {
                    // Only the sub-zone's own panel closes (the removal closes it), no other.
                    desk->RemoveSubzone(sub);
                    return;
                }
        });
    });
}

void TPlanDeskHost::cameraDblClick(TsensorObject& camera)
{
    if (camera.SensorGroup() != QLatin1String("CAMERA"))
        return;
    // The editor opens on the camera whose panel is shown: the camera is in hand, as the double-click's
    // first press took it (its row highlighted, its panel shown).
    TDesignerTree* tree = FContext.TreePane->Tree();
    if (TPropertyEditor* editor = FContext.PropertyPane->PropertyEditor();
        tree && editor && editor->ShownSensor() != &camera)
        tree->Take(&camera, [editor, &camera] {
            GuardedStep("sensClicked", [editor, &camera] { editor->sensClicked(camera); });
        });
    // The double-click's own handling ends first.
    QTimer::singleShot(
        0, this, [this] { GuardedStep("cameraDblClick", [this] { FContext.Dialogs->CamerabtnClick(); }); });
}
