#pragma once
// The monitor's accounts as the main window and its dialogs share them: the shell's user access (the
// user list, who is logged in, the access rule every command asks) together with the main window's
// database connection that the dialogs read and write accounts through. One object: the login of a
// dialog sets the user the window's own checks read. The list carries no passwords; logins are checked
// against the stored hashes. Used on the GUI thread only.
#include "shell/user_access.h"

#include <QSqlDatabase>

class TUserSession : public TUserAccess {
public:
    // The actions whose access is checked (CheckUserAccess), by the numbers of the access rule.
    static constexpr int ActionAdministration = int(TUserAction::UserAdministration);
    static constexpr int ActionFireDevice = int(TUserAction::FireDevicePopup);
    static constexpr int ActionFireZone = int(TUserAction::FireZonePopup);
    static constexpr int ActionFirePanel = int(TUserAction::FirePanelPopup);
    static constexpr int ActionIntruder = int(TUserAction::IntruderPopup);

    // db: the main window's connection (opened for each piece of work and closed again).
    explicit TUserSession(const QSqlDatabase& db);

    QSqlDatabase& Database() { return FDatabase; }

    // The list loaded by the start-up's set-up; the logged user is found again by account id.
    void SetUserList(const QList<TUserList>& users) { SetUsers(users); }
    // Reloads every account in database order. The logged user is found again by id (names and
    // positions may have changed); when the account is gone, nobody is logged in any more. False, with
    // the list left as it was, when the database cannot be read (the failure is logged).
    bool getALlusers();

    // Logs in the user at that index of the list; an index outside the list logs out.
    void SetLoggedUser(int index) { Login(index); }

private:
    QSqlDatabase FDatabase;
};
