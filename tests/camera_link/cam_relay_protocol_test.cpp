// The camera relay's texts without sockets: requests, replies read in pieces, the fields a request may
// carry and the masked form for logs; the state table's programming errors; camera numbers; the settings.
#include "camera_link/base_statemachine.h"
#include "camera_link/cam_relay_protocol.h"
#include "camera_link/camera_link_settings.h"
#include "camera_link/camera_numbers.h"
#include "model/fire/sensor_object.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_settings.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

TEST(CamRelayProtocol, RequestsAndRepliesOnTheWire)
{
    EXPECT_EQ(TCamRelayProtocol::Request(QStringLiteral("status"), QStringLiteral("AB-12")),
        QByteArray("cmd:status:AB-12~\r\n"));
    EXPECT_EQ(TCamRelayProtocol::ShutdownRequest(), QByteArray("cmd:shutdown~\r\n"));
    EXPECT_EQ(TCamRelayProtocol::Request(QStringLiteral("create"), QStringLiteral("id:Tür:u:p:x")),
        QByteArray("cmd:create:id:T?r:u:p:x~\r\n"));

    // A reply read in pieces: carriage returns dropped, complete at the first "~", nothing after it.
    QString text;
    EXPECT_FALSE(TCamRelayProtocol::AppendReply(text, "ok:run"));
    EXPECT_TRUE(TCamRelayProtocol::AppendReply(text, "ning\r~trailing"));
    EXPECT_EQ(text, QStringLiteral("ok:running~"));
    EXPECT_TRUE(TCamRelayProtocol::AppendReply(text, "more~"));
    EXPECT_EQ(text, QStringLiteral("ok:running~"));

    struct Case {
        const char* reply;
        const char* kept;
        const char* outcome;
        const char* state;
    };
    for (const Case& c : { Case { "ok:running~", "ok:running", "ok", "running" },
             { "error:no connection to camera~", "error:no connection to camera", "error",
                 "no connection to camera" },
             { "ok~", "ok", "ok~", "" }, { "ok:a:b~", "ok:a:b", "ok", "a" } }) {
        const TCamRelayReply r = TCamRelayProtocol::ParseReply(QLatin1String(c.reply));
        EXPECT_EQ(r.Text, QLatin1String(c.kept)) << c.reply;
        EXPECT_EQ(r.Outcome(), QLatin1String(c.outcome)) << c.reply;
        EXPECT_EQ(r.State(), QLatin1String(c.state)) << c.reply;
    }
}

TEST(CamRelayProtocol, FieldsARequestMayCarryAndTheirLogForm)
{
    for (const char* bad : { "a:b", "a|b", "a~b", "a\rb", "a\nb" })
        EXPECT_FALSE(TCamRelayProtocol::IsSafeField(QLatin1String(bad))) << bad;
    EXPECT_FALSE(TCamRelayProtocol::IsSafeField(QStringLiteral("a") + QChar(0)));
    EXPECT_TRUE(TCamRelayProtocol::IsSafeField(QStringLiteral("Hall 2 – east")));
    EXPECT_TRUE(TCamRelayProtocol::IsSafeUrl(QStringLiteral("rtsp://u:p@10.0.0.7:554/live")));
    EXPECT_FALSE(TCamRelayProtocol::IsSafeUrl(QStringLiteral("10.0.0.7/live~cmd:shutdown")));

    struct Case {
        const char* url;
        bool credentials;
        const char* masked;
    };
    for (const Case& c : { Case { "rtsp://admin:pw@10.0.0.7:554/live", true, "rtsp://***@10.0.0.7:554/live" },
             { "admin:pw@10.0.0.7:554/live", true, "***@10.0.0.7:554/live" },
             { "rtsp://viewer@10.0.0.7/live", true, "rtsp://***@10.0.0.7/live" },
             // A password may hold "/" or "@": everything up to the last "@" goes.
             { "rtsp://admin:pa/ss@10.0.0.5/live", true, "rtsp://***@10.0.0.5/live" },
             { "rtsp://admin:p@ss@10.0.0.5/live", true, "rtsp://***@10.0.0.5/live" },
             // Query values go whatever they are; so does the host once an "@" follows a "?".
             { "http://admin:pw@10.0.0.5/cgi?channel=1&sub=0", true, "http://***@10.0.0.5/cgi?***" },
             { "rtsp://admin:pa?ss@10.0.0.5/live", true, "rtsp://***" },
             { "http://relay/view?src=rtsp://cam:secret@10.0.0.9/live&x=1", true, "http://***" },
             { "http://relay/view?src=rtsp%3A%2F%2Fcam%3Asecret%40h%2Flive", true, "http://***" },
             { "http://10.0.0.5/snap?user=admin&pwd=secret", true, "http://10.0.0.5/snap?***" },
             // A path that holds "@" cannot be told from a password that holds "/": it is masked too.
             { "rtsp://10.0.0.7:554/a@b", true, "rtsp://***@b" },
             { "rtsp://10.0.0.7:554/live?a=b:c", true, "rtsp://10.0.0.7:554/live?***" },
             { "rtsp://[fe80::1]:554/live", false, "rtsp://[fe80::1]:554/live" },
             { "10.0.0.7:554/Streaming/001", false, "10.0.0.7:554/Streaming/001" }, { "", false, "" } }) {
        EXPECT_EQ(TCamRelayProtocol::HasUrlCredentials(QLatin1String(c.url)), c.credentials) << c.url;
        EXPECT_EQ(TCamRelayProtocol::MaskUrl(QLatin1String(c.url)), QLatin1String(c.masked)) << c.url;
    }
    EXPECT_EQ(TCamRelayProtocol::MaskedAddress(QStringLiteral("ID"), QStringLiteral("Gate"),
                  QStringLiteral("admin"), QStringLiteral("pw"), QStringLiteral("u:p@h/x"), false),
        QStringLiteral("ID:Gate:***:***:***@h/x"));
    EXPECT_EQ(TCamRelayProtocol::MaskedAddress(
                  QStringLiteral("ID"), QStringLiteral("Gate"), {}, {}, QStringLiteral("h:554/x"), true),
        QStringLiteral("ID:Gate:h:554/x"));
}

namespace {

// A random text of length in [minLength, maxLength] over alphabet.
QString randomText(std::mt19937& random, const QString& alphabet, int minLength, int maxLength)
{
    const int length = std::uniform_int_distribution<int>(minLength, maxLength)(random);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet.at(pick(random));
    return text;
}

template <typename T> const T& oneOf(std::mt19937& random, const std::vector<T>& choices)
{
    return choices.at(std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random));
}

QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// text as a log line may show it: a tab as "?" (an address) or as a blank (a relay's reply).
QString shown(QString text, char tab)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(tab));
}

// Each character of text percent-encoded or not, at random; hex digits in either case.
QString partlyEncoded(std::mt19937& random, const QString& text, int percentEncoded)
{
    std::uniform_int_distribution<int> percent(0, 99);
    QString out;
    for (const QChar c : text) {
        if (percent(random) >= percentEncoded) {
            out += c;
            continue;
        }
        for (const char byte : QString(c).toUtf8()) {
            QString hex = QStringLiteral("%%1").arg(static_cast<uchar>(byte), 2, 16, QLatin1Char('0'));
            out += percent(random) < 50 ? hex.toUpper() : hex;
        }
    }
    return out;
}

// Percent-encoding undone as often as it was applied (the test's own decoder).
QString decodedAll(QString text)
{
    const auto hex
        = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    for (int round = 0; round < 20 && text.contains(QLatin1Char('%')); ++round) {
        QByteArray out;
        const QByteArray in = text.toUtf8();
        for (qsizetype i = 0; i < in.size(); ++i) {
            if (in.at(i) == '%' && i + 2 < in.size() && hex(in.at(i + 1)) && hex(in.at(i + 2))) {
                out.append(static_cast<char>(in.mid(i + 1, 2).toInt(nullptr, 16)));
                i += 2;
            } else {
                out.append(in.at(i));
            }
        }
        const QString next = QString::fromUtf8(out);
        if (next == text)
            break;
        text = next;
    }
    return text;
}

// Whether a log line holds secret in one of the forms it may show it in: as it is, with its blanks and
// control characters as a blank or "?", or percent-encoded (then decoded).
bool holdsSecret(const QString& line, const QString& secret)
{
    const auto blanked = [](QString t, QChar with) {
        for (QChar& c : t)
            if (c.isSpace() || c.unicode() < 0x20)
                c = with;
        return t;
    };
    for (const QString& form : { line, decodedAll(line) })
        for (const QChar with : { QLatin1Char(' '), QLatin1Char('?') })
            if (blanked(form, with).contains(blanked(secret, with)))
                return true;
    return false;
}

// The words of text (letters and digits), after percent-encoding is undone.
QStringList wordsOf(const QString& text)
{
    static const QRegularExpression nonWord(QStringLiteral("[^A-Za-z0-9]+"));
    return decodedAll(text).split(nonWord, Qt::SkipEmptyParts);
}

} // namespace

// No user part or password of an address reaches its log form in any form, whatever the address looks
// like: hostile addresses seen in the field, then random addresses built around a known secret.
TEST(CamRelayProtocol, NoUserPartOrPasswordOfAnyAddressReachesItsLogForm)
{
    struct Case {
        const char* url;
        const char* masked;
    };
    for (const Case& c :
        { // An address in a query item without "=", a password with "?", "=", "#", "&", ";" or ":".
            Case { "http://cam/cgi?a=1&rtsp://admin:Secr3t@h/s", "http://***" },
            { "rtsp://admin:Secr3t?x=y@h/live", "rtsp://***" },
            { "rtsp://admin:Sec#r3t@h/live", "rtsp://***" }, { "rtsp://admin:Sec&r;3t@h/live", "rtsp://***" },
            { "rtsp://admin:Secr3t%@h/live", "rtsp://***@h/live" },
            { "rtsp://admin:Se:cr:3t@h/live", "rtsp://***@h/live" },
            // Several "@", percent-encoded once or twice, a password in the query only.
            { "rtsp://admin:Secr3t@h1@h2/live", "rtsp://***@h2/live" },
            { "rtsp://admin%3ASecr3t%40h/live", "rtsp://***@h/live" },
            { "rtsp://admin:Secr3t%2540h/live", "rtsp://***@h/live" },
            { "http://relay/v?src=rtsp%253A%252F%252Fadmin%253ASecr3t%2540h", "http://***" },
            { "http://h/snap.cgi?pwd=Sec@r3t", "http://***" },
            { "http://h/snap.cgi?Secr3t", "http://h/snap.cgi?***" },
            { "rtsp://h:554/user=admin&password=Secr3t&channel=1", "rtsp://h:554/user=***" },
            { "rtsp://h/live;auth=Secr3t", "rtsp://h/live;***" },
            // No scheme, or one that is the user part, or the host forgotten.
            { "admin:Secr3t@h:554/live", "***@h:554/live" }, { "//admin:Secr3t@h/live", "***@h/live" },
            { "admin://Secr3t@h/live", "***@h/live" }, { "rtsp://admin:Secr3t", "rtsp://admin:***" },
            { "rtsp://admin:Secr3t/live", "rtsp://admin:***" },
            { "rtsp://admin:Secr3t@[fe80::1]:554/live", "rtsp://***@[fe80::1]:554/live" },
            // A decoded line end does not break the log line.
            { "rtsp://h/li%0Ave", "rtsp://h/li?ve" } }) {
        const QString masked = TCamRelayProtocol::MaskUrl(QLatin1String(c.url));
        EXPECT_EQ(masked, QLatin1String(c.masked)) << c.url;
        EXPECT_FALSE(masked.contains(QStringLiteral("Secr3t"))) << c.url;
    }
    // Encoded more often than anyone would: hidden whole.
    QString deep = QStringLiteral("rtsp://admin:Secr3t@h/live");
    for (int i = 0; i < 20; ++i)
        deep = encoded(deep);
    EXPECT_EQ(TCamRelayProtocol::MaskUrl(deep), QStringLiteral("***"));
    // A relay reply that echoes an address.
    EXPECT_EQ(TCamRelayProtocol::MaskText(QStringLiteral("error:rtsp://admin:Secr3t@h/live not found")),
        QStringLiteral("***@h/live not found"));
    EXPECT_EQ(TCamRelayProtocol::MaskText(QStringLiteral("ok:running")), QStringLiteral("ok:running"));
    // A user part or a password with blanks is not cut into words, and no line break comes through.
    for (const Case& c : {
             Case { "rtsp://US3r:S3cr Qz9w@h/live", "rtsp://***@h/live" },
             { "error:cannot open rtsp://US3r:S3cr Qz9w@h/live", "***@h/live" },
             { "error:cannot open US 3r:S3cr\tQz9w@h/live now", "***@h/live now" },
             { "error:US3r:S3cr\r\nQz9w@h", "***@h" },
             { "error:open US3r:S3cr Qz9w%40h/live", "***@h/live" },
             { "error:open rtsp://h/snap?user=US3r&pwd=S3cr Qz9w", "error:open rtsp://h/snap?***" },
             { "error:open h/snap%3Fpwd%3DS3cr Qz9w", "error:open h/snap?***" },
             { "error:no stream at rtsp://h:554/live", "error:no stream at rtsp://h:554/live" },
         }) {
        const QString masked = TCamRelayProtocol::MaskText(QLatin1String(c.url));
        EXPECT_EQ(masked, QLatin1String(c.masked)) << c.url;
        for (const char* part : { "US3r", "S3cr", "Qz9w", "\r", "\n", "\t" })
            EXPECT_FALSE(masked.contains(QLatin1String(part))) << c.url;
    }

    // Random addresses: a user and a secret of hostile characters in every place an address can carry
    // them, the address itself maybe inside another's query, encoded or not.
    std::mt19937 random(20240611);
    const QString hostile = QStringLiteral("abcXYZ0189@:/?=&#%;!$'()*+,.-_[] \t");
    const QString plain = QStringLiteral("abcdefXYZ0189");
    const std::vector<QString> schemes { {}, QStringLiteral("rtsp://"), QStringLiteral("HTTP://"),
        QStringLiteral("//"), QStringLiteral("x+y.z://"), QStringLiteral("rtsp:/") };
    const std::vector<QString> hosts { QStringLiteral("10.0.0.7"), QStringLiteral("cam.local:554"),
        QStringLiteral("[::1]:8554"), QStringLiteral("h") };
    const std::vector<QString> paths { {}, QStringLiteral("/live"), QStringLiteral("/a@b"),
        QStringLiteral("/Streaming/001?channel=1") };
    const std::vector<QString> outers { QStringLiteral("http://relay/view?src="),
        QStringLiteral("http://relay/view?a=1&"), QStringLiteral("rtsp://relay/") };
    for (int round = 0; round < 20000; ++round) {
        const QString secret = QStringLiteral("Zq") + randomText(random, hostile, 6, 14);
        const QString user = QStringLiteral("Uk") + randomText(random, hostile, 2, 8);
        const QString scheme = oneOf(random, schemes);
        const QString host = oneOf(random, hosts);
        const QString path = oneOf(random, paths);
        QString address;
        bool userShown = true; // whether the user part may be told from a host
        switch (std::uniform_int_distribution<int>(0, 6)(random)) {
        case 0:
            address = scheme + user + QLatin1Char(':') + secret + QLatin1Char('@') + host + path;
            break;
        case 1:
            address = scheme + secret + QLatin1Char('@') + host + path;
            break;
        case 2:
            address = scheme + QLatin1Char(':') + secret + QLatin1Char('@') + host + path;
            break;
        case 3:
            address = scheme + encoded(user) + QLatin1Char(':') + encoded(secret) + QLatin1Char('@') + host
                + path;
            break;
        case 4:
            address = scheme + host + path
                + (path.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'))
                + oneOf(random, std::vector<QString> { QStringLiteral("pwd="), QStringLiteral("a=1&"), {} })
                + secret;
            userShown = false;
            break;
        case 5:
            address = user + QStringLiteral("://") + secret + QLatin1Char('@') + host + path;
            break;
        default: {
            // The host forgotten: a plain user and a secret without "@" look like a host and its port.
            QString bare = secret;
            bare.remove(QLatin1Char('@'));
            address = QStringLiteral("rtsp://") + randomText(random, plain, 3, 6) + QLatin1Char(':') + bare
                + path;
            userShown = false;
            break;
        }
        }
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0:
            address = oneOf(random, outers) + address;
            break;
        case 1:
            address = oneOf(random, outers) + encoded(address) + QStringLiteral("&x=1");
            break;
        case 2:
            address = oneOf(random, outers) + encoded(encoded(address));
            break;
        default:
            break;
        }
        const QString logged = TCamRelayProtocol::MaskUrl(address);
        QString bare = secret;
        bare.remove(QLatin1Char('@'));
        for (const QString& form : { secret, bare, encoded(secret), shown(secret, '?') })
            ASSERT_FALSE(logged.contains(form)) << address.toStdString() << " -> " << logged.toStdString();
        if (userShown) {
            for (const QString& form : { user, shown(user, '?') })
                ASSERT_FALSE(logged.contains(form))
                    << address.toStdString() << " -> " << logged.toStdString();
        }
        // The same address echoed by the relay, alone or inside a sentence of its reply.
        for (const QString& reply : { address, QStringLiteral("error:cannot open ") + address,
                 QStringLiteral("error:") + address + QStringLiteral(" not found") }) {
            const QString text = TCamRelayProtocol::MaskText(reply);
            for (const QString& form :
                { secret, bare, encoded(secret), shown(secret, '?'), shown(secret, ' ') })
                ASSERT_FALSE(text.contains(form)) << reply.toStdString() << " -> " << text.toStdString();
            if (userShown) {
                for (const QString& form : { user, shown(user, '?'), shown(user, ' ') })
                    ASSERT_FALSE(text.contains(form)) << reply.toStdString() << " -> " << text.toStdString();
            }
        }
        const QString argument = TCamRelayProtocol::MaskedAddress(
            QStringLiteral("ID"), QStringLiteral("Gate"), user, secret, address, false);
        ASSERT_FALSE(argument.contains(secret) || argument.contains(user)) << argument.toStdString();

        // The camera's user and password are known: repeated in free words of the reply, before, after
        // or around the address, plain or percent-encoded in part or whole, they go too; so does a short
        // user where it stands as a word of its own. (Every fourth round, for time: these cases vary by
        // themselves.)
        if (round % 4 != 0)
            continue;
        const QString shortUser = randomText(random, QStringLiteral("QWJK"), 1, 3);
        const TCamSecretForms forms
            = TCamRelayProtocol::SecretForms(TCamRelayProtocol::CameraSecrets(user, secret, address)
                + QStringList { bare } + TCamRelayProtocol::CameraSecrets(shortUser, {}, {}));
        const auto anyForm = [&](const QString& text) {
            switch (std::uniform_int_distribution<int>(0, 4)(random)) {
            case 0:
                return text;
            case 1:
                return partlyEncoded(random, text, 30);
            case 2:
                return partlyEncoded(random, text, 100);
            case 3:
                return encoded(encoded(text));
            default:
                return shown(text, ' ');
            }
        };
        // The user and the password as HTTP Basic authentication sends them.
        const QString basic = QString::fromLatin1((user + QLatin1Char(':') + secret).toUtf8().toBase64());
        for (const QString& reply :
            { QStringLiteral("error:user ") + anyForm(user) + QStringLiteral(" password ") + anyForm(secret)
                    + QStringLiteral(" rejected by ") + address,
                QStringLiteral("error:open ") + address + QStringLiteral(" failed (auth ") + anyForm(secret)
                    + QStringLiteral(", ") + anyForm(shortUser) + QStringLiteral(")"),
                QStringLiteral("error:") + anyForm(shortUser) + QLatin1Char('/') + anyForm(user)
                    + anyForm(secret) + QStringLiteral("x not found"),
                QStringLiteral("error:denied for ") + anyForm(user) + QLatin1Char(':') + anyForm(secret)
                    + QStringLiteral(" at ") + address,
                QStringLiteral("error:401 for Authorization: Basic ") + anyForm(basic)
                    + QStringLiteral(" at ") + address }) {
            const QString text = TCamRelayProtocol::MaskText(reply, forms);
            for (const QString& known : { secret, bare, user, basic })
                ASSERT_FALSE(holdsSecret(text, known))
                    << known.toStdString() << " in " << reply.toStdString() << " -> " << text.toStdString();
            ASSERT_FALSE(wordsOf(text).contains(shortUser))
                << shortUser.toStdString() << " in " << reply.toStdString() << " -> " << text.toStdString();
        }

        // A password that stands only in the address's query, fragment or parameters, the camera's
        // fields holding none: what MaskUrl hides of the address is a secret too, repeated anywhere.
        // (Every eighth round, for time.)
        if (round % 8 != 0)
            continue;
        const QString queried = scheme + host + path
            + oneOf(random,
                std::vector<QString> {
                    path.contains(QLatin1Char('?')) ? QStringLiteral("&pwd=") : QStringLiteral("?pwd="),
                    QStringLiteral("?"), QStringLiteral("#"), QStringLiteral(";auth=") })
            + secret;
        const QStringList querySecrets = TCamRelayProtocol::CameraSecrets(user, {}, queried);
        for (const QString& reply :
            { QStringLiteral("error:") + anyForm(secret) + QStringLiteral(" rejected by ") + queried,
                QStringLiteral("error:open ") + queried + QStringLiteral(" failed (auth ") + anyForm(secret)
                    + QStringLiteral(")") }) {
            const QString text = TCamRelayProtocol::MaskText(reply, querySecrets);
            ASSERT_FALSE(holdsSecret(text, secret))
                << secret.toStdString() << " in " << reply.toStdString() << " -> " << text.toStdString();
        }
    }
}

// Everything MaskUrl hides of a camera's address is one of its secrets: the values of its query,
// fragment and parameters (not their names), a port that is not a number, and what an address inside a
// value hides; of a create request's argument, the user, password and URL, not the string ID or name.
TEST(CamRelayProtocol, WhatAnAddressHidesIsASecretOfItsCamera)
{
    struct Case {
        const char* url;
        QStringList secrets;
    };
    const Case cases[] = {
        { "rtsp://10.0.0.7/cgi?user=admin&password=Qu3ryPw9",
            { "admin", "user=admin", "Qu3ryPw9", "password=Qu3ryPw9" } },
        { "http://h/snap.cgi?Secr3t", { "Secr3t" } },
        { "rtsp://h/live#Fr4gment", { "Fr4gment" } },
        { "rtsp://h/live#k=Fr4g&x&S3cr=", { "Fr4g", "k=Fr4g", "x", "S3cr=" } },
        { "rtsp://h:554/user=admin&password=Secr3t&channel=1",
            { "admin", "Secr3t", "password=Secr3t", "1", "channel=1" } },
        { "rtsp://h/live;auth=Secr3t", { "Secr3t", "auth=Secr3t" } },
        { "http://h/cgi?token=YWJj==&pwd=", { "YWJj==", "token=YWJj==", "pwd=" } },
        { "http://relay/v?src=rtsp%3A%2F%2Fh%2Flive%3Fpwd%3DSecr3t",
            { "rtsp%3A%2F%2Fh%2Flive%3Fpwd%3DSecr3t", "src=rtsp%3A%2F%2Fh%2Flive%3Fpwd%3DSecr3t",
                "rtsp://h/live", "src=rtsp://h/live", "Secr3t", "pwd=Secr3t" } },
        // A value as the relay receives it, which no decoding makes a character.
        { "rtsp://h/live#Zq,1%9c9", { "Zq,1%9c9", QStringLiteral("Zq,1\ufffd9") } },
        { "rtsp://viewer@h/live", { "viewer", "dmlld2VyOg==", "dmlld2VyOg" } },
        { "http://relay/v?a=rtsp://u1:p1@h1&b=rtsp://u2:p2@h2",
            { "u2", "p2", "dTI6cDI=", "dTI6cDI", "rtsp://u1:p1@h1", "a=rtsp://u1:p1@h1", "u1", "p1",
                "dTE6cDE=", "dTE6cDE", "rtsp://u2:p2@h2", "b=rtsp://u2:p2@h2" } },
        { "rtsp://admin:Secr3t/live", { "Secr3t" } },
        { "rtsp://[fe80::1]:554/live", {} },
        { "10.0.0.7:554/Streaming/001", {} },
        { "", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TCamRelayProtocol::CameraSecrets({}, {}, QLatin1String(c.url)), c.secrets) << c.url;
    EXPECT_EQ(TCamRelayProtocol::CameraSecrets(
                  QStringLiteral("admin"), QStringLiteral("pw"), QStringLiteral("rtsp://admin:pw@h/x?pw")),
        (QStringList { "admin", "pw", "YWRtaW46cHc=", "YWRtaW46cHc" }));
    EXPECT_EQ(TCamRelayProtocol::AddressSecrets(
                  QStringLiteral("1A2B:Gate:admin:pw:rtsp://h:554/cgi?Qu3ryPw9"), false),
        (QStringList { "admin", "pw", "YWRtaW46cHc=", "YWRtaW46cHc", "Qu3ryPw9" }));
    EXPECT_EQ(TCamRelayProtocol::AddressSecrets(QStringLiteral("1A2B:Gate:rtsp://h:554/cgi?Qu3ryPw9"), true),
        (QStringList { "Qu3ryPw9" }));

    // The reply that repeats a query's password, before and inside the address it echoes.
    const QStringList secrets = TCamRelayProtocol::CameraSecrets(
        QStringLiteral("viewer"), {}, QStringLiteral("rtsp://10.0.0.7/cgi?user=admin&password=Qu3ryPw9"));
    EXPECT_EQ(
        TCamRelayProtocol::MaskText(
            QStringLiteral("error:Qu3ryPw9 rejected by rtsp://10.0.0.7/cgi?password=Qu3ryPw9"), secrets),
        QStringLiteral("error:*** rejected by rtsp://10.0.0.7/cgi?***"));
    EXPECT_EQ(
        TCamRelayProtocol::MaskText(QStringLiteral("error:user admin password Qu3ry%50w9 refused"), secrets),
        QStringLiteral("error:user *** password *** refused"));
}

// What a relay's reply says in free words is kept, but no camera's user or password in any form, whatever
// stands around it. A secret of four characters or more goes even inside a word; a shorter one (a user
// "a") only where it is a word of its own, so that the rest of the line stays readable.
TEST(CamRelayProtocol, NoCamerasUserOrPasswordReachesTheLogFormOfAReply)
{
    const QStringList known = TCamRelayProtocol::CameraSecrets(QStringLiteral("admin"),
                                  QStringLiteral("S3crQz9w"), QStringLiteral("10.0.0.7/live"))
        + TCamRelayProtocol::CameraSecrets({}, {}, QStringLiteral("rtsp://a:b@10.0.0.8/live"))
        + TCamRelayProtocol::CameraSecrets(
            QStringLiteral("viewer"), QStringLiteral("P\u00e4ssw\u00f6rd1"), {})
        + TCamRelayProtocol::CameraSecrets({}, QStringLiteral("S3cr\tQ w9"), {});
    // Each user with his password also as HTTP Basic authentication sends them: Base64 of their UTF-8,
    // Latin-1 and ASCII bytes, in either alphabet, with and without padding.
    EXPECT_EQ(known,
        (QStringList { "admin", "S3crQz9w", "YWRtaW46UzNjclF6OXc=", "YWRtaW46UzNjclF6OXc", "a", "b", "YTpi",
            "viewer", QStringLiteral("P\u00e4ssw\u00f6rd1"), "dmlld2VyOlDDpHNzd8O2cmQx",
            "dmlld2VyOlDkc3N39nJkMQ==", "dmlld2VyOlDkc3N39nJkMQ", "dmlld2VyOlA/c3N3P3JkMQ==",
            "dmlld2VyOlA/c3N3P3JkMQ", "dmlld2VyOlA_c3N3P3JkMQ==", "dmlld2VyOlA_c3N3P3JkMQ",
            QStringLiteral("S3cr\tQ w9"), "OlMzY3IJUSB3OQ==", "OlMzY3IJUSB3OQ" }));
    struct Case {
        QString reply;
        const char* logged;
    };
    const Case cases[] = {
        // What follows the host, and what comes before the first address.
        { "error:open rtsp://a:S3crQz9w@h/live failed (auth S3crQz9w)", "***@h/live failed (auth ***)" },
        { "error:user admin password S3crQz9w rejected by rtsp://h",
            "error:user *** password *** rejected by rtsp://h" },
        { "error:open rtsp://admin:S3crQz9w@10.0.0.8:554/Streaming/101 failed",
            "***@10.0.0.8:554/Streaming/101 failed" },
        // Glued to other text, percent-encoded in part, whole, twice, in either case of hex digits.
        { "error:authS3crQz9w, retry", "error:auth***, retry" },
        { "error:auth S3cr%51z9w refused", "error:auth *** refused" },
        { "error:auth %53%33%63%72%51%7a%39%77 refused", "error:auth *** refused" },
        { "error:auth S3cr%2551z9w refused", "error:auth *** refused" },
        { "error:auth %2553%2533cr%2551z9w refused", "error:auth *** refused" },
        // Short secrets as words of their own only; a common one wherever it stands.
        { "error:user a password b rejected: camera a unreachable at bay 4",
            "error:user *** password *** rejected: camera *** unreachable at bay 4" },
        { "error:user %61 rejected (a%2Cb)", "error:user *** rejected (***%2C***)" },
        { "error:administrator admin refused", "error:***istrator *** refused" },
        // As the relay received a password beyond ASCII, as its UTF-8 read byte by byte, encoded.
        { "error:auth P?ssw?rd1 refused", "error:auth *** refused" },
        { QStringLiteral("error:auth ") + QString::fromLatin1(QStringLiteral("P\u00e4ssw\u00f6rd1").toUtf8())
                + QStringLiteral(" refused"),
            "error:auth *** refused" },
        { "error:auth P%C3%a4ssw%C3%B6rd1 refused", "error:auth *** refused" },
        // A password with blanks, as a line shows them.
        { "error:auth S3cr Q w9 refused", "error:auth *** refused" },
        { "error:auth S3cr\tQ\tw9 refused", "error:auth *** refused" },
        { "error:auth S3cr%09Q%20w9 refused", "error:auth *** refused" },
        // HTTP Basic credentials: "admin:S3crQz9w", "a:b", "viewer:Pässwörd1" in Base64, padded or not,
        // percent-encoded, as the relay received the password (ASCII).
        { "error:401 for Authorization: Basic YWRtaW46UzNjclF6OXc=",
            "error:401 for Authorization: Basic ***" },
        { "error:401 (Basic YWRtaW46UzNjclF6OXc%3D, YTpi)", "error:401 (Basic ***, ***)" },
        { "error:401 auth=YWRtaW46UzNjclF6OXc", "error:401 auth=***" },
        { "error:401 Basic dmlld2VyOlDDpHNzd8O2cmQx", "error:401 Basic ***" },
        { "error:401 Basic dmlld2VyOlA/c3N3P3JkMQ==", "error:401 Basic ***" },
        // Nothing known: nothing changed.
        { "ok:running", "ok:running" },
        { "error:no stream at rtsp://h:554/live", "error:no stream at rtsp://h:554/live" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TCamRelayProtocol::MaskText(c.reply, known).toStdString(), c.logged)
            << c.reply.toStdString();
}

// The designer masks every logged reply with the secrets of every camera it has served: masking costs
// time in proportion to the secrets, not to their square, and with their forms built once a reply costs
// a fraction of that.
TEST(CamRelayProtocol, MaskingAReplyCostsTimeInProportionToTheSecrets)
{
    const auto secretsOf = [](int cameras) {
        QStringList secrets;
        for (int i = 0; i < cameras; ++i)
            secrets += TCamRelayProtocol::CameraSecrets(QStringLiteral("user%1").arg(i),
                QStringLiteral("Pw%1x%2").arg(i).arg(i * 7919 % 10007),
                QStringLiteral("rtsp://10.0.%1.%2:554/Streaming/Channels/101").arg(i / 250).arg(i % 250));
        return secrets;
    };
    const QString reply
        = QStringLiteral("error:no connection to camera at rtsp://10.0.1.7:554/Streaming/101");
    // The processor time of the shortest of a few runs: what the work costs, not what the machine's
    // load adds to it. Runs of both sizes take turns, so that a change of the load falls on both.
    const auto elapsed = [](const std::function<void()>& work) {
        const auto now = [] {
            timespec t {};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
        };
        const qint64 start = now();
        work();
        return now() - start;
    };
    const QStringList few = secretsOf(125);
    const QStringList many = secretsOf(1000);
    qint64 fewCost = std::numeric_limits<qint64>::max();
    qint64 manyCost = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 7; ++run) {
        fewCost = std::min(fewCost, elapsed([&] { TCamRelayProtocol::MaskText(reply, few); }));
        manyCost = std::min(manyCost, elapsed([&] { TCamRelayProtocol::MaskText(reply, many); }));
    }
    // Eight times the secrets: some eight times the time, some sixty-four if the forms were
    // de-duplicated pairwise.
    EXPECT_LT(manyCost, 30 * fewCost) << fewCost << " ns for 125 cameras, " << manyCost << " ns for 1000";

    const TCamSecretForms forms = TCamRelayProtocol::SecretForms(many);
    qint64 builtCost = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 7; ++run)
        builtCost = std::min(
            builtCost, elapsed([&] { EXPECT_EQ(TCamRelayProtocol::MaskText(reply, forms), reply); }));
    EXPECT_LT(4 * builtCost, manyCost) << builtCost << " ns a reply with the forms built once";
}

namespace {

class TwoStates : public TBaseStatemachine {
public:
    TwoStates() { initialiseStates(); }
    std::vector<int> Ran;

protected:
    void initialiseStates() override
    {
        addState(1, [this] {
            Ran.push_back(1);
            return 2;
        });
        addState(2, [this] {
            Ran.push_back(2);
            return Ran.size() < 4 ? 0 : 9;
        });
        setCurrentState(1);
    }
    QString ClassName() const override { return QStringLiteral("TstateMachine"); }
};

} // namespace

TEST(BaseStatemachine, RunsOneStatePerStepAndNamesItsProgrammingErrors)
{
    TwoStates machine;
    machine.process();
    machine.process();
    machine.process(); // 0: stays
    EXPECT_EQ(machine.currentState(), 2);
    machine.process();
    EXPECT_EQ(machine.Ran, (std::vector<int> { 1, 2, 2, 2 }));
    EXPECT_EQ(machine.currentState(), 9);
    try {
        machine.process();
        FAIL() << "an unknown state must raise";
    } catch (const EVantorError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TstateMachine.process failed - Unknown state 9"));
    }
    try {
        machine.addState(1, [] { return 0; });
        FAIL() << "a duplicate state must raise";
    } catch (const EVantorError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TstateMachine.addState - Add failed, duplicate state 1"));
    }
}

TEST(CameraNumbers, ANewCameraTakesOneMoreThanTheHighestInUse)
{
    std::vector<std::unique_ptr<TsensorObject>> owned;
    QList<TsensorObject*> cameras;
    EXPECT_EQ(TCameraNumbers::NextNumber(cameras), 1);
    for (const char* number : { "1", "2", "3", "x" }) {
        owned.push_back(std::make_unique<TsensorObject>(TProgramMode::Designer));
        owned.back()->SetNumberinTview(QLatin1String(number));
        cameras << owned.back().get();
    }
    EXPECT_EQ(TCameraNumbers::NextNumber(cameras), 4);
    cameras.removeFirst(); // deleting the first camera frees no number in use
    EXPECT_EQ(TCameraNumbers::NextNumber(cameras), 4);
    EXPECT_EQ(TCameraNumbers::NumberText(7), QStringLiteral("007"));
    EXPECT_EQ(TCameraNumbers::NumberText(1234), QStringLiteral("1234"));
}

TEST(CameraLinkSettings, TheProgramsPaceAndThePortOfTheSettings)
{
    const TCameraLinkSettings monitor = TCameraLinkSettings::For(TProgramMode::Monitor);
    EXPECT_EQ(monitor.Port, 15000);
    EXPECT_EQ(monitor.StepPauseMs, 10);
    EXPECT_EQ(monitor.MaxReadChars, 0);
    EXPECT_EQ(monitor.ReadTimeoutMs, 5000);
    EXPECT_EQ(monitor.ConnectTimeoutMs, 2000);
    const TCameraLinkSettings designer = TCameraLinkSettings::For(TProgramMode::Designer);
    EXPECT_EQ(designer.StepPauseMs, 500);
    EXPECT_EQ(designer.MaxReadChars, 500);
    EXPECT_EQ(designer.UpdatePauseMs, 500);
    TVantorSettings::SetValue(TCameraLinkSettings::KeyPort, 15123);
    EXPECT_EQ(TCameraLinkSettings::For(TProgramMode::Monitor).Port, 15123);
}
