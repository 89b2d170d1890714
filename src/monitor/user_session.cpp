#include "monitor/user_session.h"

#include "model/vantor_log.h"
#include "records/vantor_database.h"

TUserSession::TUserSession(const QSqlDatabase& db)
    : FDatabase(db)
{
}

void TUserSession::SetUserList(const QList<TUserList>& users)
{
    FUsers = users;
    if (!LoggedIn())
        return;
    // The logged user follows its account, not its former position.
    FLoginIndex = -1;
    for (int i = 0; i < FUsers.size(); ++i) {
        if (FUsers[i].ID == FLoggedUser.ID) {
            FLoginIndex = i;
            FLoggedUser = FUsers[i];
            return;
        }
    }
    FLoggedUser = TUserList();
}

bool TUserSession::getALlusers()
{
    try {
        SetUserList(TVantorDatabase::getALlusers(FDatabase, TProgramMode::Monitor));
        return true;
    } catch (const std::exception&) {
        TVantorLog::Caught("TUserSession::getALlusers");
        return false;
    }
}

void TUserSession::SetLoggedUser(int index)
{
    if (index < 0 || index >= FUsers.size()) {
        Logout();
        return;
    }
    FLoginIndex = index;
    FLoggedUser = FUsers[index];
}

void TUserSession::Logout()
{
    FLoginIndex = -1;
    FLoggedUser = TUserList();
}

bool TUserSession::CheckUserAccess(int action) const
{
    if (!LoggedIn())
        return false;
    if (FLoggedUser.userLevel == UserLevelAdministrator)
        return true;
    return FLoggedUser.userLevel == UserLevelMaintenance
        && (action == ActionFireDevice || action == ActionFireZone || action == ActionFirePanel);
}
