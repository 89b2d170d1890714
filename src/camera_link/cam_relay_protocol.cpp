#include "camera_link/cam_relay_protocol.h"

#include <QStringList>
#include <QUrl>

const QString TCamRelayProtocol::VerbCreate = QStringLiteral("create");
const QString TCamRelayProtocol::VerbCreateDirect = QStringLiteral("create-direct");
const QString TCamRelayProtocol::VerbStop = QStringLiteral("stop");
const QString TCamRelayProtocol::VerbFocus = QStringLiteral("focus");
const QString TCamRelayProtocol::VerbStatus = QStringLiteral("status");
const QString TCamRelayProtocol::VerbShutdown = QStringLiteral("shutdown");
const QString TCamRelayProtocol::OutcomeOk = QStringLiteral("ok");
const QString TCamRelayProtocol::OutcomeError = QStringLiteral("error");

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");

} // namespace

QByteArray TCamRelayProtocol::ToAscii(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?');
    return bytes;
}

QString TCamRelayProtocol::RequestText(const QString& verb, const QString& argument)
{
    if (verb == VerbShutdown)
        return QStringLiteral("cmd:shutdown~");
    return QStringLiteral("cmd:") + verb + QLatin1Char(':') + argument + QLatin1Char('~');
}

QByteArray TCamRelayProtocol::Request(const QString& verb, const QString& argument)
{
    return ToAscii(RequestText(verb, argument)) + LineEnd;
}

QByteArray TCamRelayProtocol::ShutdownRequest()
{
    return ToAscii(RequestText(VerbShutdown, QString())) + LineEnd;
}

bool TCamRelayProtocol::AppendReply(QString& text, const QByteArray& read)
{
    for (const char c : read) {
        if (text.endsWith(QLatin1Char('~')))
            break;
        if (c == '\r')
            continue;
        text.append(QChar(static_cast<uchar>(c)));
    }
    return text.endsWith(QLatin1Char('~'));
}

TCamRelayReply TCamRelayProtocol::ParseReply(const QString& text)
{
    TCamRelayReply reply;
    reply.Text = text;
    reply.Text.remove(QLatin1Char('~'));
    reply.Fields = text.split(QLatin1Char(':'));
    if (reply.Fields.size() > 1)
        reply.Fields[1].remove(QLatin1Char('~'));
    return reply;
}

bool TCamRelayProtocol::ParseRequest(const QByteArray& line, TCamRelayRequest* request)
{
    QByteArray text = line;
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    if (!text.startsWith("cmd:") || !text.endsWith('~'))
        return false;
    const QString body = QString::fromLatin1(text.mid(4, text.size() - 5));
    const qsizetype colon = body.indexOf(QLatin1Char(':'));
    request->Verb = colon < 0 ? body : body.left(colon);
    request->Argument = colon < 0 ? QString() : body.mid(colon + 1);
    return !request->Verb.isEmpty();
}

QByteArray TCamRelayProtocol::Reply(const QString& outcome, const QString& state)
{
    return ToAscii(outcome + QLatin1Char(':') + state + QLatin1Char('~'));
}

bool TCamRelayProtocol::IsSafeField(const QString& text)
{
    for (const QChar c : text)
        if (c == QLatin1Char(':') || c == QLatin1Char('|') || c == QLatin1Char('~') || c == QLatin1Char('\r')
            || c == QLatin1Char('\n') || c.unicode() == 0)
            return false;
    return true;
}

bool TCamRelayProtocol::IsSafeUrl(const QString& url)
{
    for (const QChar c : url)
        if (c == QLatin1Char('~') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return false;
    return true;
}

namespace {

const QString Masked = QStringLiteral("***");

// Query items whose value is a secret whatever it looks like.
bool isSecretKey(const QString& key)
{
    const QString k = key.toLower();
    return k.contains(QLatin1String("pass")) || k.contains(QLatin1String("pwd"))
        || k.contains(QLatin1String("token")) || k.contains(QLatin1String("auth"));
}

QString maskAddress(const QString& url);

// The query with every value that carries a user part (an address inside it) or a secret masked; the
// other items stay as they were written.
QString maskQuery(const QString& query)
{
    QStringList items = query.split(QLatin1Char('&'));
    for (QString& item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = item.left(eq);
        const QString value = QUrl::fromPercentEncoding(item.mid(eq + 1).toUtf8());
        const QString masked = isSecretKey(key) && !value.isEmpty() ? Masked : maskAddress(value);
        if (masked != value)
            item = key + QLatin1Char('=') + masked;
    }
    return items.join(QLatin1Char('&'));
}

// A stream address with its user part replaced: everything between the scheme and the last "@" before
// the first value of the query. A password may hold "/", "?" or "@" (cameras take them so), so the user
// part is not taken to end at the first of them: an address whose path holds an "@" is masked up to
// there too, which hides nothing a log needs. Then the query's values are masked as addresses.
QString maskAddress(const QString& url)
{
    const qsizetype firstQuery = url.indexOf(QLatin1Char('?'));
    qsizetype limit = firstQuery < 0 ? -1 : url.indexOf(QLatin1Char('='), firstQuery);
    if (limit < 0)
        limit = url.size();
    const qsizetype at = limit > 0 ? url.lastIndexOf(QLatin1Char('@'), limit - 1) : -1;
    QString head;
    QString rest = url;
    if (at >= 0) {
        const qsizetype scheme = url.indexOf(QLatin1String("://"));
        const qsizetype start = scheme >= 0 && scheme < at ? scheme + 3 : 0;
        head = url.left(start) + Masked;
        rest = url.mid(at);
    }
    const qsizetype query = rest.indexOf(QLatin1Char('?'));
    if (query < 0)
        return head + rest;
    return head + rest.left(query) + QLatin1Char('?') + maskQuery(rest.mid(query + 1));
}

} // namespace

bool TCamRelayProtocol::HasUrlCredentials(const QString& url)
{
    return MaskUrl(url) != url;
}

QString TCamRelayProtocol::MaskUrl(const QString& url)
{
    return maskAddress(url);
}

QString TCamRelayProtocol::MaskedAddress(const QString& stringID, const QString& name, const QString& user,
    const QString& password, const QString& url, bool directUrl)
{
    const QString sep = QStringLiteral(":");
    if (directUrl)
        return stringID + sep + name + sep + MaskUrl(url);
    return stringID + sep + name + sep + user + sep + (password.isEmpty() ? QString() : QStringLiteral("***"))
        + sep + MaskUrl(url);
}
