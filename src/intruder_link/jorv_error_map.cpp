/*
 * Holds the fixed request-to-reply code table and the set of listed panel error bytes. ReplyCopMap
 * and HasReplyCop search the table, and GetError and ErrMapWriteCommands turn a listed error byte
 * into its language key.
 */
#include "intruder_link/jorv_error_map.h"

#include "model/services/vantor_error.h"

#include <array>
#include <utility>

namespace {

// Every reply code is the request code with bit 7 set, but 0x24 expects 0xA6 as 0x26 does.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 32> ReplyCops { {
    { 0x10, 0x90 },
    { 0x11, 0x91 },
    { 0x12, 0x92 },
    { 0x13, 0x93 },
    { 0x14, 0x94 },
    { 0x16, 0x96 },
    { 0x18, 0x98 },
    { 0x1A, 0x9A },
    { 0x20, 0xA0 },
    { 0x21, 0xA1 },
    { 0x22, 0xA2 },
    { 0x24, 0xA6 },
    { 0x26, 0xA6 },
    { 0x27, 0xA7 },
    { 0x28, 0xA8 },
    { 0x31, 0xB1 },
    { 0x33, 0xB3 },
    { 0x35, 0xB5 },
    { 0x37, 0xB7 },
    { 0x39, 0xB9 },
    { 0x3A, 0xBA },
    { 0x3B, 0xBB },
    { 0x40, 0xC0 },
    { 0x42, 0xC2 },
    { 0x44, 0xC4 },
    { 0x46, 0xC6 },
    { 0x47, 0xC7 },
    { 0x56, 0xD6 },
    { 0x70, 0xF0 },
    { 0x71, 0xF1 },
    { 0x72, 0xF2 },
    { 0x74, 0xF4 },
} };

bool IsListedError(int b)
{
    return b == 0x01 || b == 0x10 || b == 0x11 || (b >= 0x20 && b <= 0x28) || (b >= 0x30 && b <= 0x35)
        || (b >= 0x40 && b <= 0x43) || b == 0x50 || b == 0x51 || b == 0x60 || b == 0xFF;
}

} // namespace

QString TJorvErrorMap::GetError(int ErrType)
{
    QString res;
    ErrMapWriteCommands(ErrType, res);
    return res;
}

void TJorvErrorMap::ErrMapWriteCommands(int ErrType, QString& Res)
{
    if (ErrType == 0x52)
        ErrType = 0x51;
    // The hex is not padded: 0x01 gives "vostrel_error_1", 0x23 gives "vostrel_error_23", and 0x2A
    // is not listed, so it gives nothing.
    if (IsListedError(ErrType))
        Res = QStringLiteral("vostrel_error_") + QString::number(ErrType, 16).toUpper();
}

std::uint8_t TJorvErrorMap::ReplyCopMap(std::uint8_t cop)
{
    // Linear scan of 32 entries; every request code appears once, so the first match is the only
    // one.
    for (const auto& [request, reply] : ReplyCops)
        if (request == cop)
            return reply;
    // The code is padded to two hex digits in the text, e.g. request 0x05 reads "0x05".
    throw EVantorError(
        QStringLiteral("No reply code for request 0x%1").arg(int(cop), 2, 16, QLatin1Char('0')));
}

bool TJorvErrorMap::HasReplyCop(std::uint8_t cop)
{
    for (const auto& entry : ReplyCops)
        if (entry.first == cop)
            return true;
    return false;
}
