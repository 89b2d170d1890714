/*
 * Runs account checks and changes on the users table through the caller's connection, each method
 * keeping it open with TOpenScope for its own span. UpdateUser and DeleteUser run in a write
 * transaction that reads the account's level and the administrator count before changing anything.
 * The last-administrator check and the change therefore see the same rows. CheckPassword accepts
 * either a salted hash or an older cipher text, and rewrites the cipher text as a hash after a
 * match.
 */
#include "records/user_store.h"

#include "model/services/string_helpers.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "records/open_scope.h"
#include "records/password_hash.h"
#include "records/transaction_guard.h"
#include "records/user_list.h"
#include "records/vantor_database.h"

#include <QSqlQuery>

namespace {

// Level of the account, or -1 when there is none.
qint32 levelOf(QSqlDatabase& db, qint32 userId)
{
    QSqlQuery q(db);
    TVantorDatabase::Exec(q, QStringLiteral("SELECT userlevel FROM users WHERE id = ?"), { userId });
    // No row gives -1, which no level constant uses, so callers read it as NotFound.
    return q.next() ? q.value(0).toInt() : -1;
}

qint64 administratorCount(QSqlDatabase& db)
{
    QSqlQuery q(db);
    TVantorDatabase::Exec(
        q, QStringLiteral("SELECT COUNT(*) FROM users WHERE userlevel = ?"), { UserLevelAdministrator });
    // COUNT(*) yields one row, so 0 here means only that no row came back.
    return q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace

bool TUserStore::CheckPassword(QSqlDatabase& db, qint32 userId, const QString& clearPassword)
{
    // An empty password opens no account, whatever was stored (an empty initial password setting).
    if (clearPassword.isEmpty())
        return false;
    TOpenScope open(db);
    QSqlQuery q(db);
    TVantorDatabase::Exec(q, QStringLiteral("SELECT userpass FROM users WHERE id = ?"), { userId });
    if (!q.next())
        return false;
    const QString stored = q.value(0).toString();
    // Finished so that q can be reused for the upgrading UPDATE.
    q.finish();
    if (stored.isEmpty())
        return false;
    // Anything that is not a hash is taken for the older cipher text.
    if (TPasswordHash::IsHash(stored))
        return TPasswordHash::Verify(clearPassword, stored);

    QString legacy;
    try {
        legacy = TJorvStringHelpers::decrypt_string(stored);
    } catch (const std::exception&) {
        // A stored password that does not decipher refuses the login; the cause is logged, never the text.
        TVantorLog::Caught("TUserStore: stored password");
        return false;
    }
    // An exact, case-sensitive match of the deciphered text.
    if (legacy.isEmpty() || legacy != clearPassword)
        return false;
    // Upgrade the older cipher text now that the clear password is known; only if nobody changed it.
    TVantorDatabase::Exec(q, QStringLiteral("UPDATE users SET userpass = ? WHERE id = ? AND userpass = ?"),
        { TPasswordHash::Make(clearPassword), userId, stored });
    // When userpass has changed meanwhile, the UPDATE matches no row and the stored text stays.
    // The login is accepted either way.
    return true;
}

bool TUserStore::UserNameExists(QSqlDatabase& db, const QString& username)
{
    TOpenScope open(db);
    QSqlQuery q(db);
    TVantorDatabase::Exec(q, QStringLiteral("SELECT COUNT(*) FROM users WHERE username = ?"), { username });
    return q.next() && q.value(0).toLongLong() > 0;
}

qint32 TUserStore::AddUser(
    QSqlDatabase& db, const QString& username, const QString& clearPassword, qint32 userLevel)
{
    // No account is ever made that an empty password opens, whichever caller asks.
    if (clearPassword.isEmpty())
        throw EVantorError(QStringLiteral("Password is empy"));
    // Hashed before the connection is opened.
    const QString hash = TPasswordHash::Make(clearPassword);
    TOpenScope open(db);
    QSqlQuery q(db);
    TVantorDatabase::Exec(q,
        QStringLiteral("INSERT INTO users (username, userpass, userlevel) VALUES (?, ?, ?)"),
        { username, hash, userLevel });
    return q.lastInsertId().toInt();
}

TUserChangeResult TUserStore::UpdateUser(
    QSqlDatabase& db, qint32 userId, const QString& username, const QString& clearPassword, qint32 userLevel)
{
    // The hash is made before the transaction, so the write lock is not held while hashing.
    const QString hash = clearPassword.isEmpty() ? QString() : TPasswordHash::Make(clearPassword);
    TOpenScope open(db);
    // A write transaction (BEGIN IMMEDIATE). Each early return below leaves without a commit, so
    // the guard rolls it back.
    TTransactionGuard tx(db);
    const qint32 level = levelOf(db, userId);
    if (level < 0)
        return TUserChangeResult::NotFound;
    // Example: with two administrators one may be demoted, because the count is 2. With only one
    // the result is LastAdministrator. Keeping the administrator level is always allowed.
    if (level == UserLevelAdministrator && userLevel != UserLevelAdministrator && administratorCount(db) <= 1)
        return TUserChangeResult::LastAdministrator;
    QSqlQuery q(db);
    if (hash.isEmpty())
        TVantorDatabase::Exec(q, QStringLiteral("UPDATE users SET username = ?, userlevel = ? WHERE id = ?"),
            { username, userLevel, userId });
    else
        TVantorDatabase::Exec(q,
            QStringLiteral("UPDATE users SET username = ?, userpass = ?, userlevel = ? "
                           "WHERE id = ?"),
            { username, hash, userLevel, userId });
    // Finished before committing, as the transaction guard requires of its statements.
    q.finish();
    tx.Commit();
    return TUserChangeResult::Ok;
}

TUserChangeResult TUserStore::DeleteUser(QSqlDatabase& db, qint32 userId)
{
    TOpenScope open(db);
    TTransactionGuard tx(db);
    const qint32 level = levelOf(db, userId);
    if (level < 0)
        return TUserChangeResult::NotFound;
    // The same rule as for a demotion: the only administrator cannot be deleted.
    if (level == UserLevelAdministrator && administratorCount(db) <= 1)
        return TUserChangeResult::LastAdministrator;
    QSqlQuery q(db);
    TVantorDatabase::Exec(q, QStringLiteral("DELETE FROM users WHERE id = ?"), { userId });
    q.finish();
    tx.Commit();
    return TUserChangeResult::Ok;
}
