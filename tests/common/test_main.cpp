// Test entry point: every test works in a fresh temporary folder that is also its working folder and
// its settings home, under a Qt application object (made as the programs make theirs) on the offscreen
// platform. A test program run whole gives each test the same start as a process of its own would
// (ctest runs every test both ways).
#include "test_support.h"

#include "model/services/thread_base.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>
#include <utility>

#ifdef VANTOR_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

namespace {

// Points the working folder, the settings file and the home folder at folder.
void WorkIn(const QString& folder)
{
    const QString configHome = QDir(folder).filePath(QStringLiteral("config-home"));
    qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
    qputenv("HOME", folder.toUtf8());
    // QSettings reads its folders once per process: tell it, so that the next settings object opens
    // this test's file.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configHome);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configHome);
    QDir::setCurrent(folder);
}

// A folder of its own for every test, removed when the test ends.
class TFolderPerTest : public ::testing::EmptyTestEventListener {
public:
    explicit TFolderPerTest(QString root)
        : FRoot(std::move(root))
    {
    }

    void OnTestStart(const ::testing::TestInfo&) override
    {
        FFolder = std::make_unique<QTemporaryDir>(QDir(FRoot).filePath(QStringLiteral("test-XXXXXX")));
        if (!FFolder->isValid()) {
            ADD_FAILURE() << "no temporary folder for the test: " << FFolder->errorString().toStdString();
            return;
        }
        WorkIn(FFolder->path());
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        vantor::test::RunTestEndFunctions();
        WorkIn(FRoot);
        FFolder.reset();
    }

private:
    QString FRoot;
    std::unique_ptr<QTemporaryDir> FFolder;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work;
    if (!work.isValid())
        return 2;
    WorkIn(work.path());
    // The event loop the programs run (see TVantorThreadBase::MakeGuiApplication).
    const auto app = TVantorThreadBase::MakeGuiApplication<TestApplication>(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TFolderPerTest(work.path()));
    const int rc = RUN_ALL_TESTS();
    QDir::setCurrent(QDir::tempPath());
    return rc;
}
