// Panel fades: which animations a kind starts, from where to where, and the one finish event of the kinds
// that grow or shrink; and the about box's support link.
#include "test_support.h"

#include "shell/about_box.h"
#include "shell/animation_fade.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

TEST(AnimationFade, KindsAnimateWhatTheySayAndOnlyTheGrowingOnesFinish)
{
    // Each case says whether the width animation runs; the width ends are checked only when it
    // does.
    const struct {
        const char* name;
        TAnimationVid kind;
        bool width;
        int widthFrom, widthTo;
        double opacityFrom, opacityTo;
    } cases[] = {
        { "fade in and grow", TAnimationVid::FadeInGrow, true, 0, 300, 0.0, 1.0 },
        { "fade out and shrink", TAnimationVid::FadeOutShrink, true, 300, 0, 1.0, 0.0 },
        { "fade in", TAnimationVid::FadeIN, false, 0, 0, 0.0, 1.0 },
        { "fade out", TAnimationVid::FadeOut, false, 0, 0, 1.0, 0.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh owner per case, so the frame and the fade's effect go away with it at the end of
        // the iteration.
        QWidget owner;
        auto* target = new QFrame(&owner);
        target->resize(300, 120);
        int finished = 0;
        QElapsedTimer clock;
        // Started before the fade is built, so the elapsed time covers the whole run.
        clock.start();
        // The settings ask for 0 to 1 over 0.3 s; the fade-outs take 1 to 0 over 0.7 s whatever they ask.
        TanimationFade fade(
            &owner, c.kind, target, TAnimationSettings(QStringLiteral("Opacity"), 0, 1, 0.3f), -1);
        // Counts finish events and checks that each names this fade as its sender.
        fade.OnAnimationFinish = [&](TanimationHelperBase* sender) {
            EXPECT_EQ(sender, &fade);
            ++finished;
        };
        EXPECT_EQ(fade.TargetWidth(), 300);
        EXPECT_EQ(fade.TargetHeight(), 120);
        ASSERT_NE(fade.OpacityAnimation(), nullptr);
        EXPECT_EQ(fade.OpacityAnimation()->state(), QAbstractAnimation::Running);
        EXPECT_DOUBLE_EQ(fade.OpacityAnimation()->startValue().toDouble(), c.opacityFrom);
        EXPECT_DOUBLE_EQ(fade.OpacityAnimation()->endValue().toDouble(), c.opacityTo);
        // Only the fade-in kinds keep the 0.3 s of the settings, giving 300 ms; the fade-outs run
        // 700 ms.
        const bool settingsDuration = c.kind == TAnimationVid::FadeInGrow || c.kind == TAnimationVid::FadeIN;
        EXPECT_EQ(fade.OpacityAnimation()->duration(), settingsDuration ? 300 : 700);
        // Every kind has a width animation object, but only the grow and shrink kinds run it.
        ASSERT_NE(fade.WidthAnimation(), nullptr);
        EXPECT_EQ(fade.WidthAnimation()->state() == QAbstractAnimation::Running, c.width);
        if (c.width) {
            EXPECT_EQ(fade.WidthAnimation()->startValue().toInt(), c.widthFrom);
            EXPECT_EQ(fade.WidthAnimation()->endValue().toInt(), c.widthTo);
            EXPECT_EQ(fade.WidthAnimation()->duration(), 700);
            // A lower bound of 650 ms shows that the finish comes at the end of the 700 ms width
            // run, not the 300 ms opacity run of the growing fade.
            ASSERT_TRUE(waitUntil([&] { return finished > 0; }, std::chrono::seconds(5)));
            EXPECT_GE(clock.elapsed(), 650);
        } else {
            // The kinds without a width animation are only waited on until their opacity stops; no
            // finish is expected.
            waitUntil([&] { return fade.OpacityAnimation()->state() == QAbstractAnimation::Stopped; });
        }
        // Once, and never for the kinds without a width animation.
        waitUntil([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_EQ(finished, c.width ? 1 : 0);
    }
}

TEST(AboutBox, SupportLinkIsOnePlainAddressAndOpensOncePerClick)
{
    const struct {
        const char* address;
        const char* url; // empty: no link
    } cases[] = {
        { "support@morvick.example", "mailto:support@morvick.example" },
        { "first.last+tag@mail.example.org", "mailto:first.last+tag@mail.example.org" },
        { "a@b.example?cc=other@evil.example", "" },
        { "a@b.example\r\nBcc: other@evil.example", "" },
        { "a@b.example, other@evil.example", "" },
        { "no address", "" },
        { "", "" },
    };
    // Only a single plain address gives a mailto URL; an added query, a line break, a second
    // address after a comma, text without an at sign or an empty text gives an empty URL.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(TAbtForm::MailUrl(QString::fromLatin1(c.address)).toString(), QString::fromLatin1(c.url));
    }

    TAbtForm about;
    about.SetVersion(QStringLiteral("[ v. 2.5.4 ]"));
    EXPECT_EQ(about.Version(), "[ v. 2.5.4 ]");
    QList<QUrl> opened;
    // Clicks are recorded here instead of opening anything.
    about.SetUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    const QPointF inside(2, 2);
    // One click with each mouse button, each a press followed by a release on the label.
    for (Qt::MouseButton button : { Qt::LeftButton, Qt::RightButton }) {
        QMouseEvent press(QEvent::MouseButtonPress, inside, about.EmailLabel()->mapToGlobal(inside), button,
            button, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, inside, about.EmailLabel()->mapToGlobal(inside),
            button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(about.EmailLabel(), &press);
        QApplication::sendEvent(about.EmailLabel(), &release);
    }
    // Two clicks but one opened URL: one of the buttons opens nothing.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), TAbtForm::MailUrl(about.SupportMail()));
}

} // namespace
