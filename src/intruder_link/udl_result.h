#pragma once
// The result of one request of a job: the reply frame read for it.
#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>

class TUDLResult {
public:
    QUuid ID = QUuid::createUuid();
    std::int32_t Code = 0;
    QString Msg;
    QByteArray rwValue;
};
