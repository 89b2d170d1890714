/*
 * Builds per-panel mail selection entries from panel_receiver and mail_receiver rows, each
 * combined with the account that TSmtpAccountStore::LoadNewest reads, and writes a receiver's
 * selection back as eight 0/1 flag columns. Event classes map to columns by position: class i + 1
 * is column i of FlagColumns, and eventsOfFlags and StoreSelection both rely on this. The two load
 * methods catch any std::exception and report its message through failure, so callers still get
 * what was gathered before the error.
 */
#include "records/panel_receiver_store.h"

#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "records/open_scope.h"
#include "records/smtp_account_store.h"
#include "records/vantor_database.h"

#include <QSqlQuery>

namespace {

// The flag columns in class order: column i holds class i + 1.
const char* const FlagColumns = "prealarm, alarm, fire, fault, error, disable, reset, evacuate";
// Must equal the number of names in FlagColumns; StoreSelection's ten placeholders are the two ids
// plus this many flags.
constexpr int FlagCount = 8;

// The classes of the flags that hold 1, read from the query's columns first .. first + 7.
QList<TEventType> eventsOfFlags(const QSqlQuery& q, int first)
{
    QList<TEventType> events;
    for (int i = 0; i < FlagCount; ++i) {
        // Only a stored 1 selects a class: if only alarm (i = 1) holds 1, the result is class 2
        // alone.
        if (q.value(first + i).toInt() == 1)
            events.append(static_cast<TEventType>(i + 1));
    }
    return events;
}

void copySmtp(const TEmailSettings& from, TEmailSettings& to)
{
    to.SetSmtpHost(from.SmtpHost());
    to.SetSmtpPort(from.SmtpPort());
    to.SetUsername(from.Username());
    to.SetPassword(from.Password());
    to.SetAuthMethod(from.AuthMethod());
    to.SetEncryptType(from.EncryptType());
    to.SetDisplayName(from.DisplayName());
}

} // namespace

TEmailSettingsList TPanelReceiverStore::LoadEmailSelectionPerPanel(
    QSqlDatabase& db, const QUuid& panelId, QString* failure)
{
    TEmailSettingsList list;
    try {
        TOpenScope open(db);
        TEmailSettings smtp;
        TSmtpAccountStore::LoadNewest(db, smtp);
        QSqlQuery q(db);
        TVantorDatabase::Exec(q,
            QStringLiteral("SELECT r.mail_receiver_id, r.prealarm, r.alarm, r.fire, r.fault, r.error, "
                           "r.disable, r.reset, r.evacuate, m.name, m.email FROM panel_receiver r "
                           "JOIN mail_receiver m ON m.id = r.mail_receiver_id WHERE r.panel_id = ?"),
            { TValueText::GuidToText(panelId) });
        while (q.next()) {
            TEmailSettings entry;
            // Each entry gets its own copy of the same account; with an empty smtp table these
            // fields keep their default values.
            copySmtp(smtp, entry);
            // Column 0 is the receiver id and columns 1 to 8 are the flags, so name and email are
            // at 9 and 10.
            entry.SetReceiverName(q.value(1 + FlagCount).toString());
            entry.SetReceiverEmail(q.value(2 + FlagCount).toString());
            entry.SetEvents(eventsOfFlags(q, 1));
            list.append(entry);
        }
    } catch (const std::exception& e) {
        if (failure)
            *failure = ErrorMessage(e);
    }
    return list;
}

TEmailSettings TPanelReceiverStore::LoadEmailSelectionPerPanelAndUser(
    QSqlDatabase& db, const QUuid& panelId, qint32 receiverId, QString* failure)
{
    TEmailSettings settings;
    try {
        TOpenScope open(db);
        // The account goes straight into the result, so it is kept even if a later query fails.
        TSmtpAccountStore::LoadNewest(db, settings);
        QSqlQuery q(db);
        TVantorDatabase::Exec(q,
            QStringLiteral("SELECT %1 FROM panel_receiver WHERE panel_id = ? AND mail_receiver_id = ?")
                .arg(QString::fromLatin1(FlagColumns)),
            { TValueText::GuidToText(panelId), receiverId });
        // Without a matching row the events keep their default-constructed value.
        if (q.next())
            settings.SetEvents(eventsOfFlags(q, 0));
        // Releases the first result set before the same query object runs the second statement.
        q.finish();
        TVantorDatabase::Exec(
            q, QStringLiteral("SELECT name, email FROM mail_receiver WHERE id = ?"), { receiverId });
        if (q.next()) {
            settings.SetReceiverName(q.value(0).toString());
            settings.SetReceiverEmail(q.value(1).toString());
        }
    } catch (const std::exception& e) {
        if (failure)
            *failure = ErrorMessage(e);
    }
    return settings;
}

void TPanelReceiverStore::StoreSelection(
    QSqlDatabase& db, qint32 receiverId, const QUuid& panelId, const QList<TEventType>& events)
{
    // Checked before any connection is opened, so an id below 1 never reaches the database.
    if (receiverId < 1)
        throw EVantorError(QStringLiteral("Incorrect receiver ID"));
    QVariantList flags;
    for (int i = 1; i <= FlagCount; ++i)
        flags << (events.contains(static_cast<TEventType>(i)) ? 1 : 0);
    const QString panel = TValueText::GuidToText(panelId);
    TOpenScope open(db);
    QSqlQuery q(db);
    // One statement: the row is added or its flags replaced, with no window between a look-up and a write.
    TVantorDatabase::Exec(q,
        QStringLiteral("INSERT INTO panel_receiver (mail_receiver_id, panel_id, %1) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT (mail_receiver_id, panel_id) DO UPDATE SET prealarm = excluded.prealarm, "
                       "alarm = excluded.alarm, fire = excluded.fire, fault = excluded.fault, "
                       "error = excluded.error, disable = excluded.disable, reset = excluded.reset, "
                       "evacuate = excluded.evacuate")
            .arg(QString::fromLatin1(FlagColumns)),
        QVariantList { receiverId, panel } + flags);
}
