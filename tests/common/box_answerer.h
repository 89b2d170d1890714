#pragma once
// Answers the modal boxes a test makes the program show: each box that comes up is recorded (its title,
// text and button captions) and answered by pressing the button whose caption the test names, or the
// default button when it names none. Header-only: for the test programs with widgets.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <deque>

namespace vantor::test {

struct SeenBox {
    QString Title;
    QString Text;
    QStringList Buttons;
};

class BoxAnswerer : public QObject {
public:
    BoxAnswerer()
    {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Poll(); });
        FTimer.start();
    }

    // The next boxes are answered with these captions, in order ("" presses the default button; Enter).
    void Answer(const QString& caption) { FAnswers.push_back(caption); }

    QList<SeenBox> Seen;

private:
    void Poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->property("answeredByTest").toBool())
            return;
        box->setProperty("answeredByTest", true);
        SeenBox seen { box->windowTitle(), box->text(), {} };
        for (QAbstractButton* button : box->buttons())
            seen.Buttons << button->text();
        Seen.append(seen);
        const QString caption = FAnswers.empty() ? QString() : FAnswers.front();
        if (!FAnswers.empty())
            FAnswers.pop_front();
        QAbstractButton* press = box->defaultButton();
        for (QAbstractButton* button : box->buttons())
            if (!caption.isEmpty() && button->text() == caption)
                press = button;
        QTimer::singleShot(0, press, [press] { press->click(); });
    }

    QTimer FTimer;
    std::deque<QString> FAnswers;
};

} // namespace vantor::test
