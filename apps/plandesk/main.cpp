// plandesk: the installers' program. Runs in its working folder (project, database, language files).
//   plandesk [--screenshot FILE]
// --screenshot: a run nobody attends; a picture of the loaded main window is saved to FILE and the
// program closes.
#include "designer/plandesk_program.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("plandesk"));
    QApplication::setOrganizationName(QStringLiteral("Morvick"));
    QCommandLineParser parser;
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the loaded window to FILE, then close."), QStringLiteral("FILE"));
    parser.addOption(screenshot);
    parser.addHelpOption();
    parser.process(app);

    TPlandeskOptions options;
    options.ScreenshotFile = parser.value(screenshot);
    return TPlandeskProgram::Run(options);
}
