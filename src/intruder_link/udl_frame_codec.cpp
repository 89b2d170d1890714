/*
 * Builds, doubles, checks and masks UDL frames, and builds the replies the header describes. Frame
 * lays out the envelope around a body and appends the checksum from ComputeChecksum. Stuff then
 * turns that frame into wire bytes. HasByte, Byte and Body read frames that have already been
 * un-doubled. Reply and its three helpers pad their fields to the fixed lengths the decoders index
 * by offset.
 */
#include "intruder_link/udl_frame_codec.h"

#include "model/services/string_helpers.h"
#include "model/services/vantor_error.h"

#include <QStringList>

QByteArray TUDLFrameCodec::Frame(std::uint8_t code, const QByteArray& body)
{
    // The check keeps LEN below 0xAA, so the length byte never needs doubling and a body that is
    // too long never wraps the one-byte LEN.
    if (body.size() > MaxBodyLength)
        throw EVantorError(
            QStringLiteral("Frame body of %1 bytes is longer than %2").arg(body.size()).arg(MaxBodyLength));
    QByteArray frame;
    frame.reserve(body.size() + EnvelopeLength);
    frame.append(char(HeadByte));
    frame.append(char(SecondHeadByte));
    frame.append(char(body.size()));
    frame.append(char(code));
    frame.append(body);
    // At this point frame.size() - 1 is 3 + LEN, so the checksum covers offsets 1 to 3 + LEN. For
    // example, a 2-byte body gives a 6-byte frame, and offsets 1 to 5 are fed.
    frame.append(ComputeChecksum(frame, int(frame.size()) - 1));
    frame.append(char(HeadByte));
    frame.append(char(EndByte));
    return frame;
}

QByteArray TUDLFrameCodec::Stuff(const QByteArray& frame)
{
    QByteArray wire;
    const qsizetype n = frame.size();
    wire.reserve(n + n / 4);
    for (qsizetype i = 0; i < n; ++i) {
        wire.append(frame.at(i));
        // The condition i >= 3 skips the two header bytes and LEN. The condition i < n - 2 skips
        // the end marker, so 0xAA bytes in the code, the body and both checksum bytes are doubled.
        if (static_cast<std::uint8_t>(frame.at(i)) == HeadByte && i >= 3 && i < n - 2)
            wire.append(char(HeadByte));
    }
    return wire;
}

QByteArray TUDLFrameCodec::ComputeChecksum(const QByteArray& cmd, int len)
{
    // x^16 + x^12 + x^5 + 1 without its top term.
    constexpr std::uint32_t Poly = 0x1021;
    std::uint32_t r = 0;
    const auto feed = [&r](std::uint8_t byte) {
        const std::uint32_t high = (r >> 8) & 0xFF;
        // high * x^16 reduced modulo the polynomial: shift the high byte through the register.
        std::uint32_t reduced = high << 16;
        // This walks down from bit 23. Each set bit is cleared by the polynomial shifted under it,
        // and an XOR only touches that bit and the bits below it, so the result ends within 16
        // bits.
        for (int bit = 23; bit >= 16; --bit)
            if (reduced & (1u << bit))
                reduced ^= (0x10000u | Poly) << (bit - 16);
        r = (((r << 8) & 0xFFFF) | byte) ^ reduced;
    };
    for (int i = 1; i <= len && i < cmd.size(); ++i)
        feed(static_cast<std::uint8_t>(cmd.at(i)));
    // Feeding this zero byte multiplies what was fed so far by x^8 before the remainder is read
    // out.
    feed(0x00);
    QByteArray out;
    out.append(char((r >> 8) & 0xFF));
    out.append(char(r & 0xFF));
    return out;
}

bool TUDLFrameCodec::HasByte(const QByteArray& frame, int offset)
{
    // The bound size - 4 leaves out the checksum and the end marker. For example, a 9-byte reply
    // (LEN 1) has offsets 0 to 4, so the status byte exists but offset 5 does not.
    return offset >= 0 && offset < frame.size() - 4;
}

QByteArray TUDLFrameCodec::Body(const QByteArray& frame)
{
    if (frame.size() < EnvelopeLength)
        return {};
    return frame.mid(4, frame.size() - EnvelopeLength);
}

bool TUDLFrameCodec::CarriesSecret(std::uint8_t code)
{
    switch (code) {
    case 0x21:
    case 0x31:
    case 0x33:
    case 0x35:
    case 0x37:
    case 0x3A:
    case 0x72:
        return true;
    default:
        return false;
    }
}

QString TUDLFrameCodec::LogHex(const QByteArray& frame)
{
    // A frame that is too short to hold a code, or a code without a secret, is dumped in full.
    if (frame.size() < EnvelopeLength || !CarriesSecret(Byte(frame, CodeOffset)))
        return TJorvStringHelpers::ByteArrayToHexString(frame, QStringLiteral(" "));
    QStringList parts;
    parts << TJorvStringHelpers::ByteArrayToHexString(frame.left(4), QStringLiteral(" "));
    // Every byte from offset 4 up to the end marker is masked. That covers the body and the
    // checksum, since the checksum is derived from the body.
    for (qsizetype i = 4; i < frame.size() - 2; ++i)
        parts << QStringLiteral("**");
    parts << TJorvStringHelpers::ByteArrayToHexString(frame.right(2), QStringLiteral(" "));
    return parts.join(QLatin1Char(' '));
}

QByteArray TUDLFrameCodec::Reply(std::uint8_t replyCode, std::uint8_t status, const QByteArray& rest)
{
    QByteArray body;
    body.append(char(status));
    body.append(rest);
    return Frame(replyCode, body);
}

QByteArray TUDLFrameCodec::StatusReply(std::uint8_t status, std::uint8_t subCommand, std::uint8_t block,
    std::uint8_t troubleLow, std::uint8_t troubleHigh, const QByteArray& objects)
{
    QByteArray rest;
    rest.append(char(subCommand));
    rest.append(char(block));
    rest.append(char(troubleLow));
    rest.append(char(troubleHigh));
    // These 15 zero bytes fill offsets 9 to 23, so the objects start at offset 24, giving 1 + 4 +
    // 15 + 32 = LEN 52.
    rest.append(QByteArray(ObjectHeadLength - 9, '\0'));
    rest.append(objects.left(BlockSize));
    if (objects.size() < BlockSize)
        rest.append(QByteArray(BlockSize - objects.size(), '\0'));
    return Reply(0x94, status, rest);
}

QByteArray TUDLFrameCodec::IdentReply(
    std::uint8_t status, std::uint8_t areas, std::uint8_t zones, std::uint8_t outputs)
{
    // These four zero bytes fill offsets 5 to 8 and put the areas count at offset 9, giving LEN 8.
    QByteArray rest(4, '\0');
    rest.append(char(areas));
    rest.append(char(zones));
    rest.append(char(outputs));
    return Reply(0xF1, status, rest);
}

QByteArray TUDLFrameCodec::ChallengeReply(std::uint8_t status, const QByteArray& challenge)
{
    // The challenge is cut or padded to exactly 8 bytes, so the reply always has LEN 9.
    QByteArray rest = challenge.left(ChallengeLength);
    if (rest.size() < ChallengeLength)
        rest.append(QByteArray(ChallengeLength - rest.size(), '\0'));
    return Reply(0x96, status, rest);
}
