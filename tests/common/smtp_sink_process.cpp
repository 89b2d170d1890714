/*
 * Runs the SMTP sink script under python3 as a child process that writes each mail it takes into
 * FOut. The constructor learns the port from the script's first "READY <port>" line. The
 * destructor closes the child's input and waits, killing it after 5 s. Mails reads the folder's
 * JSON files, and Errors drains what the child wrote to its error output.
 */
#include "smtp_sink_process.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace vantor::test {

SmtpSinkProcess::SmtpSinkProcess(const QString& folder, const QStringList& arguments)
    : FOut(folder)
{
    QDir().mkpath(FOut);
    FProcess.start(QStringLiteral("/usr/bin/python3"),
        QStringList { QStringLiteral(VANTOR_SOURCE_DIR "/tools/smtp_sink.py") } + arguments
            + QStringList { QStringLiteral("--out"), FOut });
    // If the child never starts or exits before its line, FPort stays 0. Port reports that as the
    // server not coming up.
    if (!FProcess.waitForStarted(10000))
        return;
    while (FProcess.state() == QProcess::Running && !FProcess.canReadLine())
        FProcess.waitForReadyRead(200);
    const QString line = QString::fromUtf8(FProcess.readLine()).trimmed();
    // For "READY 2525", mid(6) gives "2525". Any other first line leaves FPort at 0.
    if (line.startsWith(QLatin1String("READY ")))
        FPort = line.mid(6).toInt();
}

SmtpSinkProcess::~SmtpSinkProcess()
{
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(5000)) {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
}

QList<QJsonObject> SmtpSinkProcess::Mails() const
{
    QList<QJsonObject> mails;
    const QDir dir(FOut);
    // Sorting by file name gives the arrival order that the header promises, as long as the script
    // names its files in that order. A file that does not parse yields an empty object rather than
    // being skipped.
    for (const QString& name : dir.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            mails << QJsonDocument::fromJson(f.readAll()).object();
    }
    return mails;
}

QString SmtpSinkProcess::Errors()
{
    return QString::fromUtf8(FProcess.readAllStandardError());
}

} // namespace vantor::test
