// The fire alarm button's blink: started by the fire sound, running until the stop, and whether the button
// sits in a layout.
#include "model/ui/fire_alarm_push_button.h"

#include "test_support.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

TEST(FireAlarmPushButton, BlinksFromTheFireSoundUntilTheStop)
{
    QWidget footer;
    auto* outer = new QVBoxLayout(&footer);
    auto* row = new QHBoxLayout;
    outer->addLayout(row);
    auto* button = new TFireAlarmPushButton(&footer);
    row->addWidget(button);
    button->hide();
    footer.show();

    EXPECT_TRUE(button->ShowAndBlink());
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->IsBlinking());
    EXPECT_EQ(button->Animation()->objectName(), QStringLiteral("floatanimation1style"));
    EXPECT_EQ(button->Animation()->loopCount(), -1);

    // The opacity really moves while the event loop runs.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(vantor::test::waitUntil([&] { return effect->opacity() < 0.9; }, std::chrono::seconds(3)));

    button->StopBlink();
    EXPECT_FALSE(button->IsBlinking());
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);
    EXPECT_TRUE(button->isVisible()); // hiding is the stop button's handler's part

    // A second fire sound restarts it.
    button->ShowAndBlink();
    EXPECT_TRUE(button->IsBlinking());
}

TEST(FireAlarmPushButton, AButtonOutsideALayoutSaysSo)
{
    QWidget footer;
    TFireAlarmPushButton loose(&footer);
    EXPECT_FALSE(loose.ShowAndBlink());
    EXPECT_TRUE(loose.IsBlinking());
    TFireAlarmPushButton orphan;
    EXPECT_FALSE(orphan.ShowAndBlink());
}
