#pragma once
// Stored form of user passwords: a salted PBKDF2-HMAC-SHA256 text with a recognisable prefix,
//   "pbkdf2-sha256$<iterations>$<salt, Base64>$<derived key, Base64>",
// kept in users.userpass. A stored value without the prefix is an older cipher text (see TUserStore).
#include <QString>

class TPasswordHash {
public:
    static const QString Prefix; // "pbkdf2-sha256$"
    static constexpr int DefaultIterations = 310000;

    // A new hash text with a fresh random salt.
    static QString Make(const QString& clearPassword, int iterations = DefaultIterations);
    // True when the stored text carries the hash prefix.
    static bool IsHash(const QString& stored);
    // Compares in constant time; a malformed hash text never matches.
    static bool Verify(const QString& clearPassword, const QString& stored);
};
