/*
 * Reads one frame byte by byte, as a small state machine. The first two bytes must be the header,
 * and the third is LEN. After that, an 0xAA is held back until the next byte decides what it was.
 * Once the reader reaches Done or Failed it keeps returning that step and ignores further bytes.
 */
#include "intruder_link/udl_frame_reader.h"

#include "intruder_link/udl_frame_codec.h"

TUDLFrameReader::TStep TUDLFrameReader::Fail(const QString& why)
{
    FFailure = why;
    FStep = TStep::Failed;
    return FStep;
}

void TUDLFrameReader::AppendData(std::uint8_t byte)
{
    FFrame.append(char(byte));
    // Code, body and checksum are LEN + 3 bytes; one more before the end marker is one too many.
    if (FFrame.size() > 3 + FL + 3)
        Fail(QStringLiteral("Reply runs past its length of %1 bytes").arg(FE));
}

TUDLFrameReader::TStep TUDLFrameReader::Feed(std::uint8_t byte)
{
    if (FStep != TStep::More)
        return FStep;
    const qsizetype have = FFrame.size();
    // The header is only checked once both of its bytes are in, so one wrong byte fails the frame
    // at the second byte.
    if (have < 2) {
        FFrame.append(char(byte));
        ++FN;
        if (have == 1
            && (static_cast<std::uint8_t>(FFrame.at(0)) != TUDLFrameCodec::HeadByte
                || static_cast<std::uint8_t>(FFrame.at(1)) != TUDLFrameCodec::SecondHeadByte))
            return Fail(QStringLiteral("Wrong header"));
        return FStep;
    }
    if (have == 2) {
        FL = byte;
        FFrame.append(char(byte));
        if (byte > TUDLFrameCodec::MaxBodyLength)
            return Fail(QStringLiteral("Inconsistant reply length: %1 bytes").arg(int(byte)));
        FE = FL + TUDLFrameCodec::EnvelopeLength;
        return FStep;
    }
    ++FN;
    // A second 0xAA stands for one data byte, and 0xAA 0x03 ends the frame. Only these two pairs
    // consume the held 0xAA.
    if (FPendingHead) {
        FPendingHead = false;
        if (byte == TUDLFrameCodec::HeadByte) {
            AppendData(TUDLFrameCodec::HeadByte);
            return FStep;
        }
        if (byte == TUDLFrameCodec::EndByte) {
            FFrame.append(char(TUDLFrameCodec::HeadByte));
            FFrame.append(char(TUDLFrameCodec::EndByte));
            FStep = TStep::Done;
            return FStep;
        }
        // A lone 0xAA is a data byte of its own; the byte after it is read as any other.
        AppendData(TUDLFrameCodec::HeadByte);
        if (FStep != TStep::More)
            return FStep;
    }
    // An 0xAA is not stored yet, because only the next byte tells whether it is doubled data or
    // the start of the end marker.
    if (byte == TUDLFrameCodec::HeadByte)
        FPendingHead = true;
    else
        AppendData(byte);
    return FStep;
}
