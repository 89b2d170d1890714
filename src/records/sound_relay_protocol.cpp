/*
 * Builds the relay commands by plain concatenation, with verb and index inserted unchanged:
 * PlayCommand("play", -1) gives "cmd:play:-1~".
 */
#include "records/sound_relay_protocol.h"

QString TSoundRelayProtocol::PlayCommand(const QString& verb, int index)
{
    return QStringLiteral("cmd:") + verb + QLatin1Char(':') + QString::number(index) + QLatin1Char('~');
}

QString TSoundRelayProtocol::VerbCommand(const QString& verb)
{
    return QStringLiteral("cmd:") + verb + QLatin1Char('~');
}
