/*
 * Builds fire jobs and answers questions about their operations. Each job gets a fresh GUID and a
 * creation time when it is constructed, and the replies made from it later copy both.
 */
#include "fire_link/bulk_command.h"

TBulkCommand::TBulkCommand()
    : FID(QUuid::createUuid())
    , FCreateTime(QDateTime::currentDateTime())
{
}

TBulkCommand::TBulkCommand(std::vector<std::unique_ptr<TCommcommand>> Commands)
    : FCommands(std::move(Commands))
    , FID(QUuid::createUuid())
    , FCreateTime(QDateTime::currentDateTime())
{
}

// Only Sensor is set on the job; Zone, VirtualZone and Panel stay null unless the caller sets them
// afterwards.
std::unique_ptr<TBulkCommand> TBulkCommand::Single(std::int32_t T, TOperationsEnum name, TLogFile* log,
    TsensorObject* sensor, const std::shared_ptr<TcommParams>& commParams,
    std::unique_ptr<ToperationParams> params)
{
    auto operation = std::make_unique<TOperation>(T, name, log, sensor);
    operation->SetCommParams(commParams);
    operation->SetOperationParams(std::move(params));
    auto job = std::make_unique<TBulkCommand>();
    job->Add(std::move(operation));
    job->Sensor = sensor;
    return job;
}

void TBulkCommand::Add(std::unique_ptr<TOperation> operation)
{
    // Each added operation is wrapped in a command with its own new GUID, separate from the job's
    // ID.
    FCommands.push_back(std::make_unique<TCommcommand>(QUuid::createUuid(), std::move(operation)));
}

bool TBulkCommand::HasPriority() const
{
    // Commands without an operation are skipped, so a job whose commands all lack one is neither
    // priority nor normal.
    for (const auto& command : FCommands)
        if (command->Operation() && command->Operation()->IsPriority())
            return true;
    return false;
}

bool TBulkCommand::HasNormal() const
{
    for (const auto& command : FCommands)
        if (command->Operation() && command->Operation()->IsNormal())
            return true;
    return false;
}

QString TBulkCommand::LastOperationName() const
{
    // Also empty when only the last command has no operation.
    if (FCommands.empty() || !FCommands.back()->Operation())
        return {};
    return FCommands.back()->Operation()->Name();
}
