#pragma once
// The account operations that login and user administration run on the users table. Passwords are
// stored only as salted hashes; the last administrator can be neither demoted nor deleted.
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

enum class TUserChangeResult {
    Ok,
    NotFound, // no account with that id
    LastAdministrator, // the change would leave the database without an administrator
};

class TUserStore {
public:
    // True when the clear password belongs to the account. An account still holding an older cipher
    // text is accepted once when the deciphered text matches, and its password is rewritten as a hash.
    // An empty stored password never matches, nor does an empty password typed. Raises EVantorError on
    // a database failure.
    static bool CheckPassword(QSqlDatabase& db, qint32 userId, const QString& clearPassword);
    // True when an account of exactly that name exists.
    static bool UserNameExists(QSqlDatabase& db, const QString& username);
    // Adds an account and returns its id. An empty password raises EVantorError("Password is empy").
    static qint32 AddUser(
        QSqlDatabase& db, const QString& username, const QString& clearPassword, qint32 userLevel);
    // Changes name and level; the password only when a new one is given (an empty text keeps it).
    static TUserChangeResult UpdateUser(QSqlDatabase& db, qint32 userId, const QString& username,
        const QString& clearPassword, qint32 userLevel);
    static TUserChangeResult DeleteUser(QSqlDatabase& db, qint32 userId);
};
