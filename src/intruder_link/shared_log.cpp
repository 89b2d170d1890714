/*
 * Keeps one TLogFile per file name in a registry of weak pointers, so every holder of a name
 * writes through the same file.
 */
#include "intruder_link/shared_log.h"

#include "model/services/log_file.h"
#include "model/services/vantor_log.h"

#include <QHash>
#include <QMutex>

namespace {

QMutex registryLock;
QHash<QString, std::weak_ptr<TLogFile>>& registry()
{
    static QHash<QString, std::weak_ptr<TLogFile>> logs;
    return logs;
}

} // namespace

TSharedLog::TSharedLog(const QString& fileName)
    : FKey(fileName)
{
    QMutexLocker lock(&registryLock);
    // An expired entry locks to null and the file is opened anew.
    FLog = registry().value(fileName).lock();
    if (FLog)
        return;
    try {
        FLog = std::make_shared<TLogFile>(fileName, true);
        registry().insert(fileName, FLog);
    } catch (const std::exception&) {
        TVantorLog::Caught("TSharedLog");
    }
}

TSharedLog::~TSharedLog()
{
    std::shared_ptr<TLogFile> last;
    {
        QMutexLocker lock(&registryLock);
        // New holders only come through the registry under this lock, so a count of 1 cannot rise
        // meanwhile and this holder is the last.
        if (FLog && FLog.use_count() == 1) {
            registry().remove(FKey);
            last = std::move(FLog);
        }
        FLog.reset();
    }
    // The writer drains its queue and ends outside the registry's lock.
    last.reset();
}

void TSharedLog::Write(const QString& line) const
{
    if (FLog)
        FLog->SetMsg(line);
}

QString TSharedLog::FileName() const
{
    return FLog ? FLog->FileName() : QString();
}
