#pragma once
// A relay program that the site programs start beside themselves (the camera relay, the sound relay):
// started by absolute path from the program's folder, without a shell, as a child of the program that
// ends when the program ends, however it ends (a crash, a kill -9): a relay left behind would keep its
// port, so that the next start's relay could not listen and no camera with credentials would open. It
// remembers the process it started, so that a request carrying secrets can be checked to reach that very
// process and not whatever else listens on the relay's port.
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <memory>

class QProcess;

class TRelayProcess {
public:
    // program: a file name in the running program's folder, or an absolute path.
    explicit TRelayProcess(const QString& program, const QStringList& arguments = {});
    TRelayProcess(TRelayProcess&& other) noexcept;
    TRelayProcess& operator=(TRelayProcess&& other) noexcept;
    // A relay still running is ended at once (End first to let it end by its own protocol).
    ~TRelayProcess();
    // The relay the settings name: its program under programKey (defaultName when unset) and its
    // arguments under argumentsKey, each without the blanks around it.
    static TRelayProcess FromSettings(
        const QString& programKey, const QString& argumentsKey, const QString& defaultName);
    // The settings of the camera relay, which both programs start.
    static QString CamRelayProgramKey() { return QStringLiteral("relays/camrelay"); }
    static QString CamRelayArgumentsKey() { return QStringLiteral("relays/camrelayArguments"); }
    static QString CamRelayDefaultName() { return QStringLiteral("camrelay"); }

    // The absolute path the program is started from.
    const QString& Path() const { return FPath; }
    // Starts the program in its own folder, without a shell, in a session of its own (a Ctrl+C in the
    // terminal reaches the program, which tells the relay to end, not the relay). The relay is asked by
    // the system to end (SIGKILL) when the thread that started it ends, so call it on a thread that lives
    // as long as the program (the GUI thread). False, with a log line, when the file is missing, not
    // executable or could not be started.
    bool Start();
    // The started process, 0 before a successful start.
    qint64 Pid() const { return FPid; }
    // Ends the relay this object started, once it has been told to end by its own protocol: waits up to
    // graceMs for the process to go, then asks it to end (SIGTERM) and waits up to graceMs more. A
    // process number that now names another process is left alone. True when the relay is gone (or was
    // never started).
    bool End(int graceMs);
    // Whether the relay this object started answers on 127.0.0.1:port (see ListenerOwnedBy).
    bool OwnsListener(std::uint16_t port) const { return ListenerOwnedBy(port, FPid); }
    // A relay still starting: while the process runs and does not yet listen on 127.0.0.1:port, waits
    // until withinMs have passed since it was started (a relay that runs longer without listening is not
    // starting: no wait). Whether it listens (false at once when it was never started or has ended).
    // waitMs, when given, is set to the wait chosen (0 when there was none).
    bool WaitListening(std::uint16_t port, int withinMs, int* waitMs = nullptr) const;

    // Whether every socket listening for 127.0.0.1:port belongs to process pid or to a process it
    // started. False when pid is 0, when nothing listens, or when any such listener is another's.
    static bool ListenerOwnedBy(std::uint16_t port, qint64 pid);
    // Whether any socket listens for 127.0.0.1:port, whoever's it is.
    static bool Listened(std::uint16_t port);
    // Whether process pid is there (false for 0 and for a process that has ended).
    static bool Running(qint64 pid);
    // When process pid started (clock ticks since boot); 0 when there is no such process. With the
    // number it tells one process from a later one that was given the same number.
    static quint64 StartTime(qint64 pid);
    // The absolute path of fileName in the running program's folder.
    static QString ProgramFolderPath(const QString& fileName);

private:
    QString FPath;
    QStringList FArguments;
    std::unique_ptr<QProcess> FProcess;
    qint64 FPid = 0;
    quint64 FStartTime = 0;
    std::chrono::steady_clock::time_point FStarted;
};
