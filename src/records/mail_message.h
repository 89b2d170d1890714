#pragma once
// The text of one alarm mail as it goes on the wire: checked addresses and header texts, RFC 2047
// encoded display names and subject, a UTF-8 body in Base64, every line ending in CR LF.
#include <QByteArray>
#include <QDateTime>
#include <QString>

class TMailMessage {
public:
    TMailMessage() = delete;

    // No CR, LF or NUL (nor other control characters) in a header text.
    static bool IsSafeHeaderText(const QString& text);
    // A plain ASCII address "local@domain" without spaces, controls or address-list punctuation.
    static bool IsValidAddress(const QString& address);
    // A header text as one or more encoded words ("=?UTF-8?B?...?=", each at most 75 characters,
    // folded with CR LF and a blank); printable ASCII is returned unchanged.
    static QByteArray EncodeHeaderText(const QString& text);
    // "Name" <address>, the name quoted or encoded as needed; just <address> without a name.
    static QByteArray Mailbox(const QString& displayName, const QString& address);
    // Any mix of CR, LF and CR LF line ends turned into CR LF.
    static QString NormaliseLineEnds(const QString& text);

    // The complete message. Raises EVantorError when an address or a header text is unsafe.
    static QByteArray Build(const QString& fromName, const QString& fromAddress, const QString& toName,
        const QString& toAddress, const QString& subject, const QString& body,
        const QDateTime& date = QDateTime::currentDateTime());
};
