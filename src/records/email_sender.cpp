/*
 * Sends alarm mails over SMTP with libcurl, either inline through Send or on sender objects
 * started by Post. Post starts a sender, counts it in activeSenders and keeps it in a process-wide
 * list, freeing senders that have finished each time a new one is added. WaitAll polls that list
 * until it is empty or a deadline passes. Execute sends with the translated subject, logs a
 * failure and lowers the count on any exit. Send checks the host, builds the message, configures
 * one curl handle and uses its debug callback to stop the mail when a wanted login was not
 * accepted.
 */
#include "records/email_sender.h"

#include "model/services/string_helpers.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/services/vantor_settings.h"
#include "records/email_body_helper.h"
#include "records/mail_message.h"

#include <QHostAddress>

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <QDeadlineTimer>

#include <atomic>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>

const QString TEmailSender::KeyCaFile = QStringLiteral("smtp/caFile");

namespace {

// Raised in Post before a sender starts and lowered when Execute ends, so ActiveCount includes
// senders still running.
std::atomic_int activeSenders { 0 };

// The posted senders, kept until they have ended. Never destroyed: senders may still be ending
// while static objects are torn down.
struct TPostedSenders {
    std::mutex lock;
    std::list<std::unique_ptr<TEmailSender>> senders;
};

TPostedSenders& postedSenders()
{
    static auto* posted = new TPostedSenders;
    return *posted;
}

// Takes the ended senders out of the list; the caller frees them outside the lock.
std::list<std::unique_ptr<TEmailSender>> takeEnded(TPostedSenders& posted)
{
    std::list<std::unique_ptr<TEmailSender>> ended;
    for (auto it = posted.senders.begin(); it != posted.senders.end();) {
        // The next position is taken before splice, which moves the node at it into ended.
        auto next = std::next(it);
        if ((*it)->isFinished())
            ended.splice(ended.end(), posted.senders, it);
        it = next;
    }
    return ended;
}

struct TUpload {
    QByteArray data;
    qsizetype offset = 0;
    bool wantAuth = false;
    bool authenticated = false;
    bool abort = false;
};

// Hands curl as much of the message as fits in its buffer and advances offset; once everything is
// sent it returns 0, which ends the upload. Example: with 3000 bytes left and room for 1024, it
// copies 1024 and leaves 1976.
size_t readMessage(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<TUpload*>(user);
    // abort is set by watchDialogue and stops the transfer at the next read.
    if (up->abort)
        return CURL_READFUNC_ABORT;
    const size_t room = size * count;
    const size_t left = size_t(up->data.size() - up->offset);
    const size_t n = left < room ? left : room;
    std::memcpy(buffer, up->data.constData() + up->offset, n);
    up->offset += qsizetype(n);
    return n;
}

// Watches the dialogue, never records it: a login that the server did not accept (or did not offer)
// stops the mail before its text is sent.
int watchDialogue(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* up = static_cast<TUpload*>(user);
    // 235 is the SMTP reply for a successful login; the size check keeps the three-character
    // compare inside the received line.
    if (type == CURLINFO_HEADER_IN && size >= 4 && std::strncmp(data, "235", 3) == 0)
        up->authenticated = true;
    // By the MAIL FROM command a wanted login must already have succeeded; if it has not, abort is
    // set and the next read ends the transfer.
    if (type == CURLINFO_HEADER_OUT && size >= 9 && std::strncmp(data, "MAIL FROM", 9) == 0 && up->wantAuth
        && !up->authenticated)
        up->abort = true;
    return 0;
}

// A host name or an IP address, made safe to put into a URL.
QString urlHost(const QString& host)
{
    QHostAddress ip;
    // An IP literal is normalised, and an IPv6 one is bracketed as URLs need, for example ::1
    // becomes [::1].
    if (ip.setAddress(host))
        return ip.protocol() == QAbstractSocket::IPv6Protocol
            ? QLatin1Char('[') + ip.toString() + QLatin1Char(']')
            : ip.toString();
    // A name is kept only if it has 1 to 253 characters, all ASCII letters, digits, hyphens or
    // dots; anything else gives empty, which Send reports as an invalid host.
    if (host.isEmpty() || host.size() > 253)
        return QString();
    for (const QChar c : host) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return QString();
    }
    return host;
}

void globalInit()
{
    static std::once_flag once;
    // curl_global_init runs once per process, however many threads call Send at the same moment.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

class TCurlHandle {
public:
    TCurlHandle()
        : FCurl(curl_easy_init())
    {
    }
    ~TCurlHandle()
    {
        if (FRecipients)
            curl_slist_free_all(FRecipients);
        if (FCurl)
            curl_easy_cleanup(FCurl);
    }
    CURL* get() const { return FCurl; }
    curl_slist*& recipients() { return FRecipients; }

private:
    CURL* FCurl;
    curl_slist* FRecipients = nullptr;
};

// Overwrites a secret before its memory is released.
void wipe(QByteArray& secret)
{
    if (!secret.isEmpty())
        OPENSSL_cleanse(secret.data(), size_t(secret.size()));
}

} // namespace

TEmailSender::TEmailSender(const TEmailSettings& emailSettings, const QString& body)
    : FEmailSettings(emailSettings)
    , FMessage(body)
{
}

TEmailSender::~TEmailSender()
{
    WaitFor();
}

void TEmailSender::Post(const TEmailSettings& emailSettings, const QString& body)
{
    auto sender = std::make_unique<TEmailSender>(emailSettings, body);
    // Counted before start, so Execute can never lower the count before it was raised.
    activeSenders.fetch_add(1);
    sender->start();
    TPostedSenders& posted = postedSenders();
    std::list<std::unique_ptr<TEmailSender>> ended;
    {
        std::lock_guard guard(posted.lock);
        // Finished senders are taken out under the lock; ended goes out of scope after the lock is
        // released, so their destructors run unlocked.
        ended = takeEnded(posted);
        posted.senders.push_back(std::move(sender));
    }
}

bool TEmailSender::WaitAll(int timeoutMs)
{
    TPostedSenders& posted = postedSenders();
    // A negative timeout gives a deadline that never expires.
    QDeadlineTimer deadline(timeoutMs);
    std::list<std::unique_ptr<TEmailSender>> ended;
    // Polls every 10 ms: true as soon as the list is empty, false once the deadline has passed;
    // finished senders collected along the way are freed on return.
    for (;;) {
        {
            std::lock_guard guard(posted.lock);
            ended.splice(ended.end(), takeEnded(posted));
            if (posted.senders.empty())
                return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

int TEmailSender::ActiveCount()
{
    return activeSenders.load();
}

void TEmailSender::Execute()
{
    // TDone's destructor lowers activeSenders on every exit from Execute, a throw included.
    struct TDone {
        ~TDone() { activeSenders.fetch_sub(1); }
    } done;
    // Silent for the operator, never for the log.
    const TSendResult result = Send(FEmailSettings, TEmailBodyHelper::GetSubject(), FMessage);
    if (!result.Ok)
        TVantorLog::Warning("TEmailSender", QStringLiteral("mail not sent: ") + result.Error);
}

void TEmailSender::HandleException(const QString& errorLine)
{
    // Mail failures are silent for the operator; the line goes to the log.
    TVantorLog::Warning("TEmailSender", errorLine);
}

TSendResult TEmailSender::Send(const TEmailSettings& settings, const QString& subject, const QString& body)
{
    TSendResult result;
    if (settings.SmtpHost().isEmpty()) {
        result.Error = QStringLiteral("No SMTP host");
        return result;
    }
    const QString host = urlHost(settings.SmtpHost());
    if (host.isEmpty()) {
        result.Error = QStringLiteral("Invalid SMTP host");
        return result;
    }

    TUpload upload;
    try {
        upload.data = TMailMessage::Build(settings.DisplayName(), settings.Username(),
            settings.ReceiverName(), settings.ReceiverEmail(), subject, body);
    } catch (const EVantorError& e) {
        // The caller logs the result's error.
        result.Error = e.Message();
        return result;
    }

    const TSMTPEncryptType enc = settings.EncryptType();
    // Every encryption type other than None and StartTLS uses an smtps URL, with TLS from the
    // first byte.
    const bool implicitTls = enc != TSMTPEncryptType::None && enc != TSMTPEncryptType::StartTLS;
    // Only the low 16 bits are kept, so 70000 becomes 4464; port 0 leaves the port out of the URL
    // and the scheme's default applies.
    const quint16 port = quint16(settings.SmtpPort() & 0xFFFF);
    QString url = (implicitTls ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + host;
    if (port != 0)
        url += QLatin1Char(':') + QString::number(port);
    // The name the client gives in EHLO; the server's host name is not ours to announce.
    url += QStringLiteral("/localhost");

    QString caFile = settings.CaFile();
    // A CA file in the mail settings wins over the one stored under KeyCaFile.
    if (caFile.isEmpty())
        caFile = TVantorSettings::Value(KeyCaFile).toString();

    globalInit();
    TCurlHandle curl;
    if (!curl.get()) {
        result.Error = QStringLiteral("No SMTP client");
        return result;
    }
    CURL* c = curl.get();
    const QByteArray urlBytes = url.toLatin1();
    const QByteArray from = "<" + settings.Username().toLatin1() + ">";
    const QByteArray to = "<" + settings.ReceiverEmail().toLatin1() + ">";
    const QByteArray caBytes = caFile.toLocal8Bit();
    QByteArray user;
    QByteArray password;

    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 15000L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 60000L);
    // Any encryption requires TLS for the whole session, version 1.2 or later, with the peer
    // certificate and its host name checked.
    if (enc != TSMTPEncryptType::None) {
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, caBytes.constData());
    }
    // Credentials are set only when an authentication method is chosen, and only then does the
    // dialogue watcher insist on a login.
    if (settings.AuthMethod() != TSMTPAuthenticatoinMethod::None) {
        user = settings.Username().toUtf8();
        try {
            password = TJorvStringHelpers::decrypt_string(settings.Password()).toUtf8();
        } catch (const std::exception&) {
            TVantorLog::Caught("TEmailSender: SMTP password");
            result.Error = QStringLiteral("Unreadable SMTP password");
            return result;
        }
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        upload.wantAuth = true;
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl.recipients() = curl_slist_append(nullptr, to.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, curl.recipients());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watchDialogue);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &upload);
    // Verbose mode is what makes curl call watchDialogue; without it the login check would never
    // run.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    const CURLcode rc = curl_easy_perform(c);
    // The credentials are dropped from the handle before the buffers that held them are wiped.
    curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    wipe(password);
    // Checked before rc because an abort also fails the transfer, and the login message says more
    // than curl's generic error.
    if (upload.abort) {
        result.Error = QStringLiteral("The SMTP server did not accept the login");
        return result;
    }
    if (rc != CURLE_OK) {
        result.Error = QString::fromLatin1(curl_easy_strerror(rc));
        return result;
    }
    result.Ok = true;
    return result;
}
