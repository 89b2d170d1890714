#pragma once
// The designer's login: an administrator picks an account and types its password before the main window
// opens. The password is checked against the stored hash when Login is pressed; failed tries slow down,
// each one waiting longer before the next is taken. Cancel (or Escape) ends the program.
#include "records/user_list.h"
#include "shell/login_back_off.h"

#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

class TConfiguratorLoginForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int DefaultFailureDelayMs = TLoginBackOff::DefaultFirstDelayMs;
    static constexpr int DefaultMaxFailureDelayMs = TLoginBackOff::DefaultMaxDelayMs;

    // db: the designer's connection (opened for each check); users: the accounts that may log in.
    TConfiguratorLoginForm(QSqlDatabase& db, QList<TUserList> users, QWidget* parent = nullptr);

    // The main window's caption while that user is logged in.
    static QString MainWindowCaption(const QString& username);

    // The Login button (and Enter in the password field). With no account selected nothing happens.
    void LoginBtnClick();
    // The Cancel button (and Escape): the dialog closes without a login.
    void CancelBtnClick();

    // Logs in the account named exactly username with password, as the Login button would; false when
    // there is no such account or the password does not match.
    bool LoginAs(const QString& username, const QString& password);

    bool LoggedIn() const { return FLogged >= 0; }
    // The account that logged in (an empty record before).
    TUserList loggedUser() const;

    // The pause after the first failed try; it doubles with each further failure in a row, up to maxMs.
    void SetFailureDelays(int firstMs, int maxMs);
    bool LoginPaused() const;
    // The errors the dialog reports ("wrong_pass_err"); the program's error box by default.
    void SetErrorBox(std::function<void(const QString&)> box) { FErrorBox = std::move(box); }

    QComboBox* username_combo = nullptr;
    QLineEdit* pass_edit = nullptr;
    QPushButton* LoginBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QFrame* Panel1 = nullptr;

public Q_SLOTS:
    void reject() override;

protected:
    // Centred on the main window, and kept there while the window still changes its size or place (it
    // is maximised after the form came up).
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CentreOnOwner();
    void FillUsers();
    bool Check(int index, const QString& password);
    void Failed(const QString& username);
    void Succeeded(int index);

    QSqlDatabase& FDb;
    QList<TUserList> FUsers;
    int FLogged = -1;
    TLoginBackOff* FBackOff = nullptr;
    std::function<void(const QString&)> FErrorBox;
};
