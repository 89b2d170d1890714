#include "project/project_file_set.h"

#include "model/vantor_error.h"
#include "project/project_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

const QString TProjectFileSet::RootFileName = QStringLiteral("project.kvp");

namespace {

const QString KTemporarySuffix = QStringLiteral(".saving");

QString SystemMessage()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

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
    TFolderHandle(TFolderHandle&& other) noexcept : fd(std::exchange(other.fd, -1)) { }
    TFolderHandle(const TFolderHandle&) = delete;
    TFolderHandle& operator=(const TFolderHandle&) = delete;
    TFolderHandle& operator=(TFolderHandle&&) = delete;

    int fd;
};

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
    for (auto& file : FFiles)
        if (file.first == relativePath) {
            file.second = content;
            return;
        }
    FFiles.emplace_back(relativePath, content);
}

bool TProjectFileSet::Contains(const QString& relativePath) const
{
    for (const auto& file : FFiles)
        if (file.first == relativePath)
            return true;
    return false;
}

void TProjectFileSet::Commit()
{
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

    QStringList written;
    auto removeWritten = [&] {
        for (const QString& path : std::as_const(written))
            QFile::remove(path);
    };
    const QString work = FWorkFolder.isEmpty() ? QDir::currentPath() : FWorkFolder;
    const QString workCanonical = QFileInfo(work).canonicalFilePath();
    // The config folder must be a folder of the project itself, not a link that leads elsewhere.
    QString configCanonical = QFileInfo(QDir(work).filePath(QStringLiteral("config"))).canonicalFilePath();
    if (configCanonical != workCanonical + QStringLiteral("/config"))
        configCanonical.clear();
    std::vector<TFolderHandle> flushes;
    flushes.emplace_back(work);
    if (!configCanonical.isEmpty())
        flushes.emplace_back(configCanonical);
    for (const auto* file : order) {
        const QString target = AbsolutePath(file->first);
        // The folder written into must really be the project folder or lie in its config folder: a
        // linked folder that leads elsewhere is refused.
        const QString folder = QFileInfo(target).absoluteDir().canonicalPath();
        const bool inside = file->first == RootFileName
            ? folder == workCanonical
            : !configCanonical.isEmpty()
                && (folder == configCanonical || folder.startsWith(configCanonical + QLatin1Char('/')));
        if (!inside) {
            removeWritten();
            throw EVantorError(QStringLiteral("Cannot create file \"") + file->first
                + QStringLiteral("\". The folder does not exist or lies outside the project"));
        }
        const QString temporary = target + KTemporarySuffix;
        // A leftover of an earlier save (or a planted link) is removed, and the new file must be new.
        QFile::remove(temporary);
        QFile out(temporary);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            removeWritten();
            throw EVantorError(QStringLiteral("Cannot create file \"") + file->first + QStringLiteral("\". ")
                + out.errorString());
        }
        written << temporary;
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const bool ok = out.write(file->second) == file->second.size() && out.flush();
        const QString error = out.errorString();
        out.close();
        if (!ok) {
            removeWritten();
            throw EVantorError(QStringLiteral("Cannot write file \"") + file->first + QStringLiteral("\". ") + error);
        }
    }
    // Every file is written; all of them reach the disk before any replaces its target. One flush per file
    // system costs far less than one per file in a set of thousands of pictures; the descriptors were
    // opened before the first write, so a write error since then is reported by the flush.
    for (const TFolderHandle& handle : flushes)
        if (::syncfs(handle.fd) != 0) {
            const QString message = SystemMessage();
            removeWritten();
            throw EVantorError(QStringLiteral("Cannot write the project files. ") + message);
        }
    // Now each replaces its target in one step.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const QString target = AbsolutePath(order[i]->first);
        const QString temporary = target + KTemporarySuffix;
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
            const QString message = SystemMessage();
            for (std::size_t k = i; k < order.size(); ++k)
                QFile::remove(AbsolutePath(order[k]->first) + KTemporarySuffix);
            throw EVantorError(QStringLiteral("Cannot replace file \"") + order[i]->first + QStringLiteral("\". ")
                + message);
        }
    }
}
