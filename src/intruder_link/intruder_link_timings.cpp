/*
 * Builds the timings from their defaults and replaces each field with the shared setting of the
 * same name under "intruder_link/".
 */
#include "intruder_link/intruder_link_timings.h"

#include "model/services/vantor_settings.h"

TIntruderLinkTimings TIntruderLinkTimings::FromSettings()
{
    TIntruderLinkTimings t;
    // The field's own value goes along as the fallback, and only a reading that converts to an int
    // of 0 or more replaces it; "-5" or a non-number leaves, say, 6000 in place.
    const auto read = [](const char* name, int& value) {
        bool ok = false;
        const int v = TVantorSettings::Value(QStringLiteral("intruder_link/") + QLatin1String(name), value)
                          .toInt(&ok);
        if (ok && v >= 0)
            value = v;
    };
    read("ConnectTimeoutMs", t.ConnectTimeoutMs);
    read("ReadTimeoutMs", t.ReadTimeoutMs);
    read("ConnectRetryWaitMs", t.ConnectRetryWaitMs);
    read("NoDescriptorWaitMs", t.NoDescriptorWaitMs);
    read("BusyRetryWaitMs", t.BusyRetryWaitMs);
    read("RequestGapMs", t.RequestGapMs);
    read("VostrelPollMs", t.VostrelPollMs);
    read("KeltoPollMs", t.KeltoPollMs);
    read("IdentPollMs", t.IdentPollMs);
    read("ErrorFoldMs", t.ErrorFoldMs);
    read("ErrorEndMs", t.ErrorEndMs);
    read("BackOnlinePauseMs", t.BackOnlinePauseMs);
    read("SilentJobsForOffline", t.SilentJobsForOffline);
    return t;
}
