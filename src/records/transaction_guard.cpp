#include "records/transaction_guard.h"

#include "records/vantor_database.h"

#include <QSqlQuery>

TTransactionGuard::TTransactionGuard(QSqlDatabase& db, TKind kind)
    : FDb(db)
{
    QSqlQuery q(FDb);
    TVantorDatabase::Exec(
        q, kind == TKind::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

TTransactionGuard::~TTransactionGuard()
{
    // A connection closed meanwhile (a failed write closes it) has no transaction left to end.
    if (FCommitted || !FDb.isOpen())
        return;
    QSqlQuery q(FDb);
    q.exec(QStringLiteral("ROLLBACK"));
}

void TTransactionGuard::Commit()
{
    QSqlQuery q(FDb);
    TVantorDatabase::Exec(q, QStringLiteral("COMMIT"));
    FCommitted = true;
}
