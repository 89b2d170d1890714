/*
 * Add checks the job's panel and its address, then hands the job to the first poller that has the
 * same panel object, is polling and has a command executor. Otherwise the job goes to the global
 * executor. Drop writes the reason to the given log, or to the program's log when none was given.
 */
#include "fire_link/fire_job_router.h"

#include "fire_link/bulk_command.h"
#include "fire_link/comm_executioner_base.h"
#include "fire_link/mbus_manager.h"
#include "model/fire/panel_object.h"
#include "model/services/log_file.h"
#include "model/services/value_text.h"
#include "model/services/vantor_log.h"

TFireJobRouter::TFireJobRouter(TCommExecutionerBase& globalExecutor, TLogFile* log)
    : FGlobal(globalExecutor)
    , FLog(log)
{
}

void TFireJobRouter::Drop(const TBulkCommand& job, const QString& why) const
{
    // The line names the job's GUID text, its last operation and the reason.
    const QString line = QStringLiteral("Job %1 (%2) dropped: %3")
                             .arg(TValueText::GuidToText(job.ID()), job.LastOperationName(), why);
    if (FLog)
        FLog->SetMsg(line);
    else
        TVantorLog::Warning("TFireJobRouter", line);
}

bool TFireJobRouter::Add(std::unique_ptr<TBulkCommand> job)
{
    // A null job returns false and logs nothing.
    if (!job)
        return false;
    const TPanelObject* panel = job->Panel;
    if (!panel) {
        Drop(*job, QStringLiteral("no panel"));
        return false;
    }
    if (panel->IP().isEmpty() || panel->IP() == QLatin1String("0.0.0.0") || panel->port().isEmpty()
        || panel->port() == QLatin1String("0")) {
        Drop(*job, QStringLiteral("panel %1 has no address").arg(panel->Name()));
        // Such a panel is never polled and shows offline.
        FGlobal.ReportCommandFailure(*job, TFireCommandFailure::Offline);
        return false;
    }
    for (TMbusManager* poller : FPollers) {
        // The panel is matched by pointer. A poller that has stopped or has no executor is passed
        // over, so its panel's jobs fall through to the global executor. The executor's own Add
        // result is returned.
        if (poller && poller->Panel() == panel && poller->Polling() && poller->CommandExecutor())
            return poller->CommandExecutor()->Add(std::move(job));
    }
    return FGlobal.Add(std::move(job));
}
