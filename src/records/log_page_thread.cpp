/*
 * Runs TLogPageIndex::Fill on a worker thread against a scoped connection of its own. It keeps the
 * moved-in index, the page and any failure text until the browser collects them after the thread
 * ends.
 */
#include "records/log_page_thread.h"

#include "model/services/vantor_log.h"
#include "records/scoped_connection.h"

TLogPageThread::TLogPageThread(
    TLogPageIndex index, qint64 from, qint64 to, int page, bool rebuild, const QString& databaseFile)
    : FIndex(std::move(index))
    , FFrom(from)
    , FTo(to)
    , FRebuild(rebuild)
    , FDatabaseFile(databaseFile)
{
    FPage.page = page;
}

TLogPageThread::~TLogPageThread()
{
    Terminate();
    WaitFor();
}

void TLogPageThread::Execute()
{
    // The -1 survives only when Fill fails before it sets the page total.
    FPage.pageTotal = -1;
    try {
        TScopedConnection connection(QStringLiteral("journal-browser"), FDatabaseFile);
        FIndex.Fill(connection.Database(), FFrom, FTo, FPage.page, FRebuild, FPage);
    } catch (const std::exception&) {
        // The browser shows what was read; the operator is not told, the log is.
        FFailed = true;
        FError = TVantorLog::Describe();
        TVantorLog::Caught("TLogPageThread");
    }
}
