// The small colour picker: a click on its square picks saturation and brightness of the hue of its bar,
// a click on the bar changes the hue and keeps the rest, a colour set from outside is opaque and reported
// only when it changes; it fades in where it is opened and is hidden once faded out.
#include "test_support.h"

#include "designer/color_panel.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

void pressAt(QWidget& widget, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

TEST(ColorPanel, SquareAndHueBarPickTheColourAndEachChangeIsReportedOnce)
{
    TColorPanel panel;
    QList<QColor> changed;
    QObject::connect(
        &panel, &TColorPanel::currentColorChanged, [&changed](const QColor& c) { changed << c; });
    panel.setCurrentColor(QColor(255, 0, 0, 10));
    EXPECT_EQ(panel.currentColor(), QColor(255, 0, 0)) << "no alpha is offered";
    EXPECT_EQ(changed.size(), 1);
    panel.setCurrentColor(QColor(255, 0, 0));
    EXPECT_EQ(changed.size(), 1) << "the same colour again is no change";

    const int squareRight = TColorPanel::PanelWidth - TColorPanel::HueBarWidth - 3;
    const struct {
        const char* name;
        QPoint at;
        QColor expected;
    } squareCases[] = {
        { "top right: the hue itself", { squareRight, 0 }, QColor(255, 0, 0) },
        { "top left: white", { 0, 0 }, QColor(255, 255, 255) },
        { "bottom: black", { 20, TColorPanel::PanelHeight - 1 }, QColor(0, 0, 0) },
    };
    for (const auto& c : squareCases) {
        SCOPED_TRACE(c.name);
        panel.setCurrentColor(QColor(10, 200, 10));
        panel.setCurrentColor(QColor(255, 0, 0));
        const int before = int(changed.size());
        pressAt(panel, c.at);
        const QColor picked = panel.currentColor();
        EXPECT_NEAR(picked.red(), c.expected.red(), 12);
        EXPECT_NEAR(picked.green(), c.expected.green(), 12);
        EXPECT_NEAR(picked.blue(), c.expected.blue(), 12);
        EXPECT_EQ(changed.size(), before + 1);
        EXPECT_EQ(changed.last(), picked);
    }

    // The bar a third of the way down is green; saturation and brightness stay.
    panel.setCurrentColor(QColor(255, 0, 0));
    pressAt(panel, { TColorPanel::PanelWidth - 4, TColorPanel::PanelHeight / 3 });
    EXPECT_NEAR(panel.currentColor().hsvHue(), 120, 8);
    EXPECT_EQ(panel.currentColor().hsvSaturation(), 255);
    EXPECT_EQ(panel.currentColor().value(), 255);
}

TEST(ColorPanel, FadesInWhereOpenedAndIsHiddenOnceFadedOut)
{
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    auto* panel = new TColorPanel(&owner);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->size(), QSize(TColorPanel::PanelWidth, TColorPanel::PanelHeight));
    panel->FadeIn();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_LT(panel->Opacity(), 0.5);
    ASSERT_TRUE(waitUntil([&] { return panel->Opacity() >= 1.0; }));
    panel->FadeOut();
    EXPECT_TRUE(panel->isVisible()) << "it stays while it fades";
    ASSERT_TRUE(waitUntil([&] { return panel->isHidden(); }));
    EXPECT_DOUBLE_EQ(panel->Opacity(), 0.0);
    // Opened again while fading out, it comes back.
    panel->FadeIn();
    panel->FadeOut();
    panel->FadeIn();
    ASSERT_TRUE(waitUntil([&] { return panel->Opacity() >= 1.0; }));
    EXPECT_TRUE(panel->isVisible());
}

} // namespace
