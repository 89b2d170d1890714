/*
 * Reads the soft open-files limit and lifts it to the hard limit through getrlimit and setrlimit,
 * reporting the outcome by reading the limit again.
 */
#include "model/process_limits.h"

#include "model/vantor_log.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

long TProcessLimits::OpenFilesLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    // -1 means either a failed query or no limit at all, so a hard limit of RLIM_INFINITY put in
    // place also reads back as -1.
    return limit.rlim_cur == RLIM_INFINITY ? -1 : long(limit.rlim_cur);
}

long TProcessLimits::RaiseOpenFilesLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    if (limit.rlim_cur != limit.rlim_max) {
        const rlim_t before = limit.rlim_cur;
        limit.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            TVantorLog::Warning("TProcessLimits",
                QStringLiteral("the open-files limit stays at %1: %2")
                    .arg(qulonglong(before))
                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Read again, so a refused setrlimit reports the old limit.
    return OpenFilesLimit();
}
