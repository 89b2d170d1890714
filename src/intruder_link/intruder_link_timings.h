#pragma once
// The periods, pauses and time-outs of the intruder link. The defaults are the system's own values; the
// monitor may change them in the shared settings (group "intruder_link"), tests pass short ones.
#include <QString>

struct TIntruderLinkTimings {
    int ConnectTimeoutMs = 6000;
    // The whole of one reply must arrive within this time.
    int ReadTimeoutMs = 6000;
    int ConnectRetryWaitMs = 2000;
    // The wait after a connect that found no descriptor left for it: one comes free only when another
    // connection closes, and every try counts the program's descriptors.
    int NoDescriptorWaitMs = 5000;
    int BusyRetryWaitMs = 1000;
    // Between two requests of one read job.
    int RequestGapMs = 100;
    int VostrelPollMs = 1000;
    int KeltoPollMs = 5000;
    int IdentPollMs = 2000;
    // Repeats of one error row of a panel's own reads (a panel error byte, a failed read) are folded: one
    // row when the error starts, then at most one row with the count of its repeats per this time while
    // it lasts, and one when it ends. 0: every error makes its row.
    int ErrorFoldMs = 600000;
    // The result thread's pause before it declares a panel back online.
    int BackOnlinePauseMs = 5000;
    // Jobs in a row that get no answer, or none that can be read, before the panel counts as lost (as
    // three failed connects).
    int SilentJobsForOffline = 3;

    // The defaults, overridden by whatever the shared settings hold under "intruder_link/<name>".
    static TIntruderLinkTimings FromSettings();
};
