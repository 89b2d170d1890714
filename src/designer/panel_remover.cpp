#include "designer/panel_remover.h"

#include "designer/designer_boxes.h"
#include "designer/designer_tree.h"
#include "designer/form_guard.h"
#include "designer/panel_removal.h"
#include "designer/plan_desk.h"
#include "designer/property_pane.h"
#include "designer/site_removal.h"
#include "designer/tree_pane.h"
#include "model/fire/panel_object.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/services/vantor_error.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "project/remove_panel_file_data.h"
#include "shell/custom_message_box.h"

#include <QLabel>
#include <QTimer>

#include <exception>

TPanelRemover::TPanelRemover(TPanelRemoverContext context)
    : FContext(std::move(context))
{
}

TPanelRemover::~TPanelRemover() = default;

TRemovePanelFileData& TPanelRemover::NewFileRemover()
{
    FFileRemover = std::make_unique<TRemovePanelFileData>();
    return *FFileRemover;
}

void TPanelRemover::AskPanelRemoval(TPanelFamily family, const QUuid& id)
{
    // The clicked button sits on a row about to go: the question and the removal run once its click has
    // ended, and find the panel again by its GUID.
    QTimer::singleShot(0, FContext.Context, [this, family, id] {
        GuardedStep("remove panel", [this, family, id] {
            if (FContext.Boxes->Quotation(TDesignerBoxes::Translate(QStringLiteral("txt_confirm"))) != mrYes)
                return;
            RemovePanel(family, id);
        });
    });
}

bool TPanelRemover::RemovePanel(TPanelFamily family, const QUuid& id)
{
    TDesignerTree* tree = FContext.TreePane->Tree();
    TMasterObject* master = FContext.Master();
    if (!master || !tree || !FContext.Removal)
        return false;
    TSiteRemoval& removal = *FContext.Removal;
    TRemovePanelFileData& remover = FFileRemover ? *FFileRemover : NewFileRemover();
    // A save in flight reads the site: the panel goes once it has ended.
    FContext.WaitForSave();
    if (family == TPanelFamily::Fire) {
        TPanelObject* panel = master->FindPanelByID(id);
        if (!panel)
            return false;
        TPanelRemoval::Queue(TPanelRemoval::PanelFiles(*panel), remover);
        PanelGoing(id);
        TRemovedObjects gone;
        gone.AddPanel(*panel);
        removal.Remove(gone, [&] {
            tree->RemoveItem(tree->ItemOf(panel));
            TPanelRemoval::DetachFire(*master, panel);
        });
        FContext.PropertyPane->HidePanels({ QStringLiteral("PanelName_pnl"),
            QStringLiteral("sens_edit_panel"), QStringLiteral("Zone_clicked_pnl") });
    } else {
        const bool vostrel = family == TPanelFamily::Vostrel;
        TVostrelMaster* vostrelMaster = master->VostrelMaster();
        TKeltoMaster* keltoMaster = master->KeltoMaster();
        try {
            if (vostrel) {
                TVostrelPanel* panel = vostrelMaster ? vostrelMaster->FindPanelByID(id) : nullptr;
                if (!panel)
                    return false;
                TPanelRemoval::Queue(TPanelRemoval::PanelFiles(*panel), remover);
                PanelGoing(id);
                TRemovedObjects gone;
                gone.AddVostrelPanel(*panel);
                removal.Remove(gone, [&] {
                    tree->RemoveItem(tree->ItemOf(panel));
                    TPanelRemoval::DetachVostrel(*master, *vostrelMaster, panel).reset();
                });
            } else {
                TKeltoPanel* panel = keltoMaster ? keltoMaster->FindPanelByID(id) : nullptr;
                if (!panel)
                    return false;
                TPanelRemoval::Queue(TPanelRemoval::PanelFiles(*panel), remover);
                PanelGoing(id);
                TRemovedObjects gone;
                gone.AddKeltoPanel(*panel);
                removal.Remove(gone, [&] {
                    tree->RemoveItem(tree->ItemOf(panel));
                    TPanelRemoval::DetachKelto(*master, *keltoMaster, panel).reset();
                });
            }
        } catch (const std::exception& e) {
            FContext.ErrorLine->setText((vostrel ? QStringLiteral("Error removing Vostrel panel ")
                                                 : QStringLiteral("Error removing Kelto panel "))
                + ErrorMessage(e));
            return false;
        }
        FContext.PropertyPane->HidePanels();
    }
    // The plan shown is drawn again without the panel's items.
    if (TPlanDesk* desk = FContext.PlanDesk())
        desk->SelectPlan(desk->Selected());
    if (FContext.Removed)
        FContext.Removed(id);
    return true;
}

void TPanelRemover::PanelGoing(const QUuid& panelId)
{
    // While the panel still exists: its items leave the plans and stop blinking. What holds one of its
    // objects is told by the removal itself.
    if (TPlanDesk* desk = FContext.PlanDesk())
        desk->NotifyPanelRemoved(panelId);
}
