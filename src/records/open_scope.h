#pragma once
// Opens a connection for one piece of work and closes it again on leaving, unless it was open before:
// the database file is not held open between pieces of work.
#include "records/vantor_database.h"

#include <QSqlDatabase>

class TOpenScope {
public:
    explicit TOpenScope(QSqlDatabase& db)
        : FDb(db)
        , FWasOpen(db.isOpen())
    {
        TVantorDatabase::Open(FDb);
    }
    ~TOpenScope()
    {
        if (!FWasOpen)
            FDb.close();
    }
    TOpenScope(const TOpenScope&) = delete;
    TOpenScope& operator=(const TOpenScope&) = delete;

private:
    QSqlDatabase& FDb;
    bool FWasOpen;
};
