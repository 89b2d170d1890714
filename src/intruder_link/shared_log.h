#pragma once
// A log file that several threads of the link write to, open for as long as any of them holds it: the
// first holder opens it, the last one closes it (writing every queued line).
#include <QString>

#include <memory>

class TLogFile;

class TSharedLog {
public:
    // A log that cannot be opened is reported through the model's log and then writes nowhere.
    explicit TSharedLog(const QString& fileName);
    ~TSharedLog();
    TSharedLog(const TSharedLog&) = delete;
    TSharedLog& operator=(const TSharedLog&) = delete;

    // Queues one line; any thread.
    void Write(const QString& line) const;
    QString FileName() const;

private:
    QString FKey;
    std::shared_ptr<TLogFile> FLog;
};
