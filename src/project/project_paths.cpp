/*
 * Checks paths read from project files before they reach the disk. Confined and ConfinedToConfig
 * only rewrite or refuse the text; ExistingFileInside also resolves links on disk so that the file
 * really lies in the work folder.
 */
#include "project/project_paths.h"

#include "model/services/project_file_names.h"

#include <QDir>
#include <QFileInfo>

#include <QStringList>

QString TProjectPaths::Confined(const QString& path)
{
    QString result = path;
    // Backslashes become slashes before any test, so "config\..\x" is split and refused just like
    // "config/../x".
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (result.isEmpty() || result.startsWith(QLatin1Char('/'))
        || (result.size() >= 2 && result[1] == QLatin1Char(':')))
        return {};
    for (const QChar c : result)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return {};
    const QStringList segments = result.split(QLatin1Char('/'));
    // Empty segments catch "a//b" and a trailing slash; ".." catches climbing out of the folder.
    for (const QString& segment : segments)
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return {};
    return result;
}

QString TProjectPaths::ConfinedToConfig(const QString& path)
{
    const QString result = Confined(path);
    if (!result.startsWith(TProjectFileNames::ConfigFolder + QLatin1Char('/')))
        return {};
    return result;
}

QString TProjectPaths::ExistingFileInside(const QString& workFolder, const QString& confined)
{
    const QString work = workFolder.isEmpty() ? QDir::currentPath() : workFolder;
    const QFileInfo file(QDir(work).filePath(confined));
    if (!file.isFile())
        return {};
    // Both sides are canonical, so a link inside the folder that leads out of it is refused; the
    // unresolved absolute path is what is returned.
    const QString folder = QFileInfo(work).canonicalFilePath();
    const QString real = file.canonicalFilePath();
    if (folder.isEmpty() || !real.startsWith(folder + QLatin1Char('/')))
        return {};
    return file.absoluteFilePath();
}
