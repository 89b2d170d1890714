/*
 * Builds the login row with the event identifier looked up by the description "login" (0 when no
 * such type exists) and marks it confirmed as soon as it is made.
 */
#include "records/login_event.h"

#include "records/event_type_manager.h"

#include <QDateTime>

std::unique_ptr<TeventLogItem> TLoginEvent::MakeRow(
    const QString& username, const QString& stateText, QObject* parItem)
{
    auto row = std::make_unique<TeventLogItem>(
        parItem, false, TEventTypeManager::GetEventId(QStringLiteral("login")));
    row->SetConfirmedBy(username);
    row->SetEventState(stateText.isEmpty() ? QStringLiteral("Login") : stateText);
    row->SetBothLogs(false);
    row->setConfirmed(QDateTime::currentDateTime());
    return row;
}
