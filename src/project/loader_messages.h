#pragma once
// The texts by which the project's loader and save report to the main window, posted with message 1025
// of its bridge: the threads post them and the windows compare with them, so they are written here once.
#include <QString>

class TLoaderMessages {
public:
    // The project is loaded, its trees and plan items built (posted once per load).
    static inline const QString KvpLoaded = QStringLiteral("KVP LOADED");
    // The save has written the whole project file set.
    static inline const QString KvpSaved = QStringLiteral("KVP SAVED");
    // A designer's load or save failed: this text followed by the failure's.
    static inline const QString KvpException = QStringLiteral("KVP EXCEPTION|");
    // The monitor's project file could not be read (the reason goes to the loader's sink).
    static inline const QString KvpError = QStringLiteral("KVP ERROR");
    // An export file has been read (whether or not it could be taken over).
    static inline const QString WqfLoaded = QStringLiteral("WQF LOADED");
};
