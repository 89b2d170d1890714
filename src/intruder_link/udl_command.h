#pragma once
// One request of a job: the frame to send, and the reply frame read for it (empty until then).
#include <QByteArray>
#include <QString>

#include <cstdint>

class TUDLCommand {
public:
    TUDLCommand(const QString& pIP, std::uint16_t pPort, const QByteArray& pCmd)
        : IP(pIP)
        , Port(pPort)
        , cmd(pCmd)
    {
    }

    QString IP;
    std::uint16_t Port = 0;
    QByteArray cmd;
    QByteArray CommRes;
};
