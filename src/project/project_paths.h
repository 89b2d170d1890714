#pragma once
// Paths read from project files, exports and archives are outside input: they are used only when they
// stay relative and inside the project folder.
#include <QString>

class TProjectPaths {
public:
    TProjectPaths() = delete;

    // The path with "\" read as "/" when it is relative and stays inside the project folder: not empty,
    // no leading "/", no drive letter, no "." or ".." segment, no empty segment, no control character.
    // The empty text otherwise.
    static QString Confined(const QString& path);
    // Confined, and below "config/" as well (where the programs write and delete).
    static QString ConfinedToConfig(const QString& path);
    // The absolute path of a confined path below workFolder (the working folder when empty) when it names
    // a regular file that really lies inside that folder, links followed; the empty text otherwise.
    static QString ExistingFileInside(const QString& workFolder, const QString& confined);
};
