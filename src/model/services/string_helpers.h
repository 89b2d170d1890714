#pragma once
// Text helpers both programs share: the hexadecimal fields of panel exports, hex dumps for logs, label
// widths for the plan layout, the locale's separators and the string cipher of stored passwords.
#include <QByteArray>
#include <QString>

class QFont;
class QObject;

// Class functions only; never instantiated.
class TJorvStringHelpers {
public:
    TJorvStringHelpers() = delete;

    // A name written as UTF-16 code units of four hex digits each, low byte first ("41004200" is "AB").
    // Empty when the text starts with "0000" or "ffff"; the groups "0000" and "ffff" inside are skipped.
    // A group that is not hexadecimal raises EConvertError.
    static QString HexToString16(const QString& str);
    // Eight hex digits, first octet first ("C0A80001" is "192.168.0.1"); empty for any other length.
    static QString HexToIP(const QString& tmp);
    // Four hex digits of a 16-bit port, low byte first ("F601" is "502"); empty for any other length.
    static QString HexToPort(const QString& tmp);
    // Every byte as two upper-case hex digits, Sep between two bytes (not after the last).
    static QString ByteArrayToHexString(const QByteArray& BA, const QString& Sep);

    // Width of a label's text in the label's font; 0 when Obj is not a label (a QLabel or a subclass)
    // or anything fails. GUI thread only.
    static float TextWidth(const QObject* Obj);
    // Width of a text drawn in a font; 0 when anything fails. GUI thread only.
    static float TextWidth(const QString& text, const QFont& font);

    // The string cipher of stored passwords: three-key Triple DES in 8-bit cipher feedback, the key
    // derived from the configured pass phrase, Base64 out. Deterministic; an empty text stays empty.
    // Re-entrant: any thread may call them.
    static QString encrypt_string(const QString& str);
    // Inverse of encrypt_string; never fails: a text that is no cipher text gives a meaningless text.
    static QString decrypt_string(const QString& str);

    // Same as the free function below.
    static QString FirstNonDigitChar(const QString& str);
};

// The decimal separator of the user's default locale.
QString GetLocaleDecimalSeparator();
// The time separator of the user's default locale (the one of its short time format).
QString GetLocaleTimeSeparator();
// The first character of str that is not an ASCII digit, as a one-character text; empty when there is
// none. A reader of a number written under another locale takes it as that number's decimal separator.
QString FirstNonDigitChar(const QString& str);

// Program-wide working texts of the GUI thread: empty until the monitor's main window fills the two
// locale separators when it is created; FileDecimalSeparator is the separator found in the number a
// reader is converting.
extern QString LocalDecimalSeparator;
extern QString FileDecimalSeparator;
extern QString LocalTimeSeparator;
