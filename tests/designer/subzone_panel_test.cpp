// The sub-zone panel on its own: how typed label coordinates are read in the user's locale, and that
// showing a sub-zone keeps its exact colour until the hue bar is moved.
#include "designer/subzone_panel.h"
#include "model/plans/virtual_zone_sub_object.h"

#include <QLineEdit>
#include <QLocale>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};

TEST(SubzonePanel, LabelCoordinatesAreReadInTheUsersLocaleAndBadTextKeepsTheOldValue)
{
    struct TCase {
        QLocale::Language Language;
        const char* Text;
        float Expected;
    };
    const TCase cases[] = {
        { QLocale::German, "12,5", 12.5f },
        { QLocale::German, "-4", -4.0f },
        { QLocale::German, "abc", 7.0f },
        { QLocale::German, "", 7.0f },
        { QLocale::English, "12.5", 12.5f },
        { QLocale::English, " 30 ", 30.0f },
        { QLocale::English, "1e999", 7.0f },
    };
    for (const TCase& c : cases) {
        LocaleScope scope { QLocale(c.Language) };
        TSubzonePanel panel;
        TVirtualZoneSubObject sub;
        sub.LabelPos = { 7.0f, 7.0f };
        panel.Fill(sub);
        panel.edLabelX->setText(QString::fromUtf8(c.Text));
        panel.ApplyTo(sub);
        EXPECT_EQ(sub.LabelPos.X, c.Expected) << c.Text;
        EXPECT_EQ(sub.LabelPos.Y, 7.0f) << c.Text;
    }
}

TEST(SubzonePanel, ShowingASubzoneKeepsItsColourUntilTheHueBarMoves)
{
    TSubzonePanel panel;
    TVirtualZoneSubObject sub; // dark green, not a colour the hue bar can make
    panel.Fill(sub);
    panel.ApplyTo(sub);
    EXPECT_EQ(sub.LineColor, TVirtualZoneSubObject::DefaultLineColor);

    panel.cpLineColor2->setValue(0);
    panel.ApplyTo(sub);
    EXPECT_EQ(sub.LineColor, 0xFFFF0000u);
}

} // namespace
