#pragma once
// Where an operator's fire job runs: on the executor of the running poller of its panel, which uses the
// poller's connection between two cycles, else on the global executor. A job for a panel without an
// address, or without a panel, is dropped with a log line; so is a job that its executor no longer
// takes (a poller that stopped, a panel gone offline). An operator's command dropped for a panel that
// is offline or has no address is shown as failed (through the executor's command error sink).
#include <QList>

#include <memory>

class TBulkCommand;
class TCommExecutionerBase;
class TLogFile;
class TMbusManager;

class TFireJobRouter {
public:
    // log: where dropped jobs are named (none: the program's log).
    TFireJobRouter(TCommExecutionerBase& globalExecutor, TLogFile* log);

    // The pollers of the site (GUI thread, before jobs are routed).
    void SetPollers(const QList<TMbusManager*>& pollers) { FPollers = pollers; }
    // True when the job was queued; a dropped job is freed.
    bool Add(std::unique_ptr<TBulkCommand> job);

private:
    void Drop(const TBulkCommand& job, const QString& why) const;

    TCommExecutionerBase& FGlobal;
    TLogFile* FLog;
    QList<TMbusManager*> FPollers;
};
