#pragma once
// The records' part of a program's shut-down, in one place: the event journal is written out first,
// then the database log, which the journal writer reports to, is stopped. Both programs call Run()
// when closing; a program that ends without it still gets it when its application object goes.
class TRecordsShutdown {
public:
    // How long the journal may take to write what is queued when a program closes (milliseconds).
    static constexpr int DefaultTimeoutMs = 10000;

    // Writes the queued journal rows (see TEventLogThread::Stop for the bound), ends the sound request
    // worker (see TSoundRequestQueue::Stop), then stops and frees the database log. Returns true when every journalled row is in the database. Safe to call
    // again; a later Journal() or manager starts what it needs anew.
    static bool Run(int timeoutMs = DefaultTimeoutMs);

    // Arranges for Run() to happen when the application object is destroyed (once per process).
    static void EnsureRunsAtExit();
};
