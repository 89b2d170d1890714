// plandesk: the installers' program. Runs in its working folder (project, database, language files).
//   plandesk [--screenshot FILE [--screenshot-delay MS]]
// --screenshot: a run nobody attends; a picture of the loaded main window is saved to FILE and the
// program closes. --screenshot-delay: how long the loaded window runs before the picture (1500 ms).
#include "designer/plandesk_program.h"

#include "model/services/thread_base.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    // With the event loop in which input that a wait of the GUI thread held back is taken up after it.
    const auto app = TVantorThreadBase::MakeGuiApplication<QApplication>(argc, argv);
    QApplication::setApplicationName(QStringLiteral("plandesk"));
    QApplication::setOrganizationName(QStringLiteral("Morvick"));
    QCommandLineParser parser;
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the loaded window to FILE, then close."), QStringLiteral("FILE"));
    const QCommandLineOption delay(QStringLiteral("screenshot-delay"),
        QStringLiteral("Milliseconds between the load and the picture."), QStringLiteral("MS"),
        QStringLiteral("1500"));
    parser.addOption(screenshot);
    parser.addOption(delay);
    parser.addHelpOption();
    parser.process(*app);

    TPlandeskOptions options;
    options.ScreenshotFile = parser.value(screenshot);
    bool ok = false;
    const int delayMs = parser.value(delay).toInt(&ok);
    if (ok && delayMs >= 0)
        options.ScreenshotDelayMs = delayMs;
    return TPlandeskProgram::Run(options);
}
