#include "shell/user_access.h"

#include "model/services/vantor_log.h"
#include "model/services/vantor_settings.h"
#include "records/user_store.h"

#include <exception>

const QString TUserAccess::KeySilentLoginUser = QStringLiteral("security/silentLoginUser");

QString TUserAccess::SilentLoginUser()
{
    return TVantorSettings::Value(KeySilentLoginUser, QStringLiteral("user")).toString();
}

bool TUserAccess::Allowed(qint32 userLevel, int action)
{
    if (userLevel == UserLevelAdministrator)
        return true;
    return userLevel == UserLevelMaintenance && action >= 1 && action <= 3;
}

void TUserAccess::SetUsers(const QList<TUserList>& users)
{
    const qint32 loggedId = LoggedIn() ? FUsers.at(FLoginIndex).ID : -1;
    FUsers = users;
    FLoginIndex = -1;
    for (qsizetype i = 0; i < FUsers.size() && loggedId >= 0; ++i)
        if (FUsers.at(i).ID == loggedId)
            FLoginIndex = static_cast<int>(i);
}

TUserList TUserAccess::loggedUser() const
{
    return LoggedIn() ? FUsers.at(FLoginIndex) : TUserList { {}, {}, -1, 0, nullptr };
}

void TUserAccess::Login(int index)
{
    FLoginIndex = index >= 0 && index < FUsers.size() ? index : -1;
}

void TUserAccess::Logout()
{
    FLoginIndex = -1;
}

bool TUserAccess::CheckUserAccess(int action) const
{
    return LoggedIn() && Allowed(FUsers.at(FLoginIndex).userLevel, action);
}

bool TUserAccess::SilentLogin(QSqlDatabase& db)
{
    FIsLoginFailed = true;
    const QString account = SilentLoginUser();
    int index = -1;
    for (qsizetype i = 0; i < FUsers.size() && index < 0; ++i)
        if (FUsers.at(i).username == account)
            index = static_cast<int>(i);
    if (index < 0)
        return false;
    try {
        if (!TUserStore::CheckPassword(db, FUsers.at(index).ID, TVantorSettings::SilentLoginPassword()))
            return false;
    } catch (const std::exception&) {
        TVantorLog::Caught("TUserAccess::SilentLogin");
        return false;
    }
    FIsLoginFailed = false;
    FLoginIndex = index;
    return true;
}
