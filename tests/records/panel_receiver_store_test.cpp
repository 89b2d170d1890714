// Mail selections per panel: loading with the SMTP account in force, storing, and the GUID text form.
#include "records/panel_receiver_store.h"
#include "records/scoped_connection.h"
#include "records/vantor_database.h"

#include "model/services/vantor_error.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

const QUuid Panel = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));

class PanelReceiverStoreTest : public ::testing::Test {
protected:
    // Each test gets the full Monitor schema on the fixture's own connection before it runs.
    void SetUp() override { TVantorDatabase::create_db(db(), TProgramMode::Monitor); }
    QSqlDatabase& db() { return FCon.Database(); }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery q(db());
        TVantorDatabase::Exec(q, sql, params);
    }
    // The password column is filled with literal text, which the load hands back untouched. The
    // test expects enc 7 to load as TLSv12.
    void addSmtp(const QString& host)
    {
        exec("INSERT INTO smtp (host, port, username, password, auth, enc, sender) VALUES (?, 465, 'u@x', "
             "'CIPHER', 1, 7, 'Vantor')",
            { host });
    }

    // The connection is a member, so it is opened before SetUp and stays open for the whole test.
    TScopedConnection FCon { QStringLiteral("receiver-test") };
};

} // namespace

TEST_F(PanelReceiverStoreTest, EntriesPerReceiverWithTheNewestAccount)
{
    exec("INSERT INTO mail_receiver (id, email, name) VALUES (1, 'a@x', 'Anna'), (2, 'b@x', 'Bert'), "
         "(3, 'c@x', 'Carl')");
    TPanelReceiverStore::StoreSelection(db(), 1, Panel, { TEventType::Fire, TEventType::Reset });
    TPanelReceiverStore::StoreSelection(db(), 2, Panel, {});
    // Receiver 3 is stored under a fresh random panel, so it must not appear in the selection for
    // Panel. This leaves two entries.
    TPanelReceiverStore::StoreSelection(db(), 3, QUuid::createUuid(), { TEventType::Alarm });

    // No account yet: the entries are there, with no host to send through.
    TEmailSettingsList list = TPanelReceiverStore::LoadEmailSelectionPerPanel(db(), Panel);
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list[0].SmtpHost().isEmpty());

    // Two accounts are inserted; every entry must carry the later one, smtp.example, and not
    // old.example.
    addSmtp("old.example");
    addSmtp("smtp.example");
    QString failure;
    // The failure text is set only on error, so it stays empty here.
    list = TPanelReceiverStore::LoadEmailSelectionPerPanel(db(), Panel, &failure);
    EXPECT_TRUE(failure.isEmpty());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].ReceiverName(), "Anna");
    EXPECT_EQ(list[0].ReceiverEmail(), "a@x");
    EXPECT_EQ(list[0].Events(), QList<TEventType>({ TEventType::Fire, TEventType::Reset }));
    EXPECT_EQ(list[1].ReceiverName(), "Bert");
    EXPECT_TRUE(list[1].Events().isEmpty()) << "a row with every flag 0 still gives an entry";
    for (const TEmailSettings& e : list) {
        EXPECT_EQ(e.SmtpHost(), "smtp.example");
        EXPECT_EQ(e.SmtpPort(), 465);
        EXPECT_EQ(e.Password(), "CIPHER") << "kept as stored";
        EXPECT_EQ(e.EncryptType(), TSMTPEncryptType::TLSv12);
        EXPECT_EQ(e.DisplayName(), "Vantor");
    }

    // The row is stored under the canonical text, whatever case the panel's GUID came in.
    QSqlQuery q(db());
    // DISTINCT makes the read yield one value even if the receiver had several rows.
    TVantorDatabase::Exec(q, "SELECT DISTINCT panel_id FROM panel_receiver WHERE mail_receiver_id = 1");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "{0F8FAD5B-D9CB-469F-A165-70867728950E}");

    // Storing again replaces the flags of the one row.
    TPanelReceiverStore::StoreSelection(db(), 1, Panel, { TEventType::PreAlarm, TEventType::Evacuate });
    TVantorDatabase::Exec(
        q, "SELECT COUNT(*), prealarm, fire, evacuate FROM panel_receiver WHERE mail_receiver_id = 1");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toInt(), 1);

    // The inner catch checks the message and then rethrows, so EXPECT_THROW still sees the
    // EVantorError.
    EXPECT_THROW(
        {
            try {
                TPanelReceiverStore::StoreSelection(db(), 0, Panel, { TEventType::Fire });
            } catch (const EVantorError& e) {
                EXPECT_EQ(e.Message(), "Incorrect receiver ID");
                throw;
            }
        },
        EVantorError);
}

TEST_F(PanelReceiverStoreTest, OneReceiverOfOnePanel)
{
    addSmtp("smtp.example");
    exec("INSERT INTO mail_receiver (id, email, name) VALUES (4, 'd@x', 'Dora')");
    // Receiver 4 has no row for Panel, yet an entry comes back with the account and the receiver's
    // name and no events.
    TEmailSettings s = TPanelReceiverStore::LoadEmailSelectionPerPanelAndUser(db(), Panel, 4);
    EXPECT_EQ(s.SmtpHost(), "smtp.example");
    EXPECT_EQ(s.ReceiverName(), "Dora");
    EXPECT_TRUE(s.Events().isEmpty()) << "no row for this panel";

    TPanelReceiverStore::StoreSelection(db(), 4, Panel, { TEventType::Fault });
    s = TPanelReceiverStore::LoadEmailSelectionPerPanelAndUser(db(), Panel, 4);
    EXPECT_EQ(s.Events(), QList<TEventType>({ TEventType::Fault }));

    // Unknown receiver 99 still yields the account, with an empty name and address instead of an
    // error.
    s = TPanelReceiverStore::LoadEmailSelectionPerPanelAndUser(db(), Panel, 99);
    EXPECT_EQ(s.SmtpHost(), "smtp.example");
    EXPECT_TRUE(s.ReceiverName().isEmpty());
    EXPECT_TRUE(s.ReceiverEmail().isEmpty());

    // A failure is handed back with what was read so far.
    exec("DROP TABLE mail_receiver");
    QString failure;
    s = TPanelReceiverStore::LoadEmailSelectionPerPanelAndUser(db(), Panel, 4, &failure);
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(s.SmtpHost(), "smtp.example");
    // The account and the panel's flags read before the failure are still returned along with the
    // failure text.
    EXPECT_EQ(s.Events(), QList<TEventType>({ TEventType::Fault }));
    // The list form gives nothing at all on the same failure.
    EXPECT_TRUE(TPanelReceiverStore::LoadEmailSelectionPerPanel(db(), Panel, &failure).isEmpty());
}
