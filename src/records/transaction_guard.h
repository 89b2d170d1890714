#pragma once
// One SQLite transaction as a scope: begun in the constructor, ended by Commit(), rolled back when the
// scope is left without a commit (an exception on its way out included). BEGIN and COMMIT go through
// TVantorDatabase::Exec and raise its EVantorError when they fail (a failed COMMIT is then rolled back
// on leaving the scope); the rollback never raises, it runs while an error is already on its way.
// Statements of the transaction are best made after the guard, so that they are finished before it
// rolls back.
#include <QSqlDatabase>

class TTransactionGuard {
public:
    enum class TKind {
        // "BEGIN IMMEDIATE": the write lock is taken at once, waiting for it under the busy time-out; a
        // deferred transaction could find its snapshot stale at its first write and fail without waiting.
        Write,
        // "BEGIN": one consistent view for several reads. A reader need not commit: the rollback on
        // leaving ends a transaction that wrote nothing just as well.
        Read,
    };

    explicit TTransactionGuard(QSqlDatabase& db, TKind kind = TKind::Write);
    ~TTransactionGuard();
    TTransactionGuard(const TTransactionGuard&) = delete;
    TTransactionGuard& operator=(const TTransactionGuard&) = delete;

    void Commit();

private:
    QSqlDatabase& FDb;
    bool FCommitted = false;
};
