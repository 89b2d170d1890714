#pragma once
// The local date and time of now, cheaply and from any thread. Asking the system for local time takes
// a process-wide lock and looks at the zone file each time; with hundreds of link and log threads
// stamping lines, the GUI thread would queue behind them. The clock asks for the zone's offset at most
// once a second and applies it to the UTC time.
#include <QDateTime>

class TLocalClock {
public:
    // Now, in local time (as an offset from UTC, the offset in force within the last second).
    static QDateTime Now();
    // The time zone was changed: the next reading takes its offset anew (otherwise within a second).
    static void Forget();
};
