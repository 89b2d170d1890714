// The accounts the dialogs share: the access rule and the logged user across reloads.
#include "monitor/user_session.h"

#include "monitor_test_support.h"

using namespace vantor::test;

// No one logged in and a normal user may do nothing, an administrator may do everything, and
// maintenance may only do actions 1 to 3.
TEST_F(TMonitorFixture, AccessByLevelAndNobodyLoggedInMeansNone)
{
    AddUser("admin", "a", UserLevelAdministrator);
    AddUser("op", "o", UserLevelNormal);
    AddUser("maint", "m", UserLevelMaintenance);
    const struct {
        const char* user; // nullptr: nobody logged in
        bool allowed[6]; // actions 0 to 5
    } cases[] = {
        { nullptr, { false, false, false, false, false, false } },
        { "admin", { true, true, true, true, true, true } },
        { "op", { false, false, false, false, false, false } },
        { "maint", { false, true, true, true, false, false } },
    };
    for (const auto& c : cases) {
        // Each LogIn replaces the previous user; the nobody row logs out instead.
        if (c.user)
            LogIn(c.user);
        else
            Session->Logout();
        for (int action = 0; action < 6; ++action)
            EXPECT_EQ(Session->CheckUserAccess(action), c.allowed[action])
                << (c.user ? c.user : "nobody") << ", action " << action;
    }
}

// After a reload the logged user is found again by its account: removing the entry before it moves
// it from index 1 to 0, and its new name is followed.
TEST_F(TMonitorFixture, LoggedUserFollowsItsAccountAcrossReloads)
{
    const qint32 first = AddUser("first", "f", UserLevelNormal);
    AddUser("admin", "a", UserLevelAdministrator);
    LogIn("admin");
    // Index 1, because admin was added second.
    EXPECT_EQ(Session->userLoginIndex(), 1);

    QSqlQuery q(Connection.Database());
    TVantorDatabase::Exec(q, "DELETE FROM users WHERE id = ?", { first });
    TVantorDatabase::Exec(q, "UPDATE users SET username = 'chief' WHERE username = 'admin'");
    ASSERT_TRUE(Session->getALlusers());
    EXPECT_EQ(Session->userLoginIndex(), 0) << "the logged user moved up the list";
    EXPECT_EQ(Session->loggedUser().username, "chief");
    EXPECT_TRUE(Session->CheckUserAccess(TUserSession::ActionAdministration));

    TVantorDatabase::Exec(q, "DELETE FROM users");
    ASSERT_TRUE(Session->getALlusers());
    // Once the accounts are gone, the logged user is dropped and access falls back to none.
    EXPECT_FALSE(Session->LoggedIn()) << "an account that is gone is logged in no more";
    EXPECT_FALSE(Session->CheckUserAccess(TUserSession::ActionAdministration));

    TVantorDatabase::Exec(q, "DROP TABLE users");
    // A failed read returns false and keeps the list loaded before.
    EXPECT_FALSE(Session->getALlusers()) << "an unreadable table leaves the list as it was";
}
