/*
 * Sends one command text to the sound relay, over a fresh TCP connection for each call. PlaySound,
 * StopSound and ShutDown each put a command into FCMD and call Send. Send writes that command as
 * Latin-1, closes the connection, and then calls OnSoundFinish. FCMD keeps the last command
 * between calls.
 */
#include "records/sounder.h"

#include "model/services/vantor_log.h"
#include "records/sound_relay_protocol.h"

#include <QTcpSocket>

TSounder::TSounder(const QString& host, std::uint16_t port, int connectTimeoutMs, int readTimeoutMs)
    : FIP(host)
    , FPort(port)
    , FConnectTimeoutMs(connectTimeoutMs)
    , FReadTimeoutMs(readTimeoutMs)
{
}

void TSounder::SetCMD(const QString& verb)
{
    // A set song builds the play command first. The check below still replaces it for stop and
    // shutdown.
    if (FSongNumber != -1)
        FCMD = TSoundRelayProtocol::PlayCommand(verb, FSongNumber);
    const QString lower = verb.toLower();
    // The verb is compared in lower case but passed on as given, so "STOP" yields "cmd:STOP~".
    if (lower == QLatin1String("stop") || lower == QLatin1String("shutdown"))
        FCMD = TSoundRelayProtocol::VerbCommand(verb);
}

void TSounder::PlaySound()
{
    // Only an empty command is replaced. Any earlier one, including one left by StopSound or
    // ShutDown, is sent again unchanged.
    if (FCMD.isEmpty())
        SetCMD(QStringLiteral("play"));
    Send();
}

void TSounder::StopSound()
{
    FCMD = TSoundRelayProtocol::StopCommand();
    Send();
}

void TSounder::ShutDown()
{
    FCMD = TSoundRelayProtocol::ShutdownCommand();
    Send();
}

void TSounder::Send()
{
    try {
        if (!FCMD.isEmpty()) {
            QTcpSocket socket;
            socket.connectToHost(FIP, FPort);
            if (socket.waitForConnected(FConnectTimeoutMs)) {
                socket.write(FCMD.toLatin1());
                socket.waitForBytesWritten(FReadTimeoutMs);
                socket.disconnectFromHost();
                // Disconnecting may already be complete with nothing left to write. Only a socket
                // still connected is waited for.
                if (socket.state() != QAbstractSocket::UnconnectedState)
                    socket.waitForDisconnected(FReadTimeoutMs);
            } else {
                socket.abort();
            }
        }
    } catch (...) {
        // the relay is optional: a failed request is not the caller's concern
        TVantorLog::Caught("TSounder: request to the sound relay");
    }
    // Runs after every Send, even for an empty command or an unreachable relay.
    if (OnSoundFinish) {
        try {
            OnSoundFinish();
        } catch (...) {
            TVantorLog::Caught("TSounder: OnSoundFinish");
        }
    }
}
