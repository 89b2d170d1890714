// Alarm mail: body texts, the message on the wire, and delivery against a real SMTP server over plain
// SMTP, STARTTLS and TLS, with the refusals that keep mail safe.
#include "model/services/email_settings.h"
#include "model/services/string_helpers.h"
#include "model/services/vantor_error.h"
#include "records/date_texts.h"
#include "records/email_body_helper.h"
#include "records/email_sender.h"
#include "records/mail_message.h"

#include "smtp_sink_process.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>

namespace {

// Installs a fixed German lookup for the label keys. Any other key gives an empty string, because
// QHash::value returns a default-constructed value for missing keys.
void useTranslator()
{
    TEmailBodyHelper::SetTranslator([](const QString& key) -> QString {
        static const QHash<QString, QString> texts = {
            { "label_smtp_subject", "Alarm – Gebäude Nord" },
            { "label_smtp_body_message_header", "Meldung" },
            { "label_smtp_body_message_event", "Ereignis" },
            { "label_smtp_body_message_sensor", "Melder" },
            { "label_smtp_body_message_panel", "Zentrale" },
            { "label_smtp_body_message_plan", "Plan" },
            { "label_smtp_body_message_footer", "-- Vantor" },
        };
        return texts.value(key);
    });
}

// Makes a self-signed certificate for the given names; returns false when openssl fails.
bool makeCertificate(const QString& base, const QString& altNames)
{
    // Creates an unencrypted P-256 key and a self-signed certificate valid for two days, written
    // as <base>.key and <base>.pem in the current directory. The subjectAltName carries the names
    // that the client checks.
    QProcess p;
    p.start("openssl",
        { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
            base + ".key", "-out", base + ".pem", "-days", "2", "-subj", "/CN=vantor test", "-addext",
            "subjectAltName=" + altNames });
    // Returns false if openssl has not finished within 30 s or exits with a non-zero code.
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

// The loopback SMTP server of tools/, one per test: in a mode, with a certificate and a login when given.
QStringList sinkArguments(
    const QString& mode, const QString& cert, const QString& login, const QString& password)
{
    QStringList args = { "--mode", mode };
    if (!cert.isEmpty())
        args << "--cert" << cert + ".pem"
             << "--key" << cert + ".key";
    if (!login.isEmpty())
        args << "--login" << login << "--password" << password;
    return args;
}

class TSmtpSink : public vantor::test::SmtpSinkProcess {
public:
    // Each sink runs in its own folder, mail-<mode>, under the current directory, and the test
    // reads the sink's received mails from there.
    TSmtpSink(const QString& mode, const QString& cert = {}, const QString& login = {},
        const QString& password = {})
        : SmtpSinkProcess(
            QDir::current().filePath("mail-" + mode), sinkArguments(mode, cert, login, password))
    {
    }
};

// A loopback account. The password is stored in its encrypt_string form, no login is used without
// encryption, and the CA file, when given, is <base>.pem.
TEmailSettings account(int port, TSMTPEncryptType enc, const QString& caFile)
{
    TEmailSettings s;
    s.SetSmtpHost("127.0.0.1");
    s.SetSmtpPort(port);
    s.SetUsername("alarm@vantor.test");
    s.SetPassword(TJorvStringHelpers::encrypt_string("Pässwort-1"));
    s.SetAuthMethod(enc == TSMTPEncryptType::None ? TSMTPAuthenticatoinMethod::None
                                                  : TSMTPAuthenticatoinMethod::CommonPassword);
    s.SetEncryptType(enc);
    s.SetDisplayName("Leitstelle Süd \"A\"");
    s.SetReceiverName("Jörg Müller");
    s.SetReceiverEmail("joerg@example.test");
    s.SetCaFile(caFile.isEmpty() ? QString() : caFile + ".pem");
    s.Events() = { TEventType::Fire, TEventType::Reset };
    return s;
}

// The non-ASCII letters and the emoji force encoded words, and the length forces the header to be
// folded into several encoded words.
const QString LongSubject
    = QStringLiteral("Brandalarm – Gebäude Nord, Zone 12 „Küche“ 🔥 – bitte sofort prüfen, "
                     "Meldung wird wiederholt bis zur Quittierung");

} // namespace

TEST(EmailBody, HeaderGivesTheMomentAsTheEventListsDo)
{
    useTranslator();
    const QDateTime now(QDate(2024, 5, 6), QTime(17, 8, 9));
    // Whatever the locale, the body header must show the same date and time text as
    // TDateTexts::DateTime. LocaleGuard restores the previous default locale when it goes out of
    // scope.
    for (const char* name : { "C", "de_DE", "en_US", "fr_FR", "ko_KR" }) {
        SCOPED_TRACE(name);
        const vantor::test::LocaleGuard locale { QLocale(QString::fromLatin1(name)) };
        const QString body
            = TEmailBodyHelper::PrepareFelkBody("Plan A", "F1", "Zone 1", "Det 4", "FIRE", now);
        // Body lines are separated by a bare CR. Two CRs end the header line, and no LF is used.
        EXPECT_TRUE(body.startsWith("Meldung: " + TDateTexts::DateTime(now) + "\r\r")) << body.toStdString();
    }
}

TEST(EmailBody, FireAndIntruderBodies)
{
    useTranslator();
    const QDateTime now(QDate(2024, 5, 6), QTime(7, 8, 9));
    const vantor::test::LocaleGuard locale(vantor::test::pointLocale());
    // The expected start: the label, the date in the point locale's short format, and a space
    // before the time.
    const QString head = "Meldung: " + QLocale().toString(now.date(), QLocale::ShortFormat) + " ";
    struct TCase {
        const char* what;
        QString body;
        QString expectedAfterTime;
    };
    // When both a zone and a sensor are given, the zone is shown as the sensor line. An empty plan
    // drops the plan line in fire bodies but keeps an empty "Plan: " line in intruder bodies. In
    // the last case the output "PGM 2" does not appear.
    const TCase cases[] = {
        { "fire: zone wins over sensor",
            TEmailBodyHelper::PrepareFelkBody(
                "Plan A", "F1 / 10.0.0.5 / 502", "Zone 1", "Det 4", "FIRE", now),
            "\r\rEreignis: FIRE\rMelder: Zone 1\rZentrale: F1 / 10.0.0.5 / 502\rPlan: Plan A\r\r-- "
            "Vantor\r" },
        { "fire: sensor, no plan", TEmailBodyHelper::PrepareFelkBody("", "F1", "", "Det 4", "FAULT", now),
            "\r\rEreignis: FAULT\rMelder: Det 4\rZentrale: F1\r-- Vantor\r" },
        { "intruder: nothing given",
            TEmailBodyHelper::PrepareVostrelBody("", "V1 / 10.0.0.6", "", "", "", "ALARM", now),
            "\r\rEreignis: ALARM\rZentrale: V1 / 10.0.0.6\rPlan: \r\r-- Vantor\r" },
        { "intruder: zone before output",
            TEmailBodyHelper::PrepareVostrelBody("EG", "V1", "", "Tür", "PGM 2", "ALARM", now),
            "\r\rEreignis: ALARM\rMelder: Tür\rZentrale: V1\rPlan: EG\r\r-- Vantor\r" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.body.startsWith(head)) << c.body.toStdString();
        // The time may appear with or without a leading zero on the hour, depending on the
        // locale's format.
        EXPECT_TRUE(c.body.contains("7:08:09") || c.body.contains("07:08:09")) << c.body.toStdString();
        EXPECT_TRUE(c.body.endsWith(c.expectedAfterTime)) << c.body.toStdString();
        EXPECT_FALSE(c.body.contains('\n'));
    }
    EXPECT_EQ(TEmailBodyHelper::GetSubject(), "Alarm – Gebäude Nord");
    // Without a translator the subject is empty.
    TEmailBodyHelper::SetTranslator(nullptr);
    EXPECT_EQ(TEmailBodyHelper::GetSubject(), "");
}

TEST(MailMessage, AddressesAndHeaderTexts)
{
    // Rejected addresses include empty ones, a missing part, two @ signs, a space, CR or LF, angle
    // brackets, a list of addresses and a non-ASCII local part.
    const std::pair<const char*, bool> addresses[] = {
        { "a@b.c", true },
        { "first.last+tag@sub.example.org", true },
        { "", false },
        { "no-at", false },
        { "@b.c", false },
        { "a@", false },
        { "a@b@c", false },
        { "a b@c", false },
        { "a@b.c\r\nRCPT TO:<x@y>", false },
        { "a@b.c\n", false },
        { "<a@b.c>", false },
        { "a@b.c,d@e.f", false },
        { "jörg@b.c", false },
    };
    for (const auto& [address, ok] : addresses)
        EXPECT_EQ(TMailMessage::IsValidAddress(QString::fromUtf8(address)), ok) << address;
    EXPECT_TRUE(TMailMessage::IsSafeHeaderText("Gebäude – Nord 🔥"));
    // Non-ASCII header text is accepted. CR, LF or NUL anywhere in the text makes it unsafe.
    for (const QString& bad :
        { QStringLiteral("a\rb"), QStringLiteral("a\nBcc: x@y"), QString(QChar(0)) + "x" })
        EXPECT_FALSE(TMailMessage::IsSafeHeaderText(bad));

    // Every bare CR, bare LF and CR LF becomes CR LF. For example, "a\rb\nc\r\nd\r" gives four CR
    // LF line ends.
    EXPECT_EQ(TMailMessage::NormaliseLineEnds("a\rb\nc\r\nd\r"), "a\r\nb\r\nc\r\nd\r\n");
    // Long text becomes UTF-8 base64 encoded words of at most 75 characters each, the RFC 2047
    // limit, folded onto lines split at LF. trimmed() removes the CR and the folding space.
    const QByteArray folded = TMailMessage::EncodeHeaderText(LongSubject);
    for (const QByteArray& word : folded.split('\n')) {
        const QByteArray w = word.trimmed();
        EXPECT_TRUE(w.startsWith("=?UTF-8?B?") && w.endsWith("?=")) << w.constData();
        EXPECT_LE(w.size(), 75);
    }
    // Plain ASCII text that fits on one line passes through unencoded.
    EXPECT_EQ(TMailMessage::EncodeHeaderText("Fire alarm"), "Fire alarm");
    // Build refuses a subject that contains CR LF instead of writing it into the headers.
    EXPECT_THROW(
        TMailMessage::Build("n", "a@b.c", "", "x@y.z", "Subject\r\nBcc: evil@x.y", "body"), EVantorError);
}

// The exact headers and body arrive over each kind of connection.
TEST(EmailSender, DeliversOverPlainStartTlsAndTls)
{
    ASSERT_TRUE(makeCertificate("server", "IP:127.0.0.1,DNS:localhost"));
    useTranslator();
    const QString body = TEmailBodyHelper::PrepareFelkBody("Plan A", "F1 / 10.0.0.5 / 502", "Zone „1“", "",
        "FEUER 🔥", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    struct TCase {
        const char* mode;
        TSMTPEncryptType enc;
        bool login;
    };
    // Two encryption settings, TLSv12 and SSLv3, run against the same TLS sink. STARTTLS and TLS
    // also log in, while plain does not.
    const TCase cases[]
        = { { "plain", TSMTPEncryptType::None, false }, { "starttls", TSMTPEncryptType::StartTLS, true },
              { "tls", TSMTPEncryptType::TLSv12, true }, { "tls", TSMTPEncryptType::SSLv3, true } };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // The sink gets the certificate only when the case uses encryption, and a login only when
        // the case logs in. Its password matches the one set in account.
        TSmtpSink sink(c.mode, c.enc == TSMTPEncryptType::None ? QString() : "server",
            c.login ? "alarm@vantor.test" : QString(), "Pässwort-1");
        // A port of 0 means the sink did not start, and its errors explain why.
        ASSERT_GT(sink.Port(), 0) << sink.Errors().toStdString();
        const TEmailSettings s = account(sink.Port(), c.enc, "server");
        const TSendResult r = TEmailSender::Send(s, LongSubject, body);
        ASSERT_TRUE(r.Ok) << r.Error.toStdString() << sink.Errors().toStdString();
        const QList<QJsonObject> mails = sink.Mails();
        ASSERT_EQ(mails.size(), 1);
        const QJsonObject m = mails[0];
        EXPECT_EQ(m["mail_from"].toString(), "alarm@vantor.test");
        EXPECT_EQ(m["rcpt_tos"].toArray().size(), 1);
        EXPECT_EQ(m["rcpt_tos"].toArray()[0].toString(), "joerg@example.test");
        EXPECT_EQ(m["tls"].toBool(), c.enc != TSMTPEncryptType::None);
        EXPECT_EQ(m["auth_login"].toString(), c.login ? "alarm@vantor.test" : "");
        const QJsonObject h = m["headers"].toObject();
        EXPECT_EQ(h["Subject"].toString(), LongSubject);
        // The display name must arrive in quotes, with its inner quotes escaped by a backslash.
        EXPECT_EQ(h["From"].toString(), "\"Leitstelle Süd \\\"A\\\"\" <alarm@vantor.test>");
        EXPECT_EQ(h["To"].toString(), "Jörg Müller <joerg@example.test>");
        EXPECT_FALSE(h["Date"].toString().isEmpty());
        EXPECT_FALSE(h["Message-ID"].toString().isEmpty());
        EXPECT_EQ(m["content_type"].toString(), "text/plain");
        EXPECT_EQ(m["charset"].toString(), "utf-8");
        // The received body must equal the sent body with its line ends turned into CR LF.
        EXPECT_EQ(m["body"].toString(), TMailMessage::NormaliseLineEnds(body));
        const QString raw = m["raw"].toString();
        EXPECT_EQ(raw.count('\n'), raw.count("\r\n")) << "CR LF line ends on the wire";
        EXPECT_FALSE(raw.contains("Pässwort")) << "no password in the message";
    }

    // The sender thread delivers on its own and frees itself.
    TSmtpSink sink("plain");
    ASSERT_GT(sink.Port(), 0);
    // Post delivers on its own thread and uses the translator's subject, not LongSubject.
    // ActiveCount dropping back to 0 shows that the thread has finished.
    TEmailSender::Post(account(sink.Port(), TSMTPEncryptType::None, {}), body);
    ASSERT_TRUE(vantor::test::waitUntil(
        [&] { return sink.Mails().size() == 1 && TEmailSender::ActiveCount() == 0; }));
    EXPECT_EQ(sink.Mails()[0]["headers"].toObject()["Subject"].toString(), "Alarm – Gebäude Nord");
}

// Servers that cannot be trusted, or that do not take our login, get no mail.
TEST(EmailSender, RefusesUntrustedServersAndFailedLogins)
{
    // Three separate self-signed certificates. other has the right IP but is not the certificate
    // the server uses. wrongname names only a different DNS host.
    ASSERT_TRUE(makeCertificate("server", "IP:127.0.0.1"));
    ASSERT_TRUE(makeCertificate("other", "IP:127.0.0.1"));
    ASSERT_TRUE(makeCertificate("wrongname", "DNS:mail.elsewhere.test"));
    struct TCase {
        const char* what;
        const char* mode;
        const char* serverCert;
        const char* caFile; // "" = the system's trust store
        TSMTPEncryptType enc;
        const char* serverPassword;
    };
    // Every case must fail: an unknown issuer, no CA file with a self-signed certificate, a name
    // that does not match, a wrong password, or STARTTLS requested from a server that offers none.
    const TCase cases[] = {
        { "certificate of another authority", "tls", "server", "other", TSMTPEncryptType::TLSv12,
            "Pässwort-1" },
        { "certificate of another authority, STARTTLS", "starttls", "server", "other",
            TSMTPEncryptType::StartTLS, "Pässwort-1" },
        { "self-signed, system trust store", "tls", "server", "", TSMTPEncryptType::TLSv1, "Pässwort-1" },
        { "certificate for another host", "tls", "wrongname", "wrongname", TSMTPEncryptType::TLSv12,
            "Pässwort-1" },
        { "wrong password", "tls", "server", "server", TSMTPEncryptType::TLSv12, "other password" },
        { "STARTTLS asked, server offers none", "plain", "", "", TSMTPEncryptType::StartTLS, "" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The sink requires a login only when the case has a server password. An empty password
        // gives a server without login.
        TSmtpSink sink(c.mode, c.serverCert, *c.serverPassword ? "alarm@vantor.test" : "", c.serverPassword);
        ASSERT_GT(sink.Port(), 0) << sink.Errors().toStdString();
        const TSendResult r = TEmailSender::Send(account(sink.Port(), c.enc, c.caFile), "Test", "Body");
        EXPECT_FALSE(r.Ok);
        // No error text may contain the password.
        EXPECT_FALSE(r.Error.contains("Pässwort"));
        EXPECT_TRUE(sink.Mails().isEmpty());
    }

    // A login is configured but the plain server offers none: the mail is not sent without it.
    TSmtpSink noAuth("plain");
    ASSERT_GT(noAuth.Port(), 0);
    TEmailSettings s = account(noAuth.Port(), TSMTPEncryptType::None, {});
    s.SetAuthMethod(TSMTPAuthenticatoinMethod::CommonPassword);
    const TSendResult r = TEmailSender::Send(s, "Test", "Body");
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(noAuth.Mails().isEmpty());
}

// Unsafe addresses and headers are refused before any connection is made.
TEST(EmailSender, RefusesUnsafeInputBeforeConnecting)
{
    // Any connection made to this listener would show up as pending, which proves whether a case
    // got as far as connecting.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    // Returns fresh settings on each call, so each case changes exactly one field.
    const auto base = [&] { return account(listener.serverPort(), TSMTPEncryptType::None, {}); };
    std::vector<std::pair<const char*, TEmailSettings>> cases;
    TEmailSettings s = base();
    s.SetReceiverEmail("joerg@example.test\r\nRCPT TO:<all@example.test>");
    cases.emplace_back("CR LF in the receiver address", s);
    s = base();
    s.SetReceiverEmail("joerg@example.test\n");
    cases.emplace_back("LF in the receiver address", s);
    s = base();
    s.SetUsername(QStringLiteral("alarm@vantor.test") + QChar(0));
    cases.emplace_back("NUL in the sender address", s);
    s = base();
    s.SetDisplayName("Leitstelle\r\nBcc: all@example.test");
    cases.emplace_back("CR LF in the display name", s);
    s = base();
    s.SetReceiverName("Jörg\nMüller");
    cases.emplace_back("LF in the receiver name", s);
    s = base();
    s.SetSmtpHost("");
    cases.emplace_back("no host", s);
    s = base();
    s.SetSmtpHost("127.0.0.1/evil");
    cases.emplace_back("not a host name", s);
    for (const auto& [what, settings] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(TEmailSender::Send(settings, "Test", "Body").Ok);
    }
    EXPECT_FALSE(TEmailSender::Send(base(), "Alarm\r\nBcc: all@example.test", "Body").Ok)
        << "CR LF in the subject";
    // Lets any connection attempt that has already arrived be registered before the checks.
    // Waiting another 100 ms then catches a late one.
    QCoreApplication::processEvents();
    EXPECT_FALSE(listener.hasPendingConnections());
    EXPECT_FALSE(listener.waitForNewConnection(100));
}
