// The mail settings form against a real database file and a real SMTP server (tools/smtp_sink.py):
// the account saved is the one in force, the stored password is never shown and kept when the field
// stays empty, the login over a plain link is warned about, receivers are added, edited and deleted with
// their panel selections, and the test mail goes off the GUI thread over plain SMTP, STARTTLS and TLS
// and reports every failure.
#include "smtp_sink_process.h"
#include "test_support.h"

#include "designer/designer_email_options_form.h"
#include "designer/receiver_grid_delegate.h"
#include "model/services/string_helpers.h"
#include "model/services/vantor_settings.h"
#include "records/email_sender.h"
#include "records/mail_receiver_store.h"
#include "records/panel_receiver_store.h"
#include "records/smtp_account_store.h"
#include "records/vantor_database.h"
#include "shell/language_store.h"
#include "shell/style_switch.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

// The loopback SMTP server of tools/, one per case.
QStringList sinkArguments(const QString& mode, const QString& login, const QString& password)
{
    QStringList args = { "--mode", mode };
    if (mode != "plain")
        args << "--cert"
             << "server.pem"
             << "--key"
             << "server.key";
    if (!login.isEmpty())
        args << "--login" << login << "--password" << password;
    return args;
}

class SmtpSink : public vantor::test::SmtpSinkProcess {
public:
    SmtpSink(const QString& mode, const QString& login = {}, const QString& password = {})
        : SmtpSinkProcess(QDir::current().filePath(QStringLiteral("mail-%1-%2").arg(mode).arg(++Made)),
            sinkArguments(mode, login, password))
    {
    }

private:
    static inline int Made = 0;
};

bool makeCertificate()
{
    QProcess p;
    p.start("openssl",
        { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
            "server.key", "-out", "server.pem", "-days", "2", "-subj", "/CN=vantor test", "-addext",
            "subjectAltName=IP:127.0.0.1" });
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

struct TBox {
    QString Text;
    bool Error = false;
};

class EmailOptionsForm : public ::testing::Test {
protected:
    EmailOptionsForm()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        Db = TVantorDatabase::AddConnection(Connection, QDir::current().filePath("mail.dat"));
        TVantorDatabase::create_db(Db, TProgramMode::Designer);
        Form = std::make_unique<TDesignerEmailOptionsFrm>(Db, "Vantor");
        Form->ShowBox = [this](const QString& text, bool error) { Boxes.append({ text, error }); };
    }
    ~EmailOptionsForm() override
    {
        Form.reset();
        Db.close();
        Db = QSqlDatabase();
        QSqlDatabase::removeDatabase(Connection);
    }

    // The form for settings, as the toolbar button opens it.
    void Show(TEmailSettings& settings)
    {
        Form->EmailSettings = &settings;
        Form->FormShow();
    }
    int Rows(const char* sql)
    {
        TVantorDatabase::Open(Db);
        QSqlQuery q(Db);
        EXPECT_TRUE(q.exec(sql));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Runs the toolbar's round: the form opens, fill() edits it and presses Save.
    bool RoundTrip(TEmailSettings& settings, const std::function<void()>& fill)
    {
        QTimer::singleShot(0, Form.get(), [this, fill] {
            fill();
            Form->SaveButton->click();
        });
        return Form->Run(settings);
    }

    const QString Connection = TVantorDatabase::UniqueConnectionName("mail-form-test");
    QSqlDatabase Db;
    std::unique_ptr<TDesignerEmailOptionsFrm> Form;
    QList<TBox> Boxes;
};

} // namespace

TEST_F(EmailOptionsForm, SavedAccountIsInForceAndThePasswordIsNeverShown)
{
    // An empty table: empty fields, port 0, the first items.
    TEmailSettings settings;
    QTimer::singleShot(0, Form.get(), [this] {
        EXPECT_TRUE(Form->SMTPServerEdit->text().isEmpty());
        EXPECT_EQ(Form->SMTPServerPortEdit->text(), "0");
        EXPECT_EQ(Form->AuthMethodComboBox->currentIndex(), 0);
        EXPECT_EQ(Form->EncryptionComboBox->currentIndex(), 0);
        EXPECT_EQ(Form->AuthMethodComboBox->count(), 4);
        EXPECT_EQ(Form->EncryptionComboBox->count(), 8);
        EXPECT_EQ(Form->EncryptionComboBox->itemText(1), "STARTTLS");
        Form->CancelButton->click();
    });
    EXPECT_FALSE(Form->Run(settings));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM smtp"), 0);

    ASSERT_TRUE(RoundTrip(settings, [this] {
        Form->SMTPServerEdit->setText("mail-a.test");
        Form->SMTPServerPortEdit->setText("587");
        Form->UsernameEdit->setText("alarm@a.test");
        Form->PasswordEdit->setText("Geheim-1");
        Form->AuthMethodComboBox->setCurrentIndex(1);
        Form->EncryptionComboBox->setCurrentIndex(1);
    }));
    ASSERT_TRUE(RoundTrip(settings, [this] {
        // The stored password is not in the form; "unchanged" says it is kept.
        EXPECT_TRUE(Form->PasswordEdit->text().isEmpty());
        EXPECT_FALSE(Form->PasswordEdit->placeholderText().isEmpty());
        Form->SMTPServerEdit->setText("mail-b.test");
    }));
    // The older host saved again becomes the one in force, with the password it had.
    ASSERT_TRUE(RoundTrip(settings, [this] { Form->SMTPServerEdit->setText("mail-a.test"); }));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM smtp"), 2);
    TEmailSettings inForce;
    ASSERT_TRUE(TSmtpAccountStore::LoadNewest(Db, inForce));
    EXPECT_EQ(inForce.SmtpHost(), "mail-a.test");
    EXPECT_EQ(inForce.SmtpPort(), 587);
    EXPECT_EQ(inForce.EncryptType(), TSMTPEncryptType::StartTLS);
    EXPECT_EQ(TJorvStringHelpers::decrypt_string(inForce.Password()), "Geheim-1");

    // A port outside 1..65535, or not plain digits (the same rule as a panel's port), keeps the form open
    // and changes nothing.
    for (const char* port : { "", "0", "65536", "99999999999", " 25", "+25", "000025" }) {
        SCOPED_TRACE(port);
        Boxes.clear();
        Show(settings);
        Form->SMTPServerEdit->setText("mail-c.test");
        Form->SMTPServerPortEdit->setText(port);
        EXPECT_FALSE(Form->SaveButtonClick());
        EXPECT_EQ(Boxes.size(), 1);
        EXPECT_EQ(settings.SmtpHost(), "mail-a.test");
    }
}

TEST_F(EmailOptionsForm, LoginOverAPlainLinkIsWarnedAbout)
{
    TEmailSettings settings;
    Show(settings);
    const struct {
        int auth;
        int enc;
        bool warned;
    } cases[] = { { 0, 0, false }, { 1, 0, true }, { 3, 0, true }, { 1, 1, false }, { 2, 7, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.auth * 10 + c.enc);
        Form->AuthMethodComboBox->setCurrentIndex(c.auth);
        Form->EncryptionComboBox->setCurrentIndex(c.enc);
        EXPECT_EQ(!Form->UnencryptedLoginLabel->isHidden(), c.warned);
    }
}

TEST_F(EmailOptionsForm, ReceiversAreAddedEditedAndDeletedWithTheirSelections)
{
    TEmailSettings settings;
    Show(settings);
    // An empty list: Edit and Delete do nothing.
    Form->ReceiverNameEdit->setText("Zoe");
    Form->ReceiverEmailEdit->setText("zoe@x.test");
    Form->EditReceiverButtonClick();
    Form->DeleteReceiverButtonClick();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM mail_receiver"), 0);

    Form->AddRecevierButtonClick();
    Form->ReceiverNameEdit->setText("Adam");
    Form->ReceiverEmailEdit->setText("adam@x.test");
    Form->AddRecevierButtonClick();
    EXPECT_TRUE(Form->ReceiverNameEdit->text().isEmpty());
    ASSERT_EQ(Form->AvailableUsersGrid->rowCount(), 2);
    EXPECT_EQ(Form->AvailableUsersGrid->item(0, 0)->text(), "Adam");

    // Selecting a row fills the fields; Edit changes that row.
    Form->AvailableUsersGrid->selectRow(1);
    EXPECT_EQ(Form->ReceiverEmailEdit->text(), "zoe@x.test");
    Form->ReceiverEmailEdit->setText("zoe@y.test");
    Form->EditReceiverButtonClick();
    const QList<TMailReceiver> receivers = TMailReceiverStore::List(Db);
    ASSERT_EQ(receivers.size(), 2);
    EXPECT_EQ(receivers[1].Email, "zoe@y.test");

    // Zoe's selections on two panels go with her; Adam's stay.
    const qint32 zoe = receivers[1].Id;
    const qint32 adam = receivers[0].Id;
    for (const QUuid& panel : { QUuid::createUuid(), QUuid::createUuid() }) {
        TPanelReceiverStore::StoreSelection(Db, zoe, panel, { TEventType::Fire });
        TPanelReceiverStore::StoreSelection(Db, adam, panel, { TEventType::Alarm });
    }
    Form->AvailableUsersGrid->selectRow(1);
    Form->DeleteReceiverButtonClick();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM mail_receiver"), 1);
    EXPECT_EQ(
        Rows(qPrintable(QString("SELECT COUNT(*) FROM panel_receiver WHERE mail_receiver_id = %1").arg(zoe))),
        0);
    EXPECT_EQ(Rows(qPrintable(
                  QString("SELECT COUNT(*) FROM panel_receiver WHERE mail_receiver_id = %1").arg(adam))),
        2);
    EXPECT_TRUE(Boxes.isEmpty());
}

TEST_F(EmailOptionsForm, MissingFieldsStopTheTestWithOneMessage)
{
    TEmailSettings settings;
    Show(settings);
    const auto fill = [this] {
        Form->SMTPServerEdit->setText("127.0.0.1");
        Form->SMTPServerPortEdit->setText("25");
        Form->UsernameEdit->setText("alarm@x.test");
        Form->PasswordEdit->setText("p");
        Form->ReceiverEmailEdit->setText("r@x.test");
    };
    fill();
    Form->SMTPServerPortEdit->setText("0");
    Form->show();
    EXPECT_FALSE(Form->TestButtonClick());
    EXPECT_TRUE(Form->SMTPServerPortEdit->hasFocus() || QApplication::focusWidget() == nullptr);
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes[0].Text, TLanguageStore::Instance().TextOrKey("label_missing_email_config_data"));

    Boxes.clear();
    fill();
    Form->SMTPServerEdit->clear();
    Form->ReceiverEmailEdit->clear();
    EXPECT_FALSE(Form->TestButtonClick());
    EXPECT_EQ(Boxes.size(), 1);
    EXPECT_FALSE(Form->TestRunning());
    Form->hide();
}

TEST_F(EmailOptionsForm, TestMailArrivesOverEachLinkAndFailuresAreShown)
{
    ASSERT_TRUE(makeCertificate());
    TVantorSettings::SetValue(TEmailSender::KeyCaFile, QDir::current().filePath("server.pem"));
    struct TCase {
        const char* mode;
        int enc;
        int auth;
        const char* password; // typed into the form
        bool ok;
    };
    const TCase cases[] = {
        { "plain", 0, 0, "Pässwort-1", true },
        { "starttls", 1, 1, "Pässwort-1", true },
        { "tls", 7, 1, "Pässwort-1", true },
        { "tls", 7, 1, "wrong", false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.password);
        SmtpSink sink(c.mode, c.auth ? "alarm@vantor.test" : "", "Pässwort-1");
        ASSERT_GT(sink.Port(), 0);
        Boxes.clear();
        TEmailSettings settings;
        Show(settings);
        Form->SMTPServerEdit->setText("127.0.0.1");
        Form->SMTPServerPortEdit->setText(QString::number(sink.Port()));
        Form->UsernameEdit->setText("alarm@vantor.test");
        Form->PasswordEdit->setText(QString::fromUtf8(c.password));
        Form->AuthMethodComboBox->setCurrentIndex(c.auth);
        Form->EncryptionComboBox->setCurrentIndex(c.enc);
        Form->DisplayNameEdit->setText("Leitstelle");
        Form->ReceiverNameEdit->setText("Jörg");
        Form->ReceiverEmailEdit->setText("joerg@example.test");
        bool ended = false;
        bool ok = false;
        const auto connection = QObject::connect(
            Form.get(), &TDesignerEmailOptionsFrm::TestFinished, [&](bool sent, const QString&) {
                ended = true;
                ok = sent;
            });
        ASSERT_TRUE(Form->TestButtonClick());
        EXPECT_FALSE(Form->TestButton->isEnabled()) << "one test at a time";
        ASSERT_TRUE(waitUntil([&] { return ended; }));
        QObject::disconnect(connection);
        EXPECT_EQ(ok, c.ok);
        EXPECT_TRUE(Form->TestButton->isEnabled());
        ASSERT_EQ(Boxes.size(), 1);
        EXPECT_EQ(Boxes[0].Error, !c.ok);
        EXPECT_FALSE(Boxes[0].Text.contains("Pässwort"));
        const QList<QJsonObject> mails = sink.Mails();
        ASSERT_EQ(mails.size(), c.ok ? 1 : 0);
        if (c.ok) {
            const TLanguageStore& store = TLanguageStore::Instance();
            EXPECT_EQ(Boxes[0].Text, store.TextOrKey("label_email_sent_success"));
            EXPECT_EQ(mails[0]["tls"].toBool(), c.enc != 0);
            const QString subject = store.Text("label_smtp_test_subject");
            EXPECT_EQ(mails[0]["headers"].toObject()["Subject"].toString(),
                subject.isEmpty() ? QStringLiteral("Test message") : subject);
            EXPECT_TRUE(mails[0]["body"].toString().contains("Jörg, \r\n"))
                << mails[0]["body"].toString().toStdString();
        }
    }
}

TEST_F(EmailOptionsForm, ReceiverGridShowsSeveralRowsThatReadInBothLooks)
{
    for (int i = 0; i < 6; ++i)
        TMailReceiverStore::Add(
            Db, QStringLiteral("Receiver %1").arg(i), QStringLiteral("r%1@example.com").arg(i));
    TEmailSettings settings;
    Show(settings);
    Form->resize(523, 390);
    Form->show();
    QTableWidget* grid = Form->AvailableUsersGrid;
    // Measured once the form's layout has settled: the fade over, the panel across the whole form, and
    // the grid laid out at that width, its columns sharing its viewport with no scroll bar across it. A
    // GUI thread held up by a loaded machine ends the fade in one step from a narrow panel, and the
    // grid's columns and scroll bars follow the new width only a pass or two of the event loop later.
    const auto settled = [&] {
        return Form->AnimationPanel->graphicsEffect() == nullptr
            && Form->AnimationPanel->width() == Form->width()
            && grid->horizontalHeader()->length() == grid->viewport()->width()
            && !grid->horizontalScrollBar()->isVisible();
    };
    ASSERT_TRUE(waitUntil(settled)) << "the name and e-mail columns share the grid's width";
    ASSERT_EQ(grid->rowCount(), 6);
    const int rowHeight = grid->rowHeight(0);
    EXPECT_GE(grid->viewport()->height(), TDesignerEmailOptionsFrm::VisibleReceiverRows * rowHeight);

    for (const TStyleBook look : { TStyleBook::Dark, TStyleBook::Light }) {
        SCOPED_TRACE(TStyleSwitch::Name(look).toStdString());
        TStyleSwitch::Apply(look);
        QApplication::processEvents();
        grid->clearSelection();
        const QImage shot = grid->viewport()->grab().toImage();
        // Beyond the text of the row, at the right end of the e-mail cell: the rows' backgrounds.
        const int x = grid->viewport()->width() - 6;
        const QColor even = shot.pixelColor(x, grid->rowViewportPosition(0) + rowHeight / 2);
        const QColor odd = shot.pixelColor(x, grid->rowViewportPosition(1) + rowHeight / 2);
        EXPECT_NE(even, odd) << "alternating rows";
        QStyleOptionViewItem option;
        option.palette = grid->palette();
        const QColor text = TReceiverGridDelegate::TextColor(option);
        for (const QColor& background : { even, odd }) {
            // Text and background lie far apart in lightness on every row.
            EXPECT_GT(std::abs(text.lightness() - background.lightness()), 100)
                << background.name().toStdString() << " under " << text.name().toStdString();
        }
        if (look == TStyleBook::Dark) {
            EXPECT_EQ(text, QColor(Qt::white));
        }
    }
    qApp->setStyleSheet(QString());
}
