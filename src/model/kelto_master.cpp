#include "model/kelto_master.h"

TKeltoPanel* TKeltoMaster::FindPanelByID(const QUuid& ID) const
{
    // Answered once the panel class is part of the model; until then no panel is ever found.
    Q_UNUSED(ID);
    return nullptr;
}

bool TKeltoMaster::DeletePanel(TKeltoPanel* panel)
{
    const bool found = FKeltoPanels.removeOne(panel);
    if (found)
        FKeltoPanels.squeeze();
    return found;
}
