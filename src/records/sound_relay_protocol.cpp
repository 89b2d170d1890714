#include "records/sound_relay_protocol.h"

QString TSoundRelayProtocol::PlayCommand(const QString& verb, int index)
{
    return QStringLiteral("cmd:") + verb + QLatin1Char(':') + QString::number(index) + QLatin1Char('~');
}

QString TSoundRelayProtocol::VerbCommand(const QString& verb)
{
    return QStringLiteral("cmd:") + verb + QLatin1Char('~');
}

QStringList TSoundRelayProtocol::SplitCommands(const QByteArray& received)
{
    QStringList commands;
    qsizetype start = 0;
    for (qsizetype i = 0; i < received.size(); ++i)
        if (received.at(i) == '~') {
            commands << QString::fromLatin1(received.mid(start, i - start + 1));
            start = i + 1;
        }
    return commands;
}
