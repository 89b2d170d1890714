/*
 * Reads and writes the mail_receiver table through TVantorDatabase::Exec, and each method opens
 * the connection only for its own work with a TOpenScope. Delete removes the receiver's
 * panel_receiver rows and then the receiver row inside one TTransactionGuard, committed only after
 * both statements have run.
 */
#include "records/mail_receiver_store.h"

#include "records/open_scope.h"
#include "records/transaction_guard.h"
#include "records/vantor_database.h"

#include <QSqlQuery>
#include <QVariant>

QList<TMailReceiver> TMailReceiverStore::List(QSqlDatabase& db)
{
    TOpenScope open(db);
    QSqlQuery q(db);
    TVantorDatabase::Exec(q, QStringLiteral("SELECT id, name, email FROM mail_receiver ORDER BY name ASC"));
    QList<TMailReceiver> receivers;
    while (q.next())
        receivers.append({ q.value(0).toInt(), q.value(1).toString(), q.value(2).toString() });
    return receivers;
}

qint32 TMailReceiverStore::Add(QSqlDatabase& db, const QString& name, const QString& email)
{
    TOpenScope open(db);
    QSqlQuery q(db);
    TVantorDatabase::Exec(
        q, QStringLiteral("INSERT INTO mail_receiver (email, name) VALUES (?, ?)"), { email, name });
    // The id is taken from the insert this query object has just run.
    return q.lastInsertId().toInt();
}

void TMailReceiverStore::Update(QSqlDatabase& db, qint32 id, const QString& name, const QString& email)
{
    TOpenScope open(db);
    QSqlQuery q(db);
    TVantorDatabase::Exec(
        q, QStringLiteral("UPDATE mail_receiver SET email = ?, name = ? WHERE id = ?"), { email, name, id });
}

void TMailReceiverStore::Delete(QSqlDatabase& db, qint32 id)
{
    TOpenScope open(db);
    TTransactionGuard transaction(db);
    QSqlQuery q(db);
    // Selection rows go first, so that no panel_receiver row refers to a receiver row that has
    // already been deleted.
    TVantorDatabase::Exec(q, QStringLiteral("DELETE FROM panel_receiver WHERE mail_receiver_id = ?"), { id });
    TVantorDatabase::Exec(q, QStringLiteral("DELETE FROM mail_receiver WHERE id = ?"), { id });
    transaction.Commit();
}
