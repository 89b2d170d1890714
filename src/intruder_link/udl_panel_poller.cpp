#include "intruder_link/udl_panel_poller.h"

#include "intruder_link/intruder_link_sink.h"
#include "intruder_link/shared_log.h"
#include "intruder_link/udl_command_executor.h"
#include "model/services/vantor_error.h"

#include <cmath>

TUDLPanelPoller::TUDLPanelPoller(const QString& family, TUDLCommandExecutor* executor,
    TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
    : FFamily(family)
    , Executor(executor)
    , FSink(sink)
    , FTimings(timings)
    , FLog(std::make_unique<TSharedLog>(family + QStringLiteral("ConnectionManagerLog.log")))
{
    setObjectName(QStringLiteral("T%1PanelManager").arg(family));
}

TUDLPanelPoller::~TUDLPanelPoller()
{
    StopThread();
}

void TUDLPanelPoller::StopThread()
{
    Terminate();
    WaitFor();
}

int TUDLPanelPoller::BlocksFor(double count)
{
    if (!(count > 0))
        return 0;
    return qMin(4, int(std::ceil(count / 32.0)));
}

void TUDLPanelPoller::Debug(const QString& line) const
{
    if (FSink && FSink->DebugMode())
        FLog->Write(line);
}

void TUDLPanelPoller::HandleException(const QString& errorLine)
{
    FLog->Write(errorLine);
}

void TUDLPanelPoller::Execute()
{
    while (!Terminated()) {
        const QString ip = PanelIP();
        if (ip.isEmpty() || ip == QLatin1String("0.0.0.0") || PanelPort() == 0) {
            FLog->Write(
                QStringLiteral("Panel %1:%2 has no usable address: not polled").arg(ip).arg(PanelPort()));
            Executor->EditPanelSensorsOff();
            Terminate();
            return;
        }
        try {
            if (!CountsKnown()) {
                Executor->Add(IdentJob());
                if (SleepUnlessTerminated(FTimings.IdentPollMs))
                    break;
                continue;
            }
            // The jobs of a poll go in together: the executor wakes once for them.
            Executor->Add(StatusJobs());
        } catch (const std::exception& e) {
            FLog->Write(QStringLiteral("%1PanelManager ex: %2").arg(FFamily, ErrorMessage(e)));
        }
        if (SleepUnlessTerminated(PeriodMs()))
            break;
    }
    LogStopped();
}
