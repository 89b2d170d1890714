/*
 * Builds the jobs of a Vostrel panel. The base takes the panel's address (an empty IP and port 0
 * when there is no panel), and the job keeps its panel and its target items so that replies and
 * target lookups can reach them.
 */
#include "intruder_link/vostrel_bulk_commands.h"

#include "intruder_link/udl_command_generator.h"
#include "model/vostrel/vostrel_panel.h"

TVostrelBulkCommands::TVostrelBulkCommands(TVostrelPanel* Epanel, std::int32_t pCommandType, bool pIsPriority,
    TVostrelZone* EZone, TVostrelPGM* EPgm, TVostrelArea* pVostrelARea)
    : TUDLBulkCommands(Epanel ? Epanel->IP : QString(), Epanel ? Epanel->Port : 0, pCommandType, pIsPriority)
    , VostrelPanel(Epanel)
    , Ezone(EZone)
    , EPGM(EPgm)
    , EArea(pVostrelARea)
{
}

void TVostrelBulkCommands::CreatePanelStatus(std::uint8_t rType, std::uint8_t COP, bool all, int offset)
{
    // Only offsets 0 to 3 are read; a negative or larger offset leaves the job without requests.
    if (offset > 3 || offset < 0)
        return;
    // With all, offset 2 appends the reads of blocks 0, 1 and 2 in that order; without it, only
    // block 2.
    for (int n = all ? 0 : offset; n <= offset; ++n)
        AddRequest(TUDLCommandGenerator::PreparePanelStatusCommand(COP, rType, std::uint8_t(n)));
}

QUuid TVostrelBulkCommands::PanelID() const
{
    return VostrelPanel ? VostrelPanel->ID : QUuid();
}

const void* TVostrelBulkCommands::Target() const
{
    // The target is the first of zone, output and area that is set, or null when none is.
    if (Ezone)
        return Ezone;
    if (EPGM)
        return EPGM;
    return EArea;
}
