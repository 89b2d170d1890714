// The code prompt: digits only, at most six, masked; "CANCELED" whenever the operator backs out.
#include "monitor/password_prompt.h"

#include "monitor_test_support.h"

#include <QLineEdit>
#include <QPushButton>

using namespace vantor::test;

TEST(PasswordPrompt, TakesSixDigitsAtMostAndAnswersCanceledOnCancel)
{
    TFakeFormHost host;
    TpasswordPrompt prompt(host);
    EXPECT_EQ(prompt.pass_edit->echoMode(), QLineEdit::Password);

    prompt.show();
    TypeText(prompt.pass_edit, "12a3-4 5678");
    EXPECT_EQ(prompt.pass_edit->text(), "123456") << "letters refused, a seventh digit refused";
    PressKey(prompt.pass_edit, Qt::Key_Backspace);
    TypeText(prompt.pass_edit, "9");
    EXPECT_EQ(prompt.pass_edit->text(), "123459") << "editing keys stay usable";
    PressKey(prompt.pass_edit, Qt::Key_Return);
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_EQ(prompt.TainaMaina(), "123459");
    EXPECT_FALSE(prompt.Canceled());
    EXPECT_TRUE(prompt.pass_edit->text().isEmpty()) << "the code does not stay in the field";

    // Pasted text goes through the same check.
    prompt.show();
    EXPECT_TRUE(prompt.TainaMaina().isEmpty());
    prompt.pass_edit->insert("12x4");
    EXPECT_TRUE(prompt.pass_edit->text().isEmpty());
    prompt.pass_edit->insert("1234");
    prompt.OkBtn->click();
    EXPECT_EQ(prompt.TainaMaina(), "1234");

    const struct {
        const char* how;
        std::function<void()> backOut;
    } ways[] = { { "Cancel button", [&] { prompt.CancelBtn->click(); } },
        { "Escape", [&] { PressKey(&prompt, Qt::Key_Escape); } },
        { "window closed", [&] { prompt.close(); } } };
    for (const auto& way : ways) {
        prompt.show();
        TypeText(prompt.pass_edit, "4321");
        way.backOut();
        EXPECT_FALSE(prompt.isVisible()) << way.how;
        EXPECT_TRUE(prompt.Canceled()) << way.how;
        EXPECT_EQ(prompt.TainaMaina(), "CANCELED") << way.how;
        EXPECT_TRUE(prompt.pass_edit->text().isEmpty()) << way.how;
    }
}
