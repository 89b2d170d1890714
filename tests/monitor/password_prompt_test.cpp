// The code prompt: digits only, at most six, masked; "CANCELED" whenever the operator backs out; what is
// typed for it before it has the keyboard is its own.
#include "monitor/password_prompt.h"

#include "form_test_support.h"
#include "model/services/thread_base.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <initializer_list>
#include <utility>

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

// A code typed straight after the click that opens the prompt reaches the prompt whole, also what came
// before the prompt had the keyboard: keys the window system gave the window behind it, and keys that a
// wait of the GUI thread held back until the prompt was open. Nothing reaches the window behind.
TEST(PasswordPrompt, ACodeTypedAheadReachesThePromptAndNothingElse)
{
    TFakeFormHost host;
    QWidget behind;
    auto* other = new QLineEdit(&behind);
    auto* command = new QPushButton(QStringLiteral("Arm"), &behind);
    command->move(0, 40);
    behind.resize(200, 100);
    behind.show();
    ASSERT_TRUE(waitUntil([&behind] { return behind.windowHandle() && behind.windowHandle()->isExposed(); }));
    behind.activateWindow();
    other->setFocus();
    QString answer;
    QObject::connect(command, &QPushButton::clicked, [&] {
        TpasswordPrompt prompt(host, &behind);
        // Without the code the prompt would wait for ever.
        QTimer::singleShot(3000, &prompt, [&prompt] { prompt.CancelBtnClick(); });
        prompt.exec();
        answer = prompt.TainaMaina();
    });
    QWindow* window = behind.windowHandle();
    const auto typeCode = [window] {
        for (const auto& [key, text] :
            std::initializer_list<std::pair<Qt::Key, QString>> { { Qt::Key_2, "2" }, { Qt::Key_5, "5" },
                { Qt::Key_8, "8" }, { Qt::Key_0, "0" }, { Qt::Key_Return, "\r" } }) {
            QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyPress, key, Qt::NoModifier, text);
            QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyRelease, key, Qt::NoModifier, text);
        }
    };
    const QPointF onCommand = command->geometry().center();
    const auto click = [window, onCommand] {
        const QPointF global = window->mapToGlobal(onCommand.toPoint());
        QWindowSystemInterface::handleMouseEvent(
            window, onCommand, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent(
            window, onCommand, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    };
    const struct {
        const char* Way;
        std::function<void()> Give;
    } ways[] = {
        // The click and the code come from the window system together; the code is taken once the prompt
        // is open, while the window behind still has the keyboard.
        { "from the window system",
            [&] {
                click();
                typeCode();
                QCoreApplication::processEvents();
            } },
        // The click and the code come during a wait, which holds them until it is over.
        { "held through a wait",
            [&] {
                bool given = false;
                TVantorThreadBase::WaitUntil(
                    [&] {
                        if (!given) {
                            given = true;
                            click();
                            typeCode();
                        }
                        return false;
                    },
                    200);
                QCoreApplication::processEvents();
            } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Way);
        answer.clear();
        way.Give();
        waitUntil([&] { return !answer.isEmpty(); });
        EXPECT_EQ(answer, QString("2580"));
        EXPECT_TRUE(other->text().isEmpty()) << other->text().toStdString();
    }
}
