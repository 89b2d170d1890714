#include "model/services/thread_base.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Run by the test below in a process of its own on an X server, with the GTK desktop's platform theme:
// the program goes on while a file dialog is open. The dialog is closed by a timer of the program, which
// only runs when the program's event loop does.
TEST(GuiApplication, DISABLED_FileDialogOnAnXServer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "run by GuiApplication.TheProgramGoesOnWhileAFileDialogIsOpen";
    std::atomic_int ticks { 0 };
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start(20);

    std::atomic_bool closed { false };
    // A program that stands still never closes the dialog: the test ends itself with why.
    std::thread watchdog([&closed, &ticks] {
        for (int k = 0; k < 100 && !closed; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!closed) {
            std::printf("On the X server: the program stood still while a file dialog was open (%d timer "
                        "ticks in 10 s)\n",
                ticks.load());
            std::fflush(stdout);
            std::_Exit(1);
        }
    });
    // Once the dialog is up, the timer goes on ticking; 300 ms later the dialog is closed.
    int ticksWhenShown = -1;
    int ticksWhileOpen = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (ticksWhenShown < 0) {
            ticksWhenShown = ticks;
            look.setInterval(300);
            return;
        }
        ticksWhileOpen = ticks - ticksWhenShown;
        look.stop();
        dialog->reject();
    });
    look.start(20);
    QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open"));
    closed = true;
    watchdog.join();
    std::printf("On the X server: %d timer ticks in the 300 ms the file dialog was open\n", ticksWhileOpen);
    EXPECT_GE(ticksWhileOpen, 1);
}

TEST(GuiApplication, TheProgramGoesOnWhileAFileDialogIsOpen)
{
    const QString theme
        = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes/libqgtk3.so");
    if (!QFile::exists(theme))
        GTEST_SKIP() << "no GTK platform theme (qt6-gtk-platformtheme) to try";
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3"));
    vantor::test::RunOnAnXServer(QStringLiteral("GuiApplication.DISABLED_FileDialogOnAnXServer"), env);
}
