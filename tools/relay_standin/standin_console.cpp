/*
 * Writes status lines to standard output, flushing each one at once. Commands are appended to an
 * optional record file before they are announced. Standard input is read on a detached thread, and
 * each trimmed line is handed to the main thread through a queued call on the application object,
 * where it is emitted as ControlLine. When the input ends, a queued quit stops the event loop.
 */
#include "standin_console.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

TStandInConsole::TStandInConsole(const QString& recordFile, QObject* parent)
    : QObject(parent)
    , FRecord(recordFile)
{
    if (!recordFile.isEmpty() && !FRecord.open(QIODevice::WriteOnly | QIODevice::Append))
        Say(QStringLiteral("ERR cannot open ") + recordFile);
}

void TStandInConsole::Say(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    // Flushing each line lets a reader on a pipe see it at once instead of when the buffer fills.
    std::fflush(stdout);
}

void TStandInConsole::Listening(quint16 port)
{
    Say(QStringLiteral("LISTENING %1").arg(port));
}

void TStandInConsole::Record(const QString& command, const QString& printed)
{
    // Recorded before it is told: whoever reads the record on the word finds the command there.
    if (FRecord.isOpen()) {
        FRecord.write((command + QLatin1Char('\n')).toUtf8());
        FRecord.flush();
    }
    Say(QStringLiteral("CMD ") + printed);
}

void TStandInConsole::Answer(bool ok, const QString& line)
{
    Say((ok ? QStringLiteral("OK ") : QStringLiteral("ERR ")) + line);
}

void TStandInConsole::StartControl()
{
    // The thread outlives nothing it can check itself: a console destroyed before a queued line
    // runs leaves self null, and the line is dropped.
    const QPointer<TStandInConsole> self(this);
    std::thread([self] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString text = QString::fromStdString(line).trimmed();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, text] {
                    if (self)
                        Q_EMIT self->ControlLine(text);
                },
                Qt::QueuedConnection);
        }
        // Reached on end of input or a read error; quit is queued, so lines queued before it are
        // still delivered.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }).detach();
}
