// The pause of the login dialogs after failed tries: how long each failure in a row waits, and the
// Login button that is off while a pause runs and comes back after it (unless the dialog says no).
#include "test_support.h"

#include "shell/login_back_off.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

TEST(LoginBackOff, EachFailureInARowWaitsTwiceAsLongUpToTheLongestPause)
{
    const struct {
        int failures, firstMs, maxMs;
        qint64 delay;
    } cases[] = {
        { 1, 1000, 30000, 1000 },
        { 2, 1000, 30000, 2000 },
        { 5, 1000, 30000, 16000 },
        { 6, 1000, 30000, 30000 },
        { 1000, 1000, 30000, 30000 }, // a long row never overflows
        { 3, 0, 30000, 0 }, // no first pause: never a pause
        { 1, 200, 300, 200 },
        { 2, 200, 300, 300 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TLoginBackOff::DelayAfter(c.failures, c.firstMs, c.maxMs), c.delay)
            << c.failures << " failures, " << c.firstMs << "/" << c.maxMs << " ms";
}

TEST(LoginBackOff, ButtonIsOffWhileThePauseRunsAndAGoodLoginEndsTheRow)
{
    for (const bool giveBack : { true, false }) {
        SCOPED_TRACE(giveBack ? "dialog takes the button back" : "dialog keeps the button off");
        QPushButton button;
        TLoginBackOff backOff(&button, [giveBack] { return giveBack; });
        backOff.SetDelays(30, 60);
        backOff.Failed();
        EXPECT_TRUE(backOff.Paused());
        EXPECT_FALSE(button.isEnabled());
        ASSERT_TRUE(waitUntil([&] { return !backOff.Paused(); }, std::chrono::seconds(5)));
        EXPECT_EQ(button.isEnabled(), giveBack);

        backOff.Failed();
        EXPECT_EQ(backOff.FailuresInRow(), 2);
        backOff.Succeeded();
        EXPECT_FALSE(backOff.Paused());
        EXPECT_EQ(backOff.FailuresInRow(), 0);
    }

    QPushButton button;
    TLoginBackOff noPause(&button);
    noPause.SetDelays(0, 0);
    noPause.Failed();
    EXPECT_FALSE(noPause.Paused());
    EXPECT_TRUE(button.isEnabled());
}

} // namespace
