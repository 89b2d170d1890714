#pragma once
// Builds the request frames of the intruder link (layouts in udl_frame_codec.h) and the answer to a
// panel's challenge. Class functions only; pure, so the panel simulator builds and checks the same bytes.
//
// The user code and everything derived from it (the access key, the answer, the write requests) are
// secrets: nothing here logs them, and no failure text repeats them.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

class TUDLCommandGenerator {
public:
    TUDLCommandGenerator() = delete;

    // Third access key byte of a 4-digit user code.
    static constexpr std::uint8_t FourDigitCodeFiller = 0xFF;

    static QByteArray PrepareCommand(std::uint8_t COP);
    static QByteArray PrepareNoPayloadCommand(std::uint8_t COP);
    static QByteArray PrepareChallenge(std::uint8_t COP);
    // The request of code COP carrying the first PL_Length bytes of PayLoad (all of it when shorter).
    static QByteArray PrepareCommandWithPayload(std::uint8_t COP, int PL_Length, const QByteArray& PayLoad);
    static QByteArray PreparePanelStatusCommand(std::uint8_t COP, std::uint8_t SubCommand, std::uint8_t n);
    static QByteArray PrepareWriteCommandSetLog(
        std::uint8_t COP, const QString& passCode, const QByteArray& ch_code, std::uint8_t position);
    static QByteArray PrepareWriteCommand(std::uint8_t COP, const QString& passCode, std::uint8_t DevIndex,
        const QByteArray& ch_code, std::int32_t DevType);
    static QByteArray PrepareWriteCommandDISARM(std::uint8_t COP, const QString& passCode,
        const QByteArray& ch_code, const std::array<std::uint8_t, 4>& GuardBytes);
    static QByteArray PrepareWriteCommandGuard(std::uint8_t COP, const QString& passCode,
        const QByteArray& ch_code, const std::array<std::uint8_t, 4>& GuardBytes, std::uint8_t TypeofTheBYte);
    // The PC ID request: the four digits of pcId as numbers, fourth digit first. A PC ID that is not four
    // decimal digits raises EConvertError.
    static QByteArray PreparePcIdCommand(std::uint8_t COP, const QString& pcId);

    // The 8-byte answer to challenge CH_CODE (8 bytes) for the access key ACC_KEY (3 bytes): the first
    // eight bytes of SHA-256 over a fixed label the panels share, the key and the challenge.
    static QByteArray CalcPassCode(const QByteArray& CH_CODE, const QByteArray& ACC_KEY);
    // The access key of a user code of 4 or 6 decimal digits: each digit pair in BCD, first digit in the
    // high nibble; a 4-digit code ends with FourDigitCodeFiller. Another length, or a character that is
    // not a digit, raises EConvertError (whose text does not repeat the code).
    static QByteArray AccessKey(const QString& passCode);
    // The decimal digits of x (below 10000) packed four bits each, thousands highest.
    static std::uint16_t ToBcd(int x);
    static QByteArray ComputeChecksum(const QByteArray& cmd, int len);

private:
    // answer + extra, with the answer of ch_code and passCode.
    static QByteArray Answered(const QString& passCode, const QByteArray& ch_code, const QByteArray& extra);
};
