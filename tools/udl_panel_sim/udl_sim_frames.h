#pragma once
// The simulator's side of UDL framing, written from the protocol's description alone, so that a fault in
// the link's own encoder or reader shows up against it instead of being repeated by it.
//
//   0xAA 0x55 LEN code body(LEN) checksum(2, high byte first) 0xAA 0x03
//
// The checksum is the remainder of the bytes from offset 1 up to the end of the body, followed by one
// 0x00, divided (over GF(2), first byte highest) by x^16 + x^12 + x^5 + 1. On the wire every 0xAA between
// the length byte and the end marker is sent twice. Reply bodies start with the status byte.
#include <QByteArray>

#include <cstdint>

namespace udlsim {

constexpr std::uint8_t Head = 0xAA;
constexpr std::uint8_t Head2 = 0x55;
constexpr std::uint8_t End = 0x03;
constexpr int MaxBody = 56;

constexpr std::uint8_t Accepted = 0x00;
constexpr std::uint8_t Refused = 0x51; // "Q"
constexpr std::uint8_t Busy = 0x52; // "R"

// The checksum of frame bytes 1 .. last, as two bytes.
QByteArray Checksum(const QByteArray& frame, int last);
// A whole frame (not doubled) of code and body.
QByteArray Frame(std::uint8_t code, const QByteArray& body);
// The wire bytes of a frame.
QByteArray Doubled(const QByteArray& frame);
// The reply code the panels give to a request code; false for a request code they do not know.
bool ReplyCode(std::uint8_t request, std::uint8_t& reply);

// Reads request frames from wire bytes. A frame whose length byte, length or checksum is wrong is
// malformed.
class TRequestReader {
public:
    enum class TStep : std::uint8_t { More, Done, Malformed };
    TStep Feed(std::uint8_t byte);
    // The frame once done: header, length, code, body, checksum and end marker, not doubled.
    const QByteArray& Frame() const { return FFrame; }
    std::uint8_t Code() const { return std::uint8_t(FFrame.at(3)); }
    QByteArray Body() const { return FFrame.mid(4, std::uint8_t(FFrame.at(2))); }

private:
    TStep Check();

    QByteArray FFrame;
    bool FHeldHead = false;
};

} // namespace udlsim
