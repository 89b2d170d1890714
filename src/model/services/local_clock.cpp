#include "model/services/local_clock.h"

#include <atomic>

namespace {

// The second (since the epoch) the offset was taken for, and the offset; the pair is read without a
// lock, so a thread may use the previous second's offset once: harmless.
std::atomic<qint64> offsetSecond { -1 };
std::atomic<int> offsetSeconds { 0 };

} // namespace

QDateTime TLocalClock::Now()
{
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    const qint64 second = utc.toSecsSinceEpoch();
    int offset = offsetSeconds.load(std::memory_order_relaxed);
    if (offsetSecond.load(std::memory_order_acquire) != second) {
        offset = utc.toLocalTime().offsetFromUtc();
        offsetSeconds.store(offset, std::memory_order_relaxed);
        offsetSecond.store(second, std::memory_order_release);
    }
    return utc.toOffsetFromUtc(offset);
}

void TLocalClock::Forget()
{
    offsetSecond.store(-1, std::memory_order_release);
}
