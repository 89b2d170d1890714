// Test entry point: every test works in a fresh temporary folder that is also its working folder and
// its settings home, under a Qt application object (made as the programs make theirs) on the offscreen
// platform. A test program run whole gives each test the same start as a process of its own would
// (ctest runs every test both ways).
//   --shard=I/N  runs only every N-th test of the program, from its I-th (1 to N) on: a long program run
//                whole is split into N runs that each end in good time on a loaded machine.
#include "test_support.h"

#include "model/services/thread_base.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QPoint>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>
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

// A folder of its own for every test, removed when the test ends, and the pointer where a fresh process
// has it.
class TFolderPerTest : public ::testing::EmptyTestEventListener {
public:
    explicit TFolderPerTest(QString root)
        : FRoot(std::move(root))
        , FPointer(QCursor::pos())
    {
    }

    void OnTestStart(const ::testing::TestInfo&) override
    {
        // The pointer where a fresh process has it: a test that moved it would otherwise leave it over
        // the next test's window, whose first wait then holds the pointer's arrival, and the input the
        // test sends right after behind it.
        QCursor::setPos(FPointer);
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
    QPoint FPointer;
    std::unique_ptr<QTemporaryDir> FFolder;
};

// Takes "--shard=I/N" out of the arguments and limits the run to every N-th test from the I-th on, in
// the program's own order. False (with a message) on a malformed shard or one given with a filter.
bool TakeShard(int& argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        static constexpr const char* kFlag = "--shard=";
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) != 0)
            continue;
        const QString value = QString::fromLocal8Bit(argv[i] + std::strlen(kFlag));
        for (int j = i; j < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        bool indexOk = false;
        bool countOk = false;
        const int index = value.section('/', 0, 0).toInt(&indexOk);
        const int count = value.section('/', 1, 1).toInt(&countOk);
        if (!indexOk || !countOk || value.count('/') != 1 || count < 1 || index < 1 || index > count) {
            std::cerr << "--shard takes I/N with 1 <= I <= N, not " << value.toStdString() << "\n";
            return false;
        }
        if (GTEST_FLAG_GET(filter) != "*") {
            std::cerr << "--shard cannot be given with --gtest_filter\n";
            return false;
        }
        std::string filter;
        int n = 0;
        const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
        for (int s = 0; s < all.total_test_suite_count(); ++s) {
            const ::testing::TestSuite& suite = *all.GetTestSuite(s);
            for (int t = 0; t < suite.total_test_count(); ++t, ++n) {
                if (n % count != index - 1)
                    continue;
                if (!filter.empty())
                    filter += ':';
                filter += std::string(suite.name()) + '.' + suite.GetTestInfo(t)->name();
            }
        }
        // A shard without tests runs none (the filter names no test).
        GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
        return true;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!TakeShard(argc, argv))
        return 2;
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
