#pragma once
// The mail receivers of the site (table mail_receiver): listed by name, added, edited and deleted from
// the designer's mail settings. Deleting a receiver also deletes which panels' events it was sent, in
// the same transaction, so no selection is left pointing at a receiver that is gone.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

struct TMailReceiver {
    qint32 Id = 0;
    QString Name;
    QString Email;
};

class TMailReceiverStore {
public:
    TMailReceiverStore() = delete;

    // Every receiver, by name ascending. Raises EVantorError on a database failure.
    static QList<TMailReceiver> List(QSqlDatabase& db);
    // A new receiver; its id. Raises EVantorError on a database failure.
    static qint32 Add(QSqlDatabase& db, const QString& name, const QString& email);
    // New name and address of the receiver id. Raises EVantorError on a database failure.
    static void Update(QSqlDatabase& db, qint32 id, const QString& name, const QString& email);
    // The receiver and its panel selections, all or nothing. Raises EVantorError on a database failure.
    static void Delete(QSqlDatabase& db, qint32 id);
};
