#pragma once
// A text log written by its own thread: any thread queues a line with SetMsg(), the log's thread
// appends the queued lines to "<working folder>/log/<name>" (UTF-8, CR LF), each behind a time stamp.
#include "model/services/thread_base.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <deque>

// One queued line: when it was queued and its text.
struct TmessageObj {
    QDateTime Fdate;
    QString FmessBody;
};

class TLogFile final : public TVantorThreadBase {
    Q_OBJECT

public:
    // Size above which an existing log file is deleted when its log is opened (20 MiB).
    static constexpr qint64 MaxLogFileSize = 20971520;

    // Opens (appends to, or creates) the file under "log" in the present working folder and starts
    // the writer. Raises EVantorError when the folder or the file cannot be created or opened.
    TLogFile(const QString& LogFileName, bool Logging, QObject* parent = nullptr);
    // Terminates the writer if its owner has not, writes every line still queued and closes the file.
    ~TLogFile() override;

    // Queues one line and wakes the writer; safe from any thread. Never touches the disk.
    void SetMsg(const QString& text);
    // Also wakes the writer, which writes what is queued and ends.
    void Terminate() override;
    // The text most recently queued.
    QString Msg() const;
    bool Logging() const { return Flogging; }
    // The full path of the log file.
    QString FileName() const { return FlogFileName; }

    // "dd/mmmm/yyyy hh:nn:ss.zzz" under the locale: full month name, the locale's date separator for
    // "/" and its time separator for ":", "." a literal full stop.
    static QString FormatTimeStamp(const QDateTime& moment, const QLocale& locale);
    // The locale's date and time separators: the first punctuation mark or symbol of its short formats,
    // "/" and ":" when a format has none (blanks and writing-direction marks do not count).
    static QString DateSeparator(const QLocale& locale);
    static QString TimeSeparator(const QLocale& locale);

protected:
    void Execute() override;
    void HandleException(const QString& errorLine) override;

private:
    // Takes every queued line out under the lock and writes it; clears the pending flag when nothing
    // was queued. Returns the number of lines taken.
    std::size_t WriteQueued();
    void WriteLine(const QString& text);

    QString FMessage;
    std::atomic_bool FmustLog { false };
    const bool Flogging;
    mutable QMutex cs;
    QWaitCondition FWake; // with cs: a line was queued or the writer is to stop
    bool FWriterIdle = false; // under cs: the writer waits for lines (a queued line wakes it)
    QString FlogFileName;
    QFile LogFile;
    // Guards the file between the writer thread and the destructor's final drain.
    QMutex FfileLock;
    std::deque<TmessageObj> FmsgQueue;
    // The regional settings in force when the log was opened.
    const QLocale FLocale;
};
