/*
 * Builds the account dialog over a shared session and host. The list mirrors the session's
 * accounts row for row, and a click loads one account into the editing area. Save or delete calls
 * the user store and then reloads through AfterChange. FAdding and the list's current row together
 * decide whether a save inserts or updates. Each showing restyles, retranslates, hides the editing
 * area and refills the list. Exceptions from the store are caught and logged inside the slots.
 */
#include "monitor/user_settings_form.h"

#include "model/services/vantor_log.h"
#include "monitor/form_host.h"
#include "monitor/user_session.h"
#include "records/user_store.h"

#include <QButtonGroup>
#include <QColor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Colours of the list entries (ARGB), per look: each keeps a contrast of at least 4.5:1 to the list's
// background and to the dialog's grey around it (the dark look's are light, the light look's their dark
// kin: green, a coral red, light and cornflower blue).
struct TEntryColours {
    QRgb CurrentUser;
    QRgb Administrator;
    QRgb NormalUser;
    QRgb MaintenanceUser;
};
// Values are in field order: current user, administrator, normal user, maintenance user.
constexpr TEntryColours DarkColours { 0xFF4CC24C, 0xFFFF7F50, 0xFFADD8E6, 0xFF6495ED };
constexpr TEntryColours LightColours { 0xFF006400, 0xFFB22222, 0xFF1F5F8B, 0xFF2A4FB5 };

} // namespace

// Every widget must exist before Translate runs, because it uses the buttons and radios without
// checks.
TuserSettingsForm::TuserSettingsForm(TFormHost& host, TUserSession& session, QWidget* parent)
    : QDialog(parent)
    , FHost(host)
    , FSession(session)
{
    setObjectName(QStringLiteral("TuserSettingsForm"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    userListBox = new QListWidget(this);
    userListBox->setObjectName(QStringLiteral("userListBox"));
    userListBox->setCursor(Qt::PointingHandCursor);
    layout->addWidget(userListBox, 1);

    Newuser_lout = new QWidget(this);
    Newuser_lout->setObjectName(QStringLiteral("Newuser_lout"));
    auto* editing = new QVBoxLayout(Newuser_lout);
    username_edit = new QLineEdit(Newuser_lout);
    username_edit->setObjectName(QStringLiteral("username_edit"));
    userpass_edit = new QLineEdit(Newuser_lout);
    userpass_edit->setObjectName(QStringLiteral("userpass_edit"));
    userpass_edit->setEchoMode(QLineEdit::Password);
    editing->addWidget(username_edit);
    editing->addWidget(userpass_edit);
    auto* levels = new QHBoxLayout;
    adminRadio = new QRadioButton(Newuser_lout);
    adminRadio->setObjectName(QStringLiteral("adminRadio"));
    maintenanceRadio = new QRadioButton(Newuser_lout);
    maintenanceRadio->setObjectName(QStringLiteral("maintenanceRadio"));
    userRadio = new QRadioButton(Newuser_lout);
    userRadio->setObjectName(QStringLiteral("userRadio"));
    // This default is set only here, so adding an account later keeps whichever radio was last
    // checked.
    userRadio->setChecked(true);
    // The group makes the three radios exclusive, so save always finds one level picked.
    auto* group = new QButtonGroup(Newuser_lout);
    for (QRadioButton* r : { adminRadio, maintenanceRadio, userRadio }) {
        group->addButton(r);
        levels->addWidget(r);
    }
    editing->addLayout(levels);
    auto* editButtons = new QHBoxLayout;
    savenewUserBtn = new QPushButton(Newuser_lout);
    savenewUserBtn->setObjectName(QStringLiteral("savenewUserBtn"));
    cancelUser_btn = new QPushButton(Newuser_lout);
    cancelUser_btn->setObjectName(QStringLiteral("cancelUser_btn"));
    editButtons->addStretch();
    editButtons->addWidget(savenewUserBtn);
    editButtons->addWidget(cancelUser_btn);
    editing->addLayout(editButtons);
    // The zero fixed height and the hiding together keep the layout from reserving room, and
    // ShowEditingArea always changes both.
    Newuser_lout->setFixedHeight(0);
    Newuser_lout->hide();
    // The editing area sits just above the button bar.
    layout->addWidget(Newuser_lout);

    auto* bar = new QHBoxLayout;
    addNewUser_btn = new QPushButton(this);
    addNewUser_btn->setObjectName(QStringLiteral("addNewUser_btn"));
    RemoveUser_btn = new QPushButton(this);
    RemoveUser_btn->setObjectName(QStringLiteral("RemoveUser_btn"));
    RemoveUser_btn->setEnabled(false);
    CloseBtn = new QPushButton(this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    bar->addWidget(addNewUser_btn);
    bar->addWidget(RemoveUser_btn);
    bar->addStretch();
    bar->addWidget(CloseBtn);
    layout->addLayout(bar);

    // Enter belongs to the two edits (it saves); no button takes it as well.
    for (QPushButton* b : { savenewUserBtn, cancelUser_btn, addNewUser_btn, RemoveUser_btn, CloseBtn }) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    Translate();

    connect(addNewUser_btn, &QPushButton::clicked, this, &TuserSettingsForm::addNewUser_btnClick);
    connect(RemoveUser_btn, &QPushButton::clicked, this, &TuserSettingsForm::RemoveUser_btnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TuserSettingsForm::CloseBtnClick);
    connect(savenewUserBtn, &QPushButton::clicked, this, &TuserSettingsForm::savenewUserBtnClick);
    connect(cancelUser_btn, &QPushButton::clicked, this, &TuserSettingsForm::cancelUser_btnClick);
    // Enter in either edit saves, the same as the Save button.
    connect(username_edit, &QLineEdit::returnPressed, this, &TuserSettingsForm::savenewUserBtnClick);
    connect(userpass_edit, &QLineEdit::returnPressed, this, &TuserSettingsForm::savenewUserBtnClick);
    // The row passed on is also the index into the session's user list, because FillList adds one
    // entry per account in list order.
    connect(userListBox, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { userListBoxClick(userListBox->row(item)); });
}

// Runs at construction and on every showing, so the captions follow the host's current language
// each time the dialog opens.
void TuserSettingsForm::Translate()
{
    // The add and remove buttons are icon buttons: their keys are shown as tooltips.
    addNewUser_btn->setToolTip(FHost.Caption(QStringLiteral("tooltip_add_user")));
    addNewUser_btn->setText(QStringLiteral("+"));
    RemoveUser_btn->setToolTip(FHost.Caption(QStringLiteral("tooltip_remove_user")));
    RemoveUser_btn->setText(QStringLiteral("-"));
    CloseBtn->setText(FHost.Caption(QStringLiteral("Close")));
    adminRadio->setText(FHost.Caption(QStringLiteral("Administrator")));
    maintenanceRadio->setText(FHost.Caption(QStringLiteral("Maintenance")));
    userRadio->setText(FHost.Caption(QStringLiteral("User")));
    savenewUserBtn->setText(FHost.Caption(QStringLiteral("Save")));
    cancelUser_btn->setText(FHost.Caption(QStringLiteral("Cancel")));
}

// Each showing drops the previous editing state and rebuilds the list from the session, so
// accounts reloaded elsewhere appear.
void TuserSettingsForm::showEvent(QShowEvent* event)
{
    FHost.ApplyStyle(this);
    Translate();
    ShowEditingArea(false);
    FillList();
    QDialog::showEvent(event);
}

bool TuserSettingsForm::EditingAreaShown() const
{
    // isHidden reports the explicit hide, so the answer holds even while the dialog itself is off
    // screen, where isVisible would be false.
    return !Newuser_lout->isHidden();
}

void TuserSettingsForm::ShowEditingArea(bool show)
{
    Newuser_lout->setFixedHeight(show ? EditingAreaHeight : 0);
    Newuser_lout->setVisible(show);
}

void TuserSettingsForm::FillList()
{
    // Rebuilt from scratch so that row numbers keep matching userList indices.
    userListBox->clear();
    const TUserList& logged = FSession.loggedUser();
    const TEntryColours& colours = FHost.DarkStyle() ? DarkColours : LightColours;
    for (const TUserList& user : FSession.userList()) {
        QString kind;
        QRgb colour;
        // The current-user test comes first, so a logged administrator is shown as the current
        // user. The LoggedIn guard marks nobody as current after a logout. A level that is neither
        // administrator nor normal falls to maintenance.
        if (FSession.LoggedIn() && user.ID == logged.ID) {
            kind = QStringLiteral("Current user");
            colour = colours.CurrentUser;
        } else if (user.userLevel == UserLevelAdministrator) {
            kind = QStringLiteral("Administrator");
            colour = colours.Administrator;
        } else if (user.userLevel == UserLevelNormal) {
            kind = QStringLiteral("Normal user");
            colour = colours.NormalUser;
        } else {
            kind = QStringLiteral("Maintenance user");
            colour = colours.MaintenanceUser;
        }
        // A list entry's text is plain text, whatever the user name holds.
        auto* item
            = new QListWidgetItem(user.username + QStringLiteral(" - ") + FHost.Caption(kind), userListBox);
        QFont font = item->font();
        font.setPointSize(12);
        item->setFont(font);
        item->setForeground(QColor::fromRgba(colour));
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void TuserSettingsForm::userListBoxClick(int row)
{
    const QList<TUserList>& users = FSession.userList();
    // Ignores clicks that map to no account, such as row -1 or a row beyond the list.
    if (row < 0 || row >= users.size())
        return;
    userListBox->setCurrentRow(row);
    // Clicking an account turns a pending add into a change of this row.
    FAdding = false;
    const TUserList& user = users[row];
    // Users cannot delete their own account. The button is enabled for every other row, including
    // row 0, which RemoveUser_btnClick then refuses silently.
    RemoveUser_btn->setEnabled(!(FSession.LoggedIn() && user.ID == FSession.loggedUser().ID));
    ShowEditingArea(true);
    username_edit->setText(user.username);
    // Never refilled: an empty password field keeps the account's password.
    userpass_edit->clear();
    // An unrecognised level checks the normal-user radio.
    if (user.userLevel == UserLevelAdministrator)
        adminRadio->setChecked(true);
    else if (user.userLevel == UserLevelMaintenance)
        maintenanceRadio->setChecked(true);
    else
        userRadio->setChecked(true);
}

void TuserSettingsForm::addNewUser_btnClick()
{
    // Row -1 together with FAdding marks the next save as an insert.
    userListBox->clearSelection();
    userListBox->setCurrentRow(-1);
    FAdding = true;
    RemoveUser_btn->setEnabled(false);
    username_edit->clear();
    userpass_edit->clear();
    username_edit->setFocus();
    ShowEditingArea(true);
}

QString TuserSettingsForm::LastAdministratorText() const
{
    return FHost.Text(QStringLiteral("label_last_administrator"),
        QStringLiteral("The last administrator can be neither demoted nor deleted"));
}

void TuserSettingsForm::savenewUserBtnClick()
{
    // A non-administrator gets no message: the save does nothing and the editing area stays open.
    if (!FSession.CheckUserAccess(TUserSession::ActionAdministration))
        return;
    // If neither the administrator nor the user radio is checked, the level is maintenance.
    const qint32 level = adminRadio->isChecked() ? UserLevelAdministrator
        : userRadio->isChecked()                 ? UserLevelNormal
                                                 : UserLevelMaintenance;
    const QString name = username_edit->text();
    const QString password = userpass_edit->text();
    if (name.isEmpty()) {
        FHost.ShowCustomErrorMessage(
            FHost.Text(QStringLiteral("label_empty_username"), QStringLiteral("Username is empy")));
        username_edit->setFocus();
        return;
    }
    const int row = userListBox->currentRow();
    const QList<TUserList>& users = FSession.userList();
    // A save inserts when adding or when no valid row is selected. For example, row 2 of 5 with
    // FAdding false updates users[2].
    const bool insert = FAdding || row < 0 || row >= users.size();
    // A new account needs a password; a changed one keeps its own when the field is empty.
    if (insert && password.isEmpty()) {
        FHost.ShowCustomErrorMessage(QStringLiteral("Password is empy"));
        userpass_edit->setFocus();
        return;
    }
    // The name check runs only for an explicit add; a rename onto an existing name is not checked
    // here.
    if (FAdding) {
        bool exists = false;
        try {
            exists = TUserStore::UserNameExists(FSession.Database(), name);
        } catch (const std::exception&) {
            // The database refuses a second account of that name no more than the check would: go on.
            TVantorLog::Caught("TuserSettingsForm: user name check");
        }
        if (exists) {
            FHost.ShowCustomErrorMessage(
                FHost.Text(QStringLiteral("label_user_exists"), QStringLiteral("User exists")));
            return;
        }
    }

    // Hidden before the store call, so the area closes whether or not the save succeeds.
    ShowEditingArea(false);
    bool lastAdministrator = false;
    // A thrown error is only logged; AfterChange still runs and reloads the list from the
    // database.
    try {
        if (insert)
            TUserStore::AddUser(FSession.Database(), name, password, level);
        else
            lastAdministrator
                = TUserStore::UpdateUser(FSession.Database(), users[row].ID, name, password, level)
                == TUserChangeResult::LastAdministrator;
    } catch (const std::exception&) {
        TVantorLog::Caught("TuserSettingsForm: saving a user");
    }
    if (lastAdministrator)
        FHost.ShowCustomErrorMessage(LastAdministratorText());
    AfterChange();
}

void TuserSettingsForm::RemoveUser_btnClick()
{
    const int row = userListBox->currentRow();
    const QList<TUserList>& users = FSession.userList();
    // The first account of the list and the logged user's own account stay.
    if (row <= 0 || row >= users.size())
        return;
    if (!FSession.CheckUserAccess(TUserSession::ActionAdministration))
        return;
    const qint32 id = users[row].ID;
    // Checked again here because this public slot can be called directly, not only through the
    // button that is disabled for this row.
    if (id == FSession.loggedUser().ID)
        return;
    if (FHost.ShowCustomQuotationMessage(FHost.Text(QStringLiteral("label_confirm_delete_user"),
            QStringLiteral("You are about to delete a user! Please confirm")))
        != TFormHost::mrYes)
        return;
    // NotFound is the default, so an exception ends in the generic failure message instead of
    // AfterChange.
    TUserChangeResult result = TUserChangeResult::NotFound;
    try {
        result = TUserStore::DeleteUser(FSession.Database(), id);
    } catch (const std::exception&) {
        TVantorLog::Caught("TuserSettingsForm: deleting a user");
    }
    // Only success reloads; on failure the list and selection stay, so the refused account remains
    // selected.
    if (result == TUserChangeResult::Ok) {
        AfterChange();
        return;
    }
    FHost.ShowCustomErrorMessage(result == TUserChangeResult::LastAdministrator
            ? LastAdministratorText()
            : FHost.Text(QStringLiteral("label_delete_user_failed"), QStringLiteral("Deleting user failed")));
}

void TuserSettingsForm::AfterChange()
{
    // Copied by value, because loggedUser returns a reference to the session's record, which the
    // reload may replace, and the comparison needs the old one.
    const TUserList before = FSession.loggedUser();
    // A failed reload is logged inside and keeps the old list, which FillList then shows again.
    FSession.getALlusers();
    FillList();
    cancelUser_btnClick();
    const TUserList& after = FSession.loggedUser();
    // For example, an administrator who demotes their own account to maintenance changes the
    // level, so the host is told, and it receives false for administration access.
    if (after.ID != before.ID || after.username != before.username || after.userLevel != before.userLevel)
        FHost.LoggedUserChanged(after, FSession.CheckUserAccess(TUserSession::ActionAdministration));
}

void TuserSettingsForm::cancelUser_btnClick()
{
    // FAdding is left as it is; the next list click or add sets it.
    username_edit->clear();
    userpass_edit->clear();
    userListBox->clearSelection();
    userListBox->setCurrentRow(-1);
    RemoveUser_btn->setEnabled(false);
    ShowEditingArea(false);
}

void TuserSettingsForm::CloseBtnClick()
{
    ShowEditingArea(false);
    // Calls QDialog::done rather than reject, because reject is overridden to call this slot and
    // would loop.
    QDialog::done(QDialog::Rejected);
}

// Escape and the window's close button come through reject, so they also collapse the editing
// area.
void TuserSettingsForm::reject()
{
    CloseBtnClick();
}
