#pragma once
// The fire executor in use: runs each operation of a job in order on the lent connection (a poller's
// executor) or on a connection of its own per operation (the global executor), and queues one reply per
// job: its error reply when an operation failed, else an OK reply with the value of the last operation.
#include "fire_link/comm_executioner_base.h"

class TCommExecutioner : public TCommExecutionerBase {
    Q_OBJECT

public:
    // No lent connection; processing on.
    TCommExecutioner(std::unique_ptr<TCommandsQueue> P1, std::unique_ptr<TCommandsQueue> P2,
        std::unique_ptr<TrepliesQueue> RepliesQueue, TLogFile* logFile, const TFireLinkOptions& options = {});

protected:
    void ExecuteCommand(TBulkCommand& BulkCommand) override;
};
