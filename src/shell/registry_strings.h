#pragma once
// The per-user string values of the programs ("lang", the style, panel sizes, ...), kept in the shared
// settings file. Each call opens and closes the file, so two programs running at once see each other's
// writes.
#include <QString>

class TRegistryStrings {
public:
    TRegistryStrings() = delete;

    // The value, or the empty text when it is missing or the file cannot be read.
    static QString ReadRegistryString(const QString& name);
    // Writes the value (creating the file when missing); false when it could not be written.
    static bool WriteRegistryString(const QString& name, const QString& value);
    // Whether the value exists.
    static bool Exists(const QString& name);
};
