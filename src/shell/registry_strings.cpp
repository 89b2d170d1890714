/*
 * Reads and writes single string values through a settings object that TVantorSettings::Open opens
 * anew for each call.
 */
#include "shell/registry_strings.h"

#include "model/services/vantor_settings.h"

bool TRegistryStrings::Exists(const QString& name)
{
    return TVantorSettings::Open()->contains(name);
}

QString TRegistryStrings::ReadRegistryString(const QString& name)
{
    const auto settings = TVantorSettings::Open();
    if (settings->status() != QSettings::NoError)
        return {};
    return settings->value(name).toString();
}

bool TRegistryStrings::WriteRegistryString(const QString& name, const QString& value)
{
    const auto settings = TVantorSettings::Open();
    if (!settings->isWritable())
        return false;
    settings->setValue(name, value);
    // sync() writes at once and updates status(), so the returned value reflects this write.
    settings->sync();
    return settings->status() == QSettings::NoError;
}
