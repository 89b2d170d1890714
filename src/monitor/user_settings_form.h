#pragma once
// The user administration dialog: the accounts in a list, an editing area to add or change one, and
// deleting. Passwords are never shown: the password field of an account being changed starts empty,
// and an empty field keeps the password. The last administrator can be neither demoted nor deleted,
// and the dialog says so. Only an administrator's changes are carried out.
#include <QDialog>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QWidget;
class TFormHost;
class TUserSession;

class TuserSettingsForm : public QDialog {
    Q_OBJECT

public:
    // Height of the editing area while it is shown.
    static constexpr int EditingAreaHeight = 140;

    TuserSettingsForm(TFormHost& host, TUserSession& session, QWidget* parent = nullptr);

    // Adding a new account, as opposed to changing the one selected in the list.
    bool Adding() const { return FAdding; }
    bool EditingAreaShown() const;

    void addNewUser_btnClick();
    void savenewUserBtnClick();
    void RemoveUser_btnClick();
    void cancelUser_btnClick();
    void CloseBtnClick();
    // A click on the list entry at that row.
    void userListBoxClick(int row);

    QListWidget* userListBox = nullptr;
    QPushButton* addNewUser_btn = nullptr;
    QPushButton* RemoveUser_btn = nullptr;
    QPushButton* CloseBtn = nullptr;
    QWidget* Newuser_lout = nullptr;
    QLineEdit* username_edit = nullptr;
    QLineEdit* userpass_edit = nullptr;
    QRadioButton* adminRadio = nullptr;
    QRadioButton* maintenanceRadio = nullptr;
    QRadioButton* userRadio = nullptr;
    QPushButton* savenewUserBtn = nullptr;
    QPushButton* cancelUser_btn = nullptr;

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Translate();
    void FillList();
    void ShowEditingArea(bool show);
    // Reloads the accounts, refills the list, empties the editing area, and tells the main window when
    // the logged user's own account was among the changes.
    void AfterChange();
    QString LastAdministratorText() const;

    TFormHost& FHost;
    TUserSession& FSession;
    bool FAdding = false;
};
