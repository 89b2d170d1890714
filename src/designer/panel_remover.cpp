#include "designer/panel_remover.h"

#include "camera_link/state_machine.h"
#include "designer/designer_session.h"
#include "designer/designer_tree.h"
#include "designer/form_guard.h"
#include "designer/main_window.h"
#include "designer/panel_removal.h"
#include "designer/plan_desk.h"
#include "designer/property_editor.h"
#include "designer/property_pane.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/fire/panel_object.h"
#include "model/services/vantor_error.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "project/remove_panel_file_data.h"
#include "shell/custom_message_box.h"

#include <QLabel>
#include <QTimer>

#include <exception>

TPanelRemover::TPanelRemover(TMainWindow& window)
    : FWindow(window)
{
}

void TPanelRemover::AskPanelRemoval(TPanelFamily family, const QUuid& id)
{
    // The clicked button sits on a row about to go: the question and the removal run once its click has
    // ended, and find the panel again by its GUID.
    QTimer::singleShot(0, &FWindow, [this, family, id] {
        GuardedStep("remove panel", [this, family, id] {
            if (FWindow.ShowCustomQuotationMessage(FWindow.translateMessage(QStringLiteral("txt_confirm")), true)
                != mrYes)
                return;
            RemovePanel(family, id);
        });
    });
}

bool TPanelRemover::RemovePanel(TPanelFamily family, const QUuid& id)
{
    TDesignerTree* tree = FWindow.DesignerTree();
    TMasterObject* master = FWindow.master();
    if (!master || !tree)
        return false;
    if (!FWindow.FFileRemover)
        FWindow.FFileRemover = std::make_unique<TRemovePanelFileData>();
    TRemovePanelFileData& remover = *FWindow.FFileRemover;
    // A save in flight reads the site: the panel goes once it has ended.
    FWindow.FSession->WaitForSave();
    if (family == TPanelFamily::Fire) {
        TPanelObject* panel = master->FindPanelByID(id);
        if (!panel)
            return false;
        TPanelRemoval::Queue(TPanelRemoval::PanelFiles(*panel), remover);
        PanelGoing(id, *panel);
        tree->RemoveItem(tree->ItemOf(panel));
        TPanelRemoval::DetachFire(*master, panel);
        FWindow.PropertyPane().HidePanels(
            { QStringLiteral("PanelName_pnl"), QStringLiteral("sens_edit_panel"), QStringLiteral("Zone_clicked_pnl") });
    } else {
        const bool vostrel = family == TPanelFamily::Vostrel;
        TVostrelMaster* vostrelMaster = FWindow.VostrelMasterObject();
        TKeltoMaster* keltoMaster = FWindow.KeltoMasterObject();
        try {
            if (vostrel) {
                TVostrelPanel* panel = vostrelMaster ? vostrelMaster->FindPanelByID(id) : nullptr;
                if (!panel)
                    return false;
                TPanelRemoval::Queue(TPanelRemoval::PanelFiles(*panel), remover);
                PanelGoing(id, *panel);
                tree->RemoveItem(tree->ItemOf(panel));
                TPanelRemoval::DetachVostrel(*master, *vostrelMaster, panel).reset();
            } else {
                TKeltoPanel* panel = keltoMaster ? keltoMaster->FindPanelByID(id) : nullptr;
                if (!panel)
                    return false;
                TPanelRemoval::Queue(TPanelRemoval::PanelFiles(*panel), remover);
                PanelGoing(id, *panel);
                tree->RemoveItem(tree->ItemOf(panel));
                TPanelRemoval::DetachKelto(*master, *keltoMaster, panel).reset();
            }
        } catch (const std::exception& e) {
            FWindow.error_lbl()->setText((vostrel ? QStringLiteral("Error removing Vostrel panel ")
                                                  : QStringLiteral("Error removing Kelto panel "))
                + ErrorMessage(e));
            return false;
        }
        FWindow.PropertyPane().HidePanels();
    }
    // The camera link serves a copy of the camera list: it takes the shorter one.
    if (TstateMachine* cameras = FWindow.MstateMachine())
        cameras->CamerasChanged();
    // The plan shown is drawn again without the panel's items.
    if (TPlanDesk* desk = FWindow.PlanDesk())
        desk->SelectPlan(desk->Selected());
    Q_EMIT FWindow.PanelRemoved(id);
    return true;
}

template <class TPanel> void TPanelRemover::PanelGoing(const QUuid& panelId, const TPanel& panel)
{
    // While the panel still exists: its items leave the plans and stop blinking, and no editor keeps
    // one of them selected.
    FWindow.NotifyPanelRemoved(panelId);
    if (TPropertyEditor* editor = FWindow.PropertyEditor())
        editor->ForgetSelectionsOf(panel);
}
