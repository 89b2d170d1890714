#pragma once
// Reads the programs' own text files (the language index and the language files): whole, line by line,
// in the encoding their first bytes announce.
#include <QByteArray>
#include <QString>
#include <QStringList>

enum class TTextFileEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

class TTextFileReader {
public:
    TTextFileReader() = delete;

    // The text a missing or unreadable file reads as (its only line).
    static const QString ErrorLine; // "error"

    // EF BB BF: UTF-8; FF FE: UTF-16 little-endian; FE FF: UTF-16 big-endian. Anything else, and a file
    // shorter than three bytes, is the "ANSI" code page (see DecodeAnsi).
    static TTextFileEncoding DetectFileEncoding(const QString& path);
    static TTextFileEncoding DetectEncoding(const QByteArray& bytes);

    // The lines of pathWithoutExtension + ".txt", without the signature and without line ends (CR LF, LF
    // or CR). A missing or unreadable file gives the single line "error".
    static QStringList ReadTextFileLines(const QString& pathWithoutExtension);
    // The same for bytes already read.
    static QStringList DecodeLines(const QByteArray& bytes);

    // Text without a signature. This platform has no system code page of that kind: bytes that are valid
    // UTF-8 are taken as UTF-8 (what editors here write), anything else as Windows-1252.
    static QString DecodeAnsi(const QByteArray& bytes);
};
