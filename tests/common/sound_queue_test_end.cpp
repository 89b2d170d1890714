// Sound requests a test queued and did not wait for are not sent on to the next test, whose relay may
// listen on a port an earlier one used: the sound worker is stopped after each test, as programs stop
// it when they end.
#include "records/sound_request_queue.h"

#include "test_support.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    vantor::test::AtEachTestEnd([] { TSoundRequestQueue::Instance().Stop(0); });
    return true;
}();

} // namespace
