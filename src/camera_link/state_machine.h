#pragma once
// The camera state machine: keeps the camera relay told what to show and the cameras' states in the
// site model up to date. Between commands it asks the relay for the state of each camera in turn; a
// queued command is written between two such questions. Every exchange is one connection to the relay:
// one request line, then (except "shutdown") one reply read up to its "~", bounded by the connect and
// read time-outs and ended early when the camera thread is told to stop.
//
// States: 1 stateRead, 2 stateWrite, 4 checkError, 5 sendError, 7 UpdateCams. A change of a camera's
// state text is reported once: "UPDATE|" + index + "|" + name + "| ended " after a good reply,
// "ERRORSOCK|" + error text + "|" + index + "| ended" (after a command; "| ended " after a state question)
// otherwise. The machine keeps the camera of the exchange in flight itself, so a command that arrives
// meanwhile never redirects a report.
//
// An operator's request (create, focus, stop) that is not made is reported to the window as
// TCamThread::CommandErrorText with why: the relay cannot be reached, it does not answer (it left the
// request, or a state question just before it, without a reply within the read time-out), or it closed
// the connection without a reply to the request. Unless the relay has just answered, a state question
// goes ahead of the operator's request, and a relay that leaves it unanswered is not sent the request at
// all: a hung relay keeps what it was sent and would serve it when it wakes, long after the operator was
// told the request failed. The stop of a camera that left the list (see TCamThread) is the exception: it
// goes out regardless, since a late stop is what the camera needs.
#include "camera_link/base_statemachine.h"
#include "camera_link/cam_thread.h"
#include "camera_link/camera_link_settings.h"
#include "model/services/program_mode.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QUuid>

#include <memory>

class QTcpSocket;
class TMasterObject;
class TMessagingSystem;

class TstateMachine final : public TBaseStatemachine {
public:
    // Error texts of a failed exchange and of a reply with the outcome "error".
    static const QString SocketError; // "Socket Error"
    static const QString NoConnectionError; // "No connection to camera"
    // The designer's camera log, in the working folder.
    static const QString LogFileName; // "LogFileConfigurator.txt"

    // GUI thread. Builds the states, creates the camera thread on the main window's bridge and site root
    // and starts it. master may be none (no cameras). msgSys and master outlive the machine: whoever
    // replaces the site (a project reload, an archive import) stops the link first.
    TstateMachine(TMasterObject* master, TMessagingSystem* msgSys, TProgramMode mode,
        const TCameraLinkSettings& settings);
    TstateMachine(TMasterObject* master, TMessagingSystem* msgSys, TProgramMode mode);
    // Stops the camera thread and waits for it (serving its GUI calls meanwhile) before anything goes.
    ~TstateMachine() override;

    // GUI thread: stops the camera thread and waits for it. Idempotent.
    void Stop();
    // GUI thread: the site root's camera list changed (a camera added, edited or removed).
    void CamerasChanged();

    TCamThread* SThreadCameras() const { return FThread.get(); }
    TProgramMode Mode() const { return FMode; }
    const TCameraLinkSettings& Settings() const { return FSettings; }
    // 1 after a state question, 2 after a command (0 before either).
    int LastActiveState() const { return FLastActiveState.load(); }
    // The error text of the last failed exchange ("Socket Error", "No connection to camera" or empty).
    QString msgErr() const;
    // The designer's camera log is written.
    bool Logging() const { return FLogging; }

    // Camera thread: one exchange of the verb with the camera. The reply is left in the thread's
    // FRelayResponse and splitDyn and the camera's state text; a failure sets the thread's Ferror.
    void Read_write_socket(const QString& TScommand, const QUuid& camera);
    // Appends one line to the designer's camera log (nothing in the monitor).
    void logToFile(const QString& text);

protected:
    void initialiseStates() override;
    QString ClassName() const override { return QStringLiteral("TstateMachine"); }

private:
    friend class TCamThread;

    int stateRead();
    int stateWrite();
    int checkError();
    int sendError();
    int UpdateCams();
    // Runs a state; an exception is logged and gives errorNext.
    int Guarded(const char* where, int (TstateMachine::*state)(), int errorNext);

    // A client connected to the relay; false when it cannot be reached in the connect time-out (or, when
    // honourStop, once the camera thread is told to stop).
    bool CreateSocket(QTcpSocket& socket, bool honourStop);
    // How one request went.
    enum class TExchange {
        Answered, // a complete reply came
        NotConnected, // no connection to the relay
        NotWritten, // the request could not be written
        Silent, // written, and no complete reply within the read time-out
        Closed, // the relay closed the connection without a complete reply
        Stopped, // the camera thread was told to stop
    };
    // Connects, writes the request, reads the reply up to its "~" into reply. An answered or silent
    // exchange is remembered as the relay's last verdict.
    TExchange Exchange(const QByteArray& request, const QString& logged, QString* reply);
    // Whether the relay may be sent an operator's request now (see TCameraLinkSettings::AnswerFreshMs):
    // yes while its answer to the last request is fresh; otherwise a state question of the camera asks
    // first, and only that question left without a reply says no.
    bool RelayAnswers(const TCamEntry& camera);
    bool WriteRequest(QTcpSocket& socket, const QByteArray& request, bool honourStop);
    // What has arrived of the reply, up to and including the first "~" (the designer at most 500
    // characters at a time).
    QByteArray readBuffer_by_char(QTcpSocket& socket);
    // Writes "cmd:shutdown~" without waiting for a reply; whether it went out. It goes out even while the
    // thread is being stopped (the close tells the relay to end): only the connect time-out bounds it.
    // A relay that has been sent one and has ended, so that nothing listens any more, counts as told:
    // a later shutdown of the same close (the designer sends two) has nothing left to tell.
    bool SendShutdown();
    // SendShutdown, and a log line when the relay could not be told to end.
    bool TellRelayToEnd();
    // At the thread's end: a shutdown still queued goes out.
    void FlushShutdown();
    void Fail(const QString& reason);
    // Who listens on the relay's port.
    enum class TRelayListener {
        Own, // the relay this program started
        Foreign, // another program (maybe beside the relay this program started)
        Nothing, // nothing: the relay this program started has ended or does not listen, or none was started
    };
    // The listener on the relay's port; while the relay this program started is still starting (its
    // process runs, nothing listens yet) waits for it, at most RelayStartWaitMs.
    TRelayListener RelayListener();
    // Why nothing listens on the relay's port, for a log line.
    QString WhyNothingListens() const;

    const TProgramMode FMode;
    const TCameraLinkSettings FSettings;
    TMasterObject* const FMaster;
    TMessagingSystem* const FMsgSys;
    bool FLogging = false;
    QMutex FLogLock;

    // Camera thread only, apart from the reads above.
    std::atomic<int> FLastActiveState { 0 };
    mutable QMutex FErrLock;
    QString FmsgErr;
    // The camera of the exchange in flight: the one read after a read, the one written after a write.
    QUuid FInFlight;
    int FInFlightIndex = -1;
    // A shutdown has reached the relay (camera thread only).
    bool FRelayToldToEnd = false;
    // Whether the relay answered the last request that was written to it and not cut short, and when
    // that exchange ended (camera thread only).
    bool FRelayAnswered = false;
    QElapsedTimer FVerdictClock;

    std::unique_ptr<TCamThread> FThread;
};
