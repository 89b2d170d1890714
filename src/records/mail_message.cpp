/*
 * Assembles an alarm mail byte by byte. Build first rejects unsafe addresses and header texts,
 * then writes the headers, using Mailbox and EncodeHeaderText for the names and the subject. It
 * ends with the body, converted to CR LF line ends, encoded as UTF-8 and wrapped into Base64
 * lines. All checks run before any output, so a rejected message produces nothing.
 */
#include "records/mail_message.h"

#include "model/services/vantor_error.h"

#include <QUuid>

namespace {

constexpr int MaxWordBytes = 45; // 60 Base64 characters: "=?UTF-8?B?" + 60 + "?=" = 72 <= 75

bool isPrintableAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Each line of 76 Base64 characters ends in CR LF; 100 bytes give 136 characters, which become
    // a line of 76 and a line of 60.
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

} // namespace

bool TMailMessage::IsSafeHeaderText(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Besides C0 controls and DEL, the Unicode line and paragraph separators and NEL are
        // refused.
        if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029 || u == 0x85)
            return false;
    }
    return true;
}

bool TMailMessage::IsValidAddress(const QString& address)
{
    if (address.isEmpty() || address.size() > 254)
        return false;
    static const QString forbidden = QStringLiteral("<>()[],;:\\\"");
    int at = -1;
    for (int i = 0; i < address.size(); ++i) {
        const char16_t u = address[i].unicode();
        if (u <= 0x20 || u >= 0x7F || forbidden.contains(address[i]))
            return false;
        if (u == u'@') {
            if (at >= 0)
                return false;
            at = i;
        }
    }
    // The single "@" must be neither first nor last: "a@b" passes (at 1, size 3), while "@b" and
    // "a@" fail.
    return at > 0 && at < address.size() - 1;
}

QByteArray TMailMessage::EncodeHeaderText(const QString& text)
{
    // A text that holds "=?" is encoded even when it is plain, so that it cannot pass for an
    // encoded word.
    if (isPrintableAscii(text) && !text.contains(QLatin1String("=?")))
        return text.toLatin1();
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&]() {
        if (chunk.isEmpty())
            return;
        // Each further word goes on a folded continuation line.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    // Split between whole characters so every word decodes on its own.
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate takes the next unit with it, so a four-byte character is never split.
        const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray ch = text.mid(i, len).toUtf8();
        // Example: with 44 bytes gathered, a three-byte character would make 47, which is over the
        // 45-byte limit, so the word is flushed first.
        if (chunk.size() + ch.size() > MaxWordBytes)
            flush();
        chunk += ch;
        i += len;
    }
    flush();
    return out;
}

QByteArray TMailMessage::Mailbox(const QString& displayName, const QString& address)
{
    const QByteArray addr = "<" + address.toLatin1() + ">";
    if (displayName.isEmpty())
        return addr;
    if (isPrintableAscii(displayName) && !displayName.contains(QLatin1String("=?"))) {
        QByteArray quoted = displayName.toLatin1();
        // Backslashes are escaped before quotes, so the added escapes are not escaped again.
        quoted.replace("\\", "\\\\").replace("\"", "\\\"");
        return "\"" + quoted + "\" " + addr;
    }
    return EncodeHeaderText(displayName) + " " + addr;
}

QString TMailMessage::NormaliseLineEnds(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            out += QLatin1String("\r\n");
            // A CR directly followed by LF counts as one line end: "a\r\n\rb" becomes
            // "a\r\n\r\nb".
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray TMailMessage::Build(const QString& fromName, const QString& fromAddress, const QString& toName,
    const QString& toAddress, const QString& subject, const QString& body, const QDateTime& date)
{
    if (!IsValidAddress(fromAddress))
        throw EVantorError(QStringLiteral("Invalid sender address"));
    if (!IsValidAddress(toAddress))
        throw EVantorError(QStringLiteral("Invalid receiver address"));
    if (!IsSafeHeaderText(fromName) || !IsSafeHeaderText(toName) || !IsSafeHeaderText(subject))
        throw EVantorError(QStringLiteral("Invalid character in a mail header"));

    // The validity check guarantees exactly one "@" with text after it, so the domain is never
    // empty.
    const QString domain = fromAddress.mid(fromAddress.indexOf(QLatin1Char('@')) + 1);
    const QString messageId = QUuid::createUuid().toString(QUuid::WithoutBraces);

    QByteArray m;
    m += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "From: " + Mailbox(fromName, fromAddress) + "\r\n";
    m += "To: " + Mailbox(toName, toAddress) + "\r\n";
    m += "Subject: " + EncodeHeaderText(subject) + "\r\n";
    m += "Message-ID: <" + messageId.toLatin1() + "@" + domain.toLatin1() + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "\r\n";
    m += base64Lines(NormaliseLineEnds(body).toUtf8());
    return m;
}
