#include "records/records_shutdown.h"

#include "records/email_sender.h"
#include "records/event_log_thread.h"
#include "records/sound_request_queue.h"
#include "records/sql_base_manager.h"

#include <QCoreApplication>

#include <algorithm>
#include <exception>
#include <mutex>

namespace {

// Runs while the application object is destroyed.
void runAtExit()
{
    try {
        TRecordsShutdown::Run();
    } catch (const std::exception& e) {
        qWarning("Records shut-down failed: %s", e.what());
    }
}

} // namespace

bool TRecordsShutdown::Run(int timeoutMs, qint64* unwritten)
{
    // Mails already handed over may still be on their way; they are not cut off here.
    TEmailSender::WaitAll(timeoutMs);
    const bool written = TEventLogThread::Stop(timeoutMs, unwritten);
    // Sounds still queued get a short while to reach the relay; a relay that hangs cannot hold the end.
    TSoundRequestQueue::Instance().Stop(std::min(timeoutMs, TSoundRequestQueue::DefaultStopTimeoutMs));
    // Last, so that what the journal writer had to say is in the log.
    TSQLBaseManager::StopSharedLog();
    return written;
}

void TRecordsShutdown::EnsureRunsAtExit()
{
    static std::once_flag registered;
    std::call_once(registered, [] { qAddPostRoutine(runAtExit); });
}
