#pragma once
// The settings both programs share: one INI file of the organisation "Morvick". Values that the system
// needs but must not carry as constants live here with their default; no other unit holds them.
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

class TVantorSettings {
public:
    // The shared settings file ($XDG_CONFIG_HOME/Morvick/Vantor.ini on Linux).
    static std::unique_ptr<QSettings> Open();

    static QString CipherPassPhrase();
    static QString InitialAdminPassword();
    static QString SilentLoginPassword();
    static QString DefaultPanelPcId();

    // Plain access for the other keys of the programs (style, language, panel sizes, ...).
    static QVariant Value(const QString& key, const QVariant& defaultValue = {});
    static void SetValue(const QString& key, const QVariant& value);

    // Key names of the secrets above (tests and the programs' set-up change them through SetValue).
    static const QString KeyCipherPassPhrase;
    static const QString KeyInitialAdminPassword;
    static const QString KeySilentLoginPassword;
    static const QString KeyDefaultPanelPcId;
};
