/*
 * Builds a job's reply by keeping each result and appending its bytes to a running sum.
 */
#include "intruder_link/udl_bulk_reply.h"

TUDLBulkReply::TUDLBulkReply()
    : SumResult(std::make_unique<TUDLResult>())
{
}

TUDLBulkReply::~TUDLBulkReply() = default;

void TUDLBulkReply::AddResult(std::unique_ptr<TUDLResult> result)
{
    // Read before the move below, which leaves result null.
    SumResult->rwValue.append(result->rwValue);
    CommResult.push_back(std::move(result));
}
