#include "model/vostrel_master.h"

TVostrelPanel* TVostrelMaster::FindPanelByID(const QUuid& ID) const
{
    // Answered once the panel class is part of the model; until then no panel is ever found.
    Q_UNUSED(ID);
    return nullptr;
}

bool TVostrelMaster::DeletePanel(TVostrelPanel* panel)
{
    const bool found = FVostrelPanels.removeOne(panel);
    if (found)
        FVostrelPanels.squeeze();
    return found;
}
