#pragma once
// Runs single statements for a writer thread: Insert for statements without rows, Select for
// queries. The connection is open only inside each call.
#include "records/sql_base_manager.h"

#include <QList>
#include <QVariantMap>

// One entry per row of a query result, each holding that row's column values by name.
using TQueryResult = QList<QVariantMap>;

class TSQLManager : public TSQLBaseManager {
public:
    // In debug mode logs "Trying to insert/update SQL: %s" (the statement only). Opens, runs, closes.
    // A failure logs "Error insert/update %s" and raises "Error inserting SQL " + the driver message.
    bool Insert(const QString& sql, const QVariantList& params = {}) override;
    // As Insert for a query; rows in the order the query returns them. A failure logs
    // "Error Selecting: %s" and raises "Error selecting " + the driver message.
    TQueryResult Select(const QString& sql, const QVariantList& params = {});
};
