// SIGTERM, SIGHUP and SIGINT raised in the process: the GUI thread hears the first, answers the dialog
// that is open, lets later boxes answer themselves and leaves the event loop; a second signal changes
// nothing; the signals' earlier handling comes back with the object.
#include "shell/custom_message_box.h"
#include "shell/termination_signals.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class TerminationSignalsTest : public ::testing::TestWithParam<int> {
protected:
    ~TerminationSignalsTest() override { TCustomMessageBox::SetUnattended(false); }
};

} // namespace

TEST_P(TerminationSignalsTest, TheFirstSignalAnswersTheOpenDialogAndLeavesTheEventLoop)
{
    const int signalNumber = GetParam();
    struct sigaction before { };
    ::sigaction(signalNumber, nullptr, &before);
    {
        TTerminationSignals termination;
        QStringList heard;
        termination.OnSignal = [&heard](const QString& name) { heard << name; };

        // A dialog waits for an answer in its own event loop, inside the application's.
        QDialog dialog;
        int answer = -1;
        bool loopLeft = false;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(20, [&] {
                std::raise(signalNumber);
                std::raise(SIGTERM);
            });
            answer = dialog.exec();
            loopLeft = true;
        });
        QTimer guard;
        guard.setSingleShot(true);
        guard.callOnTimeout([] { QCoreApplication::exit(99); });
        guard.start(10000);
        const int code = QCoreApplication::exec();

        EXPECT_EQ(code, 0) << "the event loop was left for the signal";
        EXPECT_TRUE(loopLeft);
        EXPECT_EQ(answer, QDialog::Rejected);
        EXPECT_TRUE(termination.Requested());
        EXPECT_EQ(termination.SignalName(), TTerminationSignals::NameOf(signalNumber));
        EXPECT_EQ(heard, QStringList { TTerminationSignals::NameOf(signalNumber) }) << "once, for the first";
        EXPECT_TRUE(TCustomMessageBox::Unattended()) << "boxes of the close answer themselves";
    }
    struct sigaction after { };
    ::sigaction(signalNumber, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

INSTANTIATE_TEST_SUITE_P(EachSignal, TerminationSignalsTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
    [](const ::testing::TestParamInfo<int>& info) {
        return TTerminationSignals::NameOf(info.param).toStdString();
    });
