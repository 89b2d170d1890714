#pragma once
// The command texts of the sound relay, apart from any socket: the client writes one per connection, in
// ASCII, with no line end; the relay stand-in reads them back. Nothing is ever answered.
#include <QByteArray>
#include <QString>
#include <QStringList>

class TSoundRelayProtocol {
public:
    TSoundRelayProtocol() = delete;

    // "cmd:" + verb + ":" + index + "~" ("cmd:play:3~" for the fire sound).
    static QString PlayCommand(const QString& verb, int index);
    // "cmd:" + verb + "~": "cmd:stop~", "cmd:shutdown~".
    static QString VerbCommand(const QString& verb);
    static QString StopCommand() { return VerbCommand(QStringLiteral("stop")); }
    static QString ShutdownCommand() { return VerbCommand(QStringLiteral("shutdown")); }

    // The commands in what a client sent, each with its "~"; a tail without "~" is left out.
    static QStringList SplitCommands(const QByteArray& received);
};
