#pragma once
// plandesk's mail settings: the SMTP account that watchdesk sends alarm mails through, a test mail, and
// the list of mail receivers. The account row saved becomes the one in force; the stored password is
// never shown again: an empty password field keeps it. The test mail runs on a thread of its own, so
// the window stays alive however long the server takes. (watchdesk's mail selection form is
// TEmailOptionsFrm: a class name stands for one class in all libraries, so any program links both.)
#include "model/services/email_settings.h"

#include <QDialog>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QThread;

class TDesignerEmailOptionsFrm : public QDialog {
    Q_OBJECT

public:
    // db: the designer's database connection; boxCaption: the title of the boxes the form shows.
    TDesignerEmailOptionsFrm(QSqlDatabase& db, const QString& boxCaption, QWidget* parent = nullptr);
    // Waits for a test mail still under way (its time-outs bound the wait).
    ~TDesignerEmailOptionsFrm() override;

    // The whole round of the toolbar button: the account in force read into settings, the form shown,
    // and on Save the account stored as the one in force. False when nothing was saved.
    bool Run(TEmailSettings& settings);

    // The settings being edited (not owned); Saved: left with Save.
    TEmailSettings* EmailSettings = nullptr;
    bool Saved = false;

    void FormShow();
    void LoadSettingsToForm();
    void LoadReceivers();
    bool IsReceiverSelected() const;
    // Save: false (form stays open, settings untouched) when the port is not a number from 1 to 65535.
    bool SaveButtonClick();
    void CancelButtonClick();
    // Checks the fields and starts the test mail; false when a field is missing or a test is under way.
    bool TestButtonClick();
    void AddRecevierButtonClick();
    void EditReceiverButtonClick();
    void DeleteReceiverButtonClick();
    void AvailableUsersGridClick();

    // The account as the fields give it; the stored password when the password field is empty.
    TEmailSettings SettingsFromFields() const;
    // Whether a test mail is under way.
    bool TestRunning() const;
    // A port text is a decimal number from 1 to 65535.
    static bool ValidPort(const QString& text);

    QLineEdit* SMTPServerEdit = nullptr;
    QLineEdit* SMTPServerPortEdit = nullptr;
    QLineEdit* UsernameEdit = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QComboBox* AuthMethodComboBox = nullptr;
    QComboBox* EncryptionComboBox = nullptr;
    QLineEdit* DisplayNameEdit = nullptr;
    QLabel* UnencryptedLoginLabel = nullptr;
    QPushButton* TestButton = nullptr;
    QLineEdit* ReceiverNameEdit = nullptr;
    QLineEdit* ReceiverEmailEdit = nullptr;
    QTableWidget* AvailableUsersGrid = nullptr;
    QPushButton* AddRecevierButton = nullptr;
    QPushButton* EditReceiverButton = nullptr;
    QPushButton* DeleteReceiverButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;
    // Holds every control: it fades in and grows as the form opens.
    QFrame* AnimationPanel = nullptr;
    // Rows of the receiver grid shown without scrolling, at least.
    static constexpr int VisibleReceiverRows = 5;

    // How boxes are shown (tests record them instead); error true for an error box.
    std::function<void(const QString& text, bool error)> ShowBox;

Q_SIGNALS:
    // A test mail has ended: ok, or the failure's text.
    void TestFinished(bool ok, const QString& error);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void FillCombos();
    void UpdateLoginWarning();
    void Show(const QString& text, bool error);
    void DatabaseFailed(const char* key, const QString& message);
    void EndReceiverOperation();
    void TestEnded(bool ok, const QString& error);
    qint32 SelectedReceiverId() const;

    QSqlDatabase& FDb;
    const QString FBoxCaption;
    QPointer<QThread> FTestThread;
};
