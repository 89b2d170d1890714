#pragma once
// The command texts of the sound relay, apart from any socket: the client writes one per connection, in
// ASCII, with no line end. Nothing is ever answered.
#include <QByteArray>
#include <QString>

class TSoundRelayProtocol {
public:
    TSoundRelayProtocol() = delete;

    // "cmd:" + verb + ":" + index + "~" ("cmd:play:3~" for the fire sound).
    static QString PlayCommand(const QString& verb, int index);
    // "cmd:" + verb + "~": "cmd:stop~", "cmd:shutdown~".
    static QString VerbCommand(const QString& verb);
    static QString StopCommand() { return VerbCommand(QStringLiteral("stop")); }
    static QString ShutdownCommand() { return VerbCommand(QStringLiteral("shutdown")); }
};
