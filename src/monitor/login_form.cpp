/*
 * Builds the login dialog in code, and sends both the dialog login and the silent login through
 * Login. Login checks the password of the selected account against the database, clears the field,
 * and then either fails or sets the user in the session. Failures started from the dialog feed the
 * back-off that pauses the Login button; silent failures neither wait nor lengthen the pause. A
 * success tells the host the new user and whether they may administrate, writes a login row to the
 * log, and offers the inbox when unread messages wait.
 */
#include "monitor/login_form.h"

#include "model/services/sound_requester.h"
#include "model/services/thread_base.h"
#include "model/services/vantor_log.h"
#include "monitor/form_host.h"
#include "monitor/user_session.h"
#include "records/inbox_store.h"
#include "records/login_event.h"
#include "records/user_store.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Sound of a login that finds unread messages ("notify.wav").
constexpr int NotifySong = 4;

} // namespace

// Every widget is parented to the dialog or its frame, so Qt deletes them with the dialog. The
// back-off is made after the buttons because it is handed the Login button.
TloginForm::TloginForm(TFormHost& host, TUserSession& session, QWidget* parent)
    : QDialog(parent)
    , FHost(host)
    , FSession(session)
{
    setObjectName(QStringLiteral("TloginForm"));
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    outer->addWidget(Panel1);

    auto* layout = new QVBoxLayout(Panel1);
    username_combo = new QComboBox(Panel1);
    username_combo->setObjectName(QStringLiteral("username_combo"));
    pass_edit = new QLineEdit(Panel1);
    pass_edit->setObjectName(QStringLiteral("pass_edit"));
    pass_edit->setEchoMode(QLineEdit::Password);
    layout->addWidget(username_combo);
    layout->addWidget(pass_edit);

    auto* buttons = new QHBoxLayout;
    LoginBtn = new QPushButton(Panel1);
    LoginBtn->setObjectName(QStringLiteral("LoginBtn"));
    CancelBtn = new QPushButton(Panel1);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Enter is the password field's; no button takes it as well.
    for (QPushButton* b : { LoginBtn, CancelBtn }) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addStretch();
    buttons->addWidget(LoginBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    Translate();

    FBackOff = new TLoginBackOff(LoginBtn, {}, this);
    connect(LoginBtn, &QPushButton::clicked, this, &TloginForm::LoginBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TloginForm::CancelBtnClick);
    // Enter in the password field goes through LoginBtnClick, so it meets the same back-off pause
    // as a click.
    connect(pass_edit, &QLineEdit::returnPressed, this, &TloginForm::LoginBtnClick);
    // Choosing an account moves the focus to the password field, ready for typing.
    connect(username_combo, &QComboBox::activated, this, [this] { pass_edit->setFocus(); });
}

QString TloginForm::MainWindowCaption(const QString& username)
{
    return QStringLiteral("Morvick Vantor Viewer [ v. 2.5.4 ] - ") + username;
}

void TloginForm::Translate()
{
    LoginBtn->setText(FHost.Caption(QStringLiteral("Login")));
    CancelBtn->setText(FHost.Caption(QStringLiteral("Cancel")));
}

// Rebuilds the combo from the session's list in its order, so combo index i is account i of
// userList; Login and SilentLogin rely on that match. With no accounts the combo stays empty and
// its current index is -1.
void TloginForm::FillUsers()
{
    username_combo->clear();
    for (const TUserList& user : FSession.userList())
        username_combo->addItem(user.username);
    if (username_combo->count() > 0)
        username_combo->setCurrentIndex(0);
}

// Each show makes Panel1 visible again, since a successful login hides it. It also reapplies the
// style and captions and refills the accounts, so changes made since the last show appear. The
// password field gets the focus after the base class has shown the dialog.
void TloginForm::showEvent(QShowEvent* event)
{
    Panel1->setVisible(true);
    FHost.ApplyStyle(this);
    Translate();
    FillUsers();
    QDialog::showEvent(event);
    pass_edit->setFocus();
}

void TloginForm::SetFailureDelays(int firstMs, int maxMs)
{
    FBackOff->SetDelays(firstMs, maxMs);
}

bool TloginForm::LoginPaused() const
{
    return FBackOff->Paused();
}

// The combo is refilled first, so the position found in userList is the same row in the combo.
// Example: the third account of the list gives index 2. Login(false) neither waits for the pause
// nor lengthens it.
void TloginForm::SilentLogin(const QString& user, const QString& pwd)
{
    FillUsers();
    const QList<TUserList>& users = FSession.userList();
    const auto it = std::find_if(
        users.cbegin(), users.cend(), [&user](const TUserList& u) { return u.username == user; });
    if (it == users.cend()) {
        // Only the configured account is tried; the first account of the list is no stand-in for it.
        Failed(user, false, false);
        return;
    }
    username_combo->setCurrentIndex(static_cast<int>(it - users.cbegin()));
    pass_edit->setText(pwd);
    Login(false);
}

void TloginForm::LoginBtnClick()
{
    Login(true);
}

void TloginForm::Login(bool fromButton)
{
    // Only logins from the dialog are refused during the pause; the silent login always goes
    // ahead.
    if (fromButton && LoginPaused())
        return;
    const int index = username_combo->currentIndex();
    const QList<TUserList>& users = FSession.userList();
    // An empty combo (index -1), or a list that changed since FillUsers, fails like a wrong
    // password, with an empty name in the log.
    if (index < 0 || index >= users.size()) {
        pass_edit->clear();
        Failed(QString(), fromButton, true);
        return;
    }
    const TUserList user = users[index];
    bool passed = false;
    try {
        passed = TUserStore::CheckPassword(FSession.Database(), user.ID, pass_edit->text());
    } catch (const std::exception&) {
        // An unreadable account refuses the login like a wrong password.
        TVantorLog::Caught("TloginForm: password check");
    }
    // The typed password is cleared whatever the outcome, also after the check threw.
    pass_edit->clear();
    if (!passed) {
        Failed(user.username, fromButton, true);
        return;
    }

    // Success clears the failure flag and ends the back-off's doubling.
    FIsLoginFailed = false;
    FBackOff->Succeeded();
    Panel1->hide();
    // A silent login runs with the dialog hidden, so done is called only when it is shown; done
    // also gives the Login button back.
    if (isVisible())
        done(QDialog::Accepted);
    // The session's user is set by the same index that picked the account, which matches because
    // the combo mirrors userList.
    FSession.SetLoggedUser(index);
    FHost.LoggedUserChanged(
        FSession.loggedUser(), FSession.CheckUserAccess(TUserSession::ActionAdministration));

    FHost.AddToLog(
        TLoginEvent::MakeRow(user.username, FHost.translateMessage(QStringLiteral("log_event_state_login"))));

    // A failed inbox read is only logged: the login stands and no inbox offer follows.
    bool unread = false;
    try {
        unread = TInboxStore::HasUnread(FSession.Database(), user.ID);
    } catch (const std::exception&) {
        const std::exception_ptr error = std::current_exception();
        TVantorLog::Warning("Error in fetch user at login form",
            QStringLiteral("Message: %1 Class: %2 Stack: ")
                .arg(TVantorThreadBase::ExceptionMessage(error),
                    TVantorThreadBase::ExceptionClassName(error)));
    }
    // Unread messages play the notify sound and ask the operator; only a Yes opens the inbox.
    if (unread) {
        TSoundRequester::Request(NotifySong);
        if (FHost.ShowCustomQuotationMessage(
                FHost.Text(QStringLiteral("new_messages"), QStringLiteral("Read new messages?")))
            == TFormHost::mrYes)
            FHost.OpenInbox();
    }
}

// Records a failed login. A dialog attempt lengthens the back-off, and tellOperator shows the
// wrong-password box, returning the focus to the password when it is answered with OK. Every
// failure is logged with the user name and sets IsLoginFailed.
void TloginForm::Failed(const QString& username, bool fromButton, bool tellOperator)
{
    if (fromButton)
        FBackOff->Failed();
    if (tellOperator
        && FHost.ShowCustomErrorMessage(
               FHost.Text(QStringLiteral("wrong_pass_err"), QStringLiteral("Wrong password")))
            == TFormHost::mrOk)
        pass_edit->setFocus();
    TVantorLog::Warning("Login failed", QStringLiteral("Username - ") + username);
    FIsLoginFailed = true;
}

void TloginForm::CancelBtnClick()
{
    // Whether anybody is logged in is read before the dialog closes; the program quits only when
    // nobody was.
    const bool nobody = !FSession.LoggedIn();
    done(QDialog::Rejected);
    if (nobody)
        FHost.QuitProgram();
}

// Escape reaches reject, so it behaves like Cancel, including quitting when nobody is logged in.
void TloginForm::reject()
{
    CancelBtnClick();
}

void TloginForm::done(int result)
{
    // Closing always gives the Login button back, except while a failed login's pause runs.
    LoginBtn->setEnabled(!LoginPaused());
    QDialog::done(result);
}
