// Mail selection: every panel of the loaded site carries its receivers from the database, and the mail
// selection form finds receivers and panels by their IDs, stores a choice and hands it to the panel.
#include "monitor_test_support.h"

#include "model/fire/panel_object.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/services/value_text.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "monitor/email_options_form.h"
#include "records/scoped_connection.h"
#include "records/user_list.h"
#include "records/vantor_database.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

void Exec(const QString& sql, const QVariantList& values = {})
{
    TScopedConnection connection("test-mail");
    QSqlQuery q(connection.Database());
    ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

QStringList Entries(const TEmailSettingsListPtr& list)
{
    QStringList entries;
    if (!list)
        return { "no list" };
    for (const TEmailSettings& s : *list) {
        QString classes;
        for (TEventType e : s.Events())
            classes += QString::number(int(e));
        entries << s.SmtpHost() + '|' + s.ReceiverName() + '|' + s.ReceiverEmail() + '|' + classes;
    }
    return entries;
}

TEST(MailSelection, PanelsCarryTheirReceiversAndTheFormStoresAChoiceByIds)
{
    QApplication::setQuitOnLastWindowClosed(false);
    CopyLanguageFiles();
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 2;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 1;
    options.Plans = 1;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    vantor::fixture::TSite site(options);
    WriteProject(options);
    AddSilentAccount(UserLevelAdministrator);
    const QString fire0 = TValueText::GuidToText(site.Master.Panels()[0]->ID());
    const QString kelto = TValueText::GuidToText(site.KeltoPanels[0]->ID);
    Exec("INSERT INTO smtp (host, port, username, password, auth, enc, sender) VALUES ('mail.example', 465, "
         "'u@example', 'x', 1, 7, 'Desk')");
    // A receiver whose name holds the separator the lists show is found all the same.
    Exec("INSERT INTO mail_receiver (id, email, name) VALUES (3, 'anna@example', 'Anna'), "
         "(5, 'ops@example', 'Ops / Night')");
    Exec("INSERT INTO panel_receiver (mail_receiver_id, panel_id, prealarm, alarm, fire, fault, error, "
         "disable, "
         "reset, evacuate) VALUES (3, ?, 0, 0, 1, 0, 0, 0, 1, 0), (5, ?, 0, 0, 0, 0, 0, 0, 0, 0), "
         "(3, ?, 0, 1, 0, 0, 0, 0, 0, 0)",
        { fire0, fire0, kelto });

    Journal links;
    MonitorRun run(links, TMonitorDialogs::Forms());
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    TMasterObject& master = *window.master();
    ASSERT_EQ(master.Panels().size(), 2);
    // Panels are listed in the order their files finished: each is found by its ID.
    TPanelObject* first = window.findFelkPanelById(site.Master.Panels()[0]->ID());
    TPanelObject* second = window.findFelkPanelById(site.Master.Panels()[1]->ID());
    ASSERT_TRUE(first && second);
    TVostrelPanel* vostrel = master.VostrelMaster()->VostrelPanels().first();
    const struct {
        const char* panel;
        TEmailSettingsListPtr list;
        QStringList expected;
    } cases[] = {
        { "two receivers, one with no class", first->EmailSettings(),
            { "mail.example|Anna|anna@example|37", "mail.example|Ops / Night|ops@example|" } },
        { "no receiver", second->EmailSettings(), {} },
        { "Kelto panel", master.KeltoMaster()->KeltoPanels().first()->EmailSettings(),
            { "mail.example|Anna|anna@example|2" } },
        { "Vostrel panel", vostrel->EmailSettings(), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Entries(c.list), c.expected) << c.panel;

    TEmailSettings account;
    TEmailOptionsFrm form(window, window.Access().Database(), &master, account, &window);
    form.FillLists();
    ASSERT_EQ(form.ReceiversComboBox->count(), 2);
    ASSERT_EQ(form.PanelComboBox->count(), 4);
    EXPECT_EQ(form.PanelComboBox->itemText(2), vostrel->PanelName + " / " + vostrel->IP);
    // The first fire panel for Anna: her classes are ticked.
    form.PanelComboBox->setCurrentIndex(form.PanelComboBox->findData(first->ID()));
    form.ReceiversComboBox->setCurrentIndex(0);
    EXPECT_TRUE(form.ClassBox(TEventType::Fire)->isChecked());
    EXPECT_TRUE(form.ClassBox(TEventType::Reset)->isChecked());
    EXPECT_FALSE(form.ClassBox(TEventType::Alarm)->isChecked());
    // "Ops / Night" for the Vostrel panel: nothing yet; Alarm and Evacuate are stored and the panel mails
    // by them at once.
    form.ReceiversComboBox->setCurrentIndex(1);
    form.PanelComboBox->setCurrentIndex(2);
    EXPECT_EQ(form.CurrentReceiverId(), 5);
    EXPECT_EQ(form.CurrentPanelId(), vostrel->ID);
    for (TEventType e : { TEventType::Alarm, TEventType::Evacuate })
        form.ClassBox(e)->setChecked(true);
    ASSERT_TRUE(form.SaveClick());
    EXPECT_TRUE(form.Saved());
    EXPECT_EQ(Entries(vostrel->EmailSettings()), QStringList({ "mail.example|Ops / Night|ops@example|28" }));
    // Back on the first fire panel and again on the Vostrel panel, the boxes show what is stored.
    form.PanelComboBox->setCurrentIndex(form.PanelComboBox->findData(first->ID()));
    EXPECT_FALSE(form.ClassBox(TEventType::Alarm)->isChecked());
    form.PanelComboBox->setCurrentIndex(2);
    EXPECT_TRUE(form.ClassBox(TEventType::Alarm)->isChecked());
    EXPECT_TRUE(form.ClassBox(TEventType::Evacuate)->isChecked());
    EXPECT_FALSE(form.ClassBox(TEventType::Fire)->isChecked());
    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

} // namespace
