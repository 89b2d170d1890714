/*
 * Edits the SMTP account that alarm mails go out through, sends a test mail with it, and keeps the
 * list of mail receivers. Run loads the newest stored account into the caller's settings, points
 * EmailSettings at them and opens the form modally. Each showing then fades the panel in and runs
 * FormShow, which rebuilds the captions and combos and loads the settings and the receiver grid.
 * Save copies the fields into *EmailSettings and closes the form, and Run then stores them as the
 * account in force. The receiver buttons write straight to TMailReceiverStore and reload the grid,
 * while the test mail is sent on its own QThread and reports back to TestEnded through a queued
 * call.
 */
#include "designer/designer_email_options_form.h"

#include "designer/form_guard.h"
#include "designer/property_validation.h"
#include "designer/receiver_grid_delegate.h"
#include "model/services/string_helpers.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "records/email_sender.h"
#include "records/mail_receiver_store.h"
#include "records/smtp_account_store.h"
#include "shell/caption_translator.h"
#include "shell/custom_message_box.h"
#include "shell/form_fade.h"
#include "shell/language_store.h"
#include "shell/style_switch.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <exception>

namespace {

// The text of a key in the current language, or the fallback when the language has none.
QString textOr(const char* key, const QString& fallback)
{
    // An empty translation counts as missing, so a key that exists with empty text also falls
    // back.
    const QString text = TLanguageStore::Instance().Text(QString::fromLatin1(key));
    return text.isEmpty() ? fallback : text;
}

// Unlike textOr, this gives no fallback of its own; what an unknown key yields is left to
// TextOrKey.
QString translate(const char* key)
{
    return TLanguageStore::Instance().TextOrKey(QString::fromLatin1(key));
}

// The caption comes from the key handed to TCaptionTranslator rather than from a text set here, so
// it follows the language when FormShow applies the translator.
QPushButton* button(const QString& name, const QString& key, const QString& look, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    TStyleSwitch::SetStyleLookup(b, look);
    TCaptionTranslator::SetKey(b, key);
    return b;
}

QLineEdit* edit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QLabel* caption(const QString& key, QWidget* parent)
{
    auto* l = new QLabel(parent);
    TCaptionTranslator::SetKey(l, key);
    return l;
}

// The test mail's subject and body, in the current language.
QString testSubject()
{
    return textOr("label_smtp_test_subject", QStringLiteral("Test message"));
}

// With the default greeting and receiver name "Ops", the body is "Dear Ops, \r" followed by the
// message text and ":\r"; the lines are split by a bare carriage return.
QString testBody(const QString& receiverName)
{
    QString greeting = textOr("label_smtp_test_body_receiver", QStringLiteral("Dear "));
    // This puts one space between greeting and name when a translation has no trailing space, so
    // "Hello" becomes "Hello ".
    if (!greeting.endsWith(QLatin1Char(' ')))
        greeting += QLatin1Char(' ');
    return greeting + receiverName + QStringLiteral(", \r")
        + textOr("label_smtp_test_body_message",
            QStringLiteral("This is test email contining all you criterion for email sending on event"))
        + QStringLiteral(":\r");
}

} // namespace

TDesignerEmailOptionsFrm::TDesignerEmailOptionsFrm(
    QSqlDatabase& db, const QString& boxCaption, QWidget* parent)
    : QDialog(parent)
    , FDb(db)
    , FBoxCaption(boxCaption)
{
    setObjectName(QStringLiteral("EmailOptionsFrm"));
    // Only the title hint is asked for, so the title bar gets no close, minimise or maximise
    // button; the form is left through Save or Close.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    resize(523, 390);
    // The form is built in the constructor, so every control pointer is set before any other
    // method can run.
    BuildForm();
}

TDesignerEmailOptionsFrm::~TDesignerEmailOptionsFrm()
{
    // A QThread must not be destroyed while it runs, so a test still under way is waited for
    // first. The thread has no parent, so the form deletes it itself.
    if (FTestThread) {
        FTestThread->wait();
        delete FTestThread;
    }
}

void TDesignerEmailOptionsFrm::BuildForm()
{
    TCaptionTranslator::SetKey(this, QStringLiteral("label_email_form_caption"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The outer margins are zero, so the panel fills the dialog and every control fades with it.
    AnimationPanel = new QFrame(this);
    AnimationPanel->setObjectName(QStringLiteral("AnimationPanel"));
    TStyleSwitch::SetStyleLookup(AnimationPanel, QStringLiteral("panelmainbackground"));
    outer->addWidget(AnimationPanel);
    auto* column = new QVBoxLayout(AnimationPanel);
    auto* fields = new QFormLayout;
    // The controls are created with the form as parent, but the layouts move them into
    // AnimationPanel.
    SMTPServerEdit = edit(QStringLiteral("SMTPServerEdit"), this);
    SMTPServerPortEdit = edit(QStringLiteral("SMTPServerPortEdit"), this);
    // Only digits can be typed.
    SMTPServerPortEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), SMTPServerPortEdit));
    UsernameEdit = edit(QStringLiteral("UsernameEdit"), this);
    PasswordEdit = edit(QStringLiteral("PasswordEdit"), this);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    AuthMethodComboBox = new QComboBox(this);
    AuthMethodComboBox->setObjectName(QStringLiteral("AuthMethodComboBox"));
    EncryptionComboBox = new QComboBox(this);
    EncryptionComboBox->setObjectName(QStringLiteral("EncryptionComboBox"));
    DisplayNameEdit = edit(QStringLiteral("DisplayNameEdit"), this);
    fields->addRow(caption(QStringLiteral("label_smtp_server_host"), this), SMTPServerEdit);
    fields->addRow(caption(QStringLiteral("label_smtp_server_port"), this), SMTPServerPortEdit);
    fields->addRow(caption(QStringLiteral("label_smtp_username"), this), UsernameEdit);
    fields->addRow(caption(QStringLiteral("label_smtp_password"), this), PasswordEdit);
    fields->addRow(caption(QStringLiteral("label_smtp_auth_method"), this), AuthMethodComboBox);
    fields->addRow(caption(QStringLiteral("label_smtp_encryption"), this), EncryptionComboBox);
    fields->addRow(caption(QStringLiteral("label_email_display_name"), this), DisplayNameEdit);
    column->addLayout(fields);
    // A login over a link without encryption sends the password readable: said while it is chosen.
    UnencryptedLoginLabel = caption(QStringLiteral("label_smtp_login_unencrypted"), this);
    UnencryptedLoginLabel->setObjectName(QStringLiteral("UnencryptedLoginLabel"));
    UnencryptedLoginLabel->setWordWrap(true);
    UnencryptedLoginLabel->setStyleSheet(QStringLiteral("color: #C30101;"));
    // The label stays hidden until UpdateLoginWarning shows it for the current combo choices.
    UnencryptedLoginLabel->hide();
    column->addWidget(UnencryptedLoginLabel);
    TestButton = button(
        QStringLiteral("TestButton"), QStringLiteral("Start Test"), QStringLiteral("buttonstylered"), this);
    column->addWidget(TestButton);

    auto* receiver = new QFormLayout;
    ReceiverNameEdit = edit(QStringLiteral("ReceiverNameEdit"), this);
    ReceiverEmailEdit = edit(QStringLiteral("ReceiverEmailEdit"), this);
    receiver->addRow(caption(QStringLiteral("smtp_receiver_name"), this), ReceiverNameEdit);
    receiver->addRow(caption(QStringLiteral("smtp_receiver_email"), this), ReceiverEmailEdit);
    column->addLayout(receiver);
    // Three columns hold name, e-mail and the store's id. The id column is hidden and is read back
    // by SelectedReceiverId.
    AvailableUsersGrid = new QTableWidget(0, 3, this);
    AvailableUsersGrid->setObjectName(QStringLiteral("AvailableUsersGrid"));
    AvailableUsersGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    AvailableUsersGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    AvailableUsersGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AvailableUsersGrid->setAlternatingRowColors(true);
    AvailableUsersGrid->setColumnHidden(2, true);
    // Name and e-mail share the width: neither header is cut.
    AvailableUsersGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    AvailableUsersGrid->verticalHeader()->hide();
    AvailableUsersGrid->setItemDelegate(new TReceiverGridDelegate(AvailableUsersGrid));
    AvailableUsersGrid->setWordWrap(false);
    // Room for a few receivers whatever the fields above take.
    AvailableUsersGrid->setMinimumHeight(AvailableUsersGrid->horizontalHeader()->sizeHint().height()
        + VisibleReceiverRows * AvailableUsersGrid->verticalHeader()->defaultSectionSize() + 2);
    column->addWidget(AvailableUsersGrid, 1);
    auto* receiverButtons = new QHBoxLayout;
    AddRecevierButton = button(
        QStringLiteral("AddRecevierButton"), QStringLiteral("Add"), QStringLiteral("buttonstylegreen"), this);
    EditReceiverButton = button(QStringLiteral("EditReceiverButton"),
        QStringLiteral("button_edit_recevier_caption"), QStringLiteral("plon button"), this);
    DeleteReceiverButton = button(QStringLiteral("DeleteReceiverButton"),
        QStringLiteral("button_delete_recevier_caption"), QStringLiteral("buttonstylered"), this);
    for (QPushButton* b : { AddRecevierButton, EditReceiverButton, DeleteReceiverButton })
        receiverButtons->addWidget(b);
    column->addLayout(receiverButtons);
    auto* bottom = new QHBoxLayout;
    SaveButton
        = button(QStringLiteral("SaveButton"), QStringLiteral("Save"), QStringLiteral("plon button"), this);
    CancelButton = button(
        QStringLiteral("CancelButton"), QStringLiteral("Close"), QStringLiteral("buttonstylered"), this);
    bottom->addStretch(1);
    bottom->addWidget(SaveButton);
    bottom->addWidget(CancelButton);
    column->addLayout(bottom);

    // Every handler is guarded: whatever it raises is logged and shown, never passed on to Qt.
    const auto guarded = [this](QPushButton* b, const char* where, std::function<void()> step) {
        connect(b, &QPushButton::clicked, this,
            GuardedFormStep(where, std::move(step), [this](const QString& text) { Show(text, true); }));
    };
    guarded(SaveButton, "SaveButtonClick", [this] { SaveButtonClick(); });
    guarded(CancelButton, "CancelButtonClick", [this] { CancelButtonClick(); });
    guarded(TestButton, "TestButtonClick", [this] { TestButtonClick(); });
    guarded(AddRecevierButton, "AddRecevierButtonClick", [this] { AddRecevierButtonClick(); });
    guarded(EditReceiverButton, "EditReceiverButtonClick", [this] { EditReceiverButtonClick(); });
    guarded(DeleteReceiverButton, "DeleteReceiverButtonClick", [this] { DeleteReceiverButtonClick(); });
    // Any change of selection, not only a mouse click, copies the chosen receiver into the name
    // and e-mail fields.
    connect(
        AvailableUsersGrid, &QTableWidget::itemSelectionChanged, this, [this] { AvailableUsersGridClick(); });
    // Both combos drive the warning, because it depends on the pair of login method and
    // encryption.
    connect(AuthMethodComboBox, &QComboBox::currentIndexChanged, this, [this] { UpdateLoginWarning(); });
    connect(EncryptionComboBox, &QComboBox::currentIndexChanged, this, [this] { UpdateLoginWarning(); });
}

void TDesignerEmailOptionsFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The controls come in after a short pause: they fade in while they grow to the form's width.
    TFormFade::FadeIn(AnimationPanel, width(), 500, 200);
    // FormShow runs inside a show event, so what it raises is only logged and no box is shown.
    try {
        FormShow();
    } catch (...) {
        TVantorLog::Caught("TDesignerEmailOptionsFrm::FormShow");
    }
}

void TDesignerEmailOptionsFrm::FillCombos()
{
    // Rebuilt at every show: the items follow the current language.
    const QSignalBlocker quietAuth(AuthMethodComboBox);
    const QSignalBlocker quietEnc(EncryptionComboBox);
    AuthMethodComboBox->clear();
    // The item order must match the enum values, since the current index is cast straight to
    // TSMTPAuthenticatoinMethod. Reordering the items would change what a stored value means; the
    // same holds for the encryption list.
    AuthMethodComboBox->addItems({ textOr("smtp_auth_method_none", QStringLiteral("None")),
        textOr("smtp_auth_method_cp", QStringLiteral("Common Password")),
        textOr("smtp_auth_method_ep", QStringLiteral("Encrypted Password")),
        textOr("smtp_auth_method_oauth", QStringLiteral("OAuth2")) });
    EncryptionComboBox->clear();
    EncryptionComboBox->addItems({ textOr("smtp_encrypt_type_none", QStringLiteral("None")),
        textOr("smtp_encrypt_type_starttls", QStringLiteral("STARTTLS")),
        textOr("smtp_encrypt_type_ssl_v2", QStringLiteral("SSL v. 2")),
        textOr("smtp_encrypt_type_ssl_v23", QStringLiteral("SSL v. 2.3")),
        textOr("smtp_encrypt_type_ssl_v3", QStringLiteral("SSL v. 3")),
        textOr("smtp_encrypt_type_tls_v1", QStringLiteral("TLS v. 1")),
        textOr("smtp_encrypt_type_tls_v11", QStringLiteral("TLS v. 1.1")),
        textOr("smtp_encrypt_type_tls_v12", QStringLiteral("TLS v. 1.2")) });
    // Both combos start at the first item, so a form shown without settings offers "None" for
    // both.
    AuthMethodComboBox->setCurrentIndex(0);
    EncryptionComboBox->setCurrentIndex(0);
}

void TDesignerEmailOptionsFrm::FormShow()
{
    // The combos must be filled before LoadSettingsToForm selects stored indices in them, and the
    // warning is worked out only after that.
    TCaptionTranslator::Apply(this);
    FillCombos();
    LoadSettingsToForm();
    UpdateLoginWarning();
    SMTPServerEdit->setFocus();
}

void TDesignerEmailOptionsFrm::LoadSettingsToForm()
{
    // Without settings, the fields keep what they hold and the receiver grid is not loaded either.
    if (!EmailSettings)
        return;
    const TEmailSettings& s = *EmailSettings;
    SMTPServerEdit->setText(s.SmtpHost());
    SMTPServerPortEdit->setText(QString::number(s.SmtpPort()));
    UsernameEdit->setText(s.Username());
    // The stored password is never shown: an empty field keeps it.
    PasswordEdit->clear();
    // The "unchanged" hint appears only when a password is stored; otherwise the field has no
    // placeholder.
    PasswordEdit->setPlaceholderText(s.Password().isEmpty()
            ? QString()
            : textOr("label_smtp_password_unchanged", QStringLiteral("unchanged")));
    // A stored value outside the list is clamped: 9 with four items selects index 3, and a
    // negative value selects 0.
    AuthMethodComboBox->setCurrentIndex(std::clamp(int(s.AuthMethod()), 0, AuthMethodComboBox->count() - 1));
    EncryptionComboBox->setCurrentIndex(std::clamp(int(s.EncryptType()), 0, EncryptionComboBox->count() - 1));
    DisplayNameEdit->setText(s.DisplayName());
    ReceiverNameEdit->setText(s.ReceiverName());
    ReceiverEmailEdit->setText(s.ReceiverEmail());
    LoadReceivers();
}

void TDesignerEmailOptionsFrm::UpdateLoginWarning()
{
    // A scratch account holds just the two choices, which is all LoginUnencrypted is asked about
    // here.
    TEmailSettings s;
    // A combo with no current item gives index -1, which max turns into 0.
    s.SetAuthMethod(static_cast<TSMTPAuthenticatoinMethod>(std::max(0, AuthMethodComboBox->currentIndex())));
    s.SetEncryptType(static_cast<TSMTPEncryptType>(std::max(0, EncryptionComboBox->currentIndex())));
    UnencryptedLoginLabel->setVisible(TSmtpAccountStore::LoginUnencrypted(s));
}

void TDesignerEmailOptionsFrm::Show(const QString& text, bool error)
{
    // When ShowBox is set, it takes every box this form would show, errors included.
    if (ShowBox) {
        ShowBox(text, error);
        return;
    }
    if (error)
        TShellBoxes::ShowCustomErrorMessage(this, FBoxCaption, text);
    else
        TShellBoxes::ShowCustomInformationMessage(this, FBoxCaption, text);
}

void TDesignerEmailOptionsFrm::DatabaseFailed(const char* key, const QString& message)
{
    // The translated text and the failure message are joined by a carriage return.
    Show(translate(key) + QLatin1Char('\r') + message, true);
}

void TDesignerEmailOptionsFrm::LoadReceivers()
{
    // The rows are dropped and the header labels set again on each load, so they follow the
    // current language.
    AvailableUsersGrid->clearContents();
    AvailableUsersGrid->setRowCount(0);
    AvailableUsersGrid->setHorizontalHeaderLabels(
        { translate("smtp_receiver_name"), translate("smtp_receiver_email"), QStringLiteral("id") });
    try {
        // If List throws, no rows have been added yet, so the grid stays empty and the failure is
        // shown.
        const QList<TMailReceiver> receivers = TMailReceiverStore::List(FDb);
        AvailableUsersGrid->setRowCount(int(receivers.size()));
        for (int row = 0; row < receivers.size(); ++row) {
            const TMailReceiver& r = receivers.at(row);
            AvailableUsersGrid->setItem(row, 0, new QTableWidgetItem(r.Name));
            AvailableUsersGrid->setItem(row, 1, new QTableWidgetItem(r.Email));
            AvailableUsersGrid->setItem(row, 2, new QTableWidgetItem(QString::number(r.Id)));
        }
    } catch (const std::exception& e) {
        DatabaseFailed("label_load_from_db_failed", ErrorMessage(e));
    }
}

bool TDesignerEmailOptionsFrm::IsReceiverSelected() const
{
    // Stored ids are taken to be positive, so 0 means no row is selected, the id cell is missing,
    // or its text is not a number (toInt gives 0).
    return SelectedReceiverId() > 0;
}

qint32 TDesignerEmailOptionsFrm::SelectedReceiverId() const
{
    const QList<QTableWidgetItem*> selected = AvailableUsersGrid->selectedItems();
    if (selected.isEmpty())
        return 0;
    // Selection is one whole row, so the row of the first selected item is the receiver's row.
    const QTableWidgetItem* id = AvailableUsersGrid->item(selected.first()->row(), 2);
    return id ? id->text().toInt() : 0;
}

void TDesignerEmailOptionsFrm::AvailableUsersGridClick()
{
    if (!IsReceiverSelected())
        return;
    // IsReceiverSelected has just found a selected item, so first() is not called on an empty
    // list.
    const int row = AvailableUsersGrid->selectedItems().first()->row();
    ReceiverNameEdit->setText(AvailableUsersGrid->item(row, 0)->text());
    ReceiverEmailEdit->setText(AvailableUsersGrid->item(row, 1)->text());
}

// The grid is reloaded from the store, so it shows what was actually saved; the selection is lost.
void TDesignerEmailOptionsFrm::EndReceiverOperation()
{
    ReceiverNameEdit->clear();
    ReceiverEmailEdit->clear();
    LoadReceivers();
}

void TDesignerEmailOptionsFrm::AddRecevierButtonClick()
{
    // If a field is empty, nothing happens and no message is shown.
    if (ReceiverNameEdit->text().isEmpty() || ReceiverEmailEdit->text().isEmpty())
        return;
    try {
        TMailReceiverStore::Add(FDb, ReceiverNameEdit->text(), ReceiverEmailEdit->text());
    } catch (const std::exception& e) {
        DatabaseFailed("label_save_to_db_failed", ErrorMessage(e));
    }
    // The fields are cleared and the grid reloaded even after a failed store call.
    EndReceiverOperation();
}

void TDesignerEmailOptionsFrm::EditReceiverButtonClick()
{
    // The selected row's id is updated with the field texts, which AvailableUsersGridClick filled
    // from that row.
    if (ReceiverNameEdit->text().isEmpty() || ReceiverEmailEdit->text().isEmpty() || !IsReceiverSelected())
        return;
    try {
        TMailReceiverStore::Update(
            FDb, SelectedReceiverId(), ReceiverNameEdit->text(), ReceiverEmailEdit->text());
    } catch (const std::exception& e) {
        DatabaseFailed("label_save_to_db_failed", ErrorMessage(e));
    }
    EndReceiverOperation();
}

void TDesignerEmailOptionsFrm::DeleteReceiverButtonClick()
{
    if (!IsReceiverSelected())
        return;
    try {
        TMailReceiverStore::Delete(FDb, SelectedReceiverId());
    } catch (const std::exception& e) {
        DatabaseFailed("label_save_to_db_failed", ErrorMessage(e));
    }
    EndReceiverOperation();
}

bool TDesignerEmailOptionsFrm::ValidPort(const QString& text)
{
    // An unset port (empty or 0) is no port a mail can go to.
    const auto port = TPropertyValidation::ParsePort(text);
    // "0" and "" both fail, while "587" passes, provided ParsePort accepts it.
    return port && *port != 0;
}

TEmailSettings TDesignerEmailOptionsFrm::SettingsFromFields() const
{
    // Starting from the current settings keeps every value the form has no field for.
    TEmailSettings s;
    if (EmailSettings)
        s = *EmailSettings;
    s.SetSmtpHost(SMTPServerEdit->text().trimmed());
    // A port that cannot be parsed becomes 0; Save and Test refuse it before this point.
    s.SetSmtpPort(TPropertyValidation::ParsePort(SMTPServerPortEdit->text()).value_or(0));
    s.SetUsername(UsernameEdit->text());
    // An empty field keeps the stored password (already the cipher text in the settings).
    if (!PasswordEdit->text().isEmpty())
        s.SetPassword(TJorvStringHelpers::encrypt_string(PasswordEdit->text()));
    s.SetAuthMethod(static_cast<TSMTPAuthenticatoinMethod>(std::max(0, AuthMethodComboBox->currentIndex())));
    s.SetEncryptType(static_cast<TSMTPEncryptType>(std::max(0, EncryptionComboBox->currentIndex())));
    s.SetDisplayName(DisplayNameEdit->text());
    s.SetReceiverName(ReceiverNameEdit->text());
    s.SetReceiverEmail(ReceiverEmailEdit->text());
    return s;
}

bool TDesignerEmailOptionsFrm::SaveButtonClick()
{
    // The port is checked before any setting changes, so a refused Save leaves the form open and
    // the settings untouched.
    if (!ValidPort(SMTPServerPortEdit->text())) {
        SMTPServerPortEdit->setFocus();
        Show(textOr("label_smtp_port_invalid", QStringLiteral("The port must be a number from 1 to 65535")),
            true);
        return false;
    }
    const TEmailSettings fields = SettingsFromFields();
    // Without a target, Save reports failure and the form stays open.
    if (!EmailSettings)
        return false;
    *EmailSettings = fields;
    // Run reads Saved once exec returns, to decide whether to store the account.
    Saved = true;
    accept();
    return true;
}

void TDesignerEmailOptionsFrm::CancelButtonClick()
{
    Saved = false;
    reject();
}

bool TDesignerEmailOptionsFrm::TestRunning() const
{
    return FTestThread && FTestThread->isRunning();
}

bool TDesignerEmailOptionsFrm::TestButtonClick()
{
    // Only one test runs at a time; the button is also disabled until TestEnded.
    if (TestRunning())
        return false;
    // Every field that fails takes the focus in turn: the last one keeps it.
    const bool storedPassword = EmailSettings && !EmailSettings->Password().isEmpty();
    bool missing = false;
    const auto check = [&missing](bool ok, QLineEdit* field) {
        if (!ok) {
            field->setFocus();
            missing = true;
        }
    };
    // The order is host, port, user, password, receiver e-mail. If both host and receiver e-mail
    // are empty, the focus ends on the receiver e-mail.
    check(!SMTPServerEdit->text().trimmed().isEmpty(), SMTPServerEdit);
    check(ValidPort(SMTPServerPortEdit->text()), SMTPServerPortEdit);
    check(!UsernameEdit->text().isEmpty(), UsernameEdit);
    check(!PasswordEdit->text().isEmpty() || storedPassword, PasswordEdit);
    check(!ReceiverEmailEdit->text().isEmpty(), ReceiverEmailEdit);
    if (missing) {
        Show(translate("label_missing_email_config_data"), true);
        return false;
    }
    // Settings, subject and body are built here on the window's thread and copied into the
    // thread's lambda, so the thread never reads a widget.
    const TEmailSettings settings = SettingsFromFields();
    const QString subject = testSubject();
    const QString body = testBody(ReceiverNameEdit->text());
    TestButton->setEnabled(false);
    // The previous test has already ended, since TestRunning was false, so wait returns at once
    // and the old thread is deleted.
    if (FTestThread) {
        FTestThread->wait();
        delete FTestThread;
    }
    // The sender's own time-outs bound the thread; its outcome comes back as a queued call, dropped when
    // the form is gone.
    QPointer<TDesignerEmailOptionsFrm> form(this);
    // Every failure, including a non-standard exception, becomes a failed result, so the form
    // always hears back.
    FTestThread = QThread::create([settings, subject, body, form] {
        TSendResult result;
        try {
            result = TEmailSender::Send(settings, subject, body);
        } catch (const std::exception& e) {
            result.Ok = false;
            result.Error = ErrorMessage(e);
        } catch (...) {
            result.Ok = false;
            result.Error = QStringLiteral("Unknown failure");
        }
        // The queued functor runs on the form's thread through its event loop. The QPointer check
        // drops the result if the form was deleted in the meantime.
        QMetaObject::invokeMethod(
            form.data(),
            [form, result] {
                if (form)
                    form->TestEnded(result.Ok, result.Error);
            },
            Qt::QueuedConnection);
    });
    FTestThread->start();
    return true;
}

void TDesignerEmailOptionsFrm::TestEnded(bool ok, const QString& error)
{
    // The button is enabled again before the signal and the box, so a slot connected to
    // TestFinished already finds it usable.
    TestButton->setEnabled(true);
    // The signal is emitted before the box, which may wait for the user.
    Q_EMIT TestFinished(ok, error);
    if (ok)
        Show(translate("label_email_sent_success"), false);
    else
        Show(error.isEmpty() ? QStringLiteral("Unknown failure") : error, true);
}

bool TDesignerEmailOptionsFrm::Run(TEmailSettings& settings)
{
    try {
        // If loading fails, a box says so, but the form still opens with the settings as they
        // were.
        TSmtpAccountStore::LoadNewest(FDb, settings);
    } catch (const std::exception& e) {
        DatabaseFailed("label_load_from_db_failed", ErrorMessage(e));
    }
    EmailSettings = &settings;
    Saved = false;
    // exec blocks until Save or Close, and Saved records which of the two ended it.
    exec();
    if (!Saved)
        return false;
    try {
        // The caller's settings already hold the edited values at this point, even when storing
        // them fails and false is returned.
        TSmtpAccountStore::Save(FDb, settings);
    } catch (const std::exception& e) {
        DatabaseFailed("label_save_to_db_failed", ErrorMessage(e));
        return false;
    }
    return true;
}
