// Accounts: hashed passwords, the one-time upgrade of older cipher texts, and the rule that the last
// administrator stays.
#include "model/services/string_helpers.h"
#include "model/services/vantor_error.h"
#include "records/password_hash.h"
#include "records/scoped_connection.h"
#include "records/user_store.h"
#include "records/vantor_database.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

// This reads the raw userpass column, returning an empty string when no row has that id.
QString storedPassword(QSqlDatabase& db, qint32 id)
{
    QSqlQuery q(db);
    TVantorDatabase::Exec(q, "SELECT userpass FROM users WHERE id = ?", { id });
    return q.next() ? q.value(0).toString() : QString();
}

// The insert goes around TUserStore, so the given text is stored exactly as is. It can be a legacy
// cipher text, an empty text or a hand-made hash.
qint32 insertRaw(QSqlDatabase& db, const QString& name, const QString& userpass, int level)
{
    QSqlQuery q(db);
    TVantorDatabase::Exec(
        q, "INSERT INTO users (username, userpass, userlevel) VALUES (?, ?, ?)", { name, userpass, level });
    return q.lastInsertId().toInt();
}

} // namespace

TEST(PasswordHash, FormatAndVerification)
{
    // The iteration count 1000 is written into the hash's second field, which the prefix check
    // reads.
    const QString h = TPasswordHash::Make(QStringLiteral("Pässwort 1"), 1000);
    EXPECT_TRUE(h.startsWith("pbkdf2-sha256$1000$"));
    // Two hashes of one password differ because each gets its own salt.
    EXPECT_NE(h, TPasswordHash::Make(QStringLiteral("Pässwort 1"), 1000)) << "salted";
    EXPECT_TRUE(TPasswordHash::Verify(QStringLiteral("Pässwort 1"), h));
    // Case, a trailing space and the empty text must all fail.
    for (const QString& wrong : { QStringLiteral("pässwort 1"), QStringLiteral("Pässwort 1 "), QString() })
        EXPECT_FALSE(TPasswordHash::Verify(wrong, h));
    // These cover missing fields, a count of 1, a non-numeric count, a salt that is not valid
    // encoded text, a truncated hash and text with no scheme. Each must return false rather than
    // throw.
    const QString parts[] = { "pbkdf2-sha256$", "pbkdf2-sha256$1000$", "pbkdf2-sha256$1$AAAA$AAAA",
        "pbkdf2-sha256$x$AAAA$AAAA", "pbkdf2-sha256$1000$!!$AAAA", h.left(h.size() - 4), "plain text" };
    for (const QString& bad : parts)
        EXPECT_FALSE(TPasswordHash::Verify(QString(), bad)) << bad.toStdString();
}

TEST(UserStore, LoginChecksHashAndUpgradesOlderCipherTextOnce)
{
    TScopedConnection con(QStringLiteral("test"));
    auto& db = con.Database();
    TVantorDatabase::create_db(db, TProgramMode::Monitor);
    const qint32 op = TUserStore::AddUser(db, "operator", "Geheim!1", 1);
    // AddUser stores a hash, never the password itself.
    EXPECT_TRUE(TPasswordHash::IsHash(storedPassword(db, op)));
    EXPECT_TRUE(TUserStore::CheckPassword(db, op, "Geheim!1"));
    EXPECT_FALSE(TUserStore::CheckPassword(db, op, "geheim!1")) << "letter case counts";
    EXPECT_FALSE(TUserStore::CheckPassword(db, 999, "Geheim!1")) << "no such account";

    // A cipher text made the older way is inserted raw, as older databases hold it.
    const QString legacy = TJorvStringHelpers::encrypt_string("alt-Wört");
    const qint32 old = insertRaw(db, "veteran", legacy, 1);
    EXPECT_FALSE(TUserStore::CheckPassword(db, old, "wrong"));
    EXPECT_EQ(storedPassword(db, old), legacy) << "a failed login rewrites nothing";
    // A correct login against the cipher text succeeds and rewrites the column as a hash, which is
    // then verified directly.
    EXPECT_TRUE(TUserStore::CheckPassword(db, old, "alt-Wört"));
    const QString upgraded = storedPassword(db, old);
    EXPECT_TRUE(TPasswordHash::Verify("alt-Wört", upgraded));
    // Once upgraded, the same password still works through the hash path.
    EXPECT_TRUE(TUserStore::CheckPassword(db, old, "alt-Wört"));
    EXPECT_FALSE(TUserStore::CheckPassword(db, old, legacy)) << "the old cipher text is no password";

    const qint32 empty = insertRaw(db, "nopass", "", 1);
    // Even an empty input fails against an empty stored password.
    EXPECT_FALSE(TUserStore::CheckPassword(db, empty, "")) << "an empty stored password never matches";
}

TEST(UserStore, LastAdministratorCanBeNeitherDemotedNorDeleted)
{
    TScopedConnection con(QStringLiteral("test"));
    auto& db = con.Database();
    TVantorDatabase::create_db(db, TProgramMode::Monitor);
    // In this test, level 0 is the administrator level; boss is the only one at first.
    const qint32 admin = TUserStore::AddUser(db, "boss", "pw-boss", 0);
    const qint32 user = TUserStore::AddUser(db, "op", "pw-op", 1);

    // Demoting the sole level-0 account to any other level is refused, as is deleting it.
    EXPECT_EQ(TUserStore::UpdateUser(db, admin, "boss", "", 1), TUserChangeResult::LastAdministrator);
    EXPECT_EQ(TUserStore::UpdateUser(db, admin, "boss", "", 2), TUserChangeResult::LastAdministrator);
    EXPECT_EQ(TUserStore::DeleteUser(db, admin), TUserChangeResult::LastAdministrator);
    EXPECT_EQ(TUserStore::UpdateUser(db, admin, "chief", "", 0), TUserChangeResult::Ok) << "renaming is fine";
    // An empty new password leaves the stored one in place.
    EXPECT_TRUE(TUserStore::CheckPassword(db, admin, "pw-boss")) << "an empty password keeps the old one";
    EXPECT_TRUE(TUserStore::UserNameExists(db, "chief"));
    EXPECT_FALSE(TUserStore::UserNameExists(db, "boss"));

    // Raising op to level 0 makes two administrators, so boss, now named chief, may then be
    // demoted.
    EXPECT_EQ(TUserStore::UpdateUser(db, user, "op", "neu", 0), TUserChangeResult::Ok);
    EXPECT_TRUE(TUserStore::CheckPassword(db, user, "neu"));
    EXPECT_EQ(TUserStore::UpdateUser(db, admin, "chief", "", 1), TUserChangeResult::Ok)
        << "another admin exists";
    // op is now the only administrator and cannot be deleted, while chief, at level 1, can.
    EXPECT_EQ(TUserStore::DeleteUser(db, user), TUserChangeResult::LastAdministrator);
    EXPECT_EQ(TUserStore::DeleteUser(db, admin), TUserChangeResult::Ok) << "no longer an administrator";
    EXPECT_EQ(TUserStore::DeleteUser(db, admin), TUserChangeResult::NotFound);
    // An unknown id gives NotFound, not LastAdministrator.
    EXPECT_EQ(TUserStore::UpdateUser(db, 4711, "x", "", 1), TUserChangeResult::NotFound);

    // Only op remains, at level 0.
    const QList<TUserList> users = TVantorDatabase::getALlusers(db, TProgramMode::Monitor);
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].username, "op");
    EXPECT_EQ(users[0].userLevel, 0);
}

TEST(UserStore, NoAccountWithAnEmptyPassword)
{
    TScopedConnection con(QStringLiteral("test"));
    auto& db = con.Database();
    TVantorDatabase::create_db(db, TProgramMode::Monitor);
    // The refusal must leave no row behind.
    EXPECT_THROW(TUserStore::AddUser(db, "empty", "", 1), EVantorError);
    EXPECT_FALSE(TUserStore::UserNameExists(db, "empty"));
    // A hash of the empty text (an empty initial password setting) opens nothing either.
    QSqlQuery q(db);
    // A hash of the empty text is inserted directly, bypassing AddUser's refusal.
    TVantorDatabase::Exec(q, "INSERT INTO users (username, userpass, userlevel) VALUES ('blank', ?, 0)",
        { TPasswordHash::Make(QString(), 1000) });
    // Even the matching empty input fails, so an empty password opens no account by either route.
    EXPECT_FALSE(TUserStore::CheckPassword(db, q.lastInsertId().toInt(), QString()));
}
