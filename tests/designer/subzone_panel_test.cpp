// The sub-zone panel on its own: how typed label coordinates are read in the user's locale, that
// showing a sub-zone keeps its exact colour until the hue bar is moved, and that in either look every
// field has its caption and the swatch shows the colour.
#include "designer/subzone_panel.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "shell/caption_translator.h"
#include "shell/style_switch.h"

#include <QApplication>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

// Restores the previous default locale when the scope ends, so a case's locale does not carry into
// the next case or into later tests.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(FOld); }

private:
    // A default-constructed QLocale copies the default in effect when the scope is built. Members
    // are initialised before the constructor body runs, so this holds the old default, not the one
    // the constructor then sets.
    QLocale FOld;
};

// Only the X field is edited and every sub-zone starts at (7, 7). Text that parses gives its
// value: German "12,5" gives 12.5 and English " 30 " gives 30. Text that does not parse leaves 7:
// "abc", the empty field, and "1e999", which is too large for a float.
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
        // The scope comes first so the panel is built and read under this case's locale; it is
        // undone at the end of each pass.
        LocaleScope scope { QLocale(c.Language) };
        TSubzonePanel panel;
        TVirtualZoneSubObject sub;
        sub.LabelPos = { 7.0f, 7.0f };
        // Fill puts 7 into both fields, so the untouched Y field writes 7 back through ApplyTo.
        panel.Fill(sub);
        panel.edLabelX->setText(QString::fromUtf8(c.Text));
        panel.ApplyTo(sub);
        EXPECT_EQ(sub.LabelPos.X, c.Expected) << c.Text;
        EXPECT_EQ(sub.LabelPos.Y, 7.0f) << c.Text;
    }
}

// Fill followed by ApplyTo must return the sub-zone's exact default colour. Only a move of the hue
// bar replaces it.
TEST(SubzonePanel, ShowingASubzoneKeepsItsColourUntilTheHueBarMoves)
{
    TSubzonePanel panel;
    TVirtualZoneSubObject sub; // dark green, not a colour the hue bar can make
    panel.Fill(sub);
    panel.ApplyTo(sub);
    EXPECT_EQ(sub.LineColor, TVirtualZoneSubObject::DefaultLineColor);

    // Hue 0 is pure red, which is the opaque ARGB value 0xFFFF0000.
    panel.cpLineColor2->setValue(0);
    panel.ApplyTo(sub);
    EXPECT_EQ(sub.LineColor, 0xFFFF0000u);
}

TEST(SubzonePanel, EveryFieldHasItsCaptionAndTheSwatchShowsTheColourInEitherLook)
{
    // The stylesheet applies to the whole application, so the caller's sheet is kept here and put
    // back after both looks.
    const QString sheet = qApp->styleSheet();
    for (const TStyleBook look : { TStyleBook::Dark, TStyleBook::Light }) {
        qApp->setStyleSheet(TStyleSwitch::StyleSheet(look));
        TSubzonePanel panel;
        TVirtualZoneSubObject sub;
        sub.LineColor = 0xFFE01070u;
        panel.Fill(sub);
        panel.resize(300, 260);
        // Shown and laid out, so isVisible and grab reflect the styled widgets as drawn.
        panel.show();
        QApplication::processEvents();

        auto* form = qobject_cast<QFormLayout*>(panel.layout());
        ASSERT_NE(form, nullptr);
        int captions = 0;
        // Each row except the spanning Apply row must have a visible QLabel caption with a
        // translator key. Exactly four rows have one.
        for (int row = 0; row < form->rowCount(); ++row) {
            // The Apply button spans its row, captionless.
            if (QLayoutItem* span = form->itemAt(row, QFormLayout::SpanningRole);
                span && span->widget() == static_cast<QWidget*>(panel.btnApplySubzoneChanges))
                continue;
            QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            auto* caption = label ? qobject_cast<QLabel*>(label->widget()) : nullptr;
            ASSERT_NE(caption, nullptr) << "row " << row;
            EXPECT_FALSE(TCaptionTranslator::KeyOf(caption).isEmpty()) << "row " << row;
            EXPECT_TRUE(caption->isVisible()) << "row " << row;
            ++captions;
        }
        EXPECT_EQ(captions, 4);

        // The centre pixel is read so that borders don't count. 0xFFE01070 is drawn as red 0xE0,
        // green 0x10, blue 0x70.
        const QImage swatch = panel.ColorSwatch->grab().toImage();
        EXPECT_EQ(swatch.pixelColor(swatch.rect().center()), QColor(0xE0, 0x10, 0x70));
        // Hue 120 is pure green.
        panel.cpLineColor2->setValue(120);
        const QImage green = panel.ColorSwatch->grab().toImage();
        EXPECT_EQ(green.pixelColor(green.rect().center()), QColor(0, 255, 0));
    }
    qApp->setStyleSheet(sheet);
}

} // namespace
