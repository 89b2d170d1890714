#include "cam_relay_stand_in.h"

#include "../common/held_port.h"
#include "camera_link/cam_relay_protocol.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// With this state word, StateReply answers an error instead of "ok". Answer never overwrites it,
// so the camera stays unreachable.
const QString NoConnection = QStringLiteral("noconn");
// What stands for a secret in a printed request, as in the program's logs.
const QString Masked = QStringLiteral("***");

// The relay's side of the exchange, read off the protocol as the relay speaks it, not off the link's own
// code, so that a fault of the link's requests or of its reading of replies shows against it.
// A request: "cmd:" + verb + ":" + argument + "~" ("cmd:" + verb + "~" without an argument), one a line.
struct TRequestLine {
    QString Verb;
    QString Argument;
};

bool ReadRequest(const QByteArray& line, TRequestLine* request)
{
    static const QByteArray start("cmd:");
    // At least one byte must lie between "cmd:" and "~", so "cmd:~" is rejected. For example,
    // "cmd:status:cam1~" gives the body "status:cam1", the verb "status" and the argument "cam1".
    if (!line.startsWith(start) || !line.endsWith('~') || line.size() <= start.size() + 1)
        return false;
    const QString body = QString::fromLatin1(line.mid(start.size(), line.size() - start.size() - 1));
    const qsizetype colon = body.indexOf(QLatin1Char(':'));
    // Without a colon, indexOf gives -1 and left(-1) keeps the whole body as the verb, with a null
    // argument.
    request->Verb = body.left(colon);
    request->Argument = colon < 0 ? QString() : body.mid(colon + 1);
    // A line like "cmd::x~" has an empty verb and counts as invalid.
    return !request->Verb.isEmpty();
}

// A reply: outcome + ":" + state + "~", in ASCII.
QByteArray ReplyLine(const QString& outcome, const QString& state)
{
    return (outcome + QLatin1Char(':') + state + QLatin1Char('~')).toLatin1();
}

} // namespace

TCamRelayStandIn::TCamRelayStandIn(TStandInConsole& console, bool keepRunning, QObject* parent)
    : QObject(parent)
    , FConsole(console)
    , FKeepRunning(keepRunning)
{
    connect(&FServer, &QTcpServer::newConnection, this, &TCamRelayStandIn::Accept);
}

TCamRelayStandIn::~TCamRelayStandIn()
{
    ReleasePort(FHeldPort);
}

bool TCamRelayStandIn::Listen(quint16 port)
{
    if (!FServer.listen(QHostAddress::LocalHost, port))
        return false;
    // With port 0 the system picks a port. The actual port is kept so that SetMode can listen
    // there again after refusing.
    FPort = FServer.serverPort();
    FConsole.Listening(FPort);
    return true;
}

bool TCamRelayStandIn::SetMode(const QString& name)
{
    static const QHash<QString, TMode> modes { { QStringLiteral("normal"), TMode::Normal },
        { QStringLiteral("silent"), TMode::Silent }, { QStringLiteral("hangup"), TMode::Hangup },
        { QStringLiteral("refuse"), TMode::Refuse }, { QStringLiteral("statusonly"), TMode::StatusOnly },
        { QStringLiteral("statushangup"), TMode::StatusHangup } };
    if (!modes.contains(name))
        return false;
    FMode = modes.value(name);
    if (FMode == TMode::Refuse) {
        FServer.close();
        // The port is held only once, however often refuse is set. HoldPort gives -1 when FPort is
        // still 0.
        if (FHeldPort < 0)
            FHeldPort = HoldPort(FPort);
    } else if (!FServer.isListening() && FPort != 0) {
        // The listener binds while the port is still held, and the hold is let go only afterwards.
        // The result reports whether listening succeeded.
        const bool listening = FServer.listen(QHostAddress::LocalHost, FPort);
        ReleasePort(FHeldPort);
        return listening;
    }
    return true;
}

bool TCamRelayStandIn::Control(const QString& line)
{
    const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString what = f.value(0);
    if (what == QLatin1String("ping"))
        return true;
    if (what == QLatin1String("state") && f.size() >= 3) {
        // The word is the rest of the line after the second space, trimmed. For example, "state
        // cam1 running" sets cam1 to "running".
        SetState(f.at(1), line.section(QLatin1Char(' '), 2).trimmed());
        return true;
    }
    if (what == QLatin1String("raw") && f.size() >= 2) {
        const QString text = line.section(QLatin1Char(' '), 2);
        // "raw cam1" with no text removes the override, so cam1 is answered from its state again.
        if (text.isEmpty())
            FRaw.remove(f.at(1));
        else
            FRaw.insert(f.at(1), text.toLatin1());
        return true;
    }
    if (what == QLatin1String("mode") && f.size() == 2)
        return SetMode(f.at(1));
    if (what == QLatin1String("delay") && f.size() == 2) {
        bool ok = false;
        // A non-numeric value sets the delay to 0 and reports failure.
        FDelayMs = f.at(1).toInt(&ok);
        return ok;
    }
    return false;
}

void TCamRelayStandIn::Accept()
{
    // Drains every pending connection on each signal. A socket deletes itself once its peer
    // disconnects.
    while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
    }
}

void TCamRelayStandIn::Read(QTcpSocket* socket)
{
    // A partial line stays buffered until its newline arrives.
    while (socket->canReadLine())
        Handle(socket, socket->readLine());
}

void TCamRelayStandIn::Handle(QTcpSocket* socket, const QByteArray& line)
{
    QByteArray text = line;
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    // Recording happens before any mode check, so silent and hang-up modes still record every
    // request.
    FConsole.Record(QString::fromLatin1(text), Printed(text));
    TRequestLine request;
    const bool valid = ReadRequest(text, &request);
    // Shutdown is honoured in every mode. The quit is queued, so this handler returns before the
    // event loop ends.
    if (valid && request.Verb == TCamRelayProtocol::VerbShutdown) {
        socket->disconnectFromHost();
        if (!FKeepRunning)
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        return;
    }
    // These requests get no reply, and their connection is left open.
    if (FMode == TMode::Silent
        || (FMode == TMode::StatusOnly && request.Verb != TCamRelayProtocol::VerbStatus))
        return;
    // A delayed action may run after the socket was deleted. The QPointer is then null, and the
    // action does nothing.
    const QPointer<QTcpSocket> target(socket);
    if (FMode == TMode::Hangup
        || (FMode == TMode::StatusHangup && request.Verb != TCamRelayProtocol::VerbStatus)) {
        const auto hangUp = [target] {
            if (target)
                target->disconnectFromHost();
        };
        if (FDelayMs > 0)
            QTimer::singleShot(FDelayMs, this, hangUp);
        else
            hangUp();
        return;
    }
    // The camera is the argument's first field (a create request carries the whole address).
    const QString camera = request.Argument.section(QLatin1Char(':'), 0, 0);
    const QByteArray reply = valid
        ? Answer(request.Verb, camera)
        : ReplyLine(TCamRelayProtocol::OutcomeError, QStringLiteral("bad request"));
    const auto send = [target, reply] {
        if (!target)
            return;
        target->write(reply);
        target->disconnectFromHost();
    };
    if (FDelayMs > 0)
        QTimer::singleShot(FDelayMs, this, send);
    else
        send();
}

// A non-empty line that is not a request is printed only as the mask.
QString TCamRelayStandIn::Printed(const QByteArray& line)
{
    const QString text = QString::fromLatin1(line);
    const QString start = QStringLiteral("cmd:");
    if (!text.startsWith(start))
        return text.isEmpty() ? text : Masked;
    // Read as leniently as a log would show it: a line cut short still has its secrets masked.
    QString body = text.mid(start.size());
    // A line cut short has no "~", so nothing is re-appended after masking.
    const QString end = body.endsWith(QLatin1Char('~')) ? QStringLiteral("~") : QString();
    body.chop(end.size());
    const qsizetype colon = body.indexOf(QLatin1Char(':'));
    const QString verb = colon < 0 ? body : body.left(colon);
    const QString argument = colon < 0 ? QString() : body.mid(colon + 1);
    const bool direct = verb == TCamRelayProtocol::VerbCreateDirect;
    if (verb == TCamRelayProtocol::VerbCreate || direct) {
        const QStringList fields = argument.split(QLatin1Char(':'));
        const int urlField
            = direct ? TCamRelayProtocol::DirectAddressUrlField : TCamRelayProtocol::AddressUrlField;
        QString shown;
        if (fields.size() > urlField) {
            // The URL may itself contain colons, so every field from urlField onward is joined
            // back. Direct creates pass no user or password.
            const QString url = fields.mid(urlField).join(QLatin1Char(':'));
            shown = TCamRelayProtocol::MaskedAddress(fields.at(0), fields.at(1),
                direct ? QString() : fields.at(TCamRelayProtocol::AddressUserField),
                direct ? QString() : fields.at(TCamRelayProtocol::AddressPasswordField), url, direct);
        } else {
            // Too few fields to tell which is which: the string ID and the name, nothing more.
            shown = fields.mid(0, 2).join(QLatin1Char(':'));
            if (fields.size() > 2)
                shown += QLatin1Char(':') + Masked;
        }
        return start + verb + QLatin1Char(':') + shown + end;
    }
    const bool known = verb == TCamRelayProtocol::VerbStatus || verb == TCamRelayProtocol::VerbStop
        || verb == TCamRelayProtocol::VerbFocus || verb == TCamRelayProtocol::VerbShutdown;
    // The known verbs, and lines without an argument, are printed exactly as received.
    if (known || argument.isEmpty())
        return text;
    return start + verb + QLatin1Char(':') + Masked + end;
}

QByteArray TCamRelayStandIn::StateReply(const QString& camera) const
{
    // A raw override wins over any state, even for a camera with no state.
    if (FRaw.contains(camera))
        return FRaw.value(camera);
    // A camera without a state gets an "ok" reply carrying "no_such_camera".
    const QString state = FStates.value(camera, QStringLiteral("no_such_camera"));
    if (state == NoConnection)
        return ReplyLine(TCamRelayProtocol::OutcomeError, QStringLiteral("no connection to camera"));
    return ReplyLine(TCamRelayProtocol::OutcomeOk, state);
}

QByteArray TCamRelayStandIn::Answer(const QString& verb, const QString& camera)
{
    const bool create = verb == TCamRelayProtocol::VerbCreate || verb == TCamRelayProtocol::VerbCreateDirect;
    const bool stop = verb == TCamRelayProtocol::VerbStop;
    if (!create && !stop && verb != TCamRelayProtocol::VerbStatus && verb != TCamRelayProtocol::VerbFocus)
        return ReplyLine(TCamRelayProtocol::OutcomeError, QStringLiteral("unknown command"));
    // A camera the relay cannot reach stays so, whatever it is told.
    if (FStates.value(camera) != NoConnection && (create || stop))
        FStates.insert(camera, create ? QStringLiteral("running") : QStringLiteral("stopped"));
    return StateReply(camera);
}
