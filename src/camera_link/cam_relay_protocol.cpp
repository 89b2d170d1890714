#include "camera_link/cam_relay_protocol.h"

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

// Where the authority part of a stream address starts: after "scheme://", else at the start.
qsizetype authorityStart(const QString& url)
{
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    return scheme < 0 ? 0 : scheme + 3;
}

// The "@" that ends the user part, or -1: the last "@" of the authority (before the path's first "/").
qsizetype userPartEnd(const QString& url)
{
    const qsizetype start = authorityStart(url);
    qsizetype end = url.indexOf(QLatin1Char('/'), start);
    if (end < 0)
        end = url.size();
    const qsizetype at = QStringView(url).mid(start, end - start).lastIndexOf(QLatin1Char('@'));
    return at < 0 ? -1 : start + at;
}

} // namespace

bool TCamRelayProtocol::HasUrlCredentials(const QString& url)
{
    return userPartEnd(url) >= 0;
}

QString TCamRelayProtocol::MaskUrl(const QString& url)
{
    const qsizetype at = userPartEnd(url);
    if (at < 0)
        return url;
    const qsizetype start = authorityStart(url);
    return url.left(start) + QStringLiteral("***") + url.mid(at);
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
