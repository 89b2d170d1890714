#pragma once
// Why a job failed: a link failure (codes −1 to −8, an English text) or a panel refusal (−101 to −103, the
// language key of the panel's error byte).
#include <QString>
#include <QUuid>

#include <cstdint>

class TUDLCommandError {
public:
    QUuid ID = QUuid::createUuid();
    std::int32_t Code = 0;
    QString Msg;
    bool report = false;
    std::int32_t ErrType = 0;
};
