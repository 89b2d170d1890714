/*
 * Tests that TPanelMsgObj takes its colour from the priority only when none is given, and checks
 * its other accessors and defaults. It also checks how HigherPriority ranks TEventPriority values,
 * and that TSoundRequester::Request forwards to the registered requester and contains any
 * exception it throws.
 */
#include "model/live/event_priority.h"
#include "model/live/panel_msg_obj.h"
#include "model/services/sound_requester.h"

#include <QList>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(PanelMsgObj, ColourComesFromThePriorityOnlyWhenZeroIsGiven)
{
    struct Case {
        TEventPriority priority;
        std::uint32_t given;
        std::uint32_t expected;
    };
    // A zero colour is replaced by the priority's colour; any colour given is kept, even one equal
    // to a priority's default.
    const Case cases[] = {
        { TEventPriority::Fault, 0, 0xFF800000u },
        { TEventPriority::Attention, 0, 0xFF228B22u },
        { TEventPriority::Alarm, 0, 0xFFB22222u },
        { TEventPriority::Restore, 0, 0xFF000000u },
        { TEventPriority::Common, 0, 0xFF000000u },
        { TEventPriority::VostrelAlarm, 0, 0xFF000000u },
        { TEventPriority::Alarm, 0xFF0000FFu, 0xFF0000FFu },
        { TEventPriority::Fault, 0xFF000000u, 0xFF000000u },
    };
    for (const Case& c : cases) {
        const TPanelMsgObj msg(QStringLiteral("text"), c.priority, c.given);
        EXPECT_EQ(msg.TextColor(), c.expected) << int(c.priority);
        EXPECT_EQ(msg.PriorityLevel(), c.priority);
        EXPECT_EQ(msg.Msg(), QStringLiteral("text"));
        EXPECT_FALSE(msg.Status());
        EXPECT_EQ(msg.VostrelPAnelStatusREsult(), 0);
    }
    const TPanelMsgObj empty;
    EXPECT_EQ(empty.TextColor(), 0u);
    EXPECT_EQ(empty.PriorityLevel(), TEventPriority::None);
    EXPECT_TRUE(empty.Msg().isEmpty());
}

TEST(PanelMsgObj, PrioritiesRankBySeverity)
{
    // The ranking is not the order the names suggest: VostrelAlarm loses to Alarm, while
    // VostrelAreaDisarmReady beats Fault and also compares greater.
    EXPECT_EQ(HigherPriority(TEventPriority::VostrelAlarm, TEventPriority::Alarm), TEventPriority::Alarm);
    EXPECT_EQ(HigherPriority(TEventPriority::Fault, TEventPriority::VostrelAreaDisarmReady),
        TEventPriority::VostrelAreaDisarmReady);
    EXPECT_LT(TEventPriority::Fault, TEventPriority::VostrelAreaDisarmReady);
    EXPECT_EQ(sizeof(TEventPriority), 1u);
}

namespace {
class TRecordingRequester : public TSoundRequester {
public:
    // The song number is recorded before a negative one throws, so a refused request still shows
    // in Songs but leaves Verb unchanged.
    void PlaySong(int songN, const QString& cmd) override
    {
        Songs.append(songN);
        if (songN < 0)
            throw std::runtime_error("refused");
        Verb = cmd;
    }
    void StopSound() override { }
    QList<int> Songs;
    QString Verb;
};
} // namespace

TEST(SoundRequester, RequestsGoToTheRegisteredRequesterAndNeverRaise)
{
    TSoundRequester::Request(0); // nobody registered: nothing happens
    TRecordingRequester requester;
    TSoundRequester::SetCurrent(&requester);
    TSoundRequester::Request(0);
    // The requester throws for -1, and Request must keep that from reaching the caller.
    EXPECT_NO_THROW(TSoundRequester::Request(-1));
    TSoundRequester::SetCurrent(nullptr);
    TSoundRequester::Request(4);
    // The request for 4, made after unregistering, reached no one.
    EXPECT_EQ(requester.Songs, (QList<int> { 0, -1 }));
    EXPECT_EQ(requester.Verb, QStringLiteral("play"));
}
