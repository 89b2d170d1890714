#pragma once
// One running copy of a program per login: a lock file named after the program in the user's runtime
// folder, taken before the program touches anything else and held for the life of the process. A lock
// left by a copy that died is taken over.
#include <QLockFile>
#include <QString>

#include <memory>

class TInstanceGuard {
public:
    // folder: where the lock lies; the user's runtime folder ($XDG_RUNTIME_DIR, else a folder of the
    // user's own under the temporary folder) when empty.
    explicit TInstanceGuard(const QString& name, const QString& folder = QString());

    // Takes the lock; false when another living copy holds it.
    bool TryLock();
    bool Locked() const { return FLocked; }
    QString LockFilePath() const { return FPath; }

    static QString DefaultFolder();

private:
    QString FPath;
    std::unique_ptr<QLockFile> FLock;
    bool FLocked = false;
};
