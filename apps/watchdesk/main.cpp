// watchdesk: the operators' program. Runs in its working folder (project, database, logs, language files).
//   watchdesk [--screenshot FILE]
// --screenshot: a run nobody attends; a picture of the loaded main window is saved to FILE and the
// program closes.
#include "monitor/watchdesk_program.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("watchdesk"));
    QApplication::setOrganizationName(QStringLiteral("Morvick"));
    QCommandLineParser parser;
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the loaded window to FILE, then close."), QStringLiteral("FILE"));
    parser.addOption(screenshot);
    parser.addHelpOption();
    parser.process(app);

    TWatchdeskOptions options;
    options.ScreenshotFile = parser.value(screenshot);
    return TWatchdeskProgram::Run(options);
}
