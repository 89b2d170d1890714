#pragma once
// The monitor's accounts as the main window and its dialogs share them: the user list loaded from the
// database, who is logged in, and the access rule the commands consult. The list carries no passwords;
// logins are checked against the stored hashes. Used on the GUI thread only, over the main window's
// connection.
#include "records/user_list.h"

#include <QList>
#include <QSqlDatabase>

class TUserSession {
public:
    // The actions whose access is checked (CheckUserAccess).
    static constexpr int ActionAdministration = 0; // user administration, mail options
    static constexpr int ActionFireDevice = 1;
    static constexpr int ActionFireZone = 2;
    static constexpr int ActionFirePanel = 3;
    static constexpr int ActionIntruder = 4;

    // db: the main window's connection (opened for each piece of work and closed again).
    explicit TUserSession(const QSqlDatabase& db);

    QSqlDatabase& Database() { return FDatabase; }

    const QList<TUserList>& userList() const { return FUsers; }
    // The list loaded by the start-up's set-up.
    void SetUserList(const QList<TUserList>& users);
    // Reloads every account in database order. The logged user is found again by id (names and
    // positions may have changed); when the account is gone, nobody is logged in any more. False, with
    // the list left as it was, when the database cannot be read (the failure is logged).
    bool getALlusers();

    // Index of the logged user in the list, -1 when nobody is logged in.
    int userLoginIndex() const { return FLoginIndex; }
    bool LoggedIn() const { return FLoginIndex >= 0; }
    // The logged user's record; empty when nobody is logged in.
    const TUserList& loggedUser() const { return FLoggedUser; }
    // Logs in the user at that index of the list; an index outside the list logs out.
    void SetLoggedUser(int index);
    void Logout();

    // Administrators may do everything; maintenance users the fire device, zone and panel actions
    // (1 to 3); normal users nothing; nobody logged in, nothing.
    bool CheckUserAccess(int action) const;

private:
    QSqlDatabase FDatabase;
    QList<TUserList> FUsers;
    int FLoginIndex = -1;
    TUserList FLoggedUser;
};
