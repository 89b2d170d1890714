#include "fire_link/comm_executioner.h"

#include "fire_link/operation.h"

TCommExecutioner::TCommExecutioner(std::unique_ptr<TCommandsQueue> P1, std::unique_ptr<TCommandsQueue> P2,
    std::unique_ptr<TrepliesQueue> RepliesQueue, TLogFile* logFile, const TFireLinkOptions& options)
    : TCommExecutionerBase(std::move(P1), std::move(P2), std::move(RepliesQueue), logFile, nullptr, options)
{
    SetProcessQueues(true);
}

void TCommExecutioner::ExecuteCommand(TBulkCommand& BulkCommand)
{
    TOperationContext context;
    context.Stop = &StopRequest();
    context.ReadRetryPauseMs = Options().ReadRetryPauseMs;
    context.WriteRetryPauseMs = Options().WriteRetryPauseMs;
    context.DebugMode = Options().DebugMode;

    std::uint16_t value = 0;
    for (const auto& command : BulkCommand.Commands()) {
        TOperation* operation = command->Operation();
        value = 0;
        int success = TOperation::Done;
        if (!operation || !operation->CommParams()) {
            AddReply(CreateErrorBulkReply(BulkCommand, 0));
            return;
        }
        if (!operation->OperationParams()) {
            AddReply(CreateErrorBulkReply(BulkCommand, 1));
            return;
        }
        switch (operation->OperationParams()->CommandType) {
        case ToperationParams::Read:
            value = operation->read(success, ModbusReader(), context);
            break;
        case ToperationParams::Write:
            operation->write(success, ModbusReader(), context);
            break;
        default:
            AddReply(CreateErrorBulkReply(BulkCommand, 2));
            return;
        }
        // A failed job reports its failure only: an OK reply would carry a value nobody read. An
        // operator's command whose write failed was not carried out; a read-back that failed after the
        // write leaves it carried out (the next poll shows the state).
        if (success != TOperation::Done) {
            if (operation->OperationParams()->CommandType == ToperationParams::Write && !Terminated())
                ReportCommandFailure(BulkCommand, TFireCommandErrors::FromClient(operation->LastFailure()));
            AddReply(CreateErrorBulkReply(BulkCommand, success));
            return;
        }
        if (StopRequest().Sleep(Options().OperationPauseMs))
            break;
    }
    AddReply(CreateOkReply(BulkCommand, value));
}
