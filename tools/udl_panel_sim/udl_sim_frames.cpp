/*
 * Builds and reads UDL frames for the simulator. Frame lays out header, length, code, body,
 * checksum and trailer. Doubled turns that into wire bytes, and ReplyCode gives the reply code for
 * a request code. TRequestReader rebuilds a request one wire byte at a time, undoes the doubling
 * and checks length and checksum once the end marker arrives. Check runs Checksum over the same
 * range that Frame covers.
 */
#include "udl_sim_frames.h"

namespace udlsim {

QByteArray Checksum(const QByteArray& frame, int last)
{
    // Long division, one bit at a time.
    std::uint32_t r = 0;
    // Shifts each byte in highest bit first; when the bit shifted out of bit 15 was set, XORs in
    // 0x1021 (the polynomial without its x^16 term).
    const auto feed = [&r](std::uint8_t byte) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool carry = (r & 0x8000u) != 0;
            r = ((r << 1) | ((byte >> bit) & 1u)) & 0xFFFFu;
            if (carry)
                r ^= 0x1021u;
        }
    };
    // Starts at 1 so the leading 0xAA is left out, and stops at the frame's end even when last
    // lies past it.
    for (int i = 1; i <= last && i < frame.size(); ++i)
        feed(std::uint8_t(frame.at(i)));
    feed(0x00);
    QByteArray out;
    out.append(char(r >> 8));
    out.append(char(r & 0xFF));
    return out;
}

QByteArray Frame(std::uint8_t code, const QByteArray& body)
{
    QByteArray f;
    f.append(char(Head));
    f.append(char(Head2));
    f.append(char(body.size()));
    f.append(char(code));
    f.append(body);
    // The range ends at the last body byte: a 2-byte body covers bytes 1..5 (0x55, length, code
    // and the two body bytes).
    f.append(Checksum(f, 3 + int(body.size())));
    f.append(char(Head));
    f.append(char(End));
    return f;
}

QByteArray Doubled(const QByteArray& frame)
{
    QByteArray wire;
    for (int i = 0; i < frame.size(); ++i) {
        wire.append(frame.at(i));
        // Only bytes from the code up to the checksum are doubled; the trailing 0xAA 0x03 stays
        // single. In a 10-byte frame, indices 3..7 are checked.
        if (i >= 3 && i < frame.size() - 2 && std::uint8_t(frame.at(i)) == Head)
            wire.append(frame.at(i));
    }
    return wire;
}

bool ReplyCode(std::uint8_t request, std::uint8_t& reply)
{
    static const std::uint8_t known[] = { 0x10, 0x11, 0x12, 0x13, 0x14, 0x16, 0x18, 0x1A, 0x20, 0x21, 0x22,
        0x24, 0x26, 0x27, 0x28, 0x31, 0x33, 0x35, 0x37, 0x39, 0x3A, 0x3B, 0x40, 0x42, 0x44, 0x46, 0x47, 0x56,
        0x70, 0x71, 0x72, 0x74 };
    for (std::uint8_t k : known)
        if (k == request) {
            // 0x24 is the single exception; every other known code just sets the top bit, so 0x14
            // becomes 0x94.
            reply = request == 0x24 ? 0xA6 : std::uint8_t(request | 0x80);
            return true;
        }
    return false;
}

TRequestReader::TStep TRequestReader::Feed(std::uint8_t byte)
{
    const int at = int(FFrame.size());
    if (at < 3) {
        // A length byte above MaxBody is rejected at once, before any body bytes arrive.
        if ((at == 0 && byte != Head) || (at == 1 && byte != Head2) || (at == 2 && byte > MaxBody))
            return TStep::Malformed;
        FFrame.append(char(byte));
        return TStep::More;
    }
    // A held 0xAA is resolved by the next byte: 0x03 ends the frame, a second 0xAA stands for one
    // data 0xAA, and anything else is malformed.
    if (FHeldHead) {
        FHeldHead = false;
        if (byte == End) {
            FFrame.append(char(Head));
            FFrame.append(char(End));
            return Check();
        }
        if (byte != Head)
            return TStep::Malformed; // a lone 0xAA inside a frame
        FFrame.append(char(Head));
        // The 63-byte cap keeps a stream that never sends an end marker from growing the frame
        // without bound.
        return FFrame.size() > 3 + MaxBody + 4 ? TStep::Malformed : TStep::More;
    }
    if (byte == Head) {
        FHeldHead = true;
        return TStep::More;
    }
    FFrame.append(char(byte));
    return FFrame.size() > 3 + MaxBody + 4 ? TStep::Malformed : TStep::More;
}

TRequestReader::TStep TRequestReader::Check()
{
    const int len = std::uint8_t(FFrame.at(2));
    // len + 8 counts header (3), code, body, checksum (2) and trailer (2); a 2-byte body gives 10.
    if (FFrame.size() != len + 8)
        return TStep::Malformed;
    if (FFrame.mid(4 + len, 2) != Checksum(FFrame, 3 + len))
        return TStep::Malformed;
    return TStep::Done;
}

} // namespace udlsim
