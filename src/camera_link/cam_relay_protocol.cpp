#include "camera_link/cam_relay_protocol.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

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

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One round of percent-decoding: "%" and two hex digits become that byte; any other "%" stays as it is
// (a lenient decoder would take the "@" of "%@" as a digit and lose it).
QString percentDecoded(const QString& text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const int high = i + 2 < in.size() && in.at(i) == '%' ? hexValue(in.at(i + 1)) : -1;
        const int low = high >= 0 ? hexValue(in.at(i + 2)) : -1;
        if (low >= 0) {
            out.append(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.append(in.at(i));
        }
    }
    return QString::fromUtf8(out);
}

// Percent-encoding undone as often as it was applied (an address inside another's query is often
// encoded once or twice). Nothing when it still changes after that many rounds: such a text is hidden
// whole.
std::optional<QString> decodedFully(const QString& text)
{
    constexpr int Rounds = 16;
    QString current = text;
    for (int round = 0; round < Rounds; ++round) {
        if (!current.contains(QLatin1Char('%')))
            return current;
        const QString next = percentDecoded(current);
        if (next == current)
            return current;
        current = next;
    }
    return std::nullopt;
}

// A scheme as addresses write it: a letter, then letters, digits, "+", "-" or ".".
bool isSchemeSyntax(QStringView scheme)
{
    if (scheme.isEmpty() || !scheme.front().isLetter() || scheme.front().unicode() > 0x7F)
        return false;
    for (const QChar c : scheme)
        if (c.unicode() > 0x7F
            || !(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-')
                || c == QLatin1Char('.')))
            return false;
    return true;
}

// The schemes of stream and camera addresses. Before a user part only these are kept: any other text
// there might be the user part itself ("admin://pass@host").
bool isStreamScheme(QStringView scheme)
{
    static const QStringList known { QStringLiteral("rtsp"), QStringLiteral("rtsps"), QStringLiteral("rtspu"),
        QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("rtmp"), QStringLiteral("rtmps"),
        QStringLiteral("rtp"), QStringLiteral("srtp"), QStringLiteral("udp"), QStringLiteral("tcp"),
        QStringLiteral("srt"), QStringLiteral("mms"), QStringLiteral("mmsh"), QStringLiteral("onvif"),
        QStringLiteral("ws"), QStringLiteral("wss") };
    for (const QString& k : known)
        if (scheme.compare(k, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isParameterMark(QChar c)
{
    return c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('=') || c == QLatin1Char('&')
        || c == QLatin1Char(';');
}

bool hasParameterMark(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isParameterMark);
}

// A decoded control character must not break the log line.
QString sanitized(QString text)
{
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    return text;
}

// A host or path cut at the first character that may begin a query, a fragment or a parameter, and a
// path also at a ":" (another address inside it): what follows may be a secret ("?pwd=...",
// "/user=admin&password=...", ";auth=...", "/rtsp://admin:secret").
QString cutAtParameters(QStringView text, bool path)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isParameterMark(text.at(i)) || (path && text.at(i) == QLatin1Char(':')))
            return text.left(i + 1).toString() + Masked;
    return text.toString();
}

// Host and port. A port that is not a number is not a port: "admin:secret" without its "@host" is
// hidden from the ":" on, with whatever follows it.
QString maskAuthority(QStringView authority, bool* cut)
{
    qsizetype hostEnd = authority.size();
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        hostEnd = close < 0 ? authority.size() : close + 1;
    } else if (const qsizetype colon = authority.indexOf(QLatin1Char(':')); colon >= 0) {
        hostEnd = colon;
    }
    const QString host = cutAtParameters(authority.left(hostEnd), false);
    const QStringView port = authority.mid(hostEnd);
    *cut = host.endsWith(Masked);
    if (*cut || port.isEmpty())
        return host;
    bool digits = port.size() >= 2 && port.size() <= 6 && port.front() == QLatin1Char(':');
    for (qsizetype i = 1; digits && i < port.size(); ++i)
        digits = port.at(i).unicode() >= '0' && port.at(i).unicode() <= '9';
    if (digits)
        return host + port.toString();
    *cut = true;
    return host + QLatin1Char(':') + Masked;
}

// The log form of an address. Errs on hiding more: after percent-encoding is undone, everything up to
// the last "@" of the whole text (so the user part of every address in it, whatever the password holds;
// and everything after it too when that "@" comes after a query or parameter began), and everything
// from the first query, fragment, parameter or ":" of the path on. Kept: a stream scheme, the host, a
// numeric port and the path before any of these.
QString maskAddress(const QString& url)
{
    const std::optional<QString> decoded = decodedFully(url);
    if (!decoded)
        return Masked;
    const QString& text = *decoded;
    QString out;
    qsizetype restStart = 0;
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    const bool hasScheme = schemeEnd > 0 && isSchemeSyntax(QStringView(text).left(schemeEnd));
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const bool keepScheme
            = hasScheme && schemeEnd < at && isStreamScheme(QStringView(text).left(schemeEnd));
        if (keepScheme)
            out = text.left(schemeEnd + 3);
        out += Masked;
        // An "@" after a query or parameter began may be inside a value: what follows it may be the
        // rest of a password, so nothing more is kept.
        const qsizetype userStart = keepScheme ? schemeEnd + 3 : 0;
        if (hasParameterMark(QStringView(text).mid(userStart, at - userStart)))
            return sanitized(out);
        out += QLatin1Char('@');
        restStart = at + 1;
    } else if (hasScheme) {
        out = text.left(schemeEnd + 3);
        restStart = schemeEnd + 3;
    }
    const QStringView rest = QStringView(text).mid(restStart);
    qsizetype authorityEnd = rest.size();
    for (const QChar c : { QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#') }) {
        const qsizetype i = rest.indexOf(c);
        if (i >= 0 && i < authorityEnd)
            authorityEnd = i;
    }
    bool cut = false;
    out += maskAuthority(rest.left(authorityEnd), &cut);
    if (!cut)
        out += cutAtParameters(rest.mid(authorityEnd), true);
    return sanitized(out);
}

// A word of free text that may begin an address or a secret.
bool mayHoldAddress(const QString& word)
{
    static const QString markers[] = { QStringLiteral("@"), QStringLiteral("%40"), QStringLiteral("://"),
        QStringLiteral("="), QStringLiteral("?") };
    for (const QString& m : markers)
        if (word.contains(m, Qt::CaseInsensitive))
            return true;
    return false;
}

// ---- known secrets in a free text ----

// A byte of a text's UTF-8 form and the characters of the text it stands for, [From, To): one
// character, or the three of a "%" and its hex digits once they are decoded, or more after several
// rounds.
struct TSourcedByte {
    uchar Byte;
    qsizetype From;
    qsizetype To;
};
using TSourcedBytes = std::vector<TSourcedByte>;

TSourcedBytes sourcedBytes(const QString& text)
{
    TSourcedBytes bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            bytes.push_back({ static_cast<uchar>(c), i, i + 1 });
            ++i;
            continue;
        }
        const qsizetype n
            = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        for (const char byte : QStringView(text).mid(i, n).toUtf8())
            bytes.push_back({ static_cast<uchar>(byte), i, i + n });
        i += n;
    }
    return bytes;
}

// One round of percent-decoding as percentDecoded makes it; whether anything was decoded.
bool decodeRound(TSourcedBytes& bytes)
{
    TSourcedBytes out;
    out.reserve(bytes.size());
    bool changed = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = i + 2 < bytes.size() && bytes[i].Byte == '%'
            ? hexValue(static_cast<char>(bytes[i + 1].Byte))
            : -1;
        const int low = high >= 0 ? hexValue(static_cast<char>(bytes[i + 2].Byte)) : -1;
        if (low >= 0) {
            out.push_back({ static_cast<uchar>(high * 16 + low), bytes[i].From, bytes[i + 2].To });
            i += 2;
            changed = true;
        } else {
            out.push_back(bytes[i]);
        }
    }
    bytes = std::move(out);
    return changed;
}

// Blanks and control characters are all one to a reader of a log line, which shows them as a blank (or
// "?", see secretForms): each is looked for as a blank.
uchar blankedByte(uchar b)
{
    return b <= 0x20 || b == 0x7F ? ' ' : b;
}

QByteArray blankedBytes(const TSourcedBytes& bytes)
{
    QByteArray plain(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        plain[static_cast<qsizetype>(i)] = static_cast<char>(blankedByte(bytes[i].Byte));
    return plain;
}

// A letter or digit, or a byte of a character beyond ASCII.
bool isWordByte(char c)
{
    const auto b = static_cast<uchar>(c);
    return b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

TCamSecretForms secretForms(const QStringList& secrets)
{
    TCamSecretForms forms;
    // Each form once: a thousand cameras give some ten thousand forms.
    QSet<QByteArray> seen[2];
    const auto add = [&forms, &seen](const QString& form, bool wholeWord) {
        QByteArray bytes = form.toUtf8();
        for (char& c : bytes)
            c = static_cast<char>(blankedByte(static_cast<uchar>(c)));
        QSet<QByteArray>& kind = seen[wholeWord ? 1 : 0];
        if (kind.contains(bytes))
            return;
        kind.insert(bytes);
        forms.push_back({ bytes, wholeWord });
    };
    for (const QString& secret : secrets) {
        // Nothing to hide in a secret of blanks and "*" only: "***" is the mask itself.
        if (std::all_of(secret.begin(), secret.end(),
                [](QChar c) { return c.isSpace() || c == QLatin1Char('*') || c.unicode() < 0x20; }))
            continue;
        const bool wholeWord = secret.size() < TCamRelayProtocol::MinInWordSecretLength;
        for (const QString& form : { secret, QString::fromLatin1(TCamRelayProtocol::ToAscii(secret)),
                 QString::fromLatin1(secret.toUtf8()) }) {
            // A form left without letters or digits ("??" for "üü") would hide what is not the secret.
            if (form != secret
                && !std::any_of(form.begin(), form.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                continue;
            add(form, wholeWord);
            add(sanitized(form), wholeWord);
        }
    }
    return forms;
}

// Where a form of a secret stands in bytes (plain: their blanked bytes): the ranges of the text's
// characters it takes.
void findSecrets(const TSourcedBytes& bytes, const QByteArray& plain, const TCamSecretForms& forms,
    std::vector<std::pair<qsizetype, qsizetype>>& found)
{
    for (const TCamSecretForm& form : forms) {
        const qsizetype n = form.Bytes.size();
        const bool wordFirst = isWordByte(form.Bytes.front());
        const bool wordLast = isWordByte(form.Bytes.back());
        for (qsizetype i = plain.indexOf(form.Bytes); i >= 0; i = plain.indexOf(form.Bytes, i + 1)) {
            if (form.WholeWord
                && ((wordFirst && i > 0 && isWordByte(plain.at(i - 1)))
                    || (wordLast && i + n < plain.size() && isWordByte(plain.at(i + n)))))
                continue;
            found.emplace_back(
                bytes[static_cast<std::size_t>(i)].From, bytes[static_cast<std::size_t>(i + n - 1)].To);
        }
    }
}

// The text with every form of the secrets replaced by "***", looked for in the text as it is and after
// each round of percent-decoding. A replacement may make a short secret a word of its own: the text is
// looked through again until nothing is found. Nothing when the text is encoded more often than
// anyone would, or the secrets keep turning up: such a text is hidden whole.
std::optional<QString> withoutSecrets(const QString& text, const TCamSecretForms& forms)
{
    if (forms.empty())
        return text;
    constexpr int Rounds = 16;
    constexpr int Passes = 8;
    QString current = text;
    for (int pass = 0; pass < Passes; ++pass) {
        std::vector<std::pair<qsizetype, qsizetype>> found;
        TSourcedBytes bytes = sourcedBytes(current);
        int round = 0;
        for (;; ++round) {
            findSecrets(bytes, blankedBytes(bytes), forms, found);
            if (round == Rounds || !decodeRound(bytes))
                break;
        }
        if (round == Rounds)
            return std::nullopt;
        if (found.empty())
            return current;
        std::sort(found.begin(), found.end());
        QString out;
        qsizetype kept = 0;
        for (std::size_t i = 0; i < found.size();) {
            const qsizetype from = found[i].first;
            qsizetype to = found[i].second;
            for (++i; i < found.size() && found[i].first <= to; ++i)
                to = std::max(to, found[i].second);
            out += QStringView(current).mid(kept, from - kept);
            out += Masked;
            kept = to;
        }
        out += QStringView(current).mid(kept);
        current = out;
    }
    return std::nullopt;
}

// "user:password" as HTTP Basic authentication sends it, each form handed to add: the Base64 of its
// UTF-8, Latin-1 or ASCII ("?" for any other character) bytes, in the standard and the URL-safe alphabet,
// with and without its "=" padding.
void addBasicCredentials(const QString& credentials, const std::function<void(const QString&)>& add)
{
    for (const QByteArray& bytes :
        { credentials.toUtf8(), credentials.toLatin1(), TCamRelayProtocol::ToAscii(credentials) })
        for (const QByteArray::Base64Options alphabet :
            { QByteArray::Base64Options(QByteArray::Base64Encoding),
                QByteArray::Base64Options(QByteArray::Base64UrlEncoding) }) {
            add(QString::fromLatin1(bytes.toBase64(alphabet)));
            add(QString::fromLatin1(bytes.toBase64(alphabet | QByteArray::OmitTrailingEquals)));
        }
}

// What MaskUrl hides of an address (see CameraSecrets), text being the address at one round of its
// percent-decoding, each handed to add: the user part of the last address in it, a port that is not a
// number, and every value of its query, fragment and parameters, with what an address inside such a
// value hides. depth bounds the addresses inside values.
void addressSecretsOfText(const QString& text, const std::function<void(const QString&)>& add, int depth);

// addressSecretsOfText of the address as it is and after each round of percent-decoding: a value the
// relay receives as it stands ("pw%9c", which no decoding makes a character) is known as it stands too.
void addressSecrets(const QString& url, const std::function<void(const QString&)>& add, int depth)
{
    constexpr int Rounds = 16;
    QString current = url;
    for (int round = 0;; ++round) {
        addressSecretsOfText(current, add, depth);
        if (!current.contains(QLatin1Char('%')))
            return;
        const QString next = percentDecoded(current);
        if (next == current)
            return;
        if (round == Rounds) {
            // Encoded more often than anyone would: MaskUrl hides it whole.
            add(url);
            return;
        }
        current = next;
    }
}

void addressSecretsOfText(const QString& text, const std::function<void(const QString&)>& addAny, int depth)
{
    constexpr int MaxDepth = 4;
    // A piece without a letter or digit ("=" of a padding) is a separator rather than a secret: hidden
    // as a word, it would cost every such sign of the line.
    const auto add = [&addAny](const QString& piece) {
        if (std::any_of(piece.begin(), piece.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            addAny(piece);
    };
    // The user part of the address, or of the last address inside it ("http://relay/?src=rtsp://u:p@h").
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    if (at > 0) {
        QString userPart = text.left(at);
        if (const qsizetype scheme = userPart.lastIndexOf(QLatin1String("://")); scheme >= 0)
            userPart = userPart.mid(scheme + 3);
        const qsizetype colon = userPart.indexOf(QLatin1Char(':'));
        add(userPart.left(colon));
        if (colon >= 0)
            add(userPart.mid(colon + 1));
        if (!userPart.isEmpty())
            addBasicCredentials(colon >= 0 ? userPart : userPart + QLatin1Char(':'), add);
    }
    // Host and port as maskAddress finds them: a port that is not a number may be a password whose "@"
    // and host were forgotten ("rtsp://admin:S3cr").
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    const bool hasScheme = schemeEnd > 0 && isSchemeSyntax(QStringView(text).left(schemeEnd));
    const qsizetype hostStart = at >= 0 ? at + 1 : hasScheme ? schemeEnd + 3 : 0;
    qsizetype pathStart = text.size();
    for (const QChar c : { QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#') })
        if (const qsizetype i = text.indexOf(c, hostStart); i >= 0 && i < pathStart)
            pathStart = i;
    const QStringView authority = QStringView(text).mid(hostStart, pathStart - hostStart);
    qsizetype portStart = -1;
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        if (close >= 0 && close + 1 < authority.size() && authority.at(close + 1) == QLatin1Char(':'))
            portStart = close + 2;
    } else if (const qsizetype colon = authority.indexOf(QLatin1Char(':')); colon >= 0) {
        portStart = colon + 1;
    }
    if (portStart >= 0) {
        QStringView port = authority.mid(portStart);
        for (qsizetype i = 0; i < port.size(); ++i)
            if (isParameterMark(port.at(i))) {
                port = port.left(i);
                break;
            }
        if (!std::all_of(port.begin(), port.end(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; }))
            add(port.toString());
    }
    // Query, fragment and parameters: everything from the first mark on (or a ":" of the path, which
    // may begin another address), cut into items at "?", "#", "&" and ";". Of an item, the value after
    // its first "=" and the whole item ("pwd=S3cr", "S3cr=" or "S3cr=x" as the relay may repeat it), or
    // the item alone when it has no "=". The name alone is no secret ("password" stays a word of the
    // line).
    qsizetype tail = -1;
    for (qsizetype i = 0; i < text.size() && tail < 0; ++i)
        if (isParameterMark(text.at(i)) || (i > pathStart && text.at(i) == QLatin1Char(':')))
            tail = i + 1;
    if (tail < 0)
        return;
    qsizetype itemStart = tail;
    for (qsizetype i = tail; i <= text.size(); ++i) {
        const bool end = i == text.size() || (isParameterMark(text.at(i)) && text.at(i) != QLatin1Char('='));
        if (!end)
            continue;
        const QStringView item = QStringView(text).mid(itemStart, i - itemStart);
        itemStart = i + 1;
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString value = (equals >= 0 ? item.mid(equals + 1) : item).toString();
        add(value);
        if (equals >= 0)
            add(item.toString());
        if (value.isEmpty())
            continue;
        // An address inside the value hides its own secrets.
        if (depth < MaxDepth
            && (value.contains(QLatin1Char('@')) || value.contains(QLatin1Char(':'))
                || hasParameterMark(value)))
            addressSecrets(value, addAny, depth + 1);
    }
}

} // namespace

QStringList TCamRelayProtocol::CameraSecrets(const QString& user, const QString& password, const QString& url)
{
    QStringList secrets;
    QSet<QString> seen;
    const auto add = [&secrets, &seen](const QString& secret) {
        if (!secret.isEmpty() && !seen.contains(secret)) {
            seen.insert(secret);
            secrets << secret;
        }
    };
    add(user);
    add(password);
    if (!user.isEmpty() || !password.isEmpty())
        addBasicCredentials(user + QLatin1Char(':') + password, add);
    addressSecrets(url, add, 0);
    return secrets;
}

QStringList TCamRelayProtocol::AddressSecrets(const QString& address, bool directUrl)
{
    // The user, the password and the name hold no ":" (IsSafeField); the URL may.
    const QStringList fields = address.split(QLatin1Char(':'));
    const int urlField = directUrl ? DirectAddressUrlField : AddressUrlField;
    if (fields.size() <= urlField)
        return CameraSecrets({}, {}, address);
    const QString url = fields.mid(urlField).join(QLatin1Char(':'));
    return directUrl ? CameraSecrets({}, {}, url)
                     : CameraSecrets(fields.at(AddressUserField), fields.at(AddressPasswordField), url);
}

bool TCamRelayProtocol::HasUrlCredentials(const QString& url)
{
    return MaskUrl(url) != url;
}

QString TCamRelayProtocol::MaskUrl(const QString& url)
{
    return maskAddress(url);
}

TCamSecretForms TCamRelayProtocol::SecretForms(const QStringList& secrets)
{
    return secretForms(secrets);
}

QString TCamRelayProtocol::MaskText(const QString& text, const QStringList& secrets)
{
    return MaskText(text, secretForms(secrets));
}

QString TCamRelayProtocol::MaskText(const QString& text, const TCamSecretForms& forms)
{
    // No line break from the relay in a log line.
    QString blanked = text;
    for (QChar& c : blanked)
        if (c.isSpace())
            c = QLatin1Char(' ');
    const std::optional<QString> cleared = withoutSecrets(blanked, forms);
    if (!cleared)
        return Masked;
    const QString& line = *cleared;
    const std::optional<QString> decoded = decodedFully(line);
    if (!decoded)
        return Masked;
    // A user part may hold blanks and begin words before its "@": everything before the last "@" goes.
    if (decoded->contains(QLatin1Char('@')))
        return maskAddress(line);
    qsizetype i = 0;
    while (i < line.size()) {
        qsizetype end = i;
        while (end < line.size() && line.at(end) != QLatin1Char(' '))
            ++end;
        // A secret after "?" or "=" may hold blanks too: the rest of the line is masked with its word.
        const QString word = line.mid(i, end - i);
        if (!word.isEmpty() && (mayHoldAddress(word) || mayHoldAddress(decodedFully(word).value_or(Masked))))
            return line.left(i) + maskAddress(line.mid(i));
        i = end + 1;
    }
    return line;
}

QString TCamRelayProtocol::MaskedAddress(const QString& stringID, const QString& name, const QString& user,
    const QString& password, const QString& url, bool directUrl)
{
    const QString sep = QStringLiteral(":");
    if (directUrl)
        return stringID + sep + name + sep + MaskUrl(url);
    const auto hidden = [](const QString& field) { return field.isEmpty() ? QString() : Masked; };
    return stringID + sep + name + sep + hidden(user) + sep + hidden(password) + sep + MaskUrl(url);
}
