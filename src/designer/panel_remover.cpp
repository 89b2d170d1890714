#include "designer/panel_remover.h"

#include "designer/designer_boxes.h"
#include "designer/designer_tree.h"
#include "designer/form_guard.h"
#include "designer/panel_removal.h"
#include "designer/plan_desk.h"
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
#include <QTreeWidgetItem>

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
            const std::optional<QString> question = RemovalQuestion(family, id);
            if (!question || FContext.Boxes->Quotation(*question) != mrYes)
                return;
            RemovePanel(family, id);
        });
    });
}

std::optional<QString> TPanelRemover::RemovalQuestion(TPanelFamily family, const QUuid& id) const
{
    TMasterObject* master = FContext.Master();
    if (!master)
        return std::nullopt;
    const void* panel = nullptr;
    QString name;
    if (family == TPanelFamily::Fire) {
        if (TPanelObject* fire = master->FindPanelByID(id)) {
            panel = fire;
            name = fire->Name();
        }
    } else if (family == TPanelFamily::Vostrel) {
        TVostrelMaster* vostrel = master->VostrelMaster();
        if (TVostrelPanel* p = vostrel ? vostrel->FindPanelByID(id) : nullptr) {
            panel = p;
            name = p->PanelName;
        }
    } else {
        TKeltoMaster* kelto = master->KeltoMaster();
        if (TKeltoPanel* p = kelto ? kelto->FindPanelByID(id) : nullptr) {
            panel = p;
            name = p->PanelName;
        }
    }
    // A panel gone meanwhile is not asked about.
    if (!panel)
        return std::nullopt;
    // The installer sees which panel goes, with all below it: its name as its row shows it.
    TDesignerTree* tree = FContext.TreePane->Tree();
    if (const QTreeWidgetItem* row = tree ? tree->ItemOf(panel) : nullptr)
        name = row->text(0).trimmed();
    return TDesignerBoxes::RemovalQuestion(
        QStringLiteral("txt_confirm"), QStringLiteral("label_remove_panel_named"), name);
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
    }
    // The removal has closed the panel of what went, and no other (TPropertyPane::ForgetRemoved): a panel
    // of another panel's item stays, with its row highlighted.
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
