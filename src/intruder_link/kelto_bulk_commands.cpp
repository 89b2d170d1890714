/*
 * Builds a Kelto job: the base receives the panel's address and port, or an empty address and 0
 * with no panel, and status reads are appended per block.
 */
#include "intruder_link/kelto_bulk_commands.h"

#include "intruder_link/udl_command_generator.h"
#include "model/kelto/kelto_panel.h"

TKeltoBulkCommands::TKeltoBulkCommands(TKeltoPanel* bPanel, std::int32_t pCommandType, bool pIsPriority,
    TKeltoZone* bZone, TKeltoArea* bArea, TKeltoSiren* bSiren)
    : TUDLBulkCommands(bPanel ? bPanel->IP : QString(), bPanel ? bPanel->Port : 0, pCommandType, pIsPriority)
    , KeltoPanel(bPanel)
    , Ezone(bZone)
    , ESiren(bSiren)
    , EArea(bArea)
{
}

void TKeltoBulkCommands::CreatePanelStatus(std::uint8_t rType, std::uint8_t COP)
{
    CreatePanelStatus(rType, COP, 0);
}

void TKeltoBulkCommands::CreatePanelStatus(std::uint8_t rType, std::uint8_t COP, int lastBlock)
{
    // qMin caps the blocks at 3: lastBlock 5 gives blocks 0 to 3, four requests, and a negative
    // lastBlock gives none.
    for (int n = 0; n <= qMin(lastBlock, 3); ++n)
        AddRequest(TUDLCommandGenerator::PreparePanelStatusCommand(COP, rType, std::uint8_t(n)));
}

QUuid TKeltoBulkCommands::PanelID() const
{
    return KeltoPanel ? KeltoPanel->ID : QUuid();
}

const void* TKeltoBulkCommands::Target() const
{
    // Zone wins over siren, siren over area; the result is null when none is set.
    if (Ezone)
        return Ezone;
    if (ESiren)
        return ESiren;
    return EArea;
}
