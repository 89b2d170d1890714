// Dialog fades: the opening fades the panel in while it grows after its pause and leaves it as the
// layout sizes it; the closing shrinks and fades it and says so once; a closing started while the opening
// still runs takes over from where the opening was.
#include "test_support.h"

#include "shell/form_fade.h"

#include <QAbstractAnimation>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

double opacityOf(const QWidget* panel)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(panel->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

struct TForm {
    TForm()
    {
        auto* column = new QVBoxLayout(&Form);
        Panel = new QFrame(&Form);
        column->addWidget(Panel);
        Form.resize(400, 200);
        Form.show();
    }
    QWidget Form;
    QFrame* Panel = nullptr;
};

// What the fades show at a point of their run is read by setting their time there: at once, so that
// what is seen does not depend on how soon the machine lets the test look.
TEST(FormFade, OpeningWaitsThenFadesInAndGrowsToTheLayoutsWidth)
{
    TForm f;
    QAbstractAnimation* opening = TFormFade::FadeIn(f.Panel, 400, 300, 200);
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->totalDuration(), 200 + 300);
    EXPECT_EQ(f.Panel->maximumWidth(), 0);
    EXPECT_DOUBLE_EQ(opacityOf(f.Panel), 0.0);
    EXPECT_TRUE(TFormFade::Running(f.Panel));
    // During the pause nothing is shown yet.
    opening->setCurrentTime(150);
    EXPECT_DOUBLE_EQ(opacityOf(f.Panel), 0.0);
    EXPECT_EQ(f.Panel->maximumWidth(), 0);
    // Halfway through the fade (after the pause) the panel is half there.
    opening->setCurrentTime(350);
    EXPECT_NEAR(opacityOf(f.Panel), 0.5, 0.01);
    EXPECT_NEAR(f.Panel->maximumWidth(), 200, 2);
    ASSERT_TRUE(waitUntil([&] { return !TFormFade::Running(f.Panel); }));
    // Fully there: no width limit and no opacity effect left to slow its painting.
    EXPECT_EQ(f.Panel->maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_EQ(f.Panel->graphicsEffect(), nullptr);
}

TEST(FormFade, ClosingShrinksFadesOutAndFinishesOnceEvenWhenTheOpeningStillRuns)
{
    for (const bool cutShort : { false, true }) {
        SCOPED_TRACE(cutShort ? "closed while opening" : "closed when open");
        TForm f;
        QAbstractAnimation* opening = TFormFade::FadeIn(f.Panel, 400, 300);
        ASSERT_NE(opening, nullptr);
        if (!cutShort) {
            ASSERT_TRUE(waitUntil([&] { return !TFormFade::Running(f.Panel); }));
        } else {
            // Closed halfway through the opening, still running.
            opening->setCurrentTime(150);
            ASSERT_TRUE(TFormFade::Running(f.Panel));
            ASSERT_NEAR(opacityOf(f.Panel), 0.5, 0.01);
        }
        const double from = opacityOf(f.Panel);
        int finished = 0;
        QAbstractAnimation* closing = TFormFade::FadeOut(f.Panel, 200, [&] { ++finished; });
        ASSERT_NE(closing, nullptr);
        EXPECT_NEAR(opacityOf(f.Panel), from, 0.05) << "the closing starts where the panel is";
        ASSERT_TRUE(waitUntil([&] { return finished > 0; }));
        EXPECT_EQ(f.Panel->maximumWidth(), 0);
        EXPECT_DOUBLE_EQ(opacityOf(f.Panel), 0.0);
        // The opening cut short never comes back to undo the closing.
        waitUntil([] { return false; }, std::chrono::milliseconds(400));
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(f.Panel->maximumWidth(), 0);
    }
}

} // namespace
