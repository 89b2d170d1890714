/*
 * Reads and writes the shared INI settings. Each accessor opens its own QSettings through Open, so
 * no settings object is kept between calls. Each secret reader falls back to a built-in default
 * when its key is absent from the file.
 */
#include "model/services/vantor_settings.h"

const QString TVantorSettings::KeyCipherPassPhrase = QStringLiteral("security/cipherPassPhrase");
const QString TVantorSettings::KeyInitialAdminPassword = QStringLiteral("security/initialAdminPassword");
const QString TVantorSettings::KeySilentLoginPassword = QStringLiteral("security/silentLoginPassword");
const QString TVantorSettings::KeyDefaultPanelPcId = QStringLiteral("panels/defaultPcId");

std::unique_ptr<QSettings> TVantorSettings::Open()
{
    return std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Morvick"), QStringLiteral("Vantor"));
}

// Opens a fresh QSettings on each call; a key missing from the file gives defaultValue.
QVariant TVantorSettings::Value(const QString& key, const QVariant& defaultValue)
{
    return Open()->value(key, defaultValue);
}

void TVantorSettings::SetValue(const QString& key, const QVariant& value)
{
    auto s = Open();
    s->setValue(key, value);
    // sync writes the change to the file before returning, rather than leaving it to the object's
    // destruction at the end of this call.
    s->sync();
}

QString TVantorSettings::CipherPassPhrase()
{
    return Value(KeyCipherPassPhrase, QStringLiteral("Vevaviv")).toString();
}

QString TVantorSettings::InitialAdminPassword()
{
    return Value(KeyInitialAdminPassword, QStringLiteral("lumek")).toString();
}

QString TVantorSettings::SilentLoginPassword()
{
    return Value(KeySilentLoginPassword, QStringLiteral("5826")).toString();
}

QString TVantorSettings::DefaultPanelPcId()
{
    return Value(KeyDefaultPanelPcId, QStringLiteral("7390")).toString();
}
