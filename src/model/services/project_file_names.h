#pragma once
// The names of the project's files and folders, relative to the project (working) folder: what the
// loaders read, the save writes, the archive packs and the items name as their pictures.
#include <QString>

class TProjectFileNames {
public:
    // The root file of the project set: the list of panel files and the plans.
    static inline const QString RootFile = QStringLiteral("project.kvp");
    // The folder beside the root file that holds the panel files and the pictures.
    static inline const QString ConfigFolder = QStringLiteral("config");
    // Where the pictures of plans and items are kept, with its closing "/".
    static inline const QString ImagesFolder = QStringLiteral("config/images/");
    // The config folder packed, inside the project's archive.
    static inline const QString ConfigArchive = QStringLiteral("config.zip");
};
