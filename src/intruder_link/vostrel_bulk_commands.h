#pragma once
// A job for a Vostrel panel, with its target zone, output or area (each may be none; not owned).
#include "intruder_link/udl_bulk_commands.h"

class TVostrelArea;
class TVostrelPanel;
class TVostrelPGM;
class TVostrelZone;

class TVostrelBulkCommands : public TUDLBulkCommands {
public:
    TVostrelBulkCommands(TVostrelPanel* Epanel, std::int32_t pCommandType, bool pIsPriority,
        TVostrelZone* EZone = nullptr, TVostrelPGM* EPgm = nullptr, TVostrelArea* pVostrelARea = nullptr);

    TVostrelPanel* VostrelPanel;
    TVostrelZone* Ezone;
    TVostrelPGM* EPGM;
    TVostrelArea* EArea;

    // Appends the status read of sub-command rType for block offset, or with all for blocks 0 to offset.
    // An offset above 3 (more than 128 items) appends nothing.
    void CreatePanelStatus(std::uint8_t rType, std::uint8_t COP, bool all, int offset);

    QUuid PanelID() const override;
    const void* Target() const override;
};
