/*
 * Checks the warning lines written to the "vantor" logging category. TVantorLog::Caught formats
 * the location, the message and the exception class. The sound requester and the thread base call
 * it when they swallow an error. TCapturedLog installs a Qt message handler for its lifetime so
 * that the written lines can be compared.
 */
#include "model/sound_requester.h"
#include "model/thread_base.h"
#include "model/vantor_error.h"
#include "model/vantor_log.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace {

// Collects what is written to the "vantor" category while it lives, from any thread.
class TCapturedLog {
public:
    // Only one capture can be live at a time, because the static handler reaches it through
    // FCurrent.
    TCapturedLog()
    {
        FCurrent = this;
        FPrevious = qInstallMessageHandler(&TCapturedLog::Handle);
    }
    ~TCapturedLog()
    {
        // The previous handler is restored before FCurrent is cleared, so a message arriving
        // between the two steps never reaches a handler with a null target.
        qInstallMessageHandler(FPrevious);
        FCurrent = nullptr;
    }
    TCapturedLog(const TCapturedLog&) = delete;
    TCapturedLog& operator=(const TCapturedLog&) = delete;

    QStringList Lines() const
    {
        QMutexLocker lock(&FLock);
        return FLines;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // Other categories and message types are dropped here; the handler does not pass them on
        // to FPrevious.
        if (type != QtWarningMsg || qstrcmp(context.category, "vantor") != 0)
            return;
        // A lock is needed because the worker thread writes its line from its own thread while the
        // test thread may call Lines.
        QMutexLocker lock(&FCurrent->FLock);
        FCurrent->FLines << text;
    }

    static inline TCapturedLog* FCurrent = nullptr;
    QtMessageHandler FPrevious = nullptr;
    mutable QMutex FLock;
    QStringList FLines;
};

class TFailingRequester : public TSoundRequester {
public:
    void PlaySong(int, const QString&) override { throw EVantorError(QStringLiteral("relay gone")); }
    void StopSound() override { }
};

// A worker without a log of its own.
class TFailingWorker : public TVantorThreadBase {
public:
    TFailingWorker() { setObjectName(QStringLiteral("Poller 7")); }
    // Waits for the thread to finish before its object is torn down, so Execute never runs on a
    // destroyed worker.
    ~TFailingWorker() override { wait(); }

protected:
    void Execute() override { throw std::runtime_error("socket closed"); }
};

} // namespace

TEST(VantorLog, ACaughtExceptionIsWrittenWithWhereWhatAndClass)
{
    TCapturedLog log;
    const auto caught = [](const std::function<void()>& raise) {
        try {
            raise();
        } catch (...) {
            TVantorLog::Caught("TReader::Load");
        }
    };
    caught([]() { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); });
    caught([]() { throw std::out_of_range("index 7"); });
    // A thrown int carries no message and no class name, so both fall back to placeholder text.
    caught([]() { throw 42; });
    EXPECT_EQ(log.Lines(),
        QStringList({ "TReader::Load: 'x' is not a valid integer value (EConvertError)",
            "TReader::Load: index 7 (std::out_of_range)", "TReader::Load: Unknown exception (Unknown)" }));
}

TEST(VantorLog, PlacesThatRecoverWithoutALogOfTheirOwnWriteWhatTheyCaught)
{
    TCapturedLog log;
    TFailingRequester requester;
    TSoundRequester::SetCurrent(&requester);
    // Request must catch the exception from PlaySong and log it instead of letting it reach the
    // test.
    TSoundRequester::Request(3);
    TSoundRequester::SetCurrent(nullptr);

    TFailingWorker worker;
    worker.start();
    // The wait has a five-second limit, so a hung thread fails the test instead of blocking it.
    ASSERT_TRUE(worker.wait(5000));

    EXPECT_EQ(log.Lines(),
        QStringList({ "TSoundRequester::Request: relay gone (EVantorError)",
            "TVantorThreadBase: Poller 7: ERROR: Message: socket closed, Class: std::runtime_error, Stack: " }));
}
