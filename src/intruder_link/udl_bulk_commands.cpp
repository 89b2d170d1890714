#include "intruder_link/udl_bulk_commands.h"

#include "intruder_link/udl_command_generator.h"

TUDLBulkCommands::TUDLBulkCommands(
    const QString& ip, std::uint16_t port, std::int32_t commandType, bool priority)
    : IP(ip)
    , Port(port)
    , isPriority(priority)
    , CommandType(commandType)
{
}

TUDLBulkCommands::~TUDLBulkCommands() = default;

void TUDLBulkCommands::CreatePanelIdent()
{
    AddRequest(TUDLCommandGenerator::PrepareNoPayloadCommand(0x71));
}

void TUDLBulkCommands::AddRequest(const QByteArray& frame)
{
    CommandList.push_back(std::make_unique<TUDLCommand>(IP, Port, frame));
}

bool TUDLBulkCommands::SameCommand(const TUDLBulkCommands& job) const
{
    // The target and the area fields count too: a second command of the same kind for another area, zone
    // or output is another command. Poll jobs have no target, so they stay one per type.
    return IP == job.IP && Port == job.Port && CommandType == job.CommandType && isPriority == job.isPriority
        && Target() == job.Target() && GuardByte == job.GuardByte && GuardGroup == job.GuardGroup;
}
