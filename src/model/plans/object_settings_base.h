#pragma once
// Base of the settings a designer object keeps in the shared settings file under its own key
// ("software/Morvick/" + the owner's braced GUID). Only a valid GUID names a key: settings of an owner
// with an empty or malformed ID read and write nothing.
#include <QString>
#include <QUuid>

class TObjectSettingsBase {
public:
    // parentName is not kept; parentID is the owner's GUID text.
    TObjectSettingsBase(const QString& parentName, const QString& parentID);
    virtual ~TObjectSettingsBase() = default;

    QString OwnerName;
    QUuid OwnerID;
    QString Name;

    const QString& Folder() const { return FFolder; }
    // "software/Morvick/{GUID}"; empty when the owner's ID is not a valid GUID.
    const QString& RegKeyPath() const { return FRegKeyPath; }
    bool HasKey() const { return !FRegKeyPath.isEmpty(); }
    const QUuid& ID() const { return FID; }

    // Writes one text value; false when the key cannot be written.
    virtual bool saveToRegistry(const QString& key, const QString& value);
    // Empties value, then reads it; true when the key exists (a missing value reads as empty).
    virtual bool readFromRegistry(const QString& key, QString& value);
    // Deletes one value; false when the key or the value does not exist.
    virtual bool DeleteRegistryValue(const QString& key);
    // Deletes the key with its values; false when it does not exist.
    virtual bool DeleteRegistryKey();
    // Whether the key exists.
    bool KeyExists() const;
    virtual bool InitKey() = 0;

private:
    QString FFolder;
    QString FRegKeyPath;
    QUuid FID;
};
