#pragma once
// The executor's answer to one job (or one step of a write job): a result per request, or an error. The
// family classes add the panel and the job's target items.
#include "intruder_link/udl_command_error.h"
#include "intruder_link/udl_result.h"

#include <QUuid>

#include <cstdint>
#include <memory>
#include <vector>

class TUDLBulkReply {
public:
    TUDLBulkReply();
    virtual ~TUDLBulkReply();
    TUDLBulkReply(const TUDLBulkReply&) = delete;
    TUDLBulkReply& operator=(const TUDLBulkReply&) = delete;

    QUuid ID = QUuid::createUuid();
    std::vector<std::unique_ptr<TUDLResult>> CommResult;
    std::unique_ptr<TUDLCommandError> Error;
    std::int32_t CommandType = 0;
    // Its rwValue holds the rwValue of every result added, in the order added.
    std::unique_ptr<TUDLResult> SumResult;

    void AddResult(std::unique_ptr<TUDLResult> result);
};
