#pragma once
// The records' part of a program's shut-down, in one place: the event journal is written out first,
// then the database log, which the journal writer reports to, is stopped. Both programs call Run()
// when closing; a program that ends without it still gets it when its application object goes.
#include <QtGlobal>

class TRecordsShutdown {
public:
    // How long a program's close waits for mails on their way and for sounds, and how long the journal
    // may go on failing before it gives up (milliseconds). A journal that writes is never cut off.
    static constexpr int DefaultTimeoutMs = 10000;

    // Writes every queued journal row (see TEventLogThread::Stop: only a database that keeps failing for
    // timeoutMs stops that), ends the sound request worker (see TSoundRequestQueue::Stop), then stops and
    // frees the database log. Returns true when every journalled row is in the database; unwritten, when
    // given, receives the number of rows left. Safe to call again; a later Journal() or manager starts
    // what it needs anew.
    static bool Run(int timeoutMs = DefaultTimeoutMs, qint64* unwritten = nullptr);

    // Arranges for Run() to happen when the application object is destroyed (once per process).
    static void EnsureRunsAtExit();
};
