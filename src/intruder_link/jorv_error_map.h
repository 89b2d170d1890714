#pragma once
// The two tables that interpret an intruder panel's reply: the reply code each request code must bring
// back (ReplyCopMap), and the language key of each panel error byte. Both are fixed, built once and read
// only afterwards, from any thread.
#include <QString>

#include <cstdint>

class TJorvErrorMap {
public:
    TJorvErrorMap() = default;

    // "vostrel_error_" + the byte in upper-case hex without leading zero for a listed byte (0x52 also gives
    // "vostrel_error_51"); empty for any other byte.
    static QString GetError(int ErrType);
    // The same key written into Res; Res is left unchanged for a byte not listed.
    static void ErrMapWriteCommands(int ErrType, QString& Res);
    // The reply code of request code cop. A code that is not in the table raises EVantorError.
    static std::uint8_t ReplyCopMap(std::uint8_t cop);
    static bool HasReplyCop(std::uint8_t cop);
};
