/*
 * Tests that TVantorLog records caught exceptions with where they were caught, the message and the
 * exception class, including exceptions caught by TSoundRequester::Request and by a
 * TVantorThreadBase worker that has no log of its own. Both tests read what was written through
 * CapturedLog.
 */
#include "model/services/sound_requester.h"
#include "model/services/thread_base.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <stdexcept>

using namespace vantor::test;

namespace {

class TFailingRequester : public TSoundRequester {
public:
    // Every playback request throws, so the test can check that Request catches the error and logs
    // it rather than letting it through.
    void PlaySong(int, const QString&) override { throw EVantorError(QStringLiteral("relay gone")); }
    void StopSound() override { }
};

// A worker without a log of its own.
class TFailingWorker : public TVantorThreadBase {
public:
    TFailingWorker() { setObjectName(QStringLiteral("Poller 7")); }
    // Waits for the thread to finish before the object is destroyed, even if the test stops early.
    ~TFailingWorker() override { wait(); }

protected:
    void Execute() override { throw std::runtime_error("socket closed"); }
};

} // namespace

TEST(VantorLog, ACaughtExceptionIsWrittenWithWhereWhatAndClass)
{
    CapturedLog log;
    const auto caught = [](const std::function<void()>& raise) {
        try {
            raise();
        } catch (...) {
            // Caught is called inside the catch block with no exception argument; the expected
            // lines show it still reports the message and class, or "Unknown" for a thrown int.
            TVantorLog::Caught("TReader::Load");
        }
    };
    caught([]() { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); });
    caught([]() { throw std::out_of_range("index 7"); });
    caught([]() { throw 42; });
    EXPECT_EQ(log.Lines(),
        QStringList({ "TReader::Load: 'x' is not a valid integer value (EConvertError)",
            "TReader::Load: index 7 (std::out_of_range)", "TReader::Load: Unknown exception (Unknown)" }));
}

TEST(VantorLog, PlacesThatRecoverWithoutALogOfTheirOwnWriteWhatTheyCaught)
{
    CapturedLog log;
    TFailingRequester requester;
    // The failing requester is installed only for this call and then cleared, so no later code
    // reaches it.
    TSoundRequester::SetCurrent(&requester);
    TSoundRequester::Request(3);
    TSoundRequester::SetCurrent(nullptr);

    TFailingWorker worker;
    worker.start();
    // The five-second limit keeps the test from hanging if the thread never ends, and the log is
    // read only after the thread has finished.
    ASSERT_TRUE(worker.wait(5000));

    EXPECT_EQ(log.Lines(),
        QStringList({ "TSoundRequester::Request: relay gone (EVantorError)",
            "TVantorThreadBase: Poller 7: ERROR: Message: socket closed, Class: std::runtime_error, "
            "Stack: " }));
}
