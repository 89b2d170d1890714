#pragma once
// One mail receiver's selection for one panel, together with the site's SMTP account: plain data that
// the panels carry in their mail selection list and that the mail sender reads.
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

// Event classes that can be mailed; the ordinals are stored in the database (panel_receiver flags 1..8).
enum class TEventType : quint8 { None, PreAlarm, Alarm, Fire, Fault, Error, Disabled, Reset, Evacuate };

// Login choice of the SMTP account (smtp.auth). Every value but None logs in with user name and password.
enum class TSMTPAuthenticatoinMethod : quint8 { None, CommonPassword, EncryptedPassword, OAuth2 };

// Connection security of the SMTP account (smtp.enc). None is plain SMTP; StartTLS upgrades a plain
// connection with the STARTTLS command; every other value is TLS from the first byte. Whatever the
// stored version, the sender never accepts less than TLS 1.2.
enum class TSMTPEncryptType : quint8 { None, StartTLS, SSLv2, SSLv23, SSLv3, TLSv1, TLSv11, TLSv12 };

class TEmailSettings {
public:
    TEmailSettings() = default;

    const QString& SmtpHost() const { return FSmtpHost; }
    void SetSmtpHost(const QString& v) { FSmtpHost = v; }
    qint32 SmtpPort() const { return FSmtpPort; }
    void SetSmtpPort(qint32 v) { FSmtpPort = v; }
    // Account name; also the sender address of the mail.
    const QString& Username() const { return FUsername; }
    void SetUsername(const QString& v) { FUsername = v; }
    // The account password as the string cipher's text, exactly as stored in smtp.password. It is
    // deciphered only by the sender while it logs in, so no clear password lives in the panel lists.
    const QString& Password() const { return FPassword; }
    void SetPassword(const QString& cipherText) { FPassword = cipherText; }
    TSMTPAuthenticatoinMethod AuthMethod() const { return FAuthMethod; }
    void SetAuthMethod(TSMTPAuthenticatoinMethod v) { FAuthMethod = v; }
    TSMTPEncryptType EncryptType() const { return FEncryptType; }
    void SetEncryptType(TSMTPEncryptType v) { FEncryptType = v; }
    // Sender display name (smtp.sender).
    const QString& DisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString& v) { FDisplayName = v; }
    const QString& ReceiverName() const { return FReceiverName; }
    void SetReceiverName(const QString& v) { FReceiverName = v; }
    const QString& ReceiverEmail() const { return FReceiverEmail; }
    void SetReceiverEmail(const QString& v) { FReceiverEmail = v; }
    // Optional PEM file of certificate authorities for a server with a private certificate; when empty
    // the sender uses the "smtp/caFile" setting, and when that is empty the system's trust store.
    const QString& CaFile() const { return FCaFile; }
    void SetCaFile(const QString& v) { FCaFile = v; }

    // The classes mailed to this receiver for this panel.
    const QList<TEventType>& Events() const { return FEvents; }
    QList<TEventType>& Events() { return FEvents; }
    void SetEvents(const QList<TEventType>& v) { FEvents = v; }
    bool HasEvent(TEventType e) const { return FEvents.contains(e); }

private:
    QString FSmtpHost;
    qint32 FSmtpPort = 0;
    QString FUsername;
    QString FPassword;
    TSMTPAuthenticatoinMethod FAuthMethod = TSMTPAuthenticatoinMethod::None;
    TSMTPEncryptType FEncryptType = TSMTPEncryptType::None;
    QString FDisplayName;
    QString FReceiverName;
    QString FReceiverEmail;
    QString FCaFile;
    QList<TEventType> FEvents;
};

// A panel's mail selection list. It is replaced as a whole (a new list swapped in) while link threads
// may still walk the old one; holders keep the shared pointer, so the old list lives until unused.
using TEmailSettingsList = QList<TEmailSettings>;
using TEmailSettingsListPtr = std::shared_ptr<const TEmailSettingsList>;
