/*
 * A modal, frameless login dialog over the main window: it lists the accounts it was given, checks
 * the typed password through the user store, and records the chosen account's index in FLogged. A
 * failed check goes through Failed, which tells the back-off object and shows the error box; a
 * success goes through Succeeded, which sets the owner window's title and fades the panel out
 * before accepting. While shown, the dialog watches its owner's window and keeps itself centred on
 * it. LoginAs runs the same check from code, and then skips the error box and the back-off.
 */
#include "designer/configurator_login_form.h"

#include "model/services/vantor_log.h"
#include "records/user_store.h"
#include "shell/caption_translator.h"
#include "shell/custom_message_box.h"
#include "shell/form_fade.h"
#include "shell/language_store.h"

#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel* fieldLabel(const QString& key, QWidget* parent)
{
    // Each label carries a translation key and not fixed text, so its caption follows the language
    // in force.
    auto* label = new QLabel(parent);
    QFont font(QStringLiteral("Terminal"));
    font.setPointSize(14);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #4169e1;"));
    TCaptionTranslator::SetKey(label, key);
    return label;
}

} // namespace

TConfiguratorLoginForm::TConfiguratorLoginForm(QSqlDatabase& db, QList<TUserList> users, QWidget* parent)
    : QDialog(parent)
    , FDb(db)
    , FUsers(std::move(users))
    , FErrorBox([this](const QString& text) {
        TShellBoxes::ShowCustomErrorMessage(this, QStringLiteral("Morvick Vantor Configurator"), text);
    })
{
    setObjectName(QStringLiteral("TConfiguratorLoginForm"));
    TCaptionTranslator::SetKey(this, QStringLiteral("Login"));
    setModal(true);
    setWindowFlag(Qt::FramelessWindowHint, true);
    resize(230, 190);

    auto* outer = new QVBoxLayout(this);
    // Panel1 fills the dialog with no margin, so its fade and growth cover the whole form.
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    outer->addWidget(Panel1);

    auto* layout = new QVBoxLayout(Panel1);
    layout->addWidget(fieldLabel(QStringLiteral("Username"), Panel1));
    username_combo = new QComboBox(Panel1);
    username_combo->setObjectName(QStringLiteral("username_combo"));
    layout->addWidget(username_combo);
    layout->addWidget(fieldLabel(QStringLiteral("Password"), Panel1));
    pass_edit = new QLineEdit(Panel1);
    pass_edit->setObjectName(QStringLiteral("pass_edit"));
    pass_edit->setEchoMode(QLineEdit::Password);
    layout->addWidget(pass_edit);

    auto* buttons = new QHBoxLayout;
    LoginBtn = new QPushButton(Panel1);
    LoginBtn->setObjectName(QStringLiteral("LoginBtn"));
    TCaptionTranslator::SetKey(LoginBtn, QStringLiteral("Login"));
    CancelBtn = new QPushButton(Panel1);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    TCaptionTranslator::SetKey(CancelBtn, QStringLiteral("Cancel"));
    // Enter belongs to the password field; no button takes it as well.
    for (QPushButton* b : { LoginBtn, CancelBtn }) {
        // If a button were the default, Enter in the password field would fire returnPressed and
        // also click it, running LoginBtnClick twice for one try.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addWidget(LoginBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    FBackOff = new TLoginBackOff(
        LoginBtn, [this] { return FLogged < 0; }, this);
    connect(LoginBtn, &QPushButton::clicked, this, &TConfiguratorLoginForm::LoginBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TConfiguratorLoginForm::CancelBtnClick);
    connect(pass_edit, &QLineEdit::returnPressed, this, &TConfiguratorLoginForm::LoginBtnClick);
    FillUsers();
}

QString TConfiguratorLoginForm::MainWindowCaption(const QString& username)
{
    return QStringLiteral("Morvick Vantor Configurator [ v. 2.5.4 ] - ") + username;
}

void TConfiguratorLoginForm::FillUsers()
{
    username_combo->clear();
    for (TUserList& user : FUsers) {
        username_combo->addItem(user.username);
        // Each entry's text is forced to white through its item data, one entry at a time, after
        // it is added.
        username_combo->setItemData(username_combo->count() - 1, QColor(Qt::white), Qt::ForegroundRole);
    }
    // The first account is preselected, so Login works at once; with no accounts the index stays
    // -1 and LoginBtnClick does nothing.
    if (username_combo->count() > 0)
        username_combo->setCurrentIndex(0);
}

void TConfiguratorLoginForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The filter goes on the owner's top-level window, because that window's moves and resizes are
    // what the centring has to follow.
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr)
        owner->installEventFilter(this);
    CentreOnOwner();
    pass_edit->setFocus();
    // The panel comes in after a short pause: it fades in while it grows to the form's width.
    TFormFade::FadeIn(Panel1, width(), 500, 200);
}

void TConfiguratorLoginForm::hideEvent(QHideEvent* event)
{
    // The filter is taken off again, so a hidden form no longer reacts to the owner's changes.
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr)
        owner->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool TConfiguratorLoginForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::WindowStateChange:
    case QEvent::Show:
        // After the owner's own handling, once its new geometry is in place.
        QTimer::singleShot(0, this, [this] { CentreOnOwner(); });
        break;
    default:
        break;
    }
    // The base result is returned, so the owner's events still reach it; the filter only listens.
    return QDialog::eventFilter(watched, event);
}

void TConfiguratorLoginForm::CentreOnOwner()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Nothing moves while the dialog is hidden or has no owner window.
    if (!owner || !isVisible())
        return;
    const QRect frame = owner->frameGeometry();
    // The dialog's centre meets the centre of the owner's frame: for a frame centred at (640, 400)
    // and a 230 by 190 form, it moves to (525, 305).
    move(frame.center() - QPoint(width() / 2, height() / 2));
}

TUserList TConfiguratorLoginForm::loggedUser() const
{
    // Before a login FLogged is -1, and a default-built record comes back.
    return FLogged >= 0 ? FUsers.value(FLogged) : TUserList {};
}

void TConfiguratorLoginForm::SetFailureDelays(int firstMs, int maxMs)
{
    FBackOff->SetDelays(firstMs, maxMs);
}

bool TConfiguratorLoginForm::LoginPaused() const
{
    return FBackOff->Paused();
}

bool TConfiguratorLoginForm::Check(int index, const QString& password)
{
    try {
        // Any std::exception from reading the account is logged and becomes a refusal.
        return TUserStore::CheckPassword(FDb, FUsers[index].ID, password);
    } catch (const std::exception&) {
        // An account that cannot be read refuses the login like a wrong password.
        TVantorLog::Caught("TConfiguratorLoginForm: password check");
        return false;
    }
}

void TConfiguratorLoginForm::LoginBtnClick()
{
    // After a login, or while the back-off pause lasts, a click or Enter does nothing.
    if (FLogged >= 0 || LoginPaused())
        return;
    const int index = username_combo->currentIndex();
    if (index < 0 || index >= FUsers.size())
        return;
    const QString password = pass_edit->text();
    // The field is cleared before the check, so it is empty after every try, failed or not.
    pass_edit->clear();
    if (!Check(index, password)) {
        Failed(FUsers[index].username);
        return;
    }
    Succeeded(index);
}

bool TConfiguratorLoginForm::LoginAs(const QString& username, const QString& password)
{
    const auto it = std::find_if(
        FUsers.cbegin(), FUsers.cend(), [&username](const TUserList& u) { return u.username == username; });
    // The first account whose name matches exactly is used. A failure here is only logged: no
    // error box is shown and the back-off is not told.
    if (it == FUsers.cend() || !Check(int(it - FUsers.cbegin()), password)) {
        TVantorLog::Warning("Login failed", QStringLiteral("Username - ") + username);
        return false;
    }
    Succeeded(int(it - FUsers.cbegin()));
    return true;
}

void TConfiguratorLoginForm::Failed(const QString& username)
{
    FBackOff->Failed();
    TVantorLog::Warning("Login failed", QStringLiteral("Username - ") + username);
    // The box may be unset through SetErrorBox, and then only the log records the failure.
    if (FErrorBox)
        FErrorBox(TLanguageStore::Instance().TextOrKey(QStringLiteral("wrong_pass_err")));
    pass_edit->setFocus();
}

void TConfiguratorLoginForm::Succeeded(int index)
{
    // FLogged is set first, so reject and LoginBtnClick already see the login while the panel is
    // still fading out.
    FLogged = index;
    FBackOff->Succeeded();
    LoginBtn->setEnabled(false);
    if (parentWidget())
        parentWidget()->window()->setWindowTitle(MainWindowCaption(FUsers[index].username));
    // A login by LoginAs before the dialog is shown just records Accepted as the result, with no
    // animation.
    if (!isVisible()) {
        setResult(QDialog::Accepted);
        return;
    }
    // The panel shrinks and fades out, then the form closes.
    TFormFade::FadeOut(Panel1, 200, [this] { done(QDialog::Accepted); });
}

void TConfiguratorLoginForm::CancelBtnClick()
{
    // This calls the base reject directly, bypassing the override below, so Cancel ends with
    // Rejected even once FLogged is set.
    QDialog::reject();
}

void TConfiguratorLoginForm::reject()
{
    // Escape and the window's close: no login; the program ends when nobody logged in.
    if (FLogged >= 0)
        done(QDialog::Accepted);
    else
        QDialog::reject();
}
