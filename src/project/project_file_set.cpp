#include "project/project_file_set.h"

#include "model/services/vantor_error.h"
#include "project/parallel_jobs.h"
#include "project/project_paths.h"
#include "project/system_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString KTemporarySuffix = QStringLiteral(".saving");

// A folder held open for the flush of its file system.
struct TFolderHandle {
    explicit TFolderHandle(const QString& path)
        : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~TFolderHandle()
    {
        if (fd >= 0)
            ::close(fd);
    }
    TFolderHandle(TFolderHandle&& other) noexcept
        : fd(std::exchange(other.fd, -1))
    {
    }
    TFolderHandle(const TFolderHandle&) = delete;
    TFolderHandle& operator=(const TFolderHandle&) = delete;
    TFolderHandle& operator=(TFolderHandle&&) = delete;

    int fd;
};

// True when path is a regular file of this user, owner-only and linked once, that holds exactly content:
// such a target need not be replaced. A link, another owner or wider rights make it be written anew.
bool AlreadyHolds(const QString& path, const QByteArray& content)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st { };
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1
        && (st.st_mode & 07777) == 0600 && st.st_size == content.size();
    qsizetype at = 0;
    std::vector<char> buffer(
        same ? static_cast<std::size_t>(std::min<qsizetype>(content.size(), 1 << 16)) : 0);
    while (same && at < content.size()) {
        const ssize_t n
            = ::read(fd, buffer.data(), std::min<std::size_t>(buffer.size(), content.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        same
            = n > 0 && std::memcmp(buffer.data(), content.constData() + at, static_cast<std::size_t>(n)) == 0;
        at += n;
    }
    ::close(fd);
    return same;
}

// Makes the folder relative (below the open folder root) one level at a time, each new level owner-only.
// A level that is a link or no folder is left as it is and stops the walk: the write into it is refused
// afterwards as lying outside the project. A level that cannot be made raises the system's reason.
void MakeFolder(int root, const QString& relative)
{
    int at = ::dup(root);
    if (at < 0)
        throw EVantorError(QStringLiteral("Cannot create folder \"") + relative + QStringLiteral("\". ")
            + TSystemFile::Reason());
    const QStringList levels = relative.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < levels.size() && at >= 0; ++i) {
        const QByteArray name = QFile::encodeName(levels[i]);
        const bool made = ::mkdirat(at, name.constData(), 0700) == 0;
        if (!made && errno != EEXIST) {
            const int error = errno;
            ::close(at);
            throw EVantorError(QStringLiteral("Cannot create folder \"")
                + levels.mid(0, i + 1).join(QLatin1Char('/')) + QStringLiteral("\". ")
                + TSystemFile::Reason(error));
        }
        const int next = ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Whatever the process's file mode mask took away, a new folder is exactly owner-only.
        if (made && next >= 0)
            ::fchmod(next, 0700);
        ::close(at);
        at = next;
    }
    if (at >= 0)
        ::close(at);
}

} // namespace

TProjectFileSet::TProjectFileSet(const QString& workFolder)
    : FWorkFolder(workFolder)
{
}

QString TProjectFileSet::AbsolutePath(const QString& relativePath) const
{
    return FWorkFolder.isEmpty() ? relativePath : QDir(FWorkFolder).filePath(relativePath);
}

void TProjectFileSet::AddFile(const QString& relativePath, const QByteArray& content)
{
    if (relativePath != RootFileName && TProjectPaths::ConfinedToConfig(relativePath) != relativePath)
        throw EVantorError(QStringLiteral("Refused to write \"") + relativePath
            + QStringLiteral("\": project files are written only below config/"));
    const auto known = FIndex.constFind(relativePath);
    if (known != FIndex.constEnd()) {
        FFiles[known.value()].second = content;
        return;
    }
    FIndex.insert(relativePath, FFiles.size());
    FFiles.emplace_back(relativePath, content);
}

bool TProjectFileSet::Contains(const QString& relativePath) const
{
    return FIndex.contains(relativePath);
}

void TProjectFileSet::MakeFolders(
    const QString& work, const std::vector<const std::pair<QString, QByteArray>*>& order)
{
    // A new working folder has no "config" yet: the first save makes what its files need, in the set's
    // order, so that a failure is the one of the first file that needs the folder.
    QStringList folders;
    for (const auto* file : order) {
        const qsizetype slash = file->first.lastIndexOf(QLatin1Char('/'));
        if (slash > 0 && !folders.contains(file->first.left(slash)))
            folders << file->first.left(slash);
    }
    if (folders.isEmpty())
        return;
    TFolderHandle root(work);
    if (root.fd < 0)
        throw EVantorError(QStringLiteral("Cannot open the project folder \"") + work + QStringLiteral("\". ")
            + TSystemFile::Reason());
    for (const QString& folder : std::as_const(folders))
        MakeFolder(root.fd, folder);
}

void TProjectFileSet::Commit()
{
    FWrittenCount = 0;
    // The root file goes in last, so that a reader never finds it naming files not yet in place.
    std::vector<const std::pair<QString, QByteArray>*> order;
    const std::pair<QString, QByteArray>* root = nullptr;
    for (const auto& file : FFiles) {
        if (file.first == RootFileName)
            root = &file;
        else
            order.push_back(&file);
    }
    if (root)
        order.push_back(root);

    const QString work = FWorkFolder.isEmpty() ? QDir::currentPath() : FWorkFolder;
    MakeFolders(work, order);
    const QString workCanonical = QFileInfo(work).canonicalFilePath();
    // The config folder must be a folder of the project itself, not a link that leads elsewhere.
    QString configCanonical
        = QFileInfo(QDir(work).filePath(TProjectFileNames::ConfigFolder)).canonicalFilePath();
    if (configCanonical != workCanonical + QLatin1Char('/') + TProjectFileNames::ConfigFolder)
        configCanonical.clear();
    std::vector<TFolderHandle> flushes;
    flushes.emplace_back(work);
    if (!configCanonical.isEmpty())
        flushes.emplace_back(configCanonical);

    // Each target with the real folder it would be written into; the few folders of a set are resolved
    // once each, not once for every one of its thousands of pictures.
    std::vector<QString> targets(order.size());
    std::vector<QString> folders(order.size());
    QHash<QString, QString> canonicalOf;
    for (std::size_t i = 0; i < order.size(); ++i) {
        targets[i] = AbsolutePath(order[i]->first);
        const QString folder = QFileInfo(targets[i]).absolutePath();
        auto known = canonicalOf.constFind(folder);
        if (known == canonicalOf.constEnd())
            known = canonicalOf.insert(folder, QDir(folder).canonicalPath());
        folders[i] = known.value();
    }

    enum : char { Untouched, Written, AlreadyThere };
    std::vector<char> state(order.size(), Untouched);
    auto removeWritten = [&](std::size_t from) {
        for (std::size_t k = from; k < order.size(); ++k)
            if (state[k] == Written)
                QFile::remove(targets[k] + KTemporarySuffix);
    };
    try {
        TParallelJobs::Run(order.size(), [&](std::size_t i) {
            const auto* file = order[i];
            // The folder written into must really be the project folder or lie in its config folder: a
            // linked folder that leads elsewhere is refused.
            const QString& folder = folders[i];
            const bool inside = file->first == RootFileName ? folder == workCanonical
                                                            : !configCanonical.isEmpty()
                    && (folder == configCanonical || folder.startsWith(configCanonical + QLatin1Char('/')));
            if (!inside)
                throw EVantorError(QStringLiteral("Cannot create file \"") + file->first
                    + QStringLiteral("\". The folder does not exist or lies outside the project"));
            const QString temporary = targets[i] + KTemporarySuffix;
            // A leftover of an earlier save (or a planted link) is removed, and the new file must be new.
            QFile::remove(temporary);
            if (AlreadyHolds(targets[i], file->second)) {
                state[i] = AlreadyThere;
                return;
            }
            const int fd = TSystemFile::CreateNew(temporary);
            if (fd < 0)
                throw EVantorError(QStringLiteral("Cannot create file \"") + file->first
                    + QStringLiteral("\". ") + TSystemFile::Reason());
            state[i] = Written;
            QString error = TSystemFile::WriteAll(fd, file->second);
            // Its way to the disk begins now, while the other files are written; the flush below waits
            // for all of them.
            if (error.isEmpty())
                ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            if (::close(fd) != 0 && error.isEmpty() && errno != EINTR)
                error = TSystemFile::Reason();
            if (!error.isEmpty())
                throw EVantorError(
                    QStringLiteral("Cannot write file \"") + file->first + QStringLiteral("\". ") + error);
        });
    } catch (...) {
        removeWritten(0);
        throw;
    }
    FWrittenCount = static_cast<int>(std::count(state.begin(), state.end(), Written));
    if (FWrittenCount == 0)
        return; // every file already held its bytes: nothing to flush or replace
    // Every file is written; all of them reach the disk before any replaces its target. One flush per file
    // system costs far less than one per file in a set of thousands of pictures; the descriptors were
    // opened before the first write, so a write error since then is reported by the flush.
    for (const TFolderHandle& handle : flushes)
        if (::syncfs(handle.fd) != 0) {
            const QString message = TSystemFile::Reason();
            removeWritten(0);
            throw EVantorError(QStringLiteral("Cannot write the project files. ") + message);
        }
    // Now each replaces its target in one step.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (state[i] != Written)
            continue;
        const QString temporary = targets[i] + KTemporarySuffix;
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(targets[i]).constData())
            != 0) {
            const QString message = TSystemFile::Reason();
            removeWritten(i);
            throw EVantorError(QStringLiteral("Cannot replace file \"") + order[i]->first
                + QStringLiteral("\". ") + message);
        }
    }
}
