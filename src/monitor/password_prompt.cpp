#include "monitor/password_prompt.h"

#include "model/services/typed_ahead_keys.h"
#include "monitor/form_host.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <utility>

TpasswordPrompt::TpasswordPrompt(TFormHost& host, QWidget* parent)
    : QDialog(parent)
    , FHost(host)
{
    setObjectName(QStringLiteral("TpasswordPrompt"));
    setModal(true);
    resize(242, 146);
    auto* layout = new QVBoxLayout(this);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setTextFormat(Qt::PlainText);
    pass_edit = new QLineEdit(this);
    pass_edit->setObjectName(QStringLiteral("pass_edit"));
    pass_edit->setEchoMode(QLineEdit::Password);
    // A character is refused once six are there, and any character but a digit; editing keys stay.
    pass_edit->setMaxLength(MaxDigits);
    pass_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), pass_edit));
    layout->addWidget(label);
    layout->addWidget(pass_edit);
    auto* buttons = new QHBoxLayout;
    OkBtn = new QPushButton(this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    for (QPushButton* b : { OkBtn, CancelBtn }) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    Translate();

    connect(OkBtn, &QPushButton::clicked, this, &TpasswordPrompt::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TpasswordPrompt::CancelBtnClick);
    connect(pass_edit, &QLineEdit::returnPressed, this, &TpasswordPrompt::OkBtnClick);
}

TpasswordPrompt::~TpasswordPrompt() = default;

void TpasswordPrompt::Translate()
{
    label->setText(FHost.Caption(QStringLiteral("label_vostrel_command_password")));
    OkBtn->setText(FHost.Caption(QStringLiteral("Ok")));
    CancelBtn->setText(FHost.Caption(QStringLiteral("Cancel")));
}

void TpasswordPrompt::showEvent(QShowEvent* event)
{
    FCanceled = false;
    FTainaMaina.clear();
    FHost.ApplyStyle(this);
    Translate();
    if (QWidget* active = QApplication::activeWindow(); active != nullptr && active != this)
        FFocusBefore = active->focusWidget() != nullptr ? active->focusWidget() : active;
    else if (parentWidget() != nullptr)
        FFocusBefore = parentWidget()->window();
    QDialog::showEvent(event);
    pass_edit->setFocus();
    // The code field takes what is typed from now on, also before the window system has given the prompt
    // the keyboard.
    if (!FTypedAhead)
        FTypedAhead = std::make_unique<TTypedAheadKeys>(windowHandle());
}

void TpasswordPrompt::hideEvent(QHideEvent* event)
{
    FTypedAhead.reset();
    QDialog::hideEvent(event);
    // The window system gives the keyboard to no window of the program when the prompt goes (without a
    // window manager, or with one that does not hand it back): keys meant for the window the operator
    // works in would go nowhere until a click. It goes back where it was.
    // The window system may still be about to give the prompt the keyboard it asked for when it came
    // (a code typed ahead can close it first): the window asks for it after that. Another window of the
    // program that took the keyboard meanwhile keeps it.
    QWidget* back = std::exchange(FFocusBefore, nullptr);
    if (back == nullptr || !back->isVisible() || back->window()->isMinimized())
        return;
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != this && active != back->window())
        return;
    back->window()->activateWindow();
    back->setFocus(Qt::ActiveWindowFocusReason);
}

void TpasswordPrompt::OkBtnClick()
{
    accept();
}

void TpasswordPrompt::CancelBtnClick()
{
    reject();
}

void TpasswordPrompt::reject()
{
    // Escape and the window's close button back out as Cancel does.
    FCanceled = true;
    QDialog::reject();
}

void TpasswordPrompt::done(int result)
{
    FTainaMaina = pass_edit->text();
    pass_edit->clear();
    if (FCanceled)
        FTainaMaina = QStringLiteral("CANCELED");
    QDialog::done(result);
}
