#include "records/event_log_thread.h"

#include "records/sql_manager.h"
#include "records/stored_date.h"
#include "records/vantor_database.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>

namespace {

std::atomic_int activeWriters { 0 };

} // namespace

TEventLogThread* TEventLogThread::Journal(const QString& ConfirmedOn, const QString& eventPanel,
    const QString& eventZone, const QString& eventDevice, const QString& ConfirmedBy,
    const QString& EventState, bool Confirmed, qint32 eventType)
{
    auto* t = new TEventLogThread(
        ConfirmedOn, eventPanel, eventZone, eventDevice, ConfirmedBy, EventState, Confirmed, eventType);
    t->SetFreeOnTerminate(true);
    activeWriters.fetch_add(1);
    t->start();
    return t;
}

TEventLogThread::TEventLogThread(const QString& ConfirmedOn, const QString& eventPanel,
    const QString& eventZone, const QString& eventDevice, const QString& ConfirmedBy,
    const QString& EventState, bool Confirmed, qint32 eventType)
    : mConfirmedOn(ConfirmedOn)
    , mEventPanel(eventPanel)
    , mEventZone(eventZone)
    , mEventDevice(eventDevice)
    , mConfirmedBy(ConfirmedBy)
    , mEventState(EventState)
    , mConfirmed(Confirmed)
    , mEventType(eventType)
{
    // The shared log is made here, on the creating thread; the manager and its connection belong to
    // the writer thread and are made there.
    TSQLBaseManager::EnsureSharedLog();
}

TEventLogThread::~TEventLogThread()
{
    WaitFor();
    SQLManager.reset();
}

void TEventLogThread::WriteRow(TSQLManager& manager, const QString& ConfirmedOn, const QString& eventPanel,
    const QString& eventZone, const QString& eventDevice, const QString& ConfirmedBy,
    const QString& EventState, bool Confirmed, qint32 eventType)
{
    const qint64 createDate = TStoredDate::Now();
    const qint64 confirmDate = (!ConfirmedOn.isEmpty() && Confirmed) ? TStoredDate::Now() : 0;
    manager.PrepareConnection(TVantorDatabase::DatabaseFileName(), QStringLiteral("SQLite"));
    manager.Insert(
        QStringLiteral("INSERT INTO logs (id, create_date, confirm_date, lastchange_date, panel_name, "
                       "zone_name, sensor_name, state, confirmed_by, raw_text, event_type) "
                       "VALUES (NULL, ?, ?, 0, ?, ?, ?, ?, ?, NULL, ?)"),
        { createDate, confirmDate, eventPanel, eventZone, eventDevice, EventState, ConfirmedBy, eventType });
}

void TEventLogThread::Execute()
{
    struct TDone {
        ~TDone() { activeWriters.fetch_sub(1); }
    } done;
    SQLManager = std::make_unique<TSQLManager>();
    try {
        WriteRow(*SQLManager, mConfirmedOn, mEventPanel, mEventZone, mEventDevice, mConfirmedBy, mEventState,
            mConfirmed, mEventType);
    } catch (...) {
        SQLManager.reset(); // the connection belongs to this thread
        throw;
    }
    SQLManager.reset();
}

void TEventLogThread::HandleException(const QString&)
{
    // The manager has written "Error insert/update" to its log; the row is lost, nobody is told.
}

int TEventLogThread::ActiveCount()
{
    return activeWriters.load();
}

bool TEventLogThread::WaitForAll(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (activeWriters.load() > 0) {
        if (deadline.hasExpired())
            return false;
        if (QCoreApplication::instance()
            && QThread::currentThread() == QCoreApplication::instance()->thread())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}
