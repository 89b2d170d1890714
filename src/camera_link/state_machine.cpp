#include "camera_link/state_machine.h"

#include "camera_link/cam_relay_protocol.h"
#include "model/fire/sensor_object.h"
#include "model/services/relay_process.h"
#include "model/services/vantor_log.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMutexLocker>
#include <QStringList>
#include <QTcpSocket>

const QString TstateMachine::SocketError = QStringLiteral("Socket Error");
const QString TstateMachine::NoConnectionError = QStringLiteral("No connection to camera");
const QString TstateMachine::LogFileName = QStringLiteral("LogFileConfigurator.txt");

namespace {

// Longest single wait inside an exchange: a stop request is seen within it.
constexpr int WaitSliceMs = 50;

} // namespace

TstateMachine::TstateMachine(
    TMasterObject* master, TMessagingSystem* msgSys, TProgramMode mode, const TCameraLinkSettings& settings)
    : FMode(mode)
    , FSettings(settings)
    , FMaster(master)
    , FMsgSys(msgSys)
{
    initialiseStates();
}

TstateMachine::TstateMachine(TMasterObject* master, TMessagingSystem* msgSys, TProgramMode mode)
    : TstateMachine(master, msgSys, mode, TCameraLinkSettings::For(mode))
{
}

TstateMachine::~TstateMachine()
{
    Stop();
}

void TstateMachine::initialiseStates()
{
    const bool monitor = FMode == TProgramMode::Monitor;
    addState(1, [this, monitor] { return Guarded("stateRead", &TstateMachine::stateRead, monitor ? 2 : 1); });
    addState(2, [this] { return Guarded("stateWrite", &TstateMachine::stateWrite, 1); });
    addState(4, [this] { return Guarded("checkError", &TstateMachine::checkError, 1); });
    addState(5, [this] { return Guarded("sendError", &TstateMachine::sendError, 1); });
    addState(7, [this] { return Guarded("UpdateCams", &TstateMachine::UpdateCams, 1); });
    setCurrentState(1);
    FLogging = FMode == TProgramMode::Designer;
    // Everything the thread uses exists before it starts; it is handed this machine directly.
    FThread = std::make_unique<TCamThread>(this, FMsgSys, FMaster, FMode, FSettings);
    FThread->start();
}

void TstateMachine::Stop()
{
    if (!FThread)
        return;
    FThread->Terminate();
    FThread->WaitFor();
}

void TstateMachine::CamerasChanged()
{
    if (FThread)
        FThread->RefreshCameras();
}

QString TstateMachine::msgErr() const
{
    QMutexLocker lock(&FErrLock);
    return FmsgErr;
}

int TstateMachine::Guarded(const char* where, int (TstateMachine::*state)(), int errorNext)
{
    try {
        return (this->*state)();
    } catch (...) {
        const QString line = TVantorThreadBase::FormatError(std::current_exception());
        TVantorLog::Warning(where, line);
        logToFile(QString::fromLatin1(where) + QStringLiteral(": ") + line);
        return errorNext;
    }
}

// ---- states ----

int TstateMachine::stateRead()
{
    TCamThread& th = *FThread;
    const int count = th.CameraCount();
    // Without cameras only a shutdown can be waiting; it still goes out.
    if (count == 0)
        return th.QueueEmpty() ? 1 : 2;
    int index = -1;
    {
        QMutexLocker lock(&th.cSection);
        // Right after a command the camera read last is read again.
        if (FLastActiveState != 2 || th.FcurrentReadCam < 0)
            ++th.FcurrentReadCam;
        if (th.FcurrentReadCam > count - 1) {
            th.FcurrentReadCam = -1;
            return 1;
        }
        index = th.FcurrentReadCam;
    }
    FLastActiveState = 1;
    th.FlastActiveState = 1;
    TCamEntry camera;
    if (!th.CameraAt(index, &camera))
        return 1;
    FInFlight = camera.ID;
    FInFlightIndex = index;
    logToFile(QStringLiteral("READING Camera: ") + camera.Name + QStringLiteral(" index: ")
        + QString::number(index));
    Read_write_socket(TCamRelayProtocol::VerbStatus, camera.ID);

    // A shutdown that arrived meanwhile goes out at once, ahead of any other command, and only once.
    const bool shutdown = th.TakeShutdown();
    const bool pending = !th.QueueEmpty();
    if (pending || shutdown)
        logToFile(QStringLiteral("COMMAND WRITE CAME WHILE READING"));
    // The relay is told to end even when the thread is being stopped: only the connect time-out bounds it.
    if (shutdown)
        TellRelayToEnd();
    return pending ? 2 : 4;
}

int TstateMachine::stateWrite()
{
    TCamThread& th = *FThread;
    TmessageQue_Plon command;
    QStringList lines;
    {
        QMutexLocker lock(&th.cSection);
        if (th.MessageQueue.empty()) {
            lock.unlock();
            logToFile(QStringLiteral("NO MORE COMMANDS TO WRITE GOING TO READ MODE"));
            return 1;
        }
        command = th.MessageQueue.front();
        if (FLogging) {
            lines << QStringLiteral("Must write to camera with index: ") + QString::number(command.ID)
                    + QStringLiteral("With command: ") + command.CMD
                  << QStringLiteral("Current message is: %1").arg(th.currentMessage)
                  << QStringLiteral("Commands Que:");
            int position = 1;
            for (const TmessageQue_Plon& queued : th.MessageQueue)
                lines << QStringLiteral("%1. %2 on %3").arg(position++).arg(queued.CMD).arg(queued.ID);
            lines << QStringLiteral("MessageQue length [Before Delete]: %1").arg(th.MessageQueue.size())
                  << QStringLiteral("Deleting message with index: 0");
        }
        th.MessageQueue.pop_front();
        if (FLogging)
            lines << QStringLiteral("MessageQue length [After Delete]: ")
                    + QString::number(th.MessageQueue.size());
        th.FCamToWrite = command.ID;
        th.FCmd = command.CMD;
    }
    for (const QString& line : std::as_const(lines))
        logToFile(line);
    FLastActiveState = 2;
    th.FlastActiveState = 2;
    FInFlight = command.Camera;
    FInFlightIndex = command.ID;
    if (command.CMD == TCamRelayProtocol::VerbShutdown)
        th.TakeShutdown(); // one shutdown is enough: the relay ends with it
    Read_write_socket(command.CMD, command.Camera);
    if (command.CMD == TCamRelayProtocol::VerbStop)
        th.NoteStopped(command.Camera);
    return 4;
}

int TstateMachine::checkError()
{
    TCamThread& th = *FThread;
    QMutexLocker lock(&FErrLock);
    if (!th.Ferror.isEmpty()) {
        FmsgErr = SocketError;
        return 5;
    }
    if (!th.FRelayResponse.isEmpty() || !th.splitDyn.isEmpty()) {
        const QString outcome = th.splitDyn.value(0);
        if (outcome == TCamRelayProtocol::OutcomeOk) {
            FmsgErr.clear();
            lock.unlock();
            logToFile(QStringLiteral("Checking error: Going to update info"));
            return 7;
        }
        if (outcome == TCamRelayProtocol::OutcomeError) {
            FmsgErr = NoConnectionError;
            lock.unlock();
            logToFile(QStringLiteral("Checking error: Going to Send error"));
            return 5;
        }
    }
    return 1;
}

int TstateMachine::sendError()
{
    TCamThread& th = *FThread;
    QString state;
    if (!th.TakeStateChange(FInFlight, &state))
        return 1;
    const QString error = msgErr();
    // A failed command ends its report without a blank, a failed state question with one.
    const QString ending = th.FlastActiveState == 2 ? QStringLiteral("| ended") : QStringLiteral("| ended ");
    th.Report(FInFlight, [&](TsensorObject& camera, int index) {
        camera.Live().Update([&](TLiveValues& v) {
            v.Camera.CurrentState = state;
            v.Camera.OldState = state;
            v.Camera.CamStatus = error;
        });
        return QStringLiteral("ERRORSOCK|") + error + QLatin1Char('|') + QString::number(index) + ending;
    });
    {
        QMutexLocker lock(&th.cSection);
        th.FCamToWrite = -1;
    }
    return th.QueueEmpty() ? 1 : 2;
}

int TstateMachine::UpdateCams()
{
    TCamThread& th = *FThread;
    if (!th.TakeStateChange(FInFlight, nullptr))
        return 1;
    th.syncCall();
    if (FSettings.UpdatePauseMs > 0)
        th.SleepUnlessTerminated(FSettings.UpdatePauseMs);
    {
        QMutexLocker lock(&th.cSection);
        th.FCamToWrite = -1;
    }
    return th.QueueEmpty() ? 1 : 2;
}

// ---- one exchange ----

void TstateMachine::Fail(const QString& reason)
{
    FThread->Ferror = SocketError;
    logToFile(QStringLiteral("Exchange failed: ") + reason);
}

TstateMachine::TRelayListener TstateMachine::RelayListener()
{
    const QDeadlineTimer deadline(FSettings.RelayStartWaitMs);
    for (;;) {
        if (TRelayProcess::ListenerOwnedBy(FSettings.Port, FSettings.TrustedRelayPid))
            return TRelayListener::Own;
        // Another's listener, or no relay of ours that could still open the port: no wait.
        if (TRelayProcess::Listened(FSettings.Port))
            return TRelayProcess::ListenerOwnedBy(FSettings.Port, FSettings.TrustedRelayPid)
                ? TRelayListener::Own
                : TRelayListener::Foreign;
        if (!TRelayProcess::Running(FSettings.TrustedRelayPid) || deadline.hasExpired())
            return TRelayListener::Nothing;
        FThread->SleepUnlessTerminated(50);
        if (FThread->Terminated())
            return TRelayListener::Nothing;
    }
}

QString TstateMachine::WhyNothingListens() const
{
    if (FSettings.TrustedRelayPid == 0)
        return QStringLiteral("this program started no relay");
    if (TRelayProcess::Running(FSettings.TrustedRelayPid))
        return QStringLiteral("the relay this program started (process %1) does not listen")
            .arg(FSettings.TrustedRelayPid);
    return QStringLiteral("the relay this program started (process %1) has ended")
        .arg(FSettings.TrustedRelayPid);
}

void TstateMachine::Read_write_socket(const QString& TScommand, const QUuid& camera)
{
    TCamThread& th = *FThread;
    TCamEntry entry;
    int index = -1;
    const bool known = th.FindCamera(camera, &entry, &index);
    if (FLogging) {
        logToFile(QStringLiteral("Writing to socket with command: ") + TScommand
            + QStringLiteral(" on camera with index ") + QString::number(known ? index : FInFlightIndex));
        logToFile(QStringLiteral("Cameras Count: %1").arg(th.CameraCount()));
    }
    // A reply is never credited to another exchange.
    th.FRelayResponse.clear();
    th.Ferror.clear();
    th.splitDyn.clear();

    if (TScommand == TCamRelayProtocol::VerbShutdown) {
        if (!TellRelayToEnd())
            Fail(QStringLiteral("the relay could not be told to end"));
        return;
    }
    if (!known) {
        Fail(QStringLiteral("the camera is not in the camera list"));
        return;
    }
    // A camera that left the list waits for its stop only: it is neither shown nor focused any more.
    if (index < 0 && TScommand != TCamRelayProtocol::VerbStop && TScommand != TCamRelayProtocol::VerbStatus) {
        Fail(QStringLiteral("the camera has left the camera list"));
        return;
    }

    QString verb = TScommand;
    QString argument;
    QString logged;
    if (verb == TCamRelayProtocol::VerbCreate) {
        if (!TCamRelayProtocol::IsSafeField(entry.Name) || !TCamRelayProtocol::IsSafeField(entry.USR)
            || !TCamRelayProtocol::IsSafeField(entry.Pass) || !TCamRelayProtocol::IsSafeUrl(entry.URL)
            || !TCamRelayProtocol::IsSafeUrl(entry.Addr)) {
            th.Refuse(QStringLiteral("camera %1 not created: its name, user, password or address holds a "
                                     "character of the relay protocol (\":\", \"|\", \"~\", CR, LF)")
                          .arg(entry.StringID));
            th.ReportCommandError(entry.ID, TCamThread::KeyFieldsRefused);
            th.Ferror = SocketError;
            return;
        }
        const bool secrets = !entry.DirectURL || !entry.USR.isEmpty() || !entry.Pass.isEmpty()
            || TCamRelayProtocol::HasUrlCredentials(entry.URL);
        const TRelayListener listener = secrets ? RelayListener() : TRelayListener::Own;
        if (listener == TRelayListener::Foreign) {
            th.Refuse(
                QStringLiteral("camera %1 not created: the relay on port %2 is not the one this program "
                               "started, and the request carries the camera's credentials")
                    .arg(entry.StringID)
                    .arg(FSettings.Port));
            th.ReportCommandError(entry.ID, TCamThread::KeyRelayNotOwn);
            th.Ferror = SocketError;
            return;
        }
        if (listener == TRelayListener::Nothing) {
            if (th.Terminated()) {
                Fail(QStringLiteral("stopped"));
                return;
            }
            th.Refuse(QStringLiteral("camera %1 not created: nothing listens on the relay's port %2 (%3)")
                          .arg(entry.StringID)
                          .arg(FSettings.Port)
                          .arg(WhyNothingListens()));
            th.ReportCommandError(entry.ID, TCamThread::KeyRelayUnreachable);
            th.Ferror = SocketError;
            return;
        }
        if (entry.DirectURL)
            verb = TCamRelayProtocol::VerbCreateDirect;
        argument = entry.Addr;
        // Whatever becomes of the camera, the relay keeps what it is sent now.
        th.RememberSecrets(entry);
        logged = TCamRelayProtocol::RequestText(verb,
            TCamRelayProtocol::MaskedAddress(
                entry.StringID, entry.Name, entry.USR, entry.Pass, entry.URL, entry.DirectURL));
    } else {
        // Without its string ID the relay cannot know the camera: nothing is sent.
        if (entry.StringID.isEmpty())
            return;
        argument = entry.StringID;
        logged = TCamRelayProtocol::RequestText(verb, argument);
    }

    // An operator's request (not a state question) that is not made is shown to him; one cut short by the
    // thread's stop is not.
    const bool operatorRequest = TScommand != TCamRelayProtocol::VerbStatus;
    const auto notMade = [&](const QString& reason, const QString& key) {
        Fail(reason);
        if (operatorRequest && !th.Terminated())
            th.ReportCommandError(entry.ID, key);
    };
    // The stop of a camera that left the list goes out even to a relay that does not answer: that relay
    // was sent the camera's create and serves it when it wakes, and the stop must then follow, however
    // late.
    const bool leaving = index < 0;
    if (operatorRequest && !leaving && !RelayAnswers(entry)) {
        if (th.Terminated()) {
            Fail(QStringLiteral("stopped"));
            return;
        }
        TVantorLog::Warning("TstateMachine",
            QStringLiteral("camera %1: the camera relay on port %2 does not answer: the request \"%3\" was "
                           "not sent")
                .arg(entry.StringID)
                .arg(FSettings.Port)
                .arg(TScommand));
        notMade(QStringLiteral("the relay does not answer: the request was not sent"),
            TCamThread::KeyRelaySilent);
        return;
    }
    // The camera may have left the list while the relay was waited for or asked: it is not created any
    // more. From here on a leave waits for the exchange's end, which tells whether it needs a stop.
    const bool create = TScommand == TCamRelayProtocol::VerbCreate;
    if (create && !th.BeginCreate(entry.ID)) {
        Fail(QStringLiteral("the camera has left the camera list"));
        return;
    }
    QString text;
    const TExchange exchange = Exchange(TCamRelayProtocol::Request(verb, argument), logged, &text);
    // A create request that reached the relay may show the camera, answered or not.
    if (create)
        th.EndCreate(entry.ID,
            exchange == TExchange::Answered || exchange == TExchange::Silent
                || exchange == TExchange::Closed);
    switch (exchange) {
    case TExchange::Answered:
        break;
    case TExchange::NotConnected:
        notMade(QStringLiteral("no connection to the relay"), TCamThread::KeyRelayUnreachable);
        return;
    case TExchange::NotWritten:
        notMade(QStringLiteral("the request could not be written"), TCamThread::KeyRelayUnreachable);
        return;
    case TExchange::Silent:
        if (operatorRequest)
            TVantorLog::Warning("TstateMachine",
                QStringLiteral("camera %1: the camera relay on port %2 did not answer the request \"%3\" "
                               "within %4 ms")
                    .arg(entry.StringID)
                    .arg(FSettings.Port)
                    .arg(TScommand)
                    .arg(FSettings.ReadTimeoutMs));
        notMade(QStringLiteral("no reply within the read time-out"), TCamThread::KeyRelaySilent);
        return;
    case TExchange::Closed:
        // The relay read the request and hung up (its handler failed, or it restarted): what became of the
        // request is not known, and nothing else would tell the operator.
        if (operatorRequest)
            TVantorLog::Warning("TstateMachine",
                QStringLiteral(
                    "camera %1: the camera relay on port %2 closed the connection without answering "
                    "the request \"%3\"")
                    .arg(entry.StringID)
                    .arg(FSettings.Port)
                    .arg(TScommand));
        notMade(QStringLiteral("no complete reply"), TCamThread::KeyRelayClosed);
        return;
    case TExchange::Stopped:
        Fail(QStringLiteral("stopped"));
        return;
    }
    const TCamRelayReply reply = TCamRelayProtocol::ParseReply(text);
    th.FRelayResponse = reply.Text;
    th.splitDyn = reply.Fields;
    // The relay's text is its own: an address it echoes must not bring its user part into the log, nor
    // any word of it a user or password of a camera, as it is or as it was sent to the relay.
    if (FLogging)
        logToFile(QStringLiteral("RESPONSE [AFTER REPLACE]: ")
            + TCamRelayProtocol::MaskText(th.FRelayResponse, th.SecretForms()));
    if (FLastActiveState == 1 || FLastActiveState == 2)
        th.SetCurrentState(camera, reply.State());
}

TstateMachine::TExchange TstateMachine::Exchange(
    const QByteArray& request, const QString& logged, QString* reply)
{
    TCamThread& th = *FThread;
    QTcpSocket socket;
    if (!CreateSocket(socket, true))
        return th.Terminated() ? TExchange::Stopped : TExchange::NotConnected;
    logToFile(QStringLiteral("%1: %2").arg(QStringLiteral("Command"), logged));
    if (!WriteRequest(socket, request, true))
        return th.Terminated() ? TExchange::Stopped : TExchange::NotWritten;
    if (th.SleepUnlessTerminated(FSettings.ReplyDelayMs) || th.Terminated())
        return TExchange::Stopped;
    // The whole reply must come within the read time-out, however many reads it takes.
    const QDeadlineTimer deadline(FSettings.ReadTimeoutMs);
    bool complete = false;
    bool closed = false;
    int passes = 0;
    while (!complete && passes < FSettings.MaxReadPasses) {
        ++passes;
        th.SleepUnlessTerminated(FSettings.ReadPassMs);
        if (th.Terminated())
            break;
        socket.waitForReadyRead(0);
        complete = TCamRelayProtocol::AppendReply(*reply, readBuffer_by_char(socket));
        if (complete)
            break;
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0) {
            closed = true;
            break;
        }
        if (deadline.hasExpired())
            break;
    }
    socket.abort();
    if (complete)
        logToFile(QStringLiteral("TIME: %1").arg(passes * FSettings.ReadPassMs));
    if (th.Terminated() && !complete)
        return TExchange::Stopped;
    if (closed)
        return TExchange::Closed;
    FRelayAnswered = complete;
    FVerdictClock.start();
    return complete ? TExchange::Answered : TExchange::Silent;
}

bool TstateMachine::RelayAnswers(const TCamEntry& camera)
{
    if (FRelayAnswered && FVerdictClock.isValid() && !FVerdictClock.hasExpired(FSettings.AnswerFreshMs))
        return true;
    // Without its string ID the relay cannot be asked about the camera: the request goes as it is.
    if (camera.StringID.isEmpty())
        return true;
    logToFile(QStringLiteral("Asking the relay before the request: is it answering?"));
    QString reply;
    // Only a question left unanswered holds the request back: a relay that is away or hangs up keeps
    // nothing, and the request's own exchange tells what became of it.
    return Exchange(TCamRelayProtocol::Request(TCamRelayProtocol::VerbStatus, camera.StringID),
               TCamRelayProtocol::RequestText(TCamRelayProtocol::VerbStatus, camera.StringID), &reply)
        != TExchange::Silent;
}

bool TstateMachine::CreateSocket(QTcpSocket& socket, bool honourStop)
{
    socket.connectToHost(FSettings.Host, FSettings.Port);
    const QDeadlineTimer deadline(FSettings.ConnectTimeoutMs);
    while (socket.state() != QAbstractSocket::ConnectedState) {
        if (socket.state() == QAbstractSocket::UnconnectedState || deadline.hasExpired()
            || (honourStop && FThread->Terminated())) {
            socket.abort();
            return false;
        }
        socket.waitForConnected(static_cast<int>(std::min<qint64>(WaitSliceMs, deadline.remainingTime())));
    }
    return true;
}

bool TstateMachine::WriteRequest(QTcpSocket& socket, const QByteArray& request, bool honourStop)
{
    if (socket.write(request) != request.size())
        return false;
    const QDeadlineTimer deadline(FSettings.ConnectTimeoutMs);
    while (socket.bytesToWrite() > 0) {
        if (socket.state() != QAbstractSocket::ConnectedState || deadline.hasExpired()
            || (honourStop && FThread->Terminated()))
            return false;
        socket.waitForBytesWritten(WaitSliceMs);
    }
    return true;
}

QByteArray TstateMachine::readBuffer_by_char(QTcpSocket& socket)
{
    QByteArray read;
    char c = 0;
    while ((FSettings.MaxReadChars <= 0 || read.size() < FSettings.MaxReadChars) && socket.getChar(&c)) {
        read.append(c);
        if (c == '~')
            break;
    }
    return read;
}

bool TstateMachine::SendShutdown()
{
    QTcpSocket socket;
    if (!CreateSocket(socket, false))
        // Nothing listens: as it should be once the relay has been told to end.
        return FRelayToldToEnd;
    const QByteArray request = TCamRelayProtocol::ShutdownRequest();
    logToFile(
        QStringLiteral("%1: %2").arg(QStringLiteral("Command"), QString::fromLatin1(request.trimmed())));
    const bool written = WriteRequest(socket, request, false);
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(WaitSliceMs);
    FRelayToldToEnd = FRelayToldToEnd || written;
    return written;
}

bool TstateMachine::TellRelayToEnd()
{
    if (SendShutdown())
        return true;
    TVantorLog::Warning("TstateMachine", QStringLiteral("the camera relay could not be told to end"));
    return false;
}

void TstateMachine::FlushShutdown()
{
    if (FThread->TakeShutdown())
        TellRelayToEnd();
}

void TstateMachine::logToFile(const QString& text)
{
    if (!FLogging)
        return;
    QMutexLocker lock(&FLogLock);
    QFile file(QDir::current().filePath(LogFileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        TVantorLog::Warning("TstateMachine::logToFile", file.errorString());
        return;
    }
    const QString stamp = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    file.write((stamp + QStringLiteral(": ") + text + QStringLiteral("\r\n")).toUtf8());
}
