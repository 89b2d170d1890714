/*
 * Tests TUserAccess and TInstanceGuard. The static Allowed table decides per level and action.
 * CheckUserAccess refuses everything until someone logs in, and a reloaded user list without that
 * account logs it out. Silent login, run against a freshly checked database, tries only the
 * account named by a setting. An instance guard lets one holder per name and folder lock at a
 * time.
 */
#include "shell/instance_guard.h"
#include "shell/user_access.h"

#include "model/services/vantor_settings.h"
#include "records/scoped_connection.h"
#include "records/user_store.h"
#include "records/vantor_database.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(UserAccess, RuleByLevelAndActionAndNobodyMayDoNothing)
{
    // Rows: level 0, 1, 2; columns: actions 0 to 5.
    const bool expected[3][6] = {
        { true, true, true, true, true, true },
        { false, false, false, false, false, false },
        { false, true, true, true, false, false },
    };
    for (int level = 0; level < 3; ++level)
        for (int action = 0; action < 6; ++action)
            EXPECT_EQ(TUserAccess::Allowed(level, action), expected[level][action]) << level << " " << action;

    TUserAccess access;
    // Users are loaded but nobody is logged in, so even an administrator account is refused every
    // action.
    access.SetUsers({ { "admin", "", UserLevelAdministrator, 1, nullptr } });
    for (int action = 0; action < 5; ++action)
        EXPECT_FALSE(access.CheckUserAccess(action));
    access.Login(0);
    EXPECT_TRUE(access.CheckUserAccess(TUserAction::IntruderPopup));
    // The list reloaded without that account logs it out.
    access.SetUsers({ { "other", "", UserLevelAdministrator, 2, nullptr } });
    // A reload that drops the logged-in account also clears the login, so access is refused again.
    EXPECT_FALSE(access.LoggedIn());
    EXPECT_FALSE(access.CheckUserAccess(TUserAction::IntruderPopup));
}

class SilentLogin : public ::testing::Test {
protected:
    // Each test opens its own named connection, and check_db prepares that database for monitor
    // mode before any user is added.
    SilentLogin()
        : Connection("silent-login-test")
    {
        TVantorDatabase::check_db(Connection.Database(), TProgramMode::Monitor);
    }
    void Reload()
    {
        // Must run after AddUser, since SilentLogin looks among the users set here.
        Access.SetUsers(TVantorDatabase::getALlusers(Connection.Database(), TProgramMode::Monitor));
    }

    TScopedConnection Connection;
    TUserAccess Access;
};

TEST_F(SilentLogin, LogsInTheConfiguredAccountOnly)
{
    // No login setting has been written yet, so "user" is the account tried.
    TUserStore::AddUser(
        Connection.Database(), "user", TVantorSettings::SilentLoginPassword(), UserLevelNormal);
    Reload();
    // The configured password matches, so the login succeeds and the failed flag stays clear.
    EXPECT_TRUE(Access.SilentLogin(Connection.Database()));
    EXPECT_FALSE(Access.IsLoginFailed());
    EXPECT_EQ(Access.loggedUser().username, "user");
}

TEST_F(SilentLogin, NoOtherAccountIsTriedWhenTheConfiguredOneFails)
{
    // Another account that would accept the silent password must not be logged in instead.
    TUserStore::AddUser(
        Connection.Database(), "operator", TVantorSettings::SilentLoginPassword(), UserLevelAdministrator);
    // "user" is still the account tried, but its password differs, so the login fails even though
    // "operator" would match.
    TUserStore::AddUser(Connection.Database(), "user", "something else", UserLevelNormal);
    Reload();
    EXPECT_FALSE(Access.SilentLogin(Connection.Database()));
    EXPECT_TRUE(Access.IsLoginFailed());
    EXPECT_FALSE(Access.LoggedIn());

    // The account tried is a setting; without such an account nobody is logged in either.
    TVantorSettings::SetValue(TUserAccess::KeySilentLoginUser, "nobody-here");
    EXPECT_FALSE(Access.SilentLogin(Connection.Database()));
    EXPECT_FALSE(Access.LoggedIn());
}

TEST(InstanceGuard, OneHolderAtATime)
{
    const QString folder = QDir::current().filePath("runtime");
    auto first = std::make_unique<TInstanceGuard>("watchdesk", folder);
    // The lock is held per name within the folder for as long as its guard lives.
    ASSERT_TRUE(first->TryLock());
    TInstanceGuard second("watchdesk", folder);
    EXPECT_FALSE(second.TryLock());
    TInstanceGuard other("plandesk", folder);
    EXPECT_TRUE(other.TryLock());
    // Destroying the first guard frees the lock, so the refused guard succeeds when it tries
    // again.
    first.reset();
    EXPECT_TRUE(second.TryLock());
}

} // namespace
