#pragma once
// The periods, pauses and time-outs of the intruder link. The defaults are the system's own values; the
// monitor may change them in the shared settings (group "intruder_link"), tests pass short ones.
#include <QString>
#include <QtGlobal>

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
    // A folded error has ended once the reads it came from have read well for this long without it (or
    // it has not come again for a whole fold window): an error that comes back between good reads goes
    // on as one run. 0: it ends at the first good read.
    int ErrorEndMs = 60000;
    // The result thread's pause before it declares a panel back online.
    int BackOnlinePauseMs = 5000;
    // Jobs in a row that get no answer, or none that can be read, before the panel counts as lost (as
    // three failed connects); and no reply read from it for as long as that many read time-outs take
    // (SilentPanelLostMs): a burst of replies that cannot be read is not a lost panel.
    int SilentJobsForOffline = 3;

    // How long a panel that does not answer takes to count as lost: its time-outs in a row.
    qint64 SilentPanelLostMs() const { return qint64(qMax(1, SilentJobsForOffline)) * ReadTimeoutMs; }

    // The defaults, overridden by whatever the shared settings hold under "intruder_link/<name>".
    static TIntruderLinkTimings FromSettings();
};
