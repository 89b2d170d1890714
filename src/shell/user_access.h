#pragma once
// Who is logged in to a program and what they may do. Nobody logged in may do nothing. The rule is asked
// when a command runs, not only when the control that offers it is shown: a user changed meanwhile, or a
// control left enabled, never lets a command through.
#include "records/user_list.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// What a command needs, by the number the access rule knows it by.
enum class TUserAction : int {
    UserAdministration = 0, // user administration and e-mail settings
    FireDevicePopup = 1, // a fire detector's commands
    FireZonePopup = 2, // enabling and disabling a fire zone
    FirePanelPopup = 3, // every command of a fire panel
    IntruderPopup = 4, // every intruder command
};

class TUserAccess {
public:
    // The account the silent login tries, from the setting KeySilentLoginUser ("user" when none is set).
    static const QString KeySilentLoginUser;
    static QString SilentLoginUser();

    // The access rule: level 0 may do everything; level 2 the actions 1, 2 and 3; nobody else anything.
    static bool Allowed(qint32 userLevel, int action);

    const QList<TUserList>& userList() const { return FUsers; }
    // Replaces the user list; whoever was logged in is found again by account id (or logged out).
    void SetUsers(const QList<TUserList>& users);

    // The logged user's index in the user list; -1 while nobody is logged in.
    int userLoginIndex() const { return FLoginIndex; }
    bool LoggedIn() const { return FLoginIndex >= 0; }
    // The logged user (an empty record while nobody is).
    TUserList loggedUser() const;
    // Logs in the user at that index of the list (after the password was checked); an index outside the
    // list logs out.
    void Login(int index);
    void Logout();

    // The rule for whoever is logged in; false while nobody is.
    bool CheckUserAccess(int action) const;
    bool CheckUserAccess(TUserAction action) const { return CheckUserAccess(int(action)); }

    // Logs in the configured silent-login account with the silent-login password of the settings, and
    // only that account: no other account is tried. Sets IsLoginFailed when it did not succeed (the
    // caller then shows the login form). A database failure counts as a failed login and is logged.
    bool SilentLogin(QSqlDatabase& db);
    bool IsLoginFailed() const { return FIsLoginFailed; }

private:
    QList<TUserList> FUsers;
    int FLoginIndex = -1;
    bool FIsLoginFailed = false;
};
