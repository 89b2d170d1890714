// Test entry point: every test process works in a fresh temporary folder that is also its working
// folder and its settings home, under a Qt application object on the offscreen platform.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#ifdef VANTOR_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work;
    if (!work.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", QDir(work.path()).filePath(QStringLiteral("config-home")).toUtf8());
    qputenv("HOME", work.path().toUtf8());
    QDir::setCurrent(work.path());
    TestApplication app(argc, argv);
    const int rc = RUN_ALL_TESTS();
    QDir::setCurrent(QDir::tempPath());
    return rc;
}
