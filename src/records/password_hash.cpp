/*
 * Makes and checks PBKDF2-HMAC-SHA256 password texts with OpenSSL. Make draws a 16-byte salt from
 * RAND_bytes, derives a 32-byte key, and joins the prefix, the iteration count, the Base64 salt
 * and the Base64 key with '$'. Verify parses that text back, rejects any part that is malformed or
 * out of range, derives again with the stored salt and count, and compares the keys with
 * CRYPTO_memcmp.
 */
#include "records/password_hash.h"

#include "model/services/vantor_error.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

const QString TPasswordHash::Prefix = QStringLiteral("pbkdf2-sha256$");

namespace {

constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
constexpr int MinIterations = 1000;
// Verify refuses counts outside MinIterations to MaxIterations before deriving, which bounds the
// work one stored text can demand.
constexpr int MaxIterations = 10000000;

QByteArray derive(const QString& clearPassword, const QByteArray& salt, int iterations)
{
    // The password is hashed as its UTF-8 bytes, so the same text always yields the same key.
    const QByteArray pass = clearPassword.toUtf8();
    QByteArray key(KeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(pass.constData(), static_cast<int>(pass.size()),
            reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
            iterations, EVP_sha256(), KeyBytes, reinterpret_cast<unsigned char*>(key.data()))
        != 1)
        throw EVantorError(QStringLiteral("Password hashing failed"));
    return key;
}

} // namespace

QString TPasswordHash::Make(const QString& clearPassword, int iterations)
{
    QByteArray salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), SaltBytes) != 1)
        throw EVantorError(QStringLiteral("Password hashing failed"));
    const QByteArray key = derive(clearPassword, salt, iterations);
    return Prefix + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64())
        + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

bool TPasswordHash::IsHash(const QString& stored)
{
    return stored.startsWith(Prefix);
}

bool TPasswordHash::Verify(const QString& clearPassword, const QString& stored)
{
    if (!IsHash(stored))
        return false;
    // Exactly three '$'-separated fields must follow the prefix; an extra '$' anywhere gives four
    // fields and fails.
    const QStringList parts = stored.mid(Prefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3)
        return false;
    bool ok = false;
    const int iterations = parts[0].toInt(&ok);
    if (!ok || iterations < MinIterations || iterations > MaxIterations)
        return false;
    const auto decode = [](const QString& text) {
        return QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto salt = decode(parts[1]);
    const auto expected = decode(parts[2]);
    // An empty salt, or a key of any length other than 32 bytes, is treated as malformed.
    if (!salt || !expected || salt.decoded.isEmpty() || expected.decoded.size() != KeyBytes)
        return false;
    const QByteArray key = derive(clearPassword, salt.decoded, iterations);
    return CRYPTO_memcmp(key.constData(), expected.decoded.constData(), KeyBytes) == 0;
}
