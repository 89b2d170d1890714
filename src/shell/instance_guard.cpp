/*
 * Keeps one copy of a program per login with a lock file. The constructor fixes the file's path
 * and creates a QLockFile that never goes stale by age. TryLock takes the lock once and remembers
 * that it did. DefaultFolder picks the user's runtime folder or makes a private one.
 */
#include "shell/instance_guard.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

TInstanceGuard::TInstanceGuard(const QString& name, const QString& folder)
{
    const QString dir = folder.isEmpty() ? DefaultFolder() : folder;
    QDir().mkpath(dir);
    FPath = QDir(dir).filePath(name + QStringLiteral(".lock"));
    FLock = std::make_unique<QLockFile>(FPath);
    // Held for as long as the program runs: only a holder that died gives it up.
    FLock->setStaleLockTime(0);
}

bool TInstanceGuard::TryLock()
{
    // Once the lock is held, later calls return true without asking the lock file again.
    if (!FLocked)
        FLocked = FLock->tryLock(0);
    return FLocked;
}

QString TInstanceGuard::DefaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    // The user id in the folder name keeps the folders of different users apart on a shared
    // temporary folder.
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("vantor-%1").arg(::getuid()));
    QDir().mkpath(own);
    QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return own;
}
