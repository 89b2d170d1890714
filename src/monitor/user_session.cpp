/*
 * Reloads the session's accounts for the monitor, turning any thrown database failure into a
 * logged false.
 */
#include "monitor/user_session.h"

#include "model/services/vantor_log.h"
#include "records/vantor_database.h"

#include <exception>

TUserSession::TUserSession(const QSqlDatabase& db)
    : FDatabase(db)
{
}

bool TUserSession::getALlusers()
{
    try {
        // A throw skips SetUsers, so the list stays as it was.
        SetUsers(TVantorDatabase::getALlusers(FDatabase, TProgramMode::Monitor));
        return true;
    } catch (const std::exception&) {
        TVantorLog::Caught("TUserSession::getALlusers");
        return false;
    }
}
