// The plandesk program as its own process on the demo site, with the camera relay stand-in it starts
// itself: a signal (here a closed terminal's SIGHUP) closes it as its own close does, asking nothing.
#include "demo_program_run.h"
#include "test_support.h"

#include "shell/language_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

#ifdef VANTOR_PLANDESK

using namespace vantor::test;

// Nobody answers the save question of a close for a signal: the site as it stood, which may hold unsaved
// work, is kept as a recovery copy beside the project, whose own files stay as they were; the camera
// relay it started is told to end and is gone with it.
TEST(ProgramRun, ASignalClosesPlandeskKeepingTheSiteAsARecoveryCopy)
{
    DemoProgramRun demo;
    ASSERT_TRUE(demo.Write(VANTOR_DEMOSITE, VANTOR_CAMRELAY));
    QFile project(demo.Work + "/project.kvp");
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    const QByteArray projectBefore = project.readAll();
    project.close();
    // The picture is far off: the signal comes first.
    demo.Start(
        VANTOR_PLANDESK, { "--screenshot", demo.Work + "/screenshot.png", "--screenshot-delay", "60000" });

    // Loaded: the camera link asks the relay about the site's cameras.
    qint64 relay = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            QThread::msleep(40);
            relay = relay ? relay : DemoProgramRun::RelayPid(demo.CamPort);
            return (relay && DemoProgramRun::ReadText(demo.CamRecord()).contains("cmd:status:"))
                || demo.Program.state() == QProcess::NotRunning;
        },
        std::chrono::seconds(60)));
    ASSERT_EQ(demo.Program.state(), QProcess::Running) << demo.Program.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(demo.Program.processId()), SIGHUP);

    ASSERT_TRUE(demo.Program.state() == QProcess::NotRunning || demo.Program.waitForFinished(30000));
    EXPECT_EQ(demo.Program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(demo.Program.exitCode(), 0) << demo.Program.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(demo.Work + "/screenshot.png"));
    EXPECT_TRUE(DemoProgramRun::ReadText(demo.CamRecord()).contains("cmd:shutdown~"));
    EXPECT_FALSE(TRelayProcess::Running(relay)) << "the camera relay it started is gone";

    const QStringList copies = QDir(demo.Work + "/recovery").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(copies.size(), 1);
    const QDir copy(demo.Work + "/recovery/" + copies.first());
    EXPECT_TRUE(copy.exists("project.kvp"));
    // Every panel of the site is in it.
    EXPECT_EQ(QDir(copy.filePath("config")).entryList({ "*.kvp" }, QDir::Files, QDir::Name),
        QDir(demo.Work + "/config").entryList({ "*.kvp" }, QDir::Files, QDir::Name));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    EXPECT_EQ(project.readAll(), projectBefore) << "the project is not saved over unasked";
}

// The build lays the language files the programs ship out as the installation does, beside the programs'
// folders: plandesk started in a new working folder, which has no languages of its own, finds them.
TEST(ProgramRun, PlandeskInANewWorkingFolderFindsTheLanguagesItShips)
{
    const QString program = QFileInfo(QStringLiteral(VANTOR_PLANDESK)).absolutePath();
    const QString shipped = TLanguageStore::ShippedFolder(program);
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(shipped + "/English/English.txt"));
    ASSERT_TRUE(QDir().mkpath("new"));
    TLanguageStore& store = TLanguageStore::Instance();
    ASSERT_EQ(store.Populate(QDir::current().absoluteFilePath("new"), program), 2);
    ASSERT_TRUE(store.SetCurrent(QStringLiteral("Deutsch")));
    EXPECT_TRUE(store.Has(QStringLiteral("label_app_already_running")));
    store.Clear();
}

#endif
