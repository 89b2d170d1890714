/*
 * Collects, under one lock, the panel files and pictures to delete. DoDelete removes only those
 * that resolve into the project's config folder and are not named in keep.
 */
#include "project/remove_panel_file_data.h"

#include "model/services/project_file_names.h"
#include "project/project_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void TRemovePanelFileData::AddPanel(const QString& path)
{
    QMutexLocker lock(&FLock);
    FPanels << path;
}

void TRemovePanelFileData::AddSensor(const QString& path)
{
    QMutexLocker lock(&FLock);
    FSensors << path;
}

QStringList TRemovePanelFileData::Panels() const
{
    QMutexLocker lock(&FLock);
    return FPanels;
}

QStringList TRemovePanelFileData::Sensors() const
{
    QMutexLocker lock(&FLock);
    return FSensors;
}

void TRemovePanelFileData::DoDelete(const QString& workFolder, const std::set<QString>& keep)
{
    // The lists are taken and emptied under the lock, then handled without it; paths added
    // meanwhile wait for the next call, and a failed removal is not retried.
    QStringList paths;
    {
        QMutexLocker lock(&FLock);
        paths = FPanels + FSensors;
        FPanels.clear();
        FSensors.clear();
    }
    for (const QString& path : std::as_const(paths)) {
        const QString confined = TProjectPaths::ConfinedToConfig(path);
        // keep is compared with the normalized path, so "config\x.kvp" is spared when keep holds
        // "config/x.kvp".
        if (confined.isEmpty() || keep.count(confined))
            continue;
        const QString absolute = workFolder.isEmpty() ? confined : QDir(workFolder).filePath(confined);
        const QFileInfo info(absolute);
        // The folder must really lie in the project's config folder (no linked folder leads out of it);
        // a file that is a link is removed itself, never followed.
        const QString config = QDir(workFolder.isEmpty() ? QDir::currentPath() : workFolder)
                                   .filePath(TProjectFileNames::ConfigFolder);
        const QString folder = info.absoluteDir().canonicalPath();
        const QString configCanonical = QFileInfo(config).canonicalFilePath();
        // The config folder's canonical path must equal its parent's canonical path plus the
        // folder name, which refuses a config folder that is itself a link.
        if (configCanonical
            != QFileInfo(QFileInfo(config).absolutePath()).canonicalFilePath() + QLatin1Char('/')
                + TProjectFileNames::ConfigFolder)
            continue;
        if (folder.isEmpty() || configCanonical.isEmpty()
            || (folder != configCanonical && !folder.startsWith(configCanonical + QLatin1Char('/'))))
            continue;
        // A plain folder is not removed; a link is removed as the link.
        if (info.isSymLink() || info.isFile())
            QFile::remove(absolute);
    }
}
