#pragma once
// A desktop logout, a `kill` (SIGTERM), a closed terminal (SIGHUP) or Ctrl+C (SIGINT) turned into the
// program's own close. The signal handler only writes the signal's number into a pipe; the GUI thread
// reads it through a socket notifier and, for the first signal, answers every box and dialog that is
// open as Escape would, lets boxes that come later answer themselves, and leaves the event loop. The
// program then runs its close as after its own close, without asking anything (nobody may be there to
// answer). Further signals change nothing; the close under way goes on.
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

class TTerminationSignals : public QObject {
    Q_OBJECT

public:
    // Installs the handlers of SIGTERM, SIGHUP and SIGINT (one object at a time in a process).
    explicit TTerminationSignals(QObject* parent = nullptr);
    // Gives the signals their earlier handling back.
    ~TTerminationSignals() override;
    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;

    // Called on the GUI thread for the first signal, with its name ("SIGTERM"), before the dialogs are
    // answered and the event loop is left: the program writes its log line here.
    std::function<void(const QString& signalName)> OnSignal;

    // Whether a signal came, and which.
    bool Requested() const { return !FSignalName.isEmpty(); }
    const QString& SignalName() const { return FSignalName; }

    // "SIGTERM", "SIGHUP", "SIGINT", or "signal <n>".
    static QString NameOf(int signalNumber);
    // Answers every modal dialog and box that is open as Escape would (rejects it).
    static void EndModalDialogs();

private:
    void ReadSignals();
    void Handle(int signalNumber);

    QSocketNotifier* FNotifier = nullptr;
    QString FSignalName;
};
