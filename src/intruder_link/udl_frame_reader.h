#pragma once
// Reads one UDL frame byte by byte as it arrives, undoing the byte doubling (see TUDLFrameCodec). It
// stops at the end marker, refuses a length byte above 56, and refuses a frame that runs past the length
// its length byte announces, so a reply that never shows its end marker cannot make it read on and on.
#include <QByteArray>
#include <QString>

#include <cstdint>

class TUDLFrameReader {
public:
    enum class TStep : std::uint8_t { More, Done, Failed };

    // Takes the next wire byte.
    TStep Feed(std::uint8_t byte);
    TStep Step() const { return FStep; }
    // The un-doubled frame read so far: header, length byte, data and, once done, the end marker.
    const QByteArray& Frame() const { return FFrame; }
    // The counters of the connector's failure text: N, the byte counter (1 before anything, 3 after the
    // header, one more per byte after the length byte); E, the expected frame length LEN + 8 (−1 until
    // LEN passed its check); L, LEN itself (−1 until read).
    int ByteCounter() const { return FN; }
    int ExpectedLength() const { return FE; }
    int Length() const { return FL; }
    // Why it failed: "Wrong header", "Inconsistant reply length: " LEN " bytes", or that the frame ran
    // past its length.
    const QString& Failure() const { return FFailure; }

private:
    TStep Fail(const QString& why);
    void AppendData(std::uint8_t byte);

    TStep FStep = TStep::More;
    QByteArray FFrame;
    int FN = 1;
    int FE = -1;
    int FL = -1;
    bool FPendingHead = false;
    QString FFailure;
};
