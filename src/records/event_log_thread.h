#pragma once
// Journals one event row into the logs table on a thread of its own and frees itself. Each writer
// has its own manager and connection.
#include "model/thread_base.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class TSQLManager;

class TEventLogThread : public TVantorThreadBase {
    Q_OBJECT

public:
    // Starts a writer for one row; it frees itself when done. ConfirmedOn is the row's confirmation
    // text: the row gets a confirmation date only when it is not empty and Confirmed is true.
    static TEventLogThread* Journal(const QString& ConfirmedOn, const QString& eventPanel,
        const QString& eventZone, const QString& eventDevice, const QString& ConfirmedBy,
        const QString& EventState, bool Confirmed, qint32 eventType);

    // The insert itself, as the thread runs it, on the given manager (raises on failure).
    static void WriteRow(TSQLManager& manager, const QString& ConfirmedOn, const QString& eventPanel,
        const QString& eventZone, const QString& eventDevice, const QString& ConfirmedBy,
        const QString& EventState, bool Confirmed, qint32 eventType);

    // Writers started and not yet ended.
    static int ActiveCount();
    // Waits until every writer has ended (the programs call it when closing); true when none is left.
    static bool WaitForAll(int timeoutMs);

    ~TEventLogThread() override;

protected:
    void Execute() override;
    void HandleException(const QString& errorLine) override;

private:
    TEventLogThread(const QString& ConfirmedOn, const QString& eventPanel, const QString& eventZone,
        const QString& eventDevice, const QString& ConfirmedBy, const QString& EventState, bool Confirmed,
        qint32 eventType);

    std::unique_ptr<TSQLManager> SQLManager;
    QString mConfirmedOn, mEventPanel, mEventZone, mEventDevice, mConfirmedBy, mEventState;
    bool mConfirmed;
    qint32 mEventType;
};
