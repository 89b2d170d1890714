/*
 * Finds and removes panels in a list of non-owning panel pointers; null entries are skipped when
 * searching.
 */
#include "model/vostrel/vostrel_master.h"

#include "model/vostrel/vostrel_panel.h"

TVostrelPanel* TVostrelMaster::FindPanelByID(const QUuid& ID) const
{
    for (TVostrelPanel* panel : FVostrelPanels) {
        if (panel && panel->ID == ID)
            return panel;
    }
    return nullptr;
}

bool TVostrelMaster::DeletePanel(TVostrelPanel* panel)
{
    // Only the first occurrence of the pointer is removed.
    const bool found = FVostrelPanels.removeOne(panel);
    if (found)
        FVostrelPanels.squeeze();
    return found;
}
