// The recovery copy plandesk keeps when a signal closes it, taken up both ways the README gives: plandesk
// started in the copy, and the copy's project files copied over the project.
#include "designer_window_fixture.h"

#include "designer/designer_tree.h"
#include "designer/designer_tree_item.h"
#include "designer/plan_desk.h"
#include "model/fire/sensor_object.h"
#include "model/plans/master_object.h"
#include "model/services/email_settings.h"
#include "records/mail_receiver_store.h"
#include "records/scoped_connection.h"
#include "records/smtp_account_store.h"
#include "records/user_store.h"
#include "records/vantor_database.h"
#include "shell/language_store.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

// What the installer entered into a database file: its users, mail accounts and mail receivers.
QStringList Entered(const QString& file)
{
    TScopedConnection connection(QStringLiteral("recovery-test"), file);
    QSqlQuery q(connection.Database());
    QStringList rows;
    for (const char* sql : { "SELECT username, userlevel FROM users ORDER BY id",
             "SELECT host, port, username, sender FROM smtp ORDER BY id",
             "SELECT id, email, name FROM mail_receiver ORDER BY id" }) {
        TVantorDatabase::Exec(q, QString::fromLatin1(sql));
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            rows << QString::fromLatin1(sql).section(QLatin1Char(' '), -4, -4) + QLatin1Char(':')
                    + fields.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// The placed state of the site's detector of that ID in the window.
std::optional<bool> PlacedIn(TMainWindow& window, const QUuid& id)
{
    for (TsensorObject* sensor : window.master()->getAllSensorsFromAllZones())
        if (sensor->ID() == id)
            return sensor->added();
    return std::nullopt;
}

// Goes back to the folder the test began in, however the test ends.
struct TWorkingFolder {
    ~TWorkingFolder() { QDir::setCurrent(Path); }
    const QString Path = QDir::currentPath();
};

bool replaceFile(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

TEST_F(DesignerWindow, ARecoveryCopyIsTakenUpWholeEitherWayTheReadmeGives)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 3;
    options.Cameras = false;
    options.Plans = 2;
    writeProject(options);
    const TWorkingFolder project;

    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    // What the installer entered that lives in the database, not in the project's files.
    QSqlDatabase& db = window.Db();
    TUserStore::AddUser(db, QStringLiteral("installer"), QStringLiteral("installer-password"), 0);
    TEmailSettings smtp;
    smtp.SetSmtpHost(QStringLiteral("mail.example.com"));
    smtp.SetSmtpPort(587);
    smtp.SetUsername(QStringLiteral("site"));
    smtp.SetDisplayName(QStringLiteral("Site alarms"));
    smtp.SetPassword(QStringLiteral("enciphered"));
    TSmtpAccountStore::Save(db, smtp);
    TMailReceiverStore::Add(db, QStringLiteral("Site manager"), QStringLiteral("manager@example.com"));
    const QStringList entered = Entered(TVantorDatabase::DatabaseFileName());
    ASSERT_EQ(entered.size(), 4) << entered.join(QLatin1Char('\n')).toStdString();

    // Unsaved work: a detector placed on the first plan.
    clickOn(Cards()[0]);
    window.PlanDesk()->Hooks.ChooseSubZone
        = [](TvirtualZoneObject&) -> TVirtualZoneSubObject* { return nullptr; };
    TsensorObject* detector = nullptr;
    for (TsensorObject* s : window.master()->getAllSensorsFromAllZones())
        if (!detector && !s->added() && window.DesignerTree()->ItemOf(s))
            detector = s;
    ASSERT_NE(detector, nullptr);
    const QUuid placed = detector->ID();
    QTreeWidgetItem* row = window.DesignerTree()->ItemOf(detector);
    for (QTreeWidgetItem* up = row->parent(); up; up = up->parent())
        up->setExpanded(true);
    window.TreeView1()->scrollToItem(row);
    clickOn(window.DesignerTree()->ButtonOf(row));
    ASSERT_TRUE(detector->added());

    window.CloseOnSignal();
    ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    Window.reset();
    const QStringList copies = QDir(QStringLiteral("recovery")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(copies.size(), 1);
    const QString copy = QDir(project.Path).filePath(QStringLiteral("recovery/") + copies.first());
    ASSERT_TRUE(QFile::exists(copy + QStringLiteral("/lang/") + TLanguageStore::IndexFile));
    // The project's own files are as they were: the detector is not placed there.
    {
        Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        EXPECT_EQ(PlacedIn(*Window, placed), std::optional<bool>(false));
        Window.reset();
    }

    // Started in the copy: the unsaved work, everything entered and the languages are there, in the
    // copy's own database, and no database is made in its stead.
    {
        ASSERT_TRUE(QDir::setCurrent(copy));
        ASSERT_TRUE(QFile::exists(TVantorDatabase::DatabaseFileName()));
        EXPECT_EQ(QFile::permissions(TVantorDatabase::DatabaseFileName())
                & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
        Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        EXPECT_EQ(PlacedIn(*Window, placed), std::optional<bool>(true));
        EXPECT_EQ(TLanguageStore::Instance().Names(), QStringList({ "English", "Deutsch" }));
        Window.reset();
        EXPECT_EQ(Entered(TVantorDatabase::DatabaseFileName()), entered);
    }

    // The copy's project files over the project's: the project has the unsaved work, and its own
    // database, with everything entered, stays the one in use.
    {
        ASSERT_TRUE(QDir::setCurrent(project.Path));
        ASSERT_TRUE(replaceFile(copy + QStringLiteral("/project.kvp"), QStringLiteral("project.kvp")));
        QDirIterator it(copy + QStringLiteral("/config"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            ASSERT_TRUE(
                replaceFile(file, QStringLiteral("config/") + QDir(copy + "/config").relativeFilePath(file)));
        }
        Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        EXPECT_EQ(PlacedIn(*Window, placed), std::optional<bool>(true));
        Window.reset();
        EXPECT_EQ(Entered(TVantorDatabase::DatabaseFileName()), entered);
    }
}
