#pragma once
// The outcome of a fire job that succeeded: the value its last operation read (0 after a write).
#include <QString>
#include <QUuid>

#include <cstdint>

class Tresult {
public:
    QUuid ID = QUuid::createUuid();
    std::int32_t Code = 0;
    QString Msg;
    std::uint16_t rwValue = 0;
};
