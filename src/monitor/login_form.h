#pragma once
// The login dialog: the operator picks an account and types its password; the silent login at start
// runs the same check without showing the dialog. Passwords are checked against the stored hashes;
// failed logins from the dialog slow down, each one waiting longer before the next is taken.
#include "shell/login_back_off.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class TFormHost;
class TUserSession;

class TloginForm : public QDialog {
    Q_OBJECT

public:
    // The pause after the first failed login from the dialog; it doubles with every further failure in
    // a row, up to the longest pause, and a login ends it.
    static constexpr int DefaultFailureDelayMs = TLoginBackOff::DefaultFirstDelayMs;
    static constexpr int DefaultMaxFailureDelayMs = TLoginBackOff::DefaultMaxDelayMs;

    TloginForm(TFormHost& host, TUserSession& session, QWidget* parent = nullptr);

    // "Morvick Vantor Viewer [ v. 2.5.4 ] - " followed by the user name: the main window's caption
    // while that user is logged in.
    static QString MainWindowCaption(const QString& username);

    bool IsLoginFailed() const { return FIsLoginFailed; }

    // Logs in the account named exactly user with the password pwd, without showing the dialog. Only
    // that account is tried: a name that no account has fails. IsLoginFailed tells the outcome.
    void SilentLogin(const QString& user, const QString& pwd);

    // The Login button (and Enter in the password field).
    void LoginBtnClick();
    // The Cancel button (and Escape): with somebody logged in it only closes the dialog; otherwise
    // it closes the main window as well and the program ends.
    void CancelBtnClick();

    // The pause a failed login from the dialog imposes (tests shorten it).
    void SetFailureDelays(int firstMs, int maxMs);
    // True while the dialog refuses logins after a failed one.
    bool LoginPaused() const;

    QComboBox* username_combo = nullptr;
    QLineEdit* pass_edit = nullptr;
    QPushButton* LoginBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QFrame* Panel1 = nullptr;

public Q_SLOTS:
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillUsers();
    void Translate();
    // The login itself; fromButton: started by the operator in the dialog.
    void Login(bool fromButton);
    void Failed(const QString& username, bool fromButton, bool tellOperator);

    TFormHost& FHost;
    TUserSession& FSession;
    bool FIsLoginFailed = false;
    TLoginBackOff* FBackOff = nullptr;
};
