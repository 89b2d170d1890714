// A standing alarm through a lost link, for both intruder families: while the panel is lost its zone
// shows grey without the alarm overlay, and once the panel answers it shows the alarm it showed before
// (the same byte is no change, so nothing else would bring the overlay back).
#include "result_thread_fixture.h"

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

struct TLook {
    QString Picture;
    bool Overlay;
    bool operator==(const TLook&) const = default;
};

TLook LookOf(const TLiveState& live)
{
    return live.Read([](const TLiveValues& v) { return TLook { v.Indicator.Picture, v.InAlarmState() }; });
}

template <class TResults> void StandingAlarmThroughALoss(TResults& r, int position, int alarmByte)
{
    r.Status(0, { { position, alarmByte } });
    const TLook alarm = LookOf(r.Zone->Live());
    ASSERT_TRUE(alarm.Overlay);

    r.Executor->EditPanelSensorsOff();
    EXPECT_EQ(LookOf(r.Zone->Live()), (TLook { "gray_circle", false }));

    r.Executor->EditPanelSensorsOn();
    EXPECT_EQ(LookOf(r.Zone->Live()), alarm);
    // The panel reports the alarm still standing: nothing new, and the look stays.
    r.Sink.Clear();
    r.Status(0, { { position, alarmByte } });
    EXPECT_TRUE(r.Sink.States().isEmpty());
    EXPECT_EQ(LookOf(r.Zone->Live()), alarm);
}

TEST(OfflineLook, AStandingAlarmShowsAgainWhenTheVostrelPanelAnswers)
{
    TVostrelResults r;
    StandingAlarmThroughALoss(r, 5, 0x09);
}

TEST(OfflineLook, AStandingAlarmShowsAgainWhenTheKeltoPanelAnswers)
{
    TKeltoResults r;
    StandingAlarmThroughALoss(r, 3, 0x19);
}

} // namespace
