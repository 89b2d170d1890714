/*
 * Builds the link's request frames by passing a request code and payload to TUDLFrameCodec, and
 * derives the answer to a panel's challenge from a user code. A write request is made in a chain:
 * AccessKey turns the user code into three key bytes, CalcPassCode hashes them with the challenge
 * into an 8-byte answer, Answered appends the request's own bytes, and PrepareCommandWithPayload
 * cuts that to the request's length before framing. A bad user code or PC ID raises EConvertError
 * before any bytes are built.
 */
#include "intruder_link/udl_command_generator.h"

#include "intruder_link/udl_frame_codec.h"
#include "model/services/vantor_error.h"

#include <QCryptographicHash>

QByteArray TUDLCommandGenerator::PrepareCommand(std::uint8_t COP)
{
    return TUDLFrameCodec::Frame(COP, {});
}

QByteArray TUDLCommandGenerator::PrepareNoPayloadCommand(std::uint8_t COP)
{
    return PrepareCommand(COP);
}

QByteArray TUDLCommandGenerator::PrepareChallenge(std::uint8_t COP)
{
    return PrepareNoPayloadCommand(COP);
}

QByteArray TUDLCommandGenerator::PrepareCommandWithPayload(
    std::uint8_t COP, int PL_Length, const QByteArray& PayLoad)
{
    // A negative length sends no payload, and a length beyond PayLoad takes all of it.
    return TUDLFrameCodec::Frame(COP, PayLoad.left(qMax(0, PL_Length)));
}

QByteArray TUDLCommandGenerator::PreparePanelStatusCommand(
    std::uint8_t COP, std::uint8_t SubCommand, std::uint8_t n)
{
    QByteArray body;
    body.append(char(SubCommand));
    body.append(char(n));
    return TUDLFrameCodec::Frame(COP, body);
}

QByteArray TUDLCommandGenerator::Answered(
    const QString& passCode, const QByteArray& ch_code, const QByteArray& extra)
{
    return CalcPassCode(ch_code, AccessKey(passCode)) + extra;
}

QByteArray TUDLCommandGenerator::PrepareWriteCommandSetLog(
    std::uint8_t COP, const QString& passCode, const QByteArray& ch_code, std::uint8_t position)
{
    // The 8-byte answer plus the position byte make 9 bytes, so the cut to 9 keeps all of them.
    return PrepareCommandWithPayload(COP, 9, Answered(passCode, ch_code, QByteArray(1, char(position))));
}

QByteArray TUDLCommandGenerator::PrepareWriteCommand(std::uint8_t COP, const QString& passCode,
    std::uint8_t DevIndex, const QByteArray& ch_code, std::int32_t DevType)
{
    QByteArray extra;
    extra.append(char(DevIndex));
    extra.append(char(DevType & 0xFF));
    // Only the low byte of DevType is sent (0x0102 goes as 0x02); answer, index and type fill the
    // 10 bytes the cut keeps.
    return PrepareCommandWithPayload(COP, 10, Answered(passCode, ch_code, extra));
}

QByteArray TUDLCommandGenerator::PrepareWriteCommandDISARM(std::uint8_t COP, const QString& passCode,
    const QByteArray& ch_code, const std::array<std::uint8_t, 4>& GuardBytes)
{
    QByteArray extra;
    for (std::uint8_t b : GuardBytes)
        extra.append(char(b));
    extra.append('\0');
    // The 8-byte answer, four guard bytes and a zero byte fill 13 bytes; PrepareWriteCommandGuard
    // sends its type byte where this sends the zero.
    return PrepareCommandWithPayload(COP, 13, Answered(passCode, ch_code, extra));
}

QByteArray TUDLCommandGenerator::PrepareWriteCommandGuard(std::uint8_t COP, const QString& passCode,
    const QByteArray& ch_code, const std::array<std::uint8_t, 4>& GuardBytes, std::uint8_t TypeofTheBYte)
{
    QByteArray extra;
    for (std::uint8_t b : GuardBytes)
        extra.append(char(b));
    extra.append(char(TypeofTheBYte));
    return PrepareCommandWithPayload(COP, 13, Answered(passCode, ch_code, extra));
}

QByteArray TUDLCommandGenerator::PreparePcIdCommand(std::uint8_t COP, const QString& pcId)
{
    if (pcId.size() != 4)
        throw EConvertError(QStringLiteral("The panel PC ID must have 4 digits"));
    QByteArray payload;
    // Walks from the last character, so "1234" sends the bytes 4, 3, 2, 1; each digit is checked
    // before its byte is added, so one bad character stops the build.
    for (int i = 3; i >= 0; --i) {
        const QChar c = pcId.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw EConvertError(QStringLiteral("The panel PC ID holds a character that is not a digit"));
        payload.append(char(c.unicode() - '0'));
    }
    return PrepareCommandWithPayload(COP, 4, payload);
}

QByteArray TUDLCommandGenerator::CalcPassCode(const QByteArray& CH_CODE, const QByteArray& ACC_KEY)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayLiteral("UDL access answer 1"));
    hash.addData(ACC_KEY);
    hash.addData(CH_CODE);
    return hash.result().left(8);
}

std::uint16_t TUDLCommandGenerator::ToBcd(int x)
{
    std::uint16_t out = 0;
    int shift = 0;
    // v keeps only the last four decimal digits, and each pass puts its lowest digit into the next
    // nibble up: 47 gives 0x0047, 12345 gives 0x2345.
    for (int v = x % 10000; shift < 16; v /= 10, shift += 4)
        out = static_cast<std::uint16_t>(out | ((v % 10) << shift));
    return out;
}

QByteArray TUDLCommandGenerator::AccessKey(const QString& passCode)
{
    if (passCode.size() != 4 && passCode.size() != 6)
        throw EConvertError(QStringLiteral("The user code must have 4 or 6 digits"));
    for (const QChar c : passCode)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw EConvertError(QStringLiteral("The user code holds a character that is not a digit"));
    const auto pair = [&passCode](int at) {
        // The length check above makes at + 1 valid; two digits make one value whose BCD low byte
        // is the key byte, so "123456" gives 0x12, 0x34, 0x56 and "1234" gives 0x12, 0x34 and the
        // filler.
        const int value = (passCode.at(at).unicode() - '0') * 10 + (passCode.at(at + 1).unicode() - '0');
        return char(ToBcd(value) & 0xFF);
    };
    QByteArray key;
    key.append(pair(0));
    key.append(pair(2));
    key.append(passCode.size() == 6 ? pair(4) : char(FourDigitCodeFiller));
    return key;
}

QByteArray TUDLCommandGenerator::ComputeChecksum(const QByteArray& cmd, int len)
{
    return TUDLFrameCodec::ComputeChecksum(cmd, len);
}
