// The transaction guard on a real database file, as a second connection sees it.
#include "model/services/vantor_error.h"
#include "records/scoped_connection.h"
#include "records/transaction_guard.h"
#include "records/vantor_database.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

qint64 rowsSeenFromElsewhere()
{
    TScopedConnection other(QStringLiteral("other"));
    QSqlQuery q(other.Database());
    TVantorDatabase::Exec(q, QStringLiteral("SELECT COUNT(*) FROM items"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

void insert(QSqlDatabase& db, int value)
{
    QSqlQuery q(db);
    TVantorDatabase::Exec(q, QStringLiteral("INSERT INTO items (value) VALUES (?)"), { value });
}

} // namespace

TEST(TransactionGuard, CommitLandsAndALeftScopeRollsBack)
{
    TScopedConnection con(QStringLiteral("test"));
    QSqlDatabase& db = con.Database();
    {
        QSqlQuery q(db);
        TVantorDatabase::Exec(q, QStringLiteral("CREATE TABLE items (value INTEGER)"));
    }

    {
        TTransactionGuard transaction(db);
        insert(db, 1);
        insert(db, 2);
        EXPECT_EQ(rowsSeenFromElsewhere(), 0) << "nothing is seen before the commit";
        transaction.Commit();
        EXPECT_EQ(rowsSeenFromElsewhere(), 2);
    }
    EXPECT_EQ(rowsSeenFromElsewhere(), 2) << "a committed transaction is not rolled back on leaving";

    // A step that throws: the rows written before it go again, and the connection takes the next
    // transaction (none is left open).
    EXPECT_THROW(
        {
            TTransactionGuard transaction(db);
            insert(db, 3);
            QSqlQuery q(db);
            TVantorDatabase::Exec(q, QStringLiteral("INSERT INTO missing_table VALUES (1)"));
            transaction.Commit();
        },
        EVantorError);
    EXPECT_EQ(rowsSeenFromElsewhere(), 2);

    // Left without a commit and without an error: rolled back as well.
    {
        TTransactionGuard transaction(db);
        insert(db, 4);
    }
    EXPECT_EQ(rowsSeenFromElsewhere(), 2);

    // A read ends on leaving its scope, so that a write can begin after it.
    {
        TTransactionGuard snapshot(db, TTransactionGuard::TKind::Read);
        QSqlQuery q(db);
        TVantorDatabase::Exec(q, QStringLiteral("SELECT COUNT(*) FROM items"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toLongLong(), 2);
    }
    TTransactionGuard transaction(db);
    insert(db, 5);
    transaction.Commit();
    EXPECT_EQ(rowsSeenFromElsewhere(), 3);
}

TEST(TransactionGuard, AWriteHoldsTheWriteLockFromItsStart)
{
    TScopedConnection con(QStringLiteral("test"));
    QSqlDatabase& db = con.Database();
    {
        QSqlQuery q(db);
        TVantorDatabase::Exec(q, QStringLiteral("CREATE TABLE items (value INTEGER)"));
    }
    TTransactionGuard transaction(db);
    // Another connection that does not wait finds the lock taken before anything was written.
    TScopedConnection other(QStringLiteral("other"));
    QSqlQuery q(other.Database());
    TVantorDatabase::Exec(q, QStringLiteral("PRAGMA busy_timeout = 0"));
    EXPECT_FALSE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
}
