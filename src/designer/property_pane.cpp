/*
 * Keeps the property area's sub-zone panel for the pane's whole life, and the site's property
 * editor from NewPropertyEditor to FreePropertyEditor; every step that goes through the editor is
 * skipped while there is none. Showing and closing panels go through the editor's
 * ShowSettingsPanel, so the toolbar buttons follow whatever is shown. The sub-zone panel itself is
 * filled, applied and hidden here.
 */
#include "designer/property_pane.h"

#include "designer/designer_tree.h"
#include "designer/plan_desk.h"
#include "designer/property_editor.h"
#include "designer/site_removal.h"
#include "designer/subzone_panel.h"
#include "model/plans/virtual_zone_sub_object.h"

#include <QLayout>
#include <QTreeWidgetItem>

TPropertyPane::TPropertyPane(QWidget& area)
    : FArea(area)
{
    // Made once, before any editor exists, so it lives on when editors are replaced; the area is
    // its Qt parent and deletes it.
    FSubzonePanel = new TSubzonePanel(&FArea);
    FArea.layout()->addWidget(FSubzonePanel);
}

TPropertyPane::~TPropertyPane() = default;

void TPropertyPane::NewPropertyEditor(TDesignerTree& tree, TMasterObject& master, TVostrelMaster& vostrel,
    TKeltoMaster& kelto, TPropertyEditorHooks hooks)
{
    // The new editor is built first, and the move assignment then destroys the previous site's
    // editor, if there was one.
    FEditor = std::make_unique<TPropertyEditor>(FArea, tree, master, vostrel, kelto, std::move(hooks));
}

void TPropertyPane::FreePropertyEditor()
{
    FEditor.reset();
    // The panel outlives the editor but may still show a sub-zone of the departing site, so it is
    // hidden too.
    FSubzonePanel->hide();
}

void TPropertyPane::ShowSubzone(TVirtualZoneSubObject& subZone)
{
    FSubzonePanel->Fill(subZone);
    // Without an editor the panel is filled but not shown.
    if (FEditor)
        FEditor->ShowSettingsPanel(FSubzonePanel);
}

void TPropertyPane::ApplySubzoneChanges(TPlanDesk* desk, TDesignerTree* tree)
{
    // The values go to the desk's selected sub-zone, not to the one the panel was filled from;
    // with no desk or no selection nothing changes.
    TVirtualZoneSubObject* sub = desk ? desk->Area() : nullptr;
    if (!sub)
        return;
    FSubzonePanel->ApplyTo(*sub);
    // Without a tree, or without a row for sub, the new values are still applied and only the tree
    // caption stays as it was.
    if (tree)
        if (QTreeWidgetItem* row = tree->ItemOf(sub))
            row->setText(0, sub->Caption());
    desk->SelectSubzone(sub);
}

void TPropertyPane::ShowNoPanel()
{
    if (FEditor)
        FEditor->ShowSettingsPanel(nullptr);
}

void TPropertyPane::ForgetRemoved(const TRemovedObjects& gone)
{
    if (FEditor)
        FEditor->ForgetRemoved(gone);
    // Checked after the editor has forgotten gone; isVisibleTo(&FArea) judges visibility relative
    // to the area, so it holds even while the window itself is hidden.
    if (gone.Contains(FSubzonePanel->Shown()) && FSubzonePanel->isVisibleTo(&FArea))
        ShowNoPanel();
}

void TPropertyPane::HidePanels(const QStringList& names)
{
    if (names.isEmpty()) {
        // Only the area's direct children, the panels, are hidden; the widgets inside them keep
        // their state.
        for (QWidget* shown : FArea.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            shown->hide();
    } else {
        for (const QString& name : names)
            if (auto* shown = FArea.findChild<QWidget*>(name))
                shown->hide();
    }
    // The toolbar's device and new sub-zone buttons go with the panels they act for.
    if (FEditor)
        FEditor->ShowSettingsPanel(FEditor->ShownPanel());
}
