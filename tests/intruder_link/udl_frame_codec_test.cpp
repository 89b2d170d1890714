// The UDL frame: byte doubling, the reader's end marker and bounds, the checksum, the reply-code and
// error-key tables, and the request payloads built from a user code.
#include "intruder_link/jorv_error_map.h"
#include "intruder_link/udl_command_generator.h"
#include "intruder_link/udl_frame_codec.h"
#include "intruder_link/udl_frame_reader.h"
#include "model/services/vantor_error.h"

#include <gtest/gtest.h>

namespace {

// Each int is cut to a char, so test bytes can be written as plain numbers such as 0xAA.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Feeds wire bytes to a reader until it stops; returns the reader.
TUDLFrameReader readWire(const QByteArray& wire)
{
    // Feeding stops at the first step that is not More, so bytes after a Done or Failed step never
    // reach the reader, and the counters read later are the ones from that step.
    TUDLFrameReader reader;
    for (char c : wire)
        if (reader.Feed(static_cast<std::uint8_t>(c)) != TUDLFrameReader::TStep::More)
            break;
    return reader;
}

} // namespace

TEST(UDLFrame, DoublingAndEndMarkerRoundTrip)
{
    struct TCase {
        const char* what;
        QByteArray body;
        int wireExtra; // doubled bytes on the wire beyond the checksum's own
    };
    const TCase cases[] = {
        { "no body", {}, 0 },
        { "end marker inside the body", bytes({ 0x01, 0xAA, 0x03, 0x02 }), 1 },
        { "four 0xAA in a row", bytes({ 0xAA, 0xAA, 0xAA, 0xAA }), 4 },
        { "lone 0xAA before another value", bytes({ 0xAA, 0x55, 0xAA }), 2 },
        { "longest body", QByteArray(56, char(0x11)), 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray frame = TUDLFrameCodec::Frame(0x94, c.body);
        // The frame is the body plus eight bytes: two header bytes, the length byte, the code, two
        // checksum bytes and the two-byte end marker. For example, the four-byte body gives 12 and
        // the 56-byte body gives 64.
        ASSERT_EQ(frame.size(), c.body.size() + 8);
        // The length byte counts only the body, so the empty case gives 0 and the longest case
        // gives 56.
        EXPECT_EQ(TUDLFrameCodec::Byte(frame, 2), c.body.size());
        const QByteArray wire = TUDLFrameCodec::Stuff(frame);
        // Header, length byte and end marker are never doubled; every 0xAA between them is.
        EXPECT_EQ(wire.left(3), frame.left(3));
        EXPECT_EQ(wire.right(2), bytes({ 0xAA, 0x03 }));
        // The checksum sits at size-4 and size-3, just before the marker. Any 0xAA there is
        // doubled as well, and wireExtra leaves that out, so it is counted from the frame itself.
        const int doubledCrc = int(frame.mid(frame.size() - 4, 2).count(char(0xAA)));
        EXPECT_EQ(wire.size(), frame.size() + c.wireExtra + doubledCrc);
        // The trailing 0x77 is only fed if the reader still asks for More after the end marker, so
        // an equal Frame() shows that the reader stopped at the marker with the doubling undone.
        const TUDLFrameReader reader = readWire(wire + bytes({ 0x77 }));
        ASSERT_EQ(reader.Step(), TUDLFrameReader::TStep::Done) << reader.Failure().toStdString();
        EXPECT_EQ(reader.Frame(), frame);
        EXPECT_EQ(TUDLFrameCodec::Body(reader.Frame()), c.body);
    }
    // A request with 0xAA 0x03 in its body goes out as 0xAA 0xAA 0x03.
    const QByteArray wire = TUDLFrameCodec::Stuff(TUDLFrameCodec::Frame(0x14, bytes({ 0xAA, 0x03 })));
    // The 0xAA inside the body is doubled, while the 0x03 after it stays single, so the receiver
    // cannot take it for the end marker.
    EXPECT_TRUE(wire.contains(bytes({ 0xAA, 0xAA, 0x03 })));
    // 57 is one byte past the longest body that the codec accepts.
    EXPECT_THROW(TUDLFrameCodec::Frame(0x14, QByteArray(57, 'x')), EVantorError);
}

TEST(UDLFrame, ReaderFailuresAndCounters)
{
    struct TCase {
        const char* what;
        QByteArray wire;
        QString failure;
        int n, e, l;
    };
    // The wire is 2 header bytes, the length, the code, 56 body bytes, 2 checksum bytes and the
    // 2-byte marker, 64 in all. None of the inner bytes is 0xAA, so nothing is doubled.
    QByteArray len56
        = bytes({ 0xAA, 0x55, 56, 0x94 }) + QByteArray(56 + 2, char(0x01)) + bytes({ 0xAA, 0x03 });
    const TCase cases[] = {
        { "second header byte", bytes({ 0xAA, 0x54, 0x01 }), "Wrong header", 3, -1, -1 },
        { "first header byte", bytes({ 0xAB, 0x55, 0x01 }), "Wrong header", 3, -1, -1 },
        { "length 57", bytes({ 0xAA, 0x55, 57, 0x94 }), "Inconsistant reply length: 57 bytes", 3, -1, 57 },
        // LEN 1 announces code, one body byte and the checksum: a fifth byte before the marker is too many.
        { "runs past its length", bytes({ 0xAA, 0x55, 0x01, 0x94, 0x00, 0x10, 0x20, 0x30, 0xAA, 0x03 }),
            "Reply runs past its length of 9 bytes", 8, 9, 1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TUDLFrameReader r = readWire(c.wire);
        ASSERT_EQ(r.Step(), TUDLFrameReader::TStep::Failed);
        EXPECT_EQ(r.Failure(), c.failure);
        // ExpectedLength stays -1 while the reader has not accepted a length: the rejected 57 is
        // kept in Length() but gives no expected length.
        EXPECT_EQ(r.ByteCounter(), c.n);
        EXPECT_EQ(r.ExpectedLength(), c.e);
        EXPECT_EQ(r.Length(), c.l);
    }
    const TUDLFrameReader ok = readWire(len56);
    EXPECT_EQ(ok.Step(), TUDLFrameReader::TStep::Done);
    // 64 is the 56-byte body plus the eight framing bytes, the same rule that gives 9 for LEN 1
    // above.
    EXPECT_EQ(ok.ExpectedLength(), 64);
    // A fresh reader has read nothing.
    const TUDLFrameReader none;
    // The byte counter starts at 1 on a fresh reader, and -1 means that no length has been read
    // yet.
    EXPECT_EQ(none.ByteCounter(), 1);
    EXPECT_EQ(none.ExpectedLength(), -1);
    EXPECT_EQ(none.Length(), -1);
}

TEST(UDLFrame, Checksum)
{
    // The bytes at 1..len are fed, then one zero byte; byte 0 never is.
    EXPECT_EQ(TUDLFrameCodec::ComputeChecksum(QByteArray("xabc"), 3), bytes({ 0x17, 0xFF }));
    // Only byte 0 differs from the line above and the sum is the same, which shows that byte 0 is
    // left out.
    EXPECT_EQ(TUDLFrameCodec::ComputeChecksum(QByteArray("zabc"), 3), bytes({ 0x17, 0xFF }));
    // With len 0 only the trailing zero byte is fed, which gives two zero bytes.
    EXPECT_EQ(TUDLFrameCodec::ComputeChecksum(QByteArray("x"), 0), bytes({ 0x00, 0x00 }));
    // The generator's checksum must match the codec's for the same input.
    EXPECT_EQ(TUDLCommandGenerator::ComputeChecksum(QByteArray("xabc"), 3), bytes({ 0x17, 0xFF }));
    // The frame carries it over offsets 1 .. 3 + LEN, high byte first.
    const QByteArray frame = TUDLFrameCodec::Frame(0x71, {});
    // With LEN 0 the checksum covers offsets 1 to 3 (header tail, length and code) and sits at
    // offsets 4 and 5.
    EXPECT_EQ(frame.mid(4, 2), TUDLFrameCodec::ComputeChecksum(frame, 3));
}

TEST(UDLFrame, ReplyCodesAndErrorKeys)
{
    // An empty key means the byte has no message. 0x52 shares 0x51's key, and 0x00 and 0xFF check
    // both ends of the byte range.
    const std::pair<int, const char*> keys[] = { { 0x01, "vostrel_error_1" }, { 0x02, "" },
        { 0x10, "vostrel_error_10" }, { 0x21, "vostrel_error_21" }, { 0x29, "" }, { 0x2A, "" },
        { 0x35, "vostrel_error_35" }, { 0x36, "" }, { 0x43, "vostrel_error_43" },
        { 0x51, "vostrel_error_51" }, { 0x52, "vostrel_error_51" }, { 0x60, "vostrel_error_60" },
        { 0xFF, "vostrel_error_FF" }, { 0x00, "" } };
    for (const auto& [byte, key] : keys)
        EXPECT_EQ(TJorvErrorMap::GetError(byte), QString::fromLatin1(key)) << byte;
    QString res = QStringLiteral("kept");
    // A key is written only when the byte has one: 0x2A maps to an empty key, so res keeps its old
    // text.
    TJorvErrorMap::ErrMapWriteCommands(0x2A, res);
    EXPECT_EQ(res, "kept");
    TJorvErrorMap::ErrMapWriteCommands(0x30, res);
    EXPECT_EQ(res, "vostrel_error_30");

    // Most reply codes are the request code with the high bit set, for example 0x14 | 0x80 = 0x94.
    // 0x24 is the exception and shares 0x26's reply code, 0xA6.
    EXPECT_EQ(TJorvErrorMap::ReplyCopMap(0x24), 0xA6);
    EXPECT_EQ(TJorvErrorMap::ReplyCopMap(0x26), 0xA6);
    for (int cop : { 0x14, 0x16, 0x21, 0x31, 0x33, 0x35, 0x37, 0x3A, 0x70, 0x71, 0x72 })
        EXPECT_EQ(TJorvErrorMap::ReplyCopMap(std::uint8_t(cop)), cop | 0x80) << cop;
    EXPECT_FALSE(TJorvErrorMap::HasReplyCop(0x15));
    // A request code without a reply code throws instead of returning a value.
    EXPECT_THROW(TJorvErrorMap::ReplyCopMap(0x15), EVantorError);
}

TEST(UDLCommandGenerator, AccessKeyAndWritePayloads)
{
    struct TCase {
        const char* code;
        QByteArray key;
    };
    // Digits are packed two per byte as BCD. A four-digit code fills two bytes and is padded to
    // three with FourDigitCodeFiller, while a six-digit code fills all three, for example "470901"
    // gives 0x47 0x09 0x01.
    const TCase cases[] = {
        { "1234", bytes({ 0x12, 0x34, TUDLCommandGenerator::FourDigitCodeFiller }) },
        { "0000", bytes({ 0x00, 0x00, TUDLCommandGenerator::FourDigitCodeFiller }) },
        { "987654", bytes({ 0x98, 0x76, 0x54 }) },
        { "470901", bytes({ 0x47, 0x09, 0x01 }) },
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TUDLCommandGenerator::AccessKey(QString::fromLatin1(c.code)), c.key) << c.code;
    // ToBcd writes each decimal digit as one hex nibble: 47 gives 0x47 and 1234 gives 0x1234.
    EXPECT_EQ(TUDLCommandGenerator::ToBcd(47), 0x47);
    EXPECT_EQ(TUDLCommandGenerator::ToBcd(1234), 0x1234);
    // The rejected codes are a non-digit, three, five and seven digits, and the empty code.
    for (const char* bad : { "12a4", "123", "12345", "", "1234567" }) {
        try {
            TUDLCommandGenerator::AccessKey(QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            // QString::contains of an empty string is true, so *bad exempts the empty code from
            // the check that the message does not repeat it.
            EXPECT_FALSE(e.Message().contains(QString::fromLatin1(bad)) && *bad)
                << "the code is not repeated";
        }
    }

    const QByteArray ch = bytes({ 1, 2, 3, 4, 5, 6, 7, 8 });
    const QByteArray answer = TUDLCommandGenerator::CalcPassCode(ch, TUDLCommandGenerator::AccessKey("1234"));
    // The answer depends on both inputs: the same challenge and key repeat it, while a change in
    // the key's last digit or the challenge's last byte changes it.
    ASSERT_EQ(answer.size(), 8);
    EXPECT_EQ(answer, TUDLCommandGenerator::CalcPassCode(ch, TUDLCommandGenerator::AccessKey("1234")));
    EXPECT_NE(answer, TUDLCommandGenerator::CalcPassCode(ch, TUDLCommandGenerator::AccessKey("1235")));
    EXPECT_NE(answer,
        TUDLCommandGenerator::CalcPassCode(
            bytes({ 1, 2, 3, 4, 5, 6, 7, 9 }), TUDLCommandGenerator::AccessKey("1234")));

    const std::array<std::uint8_t, 4> mask { 0x08, 0x00, 0x00, 0x00 };
    struct TPayload {
        const char* what;
        QByteArray frame;
        int cop;
        QByteArray tail; // the body after the answer
    };
    // The tail after the answer holds each command's own arguments. For siren bypass, 0x101 goes
    // out as 1, so only its low byte is sent. The area commands send the four mask bytes, then 0
    // for reset or the mode for set.
    const TPayload payloads[] = {
        { "set log", TUDLCommandGenerator::PrepareWriteCommandSetLog(0x21, "1234", ch, 0), 0x21,
            bytes({ 0 }) },
        { "zone bypass", TUDLCommandGenerator::PrepareWriteCommand(0x35, "1234", 17, ch, 0), 0x35,
            bytes({ 17, 0 }) },
        { "siren bypass", TUDLCommandGenerator::PrepareWriteCommand(0x3A, "1234", 2, ch, 0x101), 0x3A,
            bytes({ 2, 1 }) },
        { "area reset", TUDLCommandGenerator::PrepareWriteCommandDISARM(0x33, "1234", ch, mask), 0x33,
            bytes({ 0x08, 0, 0, 0, 0 }) },
        { "area set, stay", TUDLCommandGenerator::PrepareWriteCommandGuard(0x31, "1234", ch, mask, 1), 0x31,
            bytes({ 0x08, 0, 0, 0, 1 }) },
    };
    for (const TPayload& p : payloads) {
        SCOPED_TRACE(p.what);
        // Offset 3 holds the command code, after the header and the length byte.
        EXPECT_EQ(TUDLFrameCodec::Byte(p.frame, 3), p.cop);
        EXPECT_EQ(TUDLFrameCodec::Body(p.frame), answer + p.tail);
        // Logs never show the answer or anything after it.
        const QString logged = TUDLFrameCodec::LogHex(p.frame);
        // The hex of three bytes is eight characters, so this checks that the answer's first three
        // bytes never appear in the log.
        EXPECT_FALSE(logged.contains(TUDLFrameCodec::LogHex(answer.left(3)).left(8))) << logged.toStdString();
        EXPECT_TRUE(logged.startsWith("AA 55")) << logged.toStdString();
        // The masked bytes show as "**"; only the header, the length, the code and the end marker
        // appear as hex.
        EXPECT_TRUE(logged.endsWith("** ** AA 03")) << logged.toStdString();
    }
    EXPECT_EQ(TUDLFrameCodec::Body(TUDLCommandGenerator::PreparePanelStatusCommand(0x14, 0x40, 2)),
        bytes({ 0x40, 2 }));
    EXPECT_EQ(
        TUDLFrameCodec::Body(TUDLCommandGenerator::PreparePcIdCommand(0x72, "4821")), bytes({ 1, 2, 8, 4 }));
    EXPECT_TRUE(
        TUDLFrameCodec::LogHex(TUDLCommandGenerator::PreparePcIdCommand(0x72, "4821")).contains("**"));
    EXPECT_THROW(TUDLCommandGenerator::PreparePcIdCommand(0x72, "48x1"), EConvertError);
    EXPECT_EQ(
        TUDLFrameCodec::LogHex(TUDLCommandGenerator::PrepareNoPayloadCommand(0x71)).left(11), "AA 55 00 71");
}
