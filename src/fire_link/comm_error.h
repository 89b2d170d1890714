#pragma once
// The outcome of a fire job that failed: the failure code and its message.
#include <QString>
#include <QUuid>

#include <cstdint>

class TCommError {
public:
    QUuid ID = QUuid::createUuid();
    std::int32_t Code = 0;
    QString Msg;
};
