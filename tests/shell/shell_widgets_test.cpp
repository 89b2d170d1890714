// Captions by key, the two looks, the boxes and the tooltips.
#include "shell/busy_overlay.h"
#include "shell/caption_translator.h"
#include "shell/custom_message_box.h"
#include "shell/custom_tool_tip.h"
#include "shell/language_store.h"
#include "shell/registry_strings.h"
#include "shell/shell_icons.h"
#include "shell/style_switch.h"

#include "box_answerer.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using vantor::test::BoxAnswerer;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void twoLanguages()
{
    writeFile("lang/languages.txt", "English=English\nDeutsch=Deutsch\n");
    writeFile("lang/English/English.txt", "btn_save=Save\ncmd_button_yes=Yes\ncmd_button_no=No\n");
    writeFile("lang/Deutsch/Deutsch.txt", "btn_save=Speichern\ncmd_button_yes=Ja\ncmd_button_no=Nein\n");
    TLanguageStore::Instance().Populate();
}

TEST(CaptionTranslator, KeyedCaptionsFollowTheLanguageAndOthersStayAsWritten)
{
    twoLanguages();
    TLanguageStore::Instance().SetCurrent("English");
    QWidget window;
    auto* save = new QPushButton(&window);
    auto* missing = new QLabel(&window);
    auto* name = new QLabel("btn_save", &window); // a user's text that happens to look like a key
    TCaptionTranslator::SetKey(save, "btn_save");
    TCaptionTranslator::SetKey(missing, "label_nowhere");
    EXPECT_EQ(save->text(), "Save");
    EXPECT_EQ(missing->text(), "label_nowhere");

    TLanguageStore::Instance().SetCurrent("Deutsch");
    TCaptionTranslator::Apply(&window);
    EXPECT_EQ(save->text(), "Speichern");
    EXPECT_EQ(missing->text(), "label_nowhere");
    EXPECT_EQ(name->text(), "btn_save");
    EXPECT_EQ(TCaptionTranslator::KeyOf(save), "btn_save");
}

TEST(StyleSwitch, StoredTextsAndTheApplicationSheet)
{
    const struct {
        const char* stored;
        TStyleBook style;
    } cases[] = { { "", TStyleBook::Dark }, { "dark", TStyleBook::Dark }, { "light", TStyleBook::Light },
        { "LIGHT", TStyleBook::Dark }, { "blue", TStyleBook::Dark } };
    for (const auto& c : cases)
        EXPECT_EQ(TStyleSwitch::FromStored(c.stored), c.style) << c.stored;

    const QString dark = TStyleSwitch::StyleSheet(TStyleBook::Dark);
    const QString light = TStyleSwitch::StyleSheet(TStyleBook::Light);
    EXPECT_TRUE(dark.contains("panelHeaderStyle"));
    EXPECT_FALSE(light.isEmpty());
    EXPECT_NE(dark, light);

    QWidget open;
    open.show();
    TStyleSwitch::Apply(TStyleBook::Light);
    EXPECT_EQ(TStyleSwitch::Current(), TStyleBook::Light);
    EXPECT_EQ(qApp->styleSheet(), light);
    TStyleSwitch::Apply(TStyleBook::Dark);
    EXPECT_EQ(qApp->styleSheet(), dark);
    qApp->setStyleSheet(QString());
}

TEST(RegistryStrings, WrittenValuesReadBackAndMissingOnesAreEmpty)
{
    EXPECT_FALSE(TRegistryStrings::Exists("lang"));
    EXPECT_EQ(TRegistryStrings::ReadRegistryString("lang"), QString());
    EXPECT_TRUE(TRegistryStrings::WriteRegistryString("lang", "Deutsch"));
    EXPECT_TRUE(TRegistryStrings::Exists("lang"));
    EXPECT_EQ(TRegistryStrings::ReadRegistryString("lang"), "Deutsch");
}

TEST(CustomMessageBox, AnswersAndDefaults)
{
    twoLanguages();
    TLanguageStore::Instance().SetCurrent("Deutsch");
    BoxAnswerer answers;
    answers.Answer("Ja");
    EXPECT_EQ(TShellBoxes::ShowCustomQuotationMessage(nullptr, "Morvick Vantor Viewer", "Sure?"), mrYes);
    answers.Answer("Nein");
    EXPECT_EQ(TShellBoxes::ShowCustomQuotationMessage(nullptr, "Morvick Vantor Viewer", "Sure?"), mrNo);
    // Enter without moving the focus presses the default button: No.
    answers.Answer("");
    EXPECT_EQ(TShellBoxes::ShowCustomQuotationMessage(nullptr, "Morvick Vantor Viewer", "Sure?"), mrNo);
    ASSERT_EQ(answers.Seen.size(), 3);
    EXPECT_EQ(answers.Seen.at(0).Buttons.size(), 2);
    EXPECT_TRUE(answers.Seen.at(0).Buttons.contains("Ja"));
    EXPECT_EQ(answers.Seen.at(0).Title, "Morvick Vantor Viewer");
}

TEST(CustomMessageBox, ErrorBoxWithoutTranslationsAndRepeatedButtons)
{
    TLanguageStore::Instance().Clear();
    BoxAnswerer answers;
    EXPECT_EQ(TShellBoxes::ShowCustomErrorMessage(nullptr, "Morvick Vantor Viewer", "<b>not bold</b>"), mrOk);
    ASSERT_EQ(answers.Seen.size(), 1);
    EXPECT_EQ(answers.Seen.at(0).Title, "Morvick Vantor Viewer");
    EXPECT_EQ(answers.Seen.at(0).Buttons, QStringList { "Confirm" });
    EXPECT_EQ(answers.Seen.at(0).Text, "<b>not bold</b>");

    EXPECT_ANY_THROW(TCustomMessageBox::ShowMessage("twice", "caption", QMessageBox::Question,
        { { TButtonType::YES, "Yes" }, { TButtonType::YES, "Yes again" } }, TButtonType::YES));

    // A run nobody attends shows nothing and takes the default button.
    TCustomMessageBox::SetUnattended(true);
    EXPECT_EQ(TShellBoxes::ShowCustomQuotationMessage(nullptr, "caption", "Sure?"), mrNo);
    TCustomMessageBox::SetUnattended(false);
    EXPECT_EQ(answers.Seen.size(), 1);
}

// A message put together with carriage returns (a sentence, then a file and its reason) shows each part
// on a line of its own instead of running them together.
TEST(CustomMessageBox, PartsJoinedByCarriageReturnsShowOnLinesOfTheirOwn)
{
    TLanguageStore::Instance().Clear();
    BoxAnswerer answers;
    TShellBoxes::ShowCustomErrorMessage(nullptr, "Morvick Vantor Viewer",
        "The project file cannot be read.\rconfig/a.kvp\r\nNo such file or directory");
    ASSERT_EQ(answers.Seen.size(), 1);
    EXPECT_EQ(
        answers.Seen.at(0).Text, "The project file cannot be read.\nconfig/a.kvp\nNo such file or directory");
}

TEST(CustomToolTip, CalloutBesideItsTargetAndNeverAtAGoneOne)
{
    QWidget window;
    window.resize(400, 300);
    auto* target = new QPushButton("target", &window);
    target->setGeometry(10, 10, 80, 30);
    window.show();
    TCustomToolTip tip(&window);
    tip.show(target, "Change user");
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.height(), TCustomToolTip::CalloutHeight);
    EXPECT_EQ(tip.x(), target->mapToGlobal(QPoint(target->width(), 0)).x());
    EXPECT_EQ(tip.Label()->text(), "Change user");
    tip.hide();

    delete target;
    tip.show(nullptr, "gone");
    EXPECT_FALSE(tip.isVisible());
}

// A callout stays inside its target's window, beside the target: on its right, or on its left where the
// window's edge leaves no room on the right (the last buttons of a footer), its point drawn on the side that
// faces the target; one inside its owner stays inside the owner.
TEST(CustomToolTip, CalloutStaysInsideTheWindowBesideItsTarget)
{
    struct TCase {
        const char* what;
        TCustomToolTip::TPlacement placement;
        QRect button;
        bool pointsRight;
        QRect window = { 60, 50, 400, 300 };
    };
    const TCase cases[] = {
        { "room on the right", TCustomToolTip::TPlacement::Popup, { 10, 10, 80, 30 }, false },
        { "a footer's last button", TCustomToolTip::TPlacement::Popup, { 364, 264, 36, 36 }, true },
        { "in the top right corner", TCustomToolTip::TPlacement::Popup, { 370, 0, 30, 16 }, true },
        { "low on the left", TCustomToolTip::TPlacement::Popup, { 0, 290, 30, 10 }, false },
        { "inside its owner", TCustomToolTip::TPlacement::InOwner, { 340, 120, 60, 20 }, true },
        // The callout keeps to its button, also off the screen's edge.
        { "a window wider than the screen", TCustomToolTip::TPlacement::Popup, { 2960, 260, 40, 40 }, true,
            { 0, 0, 3000, 300 } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setGeometry(c.window);
        auto* target = new QPushButton(&window);
        target->setGeometry(c.button);
        window.show();
        TCustomToolTip tip(&window, c.placement);
        tip.show(target, QStringLiteral("Change the look of the window"));
        ASSERT_TRUE(tip.isVisible());
        const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());
        const QRect shown(tip.mapToGlobal(QPoint(0, 0)), tip.size());
        const QRect button(target->mapToGlobal(QPoint(0, 0)), target->size());
        EXPECT_TRUE(inside.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width();
        EXPECT_EQ(tip.PointsRight(), c.pointsRight);
        // Beside it, touching it, and level with it where the window lets it be.
        if (c.pointsRight)
            EXPECT_EQ(shown.right() + 1, button.left());
        else
            EXPECT_EQ(shown.left(), button.right() + 1);
        EXPECT_LE(shown.top(), button.center().y());
        EXPECT_GE(shown.bottom(), button.center().y());
        EXPECT_TRUE(shown.contains(QPoint(shown.center().x(), button.center().y())));
        // The text inside the callout's body, the point on the side of the target.
        const QRect text(tip.Label()->geometry());
        EXPECT_GE(text.left(), c.pointsRight ? 0 : TCustomToolTip::CalloutLength);
        EXPECT_LE(text.right(), c.pointsRight ? tip.width() - TCustomToolTip::CalloutLength : tip.width());
        const QImage drawn = tip.grab().toImage();
        const int middle = tip.height() / 2;
        const int pointX = c.pointsRight ? tip.width() - 2 : 1;
        EXPECT_GT(qAlpha(drawn.pixel(pointX, middle)), 0) << "the point faces the target";
        EXPECT_EQ(qAlpha(drawn.pixel(pointX, 4)), 0) << "only the point reaches that edge";
    }
}

TEST(FullTextToolTip, OnlyCutOffTextsAreShown)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* fits = new QPushButton("OK", &window);
    auto* cut = new QPushButton("A caption far too long for its button", &window);
    layout->addWidget(fits);
    layout->addWidget(cut);
    window.show();
    fits->setFixedWidth(200);
    cut->setFixedWidth(40);
    QApplication::processEvents();
    EXPECT_EQ(TFullTextToolTip::CutOffText(fits), QString());
    EXPECT_EQ(TFullTextToolTip::CutOffText(cut), cut->text());

    TFullTextToolTip tip(&window);
    tip.ToolTipMouseOver(fits);
    EXPECT_FALSE(tip.Popup()->isVisible());
    tip.ToolTipMouseOver(cut);
    EXPECT_TRUE(tip.Popup()->isVisible());
    EXPECT_EQ(tip.Label()->text(), cut->text());
    tip.ToolTipMouseOut();
    EXPECT_FALSE(tip.Popup()->isVisible());
}

TEST(BusyOverlay, MessageLookWidensForLongTextsAndStaysCentred)
{
    QWidget window;
    window.resize(1200, 800);
    window.show();
    TBusyOverlay overlay(&window);
    overlay.ShowMessage("Closing...");
    EXPECT_EQ(overlay.size(), QSize(TBusyOverlay::MessageWidth, TBusyOverlay::MessageHeight));
    EXPECT_EQ(overlay.pos(), QPoint(600 - 200, 400 - 75));
    overlay.ShowMessage(QString(60, 'W'));
    EXPECT_GT(overlay.width(), TBusyOverlay::MessageWidth);
    EXPECT_EQ(overlay.x(), 600 - overlay.width() / 2);
    EXPECT_TRUE(overlay.Label()->font().bold() && overlay.Label()->font().italic());

    overlay.ShowProgress("Loading");
    EXPECT_EQ(overlay.size(), QSize(TBusyOverlay::ProgressWidth, TBusyOverlay::ProgressHeight));
    window.resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(overlay.pos(), QPoint(500 - 400, 350 - 300));
}

// Under either look's sheet, whose rule for every widget sets a small font size, the message keeps its
// own large, bold, italic font.
TEST(BusyOverlay, MessageKeepsItsFontUnderEitherLook)
{
    for (TStyleBook style : { TStyleBook::Dark, TStyleBook::Light }) {
        SCOPED_TRACE(TStyleSwitch::Name(style).toStdString());
        TStyleSwitch::Apply(style);
        QWidget window;
        window.resize(1200, 800);
        window.show();
        TBusyOverlay overlay(&window);
        overlay.ShowMessage("Closing...");
        QApplication::processEvents();
        const QFontInfo shown(overlay.Label()->font());
        EXPECT_EQ(shown.pixelSize(), TBusyOverlay::MessageFontSize);
        EXPECT_TRUE(shown.bold());
        EXPECT_TRUE(shown.italic());
        EXPECT_GE(overlay.Label()->height(), TBusyOverlay::MessageFontSize);
        // The progress look goes back to the sheet's font.
        overlay.ShowProgress("Loading");
        QApplication::processEvents();
        EXPECT_LT(QFontInfo(overlay.Label()->font()).pixelSize(), TBusyOverlay::MessageFontSize);
    }
    qApp->setStyleSheet(QString());
}

} // namespace

// A row's remove button is its red disc with a white cross and nothing else: no other picture is drawn
// over it (the enlarged room's magnifier once was).
TEST(ShellIcons, TheRemoveButtonShowsOnlyItsCross)
{
    for (const TStyleBook look : { TStyleBook::Dark, TStyleBook::Light }) {
        const QImage image = TShellIcons::Icon(TShellIcon::RemoveEntry, look)
                                 .pixmap(TShellIcons::Size, TShellIcons::Size)
                                 .toImage();
        // (8, 25) lies on the disc, away from the cross, where the magnifier's ring would run.
        EXPECT_EQ(image.pixelColor(8, 25), image.pixelColor(50, 32));
    }
}
