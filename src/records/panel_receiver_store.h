#pragma once
// Which event classes of which panel are mailed to which receiver (table panel_receiver), read
// together with the SMTP account in force (the newest smtp row) into the mail selection entries that
// the panels carry, and stored from the mail selection form. Panels are named by their GUID text in
// the one canonical form (upper-case hex in braces), whatever case the project file used.
#include "model/services/email_settings.h"

#include <QSqlDatabase>
#include <QString>
#include <QUuid>
#include <QtGlobal>

class TPanelReceiverStore {
public:
    // One entry per receiver subscribed to the panel (a row with every flag 0 counts), in database
    // order, each with the SMTP account, the receiver's name and address and its classes in class
    // order. Never raises: a failure ends the reading, is given in failure, and the entries read so far
    // are returned.
    static TEmailSettingsList LoadEmailSelectionPerPanel(
        QSqlDatabase& db, const QUuid& panelId, QString* failure = nullptr);
    // The SMTP account, the receiver's name and address, and its classes for the panel (none without a
    // row). Never raises; a failure is given in failure and the fields set so far are returned.
    static TEmailSettings LoadEmailSelectionPerPanelAndUser(
        QSqlDatabase& db, const QUuid& panelId, qint32 receiverId, QString* failure = nullptr);

    // Stores the receiver's classes for the panel: updates its row or adds one. Raises
    // EVantorError("Incorrect receiver ID") for an id below 1, EVantorError with the driver's message on
    // a database failure.
    static void StoreSelection(
        QSqlDatabase& db, qint32 receiverId, const QUuid& panelId, const QList<TEventType>& events);
};
