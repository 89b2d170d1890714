/*
 * Looks up and removes panels in the master's non-owning panel list.
 */
#include "model/kelto/kelto_master.h"

#include "model/kelto/kelto_panel.h"

TKeltoPanel* TKeltoMaster::FindPanelByID(const QUuid& ID) const
{
    for (TKeltoPanel* panel : FKeltoPanels) {
        if (panel && panel->ID == ID)
            return panel;
    }
    return nullptr;
}

bool TKeltoMaster::DeletePanel(TKeltoPanel* panel)
{
    // Removes only the first occurrence and leaves the panel itself alive.
    const bool found = FKeltoPanels.removeOne(panel);
    if (found)
        FKeltoPanels.squeeze();
    return found;
}
