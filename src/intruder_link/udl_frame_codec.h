#pragma once
// The UDL frame as the intruder link writes and reads it: the link's connector uses these functions and
// nothing else. The panel simulator in tools/ does not: it builds and checks its frames on its own, from
// the protocol's description, so that a fault here cannot hide behind the same fault there. Pure: no
// sockets, no state.
//
// A frame, counted before byte doubling (offsets from 0):
//
//   0        0xAA
//   1        0x55
//   2        LEN: the length of the body, 0 to 56. The whole frame is LEN + 8 bytes.
//   3        command code: the request code in a request, the reply code in a reply
//   4 ..     body, LEN bytes
//   end - 4  checksum, 2 bytes, high byte first: ComputeChecksum over offsets 1 to 3 + LEN (the header's
//            second byte, LEN, the code and the body; offset 0 is not fed)
//   end - 2  end marker 0xAA 0x03
//
// On the wire every 0xAA from offset 3 up to the byte before the end marker is sent twice; the two header
// bytes, LEN and the end marker never are. A reader undoes the doubling and finds the end by the marker.
//
// Request bodies (built by TUDLCommandGenerator):
//   0x14 status read          sub-command (0x00 zones, 0x20 areas, 0x40 outputs, 0x80 sirens), block
//   0x16, 0x70, 0x71          none
//   0x72 PC ID                the PC ID's four digits as numbers, last digit first
//   0x21 set log              answer (8) + log position (1)
//   0x35, 0x37, 0x3A          answer (8) + item position (1) + item type (1)
//   0x31 area set             answer (8) + area mask (4, low byte first) + arm mode (0 full, 1 stay, 2 sleep)
//   0x33 area reset           answer (8) + area mask (4) + 0x00
// where answer is CalcPassCode of the last challenge and the user code's access key.
//
// Reply bodies start with the status byte (offset 4): 0x00 accepted, 0x52 "R" busy, 0x51 "Q" refused,
// any other value a panel error byte. After it:
//   status read (0x94)        5 sub-command, 6 block, 7 trouble register 0, 8 trouble register 1,
//                             9 to 23 zero, 24 to 55 one state byte per object of the block (LEN 52)
//   identification (0xF1)     5 to 8 zero, 9 areas, 10 zones, 11 outputs (0 for a Kelto panel) (LEN 8)
//   challenge (0x96)          5 to 12 the panel's challenge (LEN 9)
//   anything else             nothing more (LEN 1)
// An area set accepted by a panel arms every area whose bit is set in the mask (bit n: the area at
// position n; a mask of all ones: every area).
#include <QByteArray>
#include <QString>

#include <cstdint>

class TUDLFrameCodec {
public:
    TUDLFrameCodec() = delete;

    static constexpr std::uint8_t HeadByte = 0xAA;
    static constexpr std::uint8_t SecondHeadByte = 0x55;
    static constexpr std::uint8_t EndByte = 0x03;
    static constexpr int MaxBodyLength = 56;
    static constexpr int EnvelopeLength = 8;
    static constexpr int CodeOffset = 3;
    static constexpr int StatusOffset = 4;
    static constexpr int TroubleLowOffset = 7;
    static constexpr int TroubleHighOffset = 8;
    static constexpr int IdentAreasOffset = 9;
    static constexpr int IdentZonesOffset = 10;
    static constexpr int IdentOutputsOffset = 11;
    // A status read echoes what it answers: the request's sub-command and block (request offsets 4 and 5)
    // come back at reply offsets 5 and 6.
    static constexpr int RequestSubCommandOffset = 4;
    static constexpr int RequestBlockOffset = 5;
    static constexpr int ReplySubCommandOffset = 5;
    static constexpr int ReplyBlockOffset = 6;
    static constexpr int ChallengeOffset = 5;
    static constexpr int ChallengeLength = 8;
    // Object state bytes of a status reply: dropped head and tail, and the objects of one block.
    static constexpr int ObjectHeadLength = 24;
    static constexpr int ObjectTailLength = 4;
    static constexpr int BlockSize = 32;

    static constexpr std::uint8_t StatusAccepted = 0x00;
    static constexpr std::uint8_t StatusRefused = 0x51;
    static constexpr std::uint8_t StatusBusy = 0x52;

    // The un-doubled frame of code with body. A body over 56 bytes raises EVantorError.
    static QByteArray Frame(std::uint8_t code, const QByteArray& body);
    // The wire bytes of an un-doubled frame (the doubling above).
    static QByteArray Stuff(const QByteArray& frame);
    // The checksum: a 16-bit register R starts at 0; the bytes cmd[1] to cmd[len] and then one 0x00 are
    // fed one at a time: R := ((R << 8) | byte) xor (high byte of R times x^16 mod x^16 + x^12 + x^5 + 1).
    // Two bytes, high first: the remainder of the fed bytes divided by that polynomial.
    static QByteArray ComputeChecksum(const QByteArray& cmd, int len);

    // Whether offset lies inside the code and body of frame (before the checksum): a reply shorter than
    // that has no such byte.
    static bool HasByte(const QByteArray& frame, int offset);
    static std::uint8_t Byte(const QByteArray& frame, int offset)
    {
        return static_cast<std::uint8_t>(frame.at(offset));
    }
    // The body of an un-doubled frame (offsets 4 to end − 5); empty when the frame is too short.
    static QByteArray Body(const QByteArray& frame);

    // A hex dump for logs ("AA 55 ..."), in which the body and checksum of requests that carry the PC ID or
    // an answer derived from the user code read "**": those never reach a log.
    static QString LogHex(const QByteArray& frame);
    // Whether a request of that code carries a secret in its body.
    static bool CarriesSecret(std::uint8_t code);

    // ---- replies, as the simulator builds them and the decoders read them ----
    static QByteArray Reply(std::uint8_t replyCode, std::uint8_t status, const QByteArray& rest = {});
    static QByteArray StatusReply(std::uint8_t status, std::uint8_t subCommand, std::uint8_t block,
        std::uint8_t troubleLow, std::uint8_t troubleHigh, const QByteArray& objects);
    static QByteArray IdentReply(
        std::uint8_t status, std::uint8_t areas, std::uint8_t zones, std::uint8_t outputs);
    static QByteArray ChallengeReply(std::uint8_t status, const QByteArray& challenge);
};
