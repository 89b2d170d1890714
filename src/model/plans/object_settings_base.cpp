/*
 * Reads, writes and deletes one owner's text values in the shared settings store through
 * TVantorSettings, each method opening its own handle. Every method first checks, directly or
 * through KeyExists, that the constructor built a key path, so an owner without a valid GUID
 * touches nothing. Writes and deletes sync at once and report the store's status.
 */
#include "model/plans/object_settings_base.h"

#include "model/services/value_text.h"
#include "model/services/vantor_settings.h"

#include <QSettings>

TObjectSettingsBase::TObjectSettingsBase(const QString& parentName, const QString& parentID)
    : FFolder(parentID)
    , FID(QUuid::createUuid())
{
    (void)parentName;
    // ok reports whether parentID parsed; a null GUID is refused as well, so the path stays empty
    // and HasKey answers false.
    bool ok = false;
    const QUuid owner = TValueText::TryTextToGuid(parentID, &ok);
    // The key is named by the owner's GUID and nothing else: any other text could reach other keys.
    if (ok && !owner.isNull())
        FRegKeyPath = QStringLiteral("software/Morvick/") + TValueText::GuidToText(owner);
}

bool TObjectSettingsBase::KeyExists() const
{
    if (!HasKey())
        return false;
    auto s = TVantorSettings::Open();
    s->beginGroup(FRegKeyPath);
    // The key counts as existing only when it holds at least one value directly; a group holding
    // nothing but subgroups reads as missing.
    return !s->childKeys().isEmpty();
}

bool TObjectSettingsBase::saveToRegistry(const QString& key, const QString& value)
{
    if (!HasKey() || key.isEmpty())
        return false;
    auto s = TVantorSettings::Open();
    s->setValue(FRegKeyPath + QLatin1Char('/') + key, value);
    s->sync();
    return s->status() == QSettings::NoError;
}

bool TObjectSettingsBase::readFromRegistry(const QString& key, QString& value)
{
    value.clear();
    // Unlike the writers, reading needs the key to hold values already, so the first read of a new
    // owner answers false.
    if (!KeyExists())
        return false;
    auto s = TVantorSettings::Open();
    value = s->value(FRegKeyPath + QLatin1Char('/') + key).toString();
    return true;
}

bool TObjectSettingsBase::DeleteRegistryValue(const QString& key)
{
    if (!HasKey() || key.isEmpty())
        return false;
    auto s = TVantorSettings::Open();
    const QString full = FRegKeyPath + QLatin1Char('/') + key;
    // Checked first, so deleting an absent value answers false instead of reporting a successful
    // sync.
    if (!s->contains(full))
        return false;
    s->remove(full);
    s->sync();
    return s->status() == QSettings::NoError;
}

bool TObjectSettingsBase::DeleteRegistryKey()
{
    if (!KeyExists())
        return false;
    auto s = TVantorSettings::Open();
    // Removing the group path takes its values and any subgroups with it.
    s->remove(FRegKeyPath);
    s->sync();
    return s->status() == QSettings::NoError;
}
