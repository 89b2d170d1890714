#pragma once
// A job for a Kelto panel, with its target zone, area or siren (each may be none; not owned).
#include "intruder_link/udl_bulk_commands.h"

class TKeltoArea;
class TKeltoPanel;
class TKeltoSiren;
class TKeltoZone;

class TKeltoBulkCommands : public TUDLBulkCommands {
public:
    TKeltoBulkCommands(TKeltoPanel* bPanel, std::int32_t pCommandType, bool pIsPriority,
        TKeltoZone* bZone = nullptr, TKeltoArea* bArea = nullptr, TKeltoSiren* bSiren = nullptr);

    TKeltoPanel* KeltoPanel;
    TKeltoZone* Ezone;
    TKeltoSiren* ESiren;
    TKeltoArea* EArea;

    // Appends the status read of sub-command rType for block 0.
    void CreatePanelStatus(std::uint8_t rType, std::uint8_t COP);
    // Appends the status reads of blocks 0 to lastBlock (at most 3).
    void CreatePanelStatus(std::uint8_t rType, std::uint8_t COP, int lastBlock);

    QUuid PanelID() const override;
    const void* Target() const override;
};
