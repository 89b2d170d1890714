#include "model/services/log_file.h"

#include "model/services/local_clock.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace {

// The writer sleeps until a line is queued or it is told to stop (either wakes it); this bounds a sleep
// all the same. A site holds hundreds of logs, most of them idle: they must not wake up every second.
constexpr int WriterIdleMs = 60000;
// The pause of a writer between two passes while lines keep coming.
constexpr int PassPauseMs = 10;

// The separator a short date or time format puts between its fields: its first punctuation mark or
// symbol outside quoted text. Blanks and writing-direction marks are no separator: a format that has
// nothing else (the C locale's "d MMM yyyy") gives the fallback.
QString firstSeparator(const QString& format, const QString& fallback)
{
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c.isPunct() || c.isSymbol()))
            return QString(c);
    }
    return fallback;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Log names come from their owners and may carry panel addresses read from the project: keep every
// log inside the log folder.
QString confinedName(QString name)
{
    name.replace(u'/', u'_');
    name.replace(u'\\', u'_');
    return name;
}

} // namespace

TLogFile::TLogFile(const QString& LogFileName, bool Logging, QObject* parent)
    : TVantorThreadBase(parent)
    , Flogging(Logging)
    , FlogFileName(LogFileName)
    , FLocale(QLocale())
{
    setObjectName(QStringLiteral("TlogFile ") + LogFileName);

    const QString folder = QDir::current().filePath(QStringLiteral("log"));
    if (!QDir().mkpath(folder))
        throw EVantorError(QStringLiteral("I/O error: cannot create the log folder %1").arg(folder));
    FlogFileName = QDir(folder).filePath(confinedName(LogFileName));

    // On Linux nobody holds a file exclusively, so a file over the limit is always started anew.
    const QFileInfo existing(FlogFileName);
    if (existing.exists() && existing.isFile() && existing.size() > MaxLogFileSize)
        QFile::remove(FlogFileName);

    LogFile.setFileName(FlogFileName);
    if (!LogFile.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EVantorError(QStringLiteral("I/O error: cannot open the log file %1: %2")
                               .arg(FlogFileName, LogFile.errorString()));
    // The file is open only while a pass writes to it: a site holds hundreds of logs, mostly idle, and
    // each open file counts against the program's open-files limit.
    LogFile.close();

    start();
}

TLogFile::~TLogFile()
{
    Terminate();
    WaitFor();
    // Lines queued after the writer ended are written too: a log never drops what it was given.
    try {
        WriteQueued();
    } catch (...) {
        TVantorLog::Caught("TLogFile: final lines of the log");
    }
}

void TLogFile::SetMsg(const QString& text)
{
    TmessageObj entry { TLocalClock::Now(), text };
    QMutexLocker lock(&cs);
    FmsgQueue.push_back(std::move(entry));
    FMessage = text;
    FmustLog = true;
    if (FWriterIdle)
        FWake.wakeOne();
}

void TLogFile::Terminate()
{
    TVantorThreadBase::Terminate();
    QMutexLocker lock(&cs);
    FWake.wakeAll();
}

QString TLogFile::Msg() const
{
    QMutexLocker lock(&cs);
    return FMessage;
}

QString TLogFile::DateSeparator(const QLocale& locale)
{
    return firstSeparator(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
}

QString TLogFile::TimeSeparator(const QLocale& locale)
{
    return firstSeparator(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

QString TLogFile::FormatTimeStamp(const QDateTime& moment, const QLocale& locale)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    const QString ds = DateSeparator(locale);
    const QString ts = TimeSeparator(locale);
    return twoDigits(date.day()) + ds + locale.monthName(date.month(), QLocale::LongFormat) + ds
        + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + u' ' + twoDigits(time.hour()) + ts
        + twoDigits(time.minute()) + ts + twoDigits(time.second()) + u'.'
        + QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
}

void TLogFile::Execute()
{
    while (!Terminated()) {
        if (FmustLog) {
            RunStep([this]() { WriteQueued(); });
            // Lines queued meanwhile wait for the next pass: a busy log is woken once a pass, not once a
            // line, and the threads that queue lines are not held up by its wake-ups. A stop request
            // still ends the pause.
            QMutexLocker lock(&cs);
            if (!Terminated())
                FWake.wait(&cs, PassPauseMs);
            continue;
        }
        // A program holds hundreds of logs (several per fire panel): an idle one must not wake up.
        QMutexLocker lock(&cs);
        if (!FmustLog && !Terminated()) {
            FWriterIdle = true;
            FWake.wait(&cs, WriterIdleMs);
            FWriterIdle = false;
        }
    }
    // Whatever was queued before the stop request is still written.
    RunStep([this]() { WriteQueued(); });
}

std::size_t TLogFile::WriteQueued()
{
    QMutexLocker fileLock(&FfileLock);
    std::deque<TmessageObj> batch;
    {
        QMutexLocker lock(&cs);
        if (FmsgQueue.empty()) {
            FmustLog = false;
            return 0;
        }
        batch.swap(FmsgQueue);
    }
    if (Flogging && !LogFile.open(QIODevice::WriteOnly | QIODevice::Append)) {
        TVantorLog::Warning("TLogFile",
            QStringLiteral("cannot open the log file %1: %2 (%3 lines lost)")
                .arg(FlogFileName, LogFile.errorString())
                .arg(batch.size()));
        return batch.size();
    }
    for (const TmessageObj& entry : batch)
        WriteLine(entry.FmessBody);
    LogFile.close();
    return batch.size();
}

void TLogFile::WriteLine(const QString& text)
{
    if (!Flogging)
        return;
    try {
        const QString line = FormatTimeStamp(TLocalClock::Now(), FLocale) + QStringLiteral(": ") + text
            + QStringLiteral("\r\n");
        LogFile.write(line.toUtf8());
    } catch (...) {
        // A line that cannot be written is lost, and said so elsewhere; the writer goes on with the next.
        TVantorLog::Caught("TLogFile::WriteLine");
    }
}

void TLogFile::HandleException(const QString& errorLine)
{
    SetMsg(errorLine);
}
