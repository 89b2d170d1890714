#include "model/services/string_helpers.h"

#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/services/vantor_settings.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

QString LocalDecimalSeparator;
QString FileDecimalSeparator;
QString LocalTimeSeparator;

namespace {

// A hex number as the run-time conversion reads it: any letter case, nothing else; raises otherwise.
uint HexValue(const QString& digits)
{
    bool ok = !digits.isEmpty();
    for (const QChar c : digits)
        ok = ok && c.unicode() < 128 && std::isxdigit(static_cast<unsigned char>(c.unicode()));
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(digits));
    return digits.toUInt(nullptr, 16);
}

// UTF-16 code units of a text, two bytes each, low byte first, whatever the host's byte order.
QByteArray Utf16LeBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

QString TextFromUtf16Le(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[i]);
        const auto hi = static_cast<unsigned char>(bytes[i + 1]);
        text.append(QChar(static_cast<char16_t>(lo | (hi << 8))));
    }
    return text;
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

[[noreturn]] void CipherFailure()
{
    throw EVantorError(QStringLiteral("String cipher failed"));
}

// Key and initial vector of the cipher: the SHA-1 digest of the pass phrase's UTF-16LE bytes, filled
// with zero bytes to the 24 bytes of three DES keys, and the encryption of a zero block under it.
struct CipherKey {
    std::array<unsigned char, 24> key {};
    std::array<unsigned char, 8> iv {};
    CipherKey() = default;
    CipherKey(const CipherKey&) = delete;
    CipherKey& operator=(const CipherKey&) = delete;
    ~CipherKey() { OPENSSL_cleanse(key.data(), key.size()); }
};

void DeriveKey(CipherKey& k)
{
    const QByteArray phrase = Utf16LeBytes(TVantorSettings::CipherPassPhrase());
    unsigned char digest[SHA_DIGEST_LENGTH];
    unsigned int digestLength = 0;
    if (EVP_Digest(phrase.constData(), static_cast<size_t>(phrase.size()), digest, &digestLength, EVP_sha1(),
            nullptr)
            != 1
        || digestLength != SHA_DIGEST_LENGTH)
        CipherFailure();
    std::copy(digest, digest + SHA_DIGEST_LENGTH, k.key.begin());
    OPENSSL_cleanse(digest, sizeof digest);

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    const std::array<unsigned char, 8> zero {};
    int outLength = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_des_ede3_ecb(), nullptr, k.key.data(), nullptr) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_EncryptUpdate(ctx.get(), k.iv.data(), &outLength, zero.data(), static_cast<int>(zero.size()))
            != 1
        || outLength != static_cast<int>(k.iv.size()))
        CipherFailure();
}

// CFB-8 over the whole buffer from the derived initial vector; a stream mode, so output length equals
// input length.
QByteArray RunCfb8(const QByteArray& in, bool encrypt)
{
    if (in.isEmpty())
        return {};
    CipherKey k;
    DeriveKey(k);
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    QByteArray out(in.size(), Qt::Uninitialized);
    int outLength = 0;
    int finalLength = 0;
    auto* outData = reinterpret_cast<unsigned char*>(out.data());
    if (!ctx
        || EVP_CipherInit_ex(
               ctx.get(), EVP_des_ede3_cfb8(), nullptr, k.key.data(), k.iv.data(), encrypt ? 1 : 0)
            != 1
        || EVP_CipherUpdate(ctx.get(), outData, &outLength,
               reinterpret_cast<const unsigned char*>(in.constData()), static_cast<int>(in.size()))
            != 1
        || EVP_CipherFinal_ex(ctx.get(), outData + outLength, &finalLength) != 1
        || outLength + finalLength != in.size())
        CipherFailure();
    return out;
}

} // namespace

QString TJorvStringHelpers::HexToString16(const QString& str)
{
    const QString head = str.left(4);
    if (head == QLatin1String("0000") || head == QLatin1String("ffff"))
        return {};
    QString result;
    // Groups start at 0, 4, 8, ... while the start is before the last character: a single character
    // left at the end is ignored, a group of two or three is decoded with the characters it has.
    for (qsizetype i = 0; i < str.size() - 1; i += 4) {
        const QString group = str.mid(i, 4);
        if (group == QLatin1String("0000") || group == QLatin1String("ffff"))
            continue;
        const QString swapped = group.mid(2, 2) + group.left(2);
        result.append(QChar(static_cast<char16_t>(HexValue(swapped))));
    }
    return result;
}

QString TJorvStringHelpers::HexToIP(const QString& tmp)
{
    if (tmp.size() != 8)
        return {};
    QStringList octets;
    for (int i = 0; i < 8; i += 2)
        octets << QString::number(HexValue(tmp.mid(i, 2)));
    return octets.join(QLatin1Char('.'));
}

QString TJorvStringHelpers::HexToPort(const QString& tmp)
{
    if (tmp.size() != 4)
        return {};
    return QString::number(HexValue(tmp.mid(2, 2) + tmp.left(2)));
}

QString TJorvStringHelpers::ByteArrayToHexString(const QByteArray& BA, const QString& Sep)
{
    QString result;
    result.reserve(BA.size() * (2 + Sep.size()));
    for (qsizetype i = 0; i < BA.size(); ++i) {
        if (i > 0)
            result.append(Sep);
        result.append(QString::asprintf("%02X", static_cast<unsigned char>(BA[i])));
    }
    return result;
}

float TJorvStringHelpers::TextWidth(const QObject* Obj)
{
    // Looked up through the meta-object so the model needs no Widgets header.
    if (!Obj || !Obj->inherits("QLabel"))
        return 0;
    const QVariant font = Obj->property("font");
    if (!font.canConvert<QFont>())
        return 0;
    return TextWidth(Obj->property("text").toString(), font.value<QFont>());
}

float TJorvStringHelpers::TextWidth(const QString& text, const QFont& font)
{
    try {
        return static_cast<float>(QFontMetricsF(font).horizontalAdvance(text));
    } catch (...) {
        TVantorLog::Caught("TJorvStringHelpers::TextWidth");
        return 0;
    }
}

QString TJorvStringHelpers::encrypt_string(const QString& str)
{
    if (str.isEmpty())
        return {};
    return QString::fromLatin1(RunCfb8(Utf16LeBytes(str), true).toBase64());
}

QString TJorvStringHelpers::decrypt_string(const QString& str)
{
    // Whole groups of four characters only; characters outside the alphabet are passed over.
    QByteArray text = str.toLatin1();
    text.truncate(text.size() - text.size() % 4);
    QByteArray bytes = QByteArray::fromBase64(text);
    if (bytes.size() % 2 != 0)
        bytes.chop(1);
    return TextFromUtf16Le(RunCfb8(bytes, false));
}

QString TJorvStringHelpers::FirstNonDigitChar(const QString& str)
{
    return ::FirstNonDigitChar(str);
}

QString GetLocaleDecimalSeparator()
{
    return QLocale().decimalPoint();
}

QString GetLocaleTimeSeparator()
{
    // QLocale has no time separator of its own: take what stands between the hours and the minutes of
    // the short time format ("HH:mm" gives ":", "H.mm" gives ".").
    const QString format = QLocale().timeFormat(QLocale::ShortFormat);
    const qsizetype hours = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    if (hours >= 0) {
        qsizetype i = hours;
        while (i < format.size() && (format[i] == QLatin1Char('h') || format[i] == QLatin1Char('H')))
            ++i;
        const qsizetype minutes = format.indexOf(QLatin1Char('m'), i);
        if (minutes > i) {
            QString sep = format.mid(i, minutes - i);
            sep.remove(QLatin1Char('\''));
            if (!sep.isEmpty())
                return sep;
        }
    }
    return QStringLiteral(":");
}

QString FirstNonDigitChar(const QString& str)
{
    for (const QChar c : str) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString(c);
    }
    return {};
}
