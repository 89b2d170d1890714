#pragma once
// The event row that records an operator's login in the event list and the journal.
#include "records/event_log_item.h"

#include <QString>

#include <memory>

class QObject;

class TLoginEvent {
public:
    // A row that needs no confirmation, of the event type "login", confirmed by the user at this moment;
    // stateText is the translated state ("Login" when the translation is empty). parItem: the event
    // list's container; a row that needs no confirmation builds no visuals, so it may be none.
    static std::unique_ptr<TeventLogItem> MakeRow(
        const QString& username, const QString& stateText, QObject* parItem = nullptr);
};
