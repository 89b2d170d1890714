#pragma once
// Modbus TCP connection parameters of one fire panel, filled by the panel and shared by reference with its
// detectors and with every operation addressed to it.
#include <QString>

#include <cstdint>

class TcommParams {
public:
    QString IP;
    std::int32_t TimeOut = 0; // reply time-out, ms
    std::int32_t ConnectTimeOut = 0; // ms
    std::int32_t Port = 0;
    std::int32_t ModBusUnit = 0; // unit identifier sent in every request
    std::int32_t BaseRegister = 0; // added to every register number on the wire
};
