/*
 * Checks the string helpers against fixed expectations: hex decoding of UTF-16 names, IPv4
 * addresses and ports, hex encoding of bytes, first-non-digit and locale separator lookups, label
 * text width, and the pass-phrase based string cipher. Each test calls the helpers directly and
 * compares their results. The cipher tests also write the cipher pass phrase setting and leave it
 * changed, so the round-trip and thread tests compare against cipher texts they make themselves.
 * The last test checks that the cipher gives the same results from several threads at once.
 */
#include "model/services/string_helpers.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_settings.h"
#include "test_support.h"

#include <QFont>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(StringHelpers, HexNamesAddressesAndPorts)
{
    struct Case {
        QString hex;
        QString text;
    };
    // Names are read four hex digits at a time as little-endian UTF-16 units, so "410042004300"
    // gives 0x0041, 0x0042, 0x0043, that is "ABC", and "1a04" gives 0x041A. A trailing group of
    // fewer than four digits never throws: "abc" still yields 0x0CAB, while "X" and a lone "4"
    // yield nothing. A full group holding non-hex digits throws EConvertError.
    const Case names[] = {
        { QStringLiteral("410042004300"), QStringLiteral("ABC") },
        { QStringLiteral("0000410042"), QString() },
        { QStringLiteral("4100000042"), QStringLiteral("AB") },
        { QStringLiteral("41000000"), QStringLiteral("A") },
        { QStringLiteral("ffff4100"), QString() },
        { QStringLiteral("FFFF4100"), QString(QChar(0xFFFF)) + QStringLiteral("A") },
        { QStringLiteral("4100ffff4200"), QStringLiteral("AB") },
        { QStringLiteral("4100X"), QStringLiteral("A") },
        { QStringLiteral("4100abc"), QStringLiteral("A") + QChar(0xCAB) },
        { QStringLiteral("1a04"), QString(QChar(0x041A)) },
        { QString(), QString() },
        { QStringLiteral("4"), QString() },
    };
    for (const Case& c : names)
        EXPECT_EQ(TJorvStringHelpers::HexToString16(c.hex), c.text) << c.hex.toStdString();
    EXPECT_THROW(TJorvStringHelpers::HexToString16(QStringLiteral("4100zz00")), EConvertError);

    // Eight hex digits make one octet per byte, in order: c0 a8 00 01 becomes 192.168.0.1. The
    // case of the digits does not matter (0AFFfe10). Seven or nine digits give an empty string
    // rather than a throw; only a non-hex digit throws.
    EXPECT_EQ(TJorvStringHelpers::HexToIP(QStringLiteral("c0a80001")), QStringLiteral("192.168.0.1"));
    EXPECT_EQ(TJorvStringHelpers::HexToIP(QStringLiteral("0AFFfe10")), QStringLiteral("10.255.254.16"));
    EXPECT_EQ(TJorvStringHelpers::HexToIP(QStringLiteral("C0A8001")), QString());
    EXPECT_EQ(TJorvStringHelpers::HexToIP(QStringLiteral("C0A800010")), QString());
    EXPECT_THROW(TJorvStringHelpers::HexToIP(QStringLiteral("C0A8G001")), EConvertError);

    // Ports are two bytes with the low byte first: F601 is 0x01F6 = 502, and 0050 is 0x5000 =
    // 20480. This pins the byte order, not the digit order.
    EXPECT_EQ(TJorvStringHelpers::HexToPort(QStringLiteral("F601")), QStringLiteral("502"));
    EXPECT_EQ(TJorvStringHelpers::HexToPort(QStringLiteral("0050")), QStringLiteral("20480"));
    EXPECT_EQ(TJorvStringHelpers::HexToPort(QStringLiteral("5000")), QStringLiteral("80"));
    EXPECT_EQ(TJorvStringHelpers::HexToPort(QStringLiteral("500")), QString());
    EXPECT_THROW(TJorvStringHelpers::HexToPort(QStringLiteral("50 0")), EConvertError);
}

TEST(StringHelpers, ByteArrayToHexString)
{
    const QByteArray bytes = QByteArray::fromHex("0aff00");
    // Bytes come out as upper-case pairs with the separator only between them. There is no
    // separator after the last byte, so a single byte gives just "7F" and no bytes give an empty
    // string.
    EXPECT_EQ(
        TJorvStringHelpers::ByteArrayToHexString(bytes, QStringLiteral(" ")), QStringLiteral("0A FF 00"));
    EXPECT_EQ(TJorvStringHelpers::ByteArrayToHexString(bytes, QString()), QStringLiteral("0AFF00"));
    EXPECT_EQ(TJorvStringHelpers::ByteArrayToHexString(QByteArray(), QStringLiteral(" ")), QString());
    EXPECT_EQ(TJorvStringHelpers::ByteArrayToHexString(QByteArray(1, '\x7f'), QStringLiteral(", ")),
        QStringLiteral("7F"));
}

TEST(StringHelpers, FirstNonDigitCharAndLocaleSeparators)
{
    // Returns the first character outside 0-9 as a one-character string, or an empty string when
    // there is none. A leading minus counts, so "-1.5" gives "-".
    EXPECT_EQ(FirstNonDigitChar(QStringLiteral("12,5")), QStringLiteral(","));
    EXPECT_EQ(FirstNonDigitChar(QStringLiteral("125")), QString());
    EXPECT_EQ(FirstNonDigitChar(QStringLiteral("-1.5")), QStringLiteral("-"));
    EXPECT_EQ(FirstNonDigitChar(QString()), QString());
    EXPECT_EQ(TJorvStringHelpers::FirstNonDigitChar(QStringLiteral("3.25")), QStringLiteral("."));

    {
        // LocaleGuard changes the locale only for its scope, so each block sees its own locale.
        // The Finnish block shows that the time separator comes from the locale rather than being
        // a fixed colon.
        vantor::test::LocaleGuard guard(vantor::test::commaLocale());
        EXPECT_EQ(GetLocaleDecimalSeparator(), QStringLiteral(","));
        EXPECT_EQ(GetLocaleTimeSeparator(), QStringLiteral(":"));
    }
    {
        vantor::test::LocaleGuard guard(vantor::test::pointLocale());
        EXPECT_EQ(GetLocaleDecimalSeparator(), QStringLiteral("."));
        EXPECT_EQ(GetLocaleTimeSeparator(), QStringLiteral(":"));
    }
    {
        vantor::test::LocaleGuard guard(QLocale(QLocale::Finnish, QLocale::Finland));
        EXPECT_EQ(GetLocaleTimeSeparator(), QStringLiteral("."));
    }
}

TEST(StringHelpers, TextWidthOfLabelsOnly)
{
    QFont font;
    font.setPixelSize(20);
    const float wide = TJorvStringHelpers::TextWidth(QStringLiteral("Hall entrance"), font);
    const float narrow = TJorvStringHelpers::TextWidth(QStringLiteral("Hall"), font);
    EXPECT_GT(narrow, 0.0f);
    EXPECT_GT(wide, narrow);
    // An empty text measures exactly 0, so no padding is added to widths.
    EXPECT_EQ(TJorvStringHelpers::TextWidth(QString(), font), 0.0f);

    // Anything that is not a label measures 0, even when it carries a text and a font.
    QObject notALabel;
    notALabel.setProperty("text", QStringLiteral("Hall"));
    notALabel.setProperty("font", font);
    EXPECT_EQ(TJorvStringHelpers::TextWidth(&notALabel), 0.0f);
    EXPECT_EQ(TJorvStringHelpers::TextWidth(static_cast<const QObject*>(nullptr)), 0.0f);
}

TEST(StringCipher, RoundTripsAndLengths)
{
    const QString texts[] = {
        QStringLiteral("a"),
        QStringLiteral("Admin1"),
        QStringLiteral("Žluťoučký kůň – пароль"),
        QStringLiteral("密码 \U0001F511 end"),
        QString(300, QLatin1Char('x')),
    };
    for (const QString& t : texts) {
        const QString cipher = TJorvStringHelpers::encrypt_string(t);
        // The cipher text is base64 of as many bytes as the UTF-16 text has, two per unit. One
        // unit gives 2 bytes and 4 characters; two or three units give 4 or 6 bytes, both 8
        // characters. The key emoji is a surrogate pair and counts as two units.
        EXPECT_EQ(cipher.size(), 4 * ((2 * t.size() + 2) / 3)) << t.toStdString();
        EXPECT_NE(cipher, t);
        // Two encryptions must match, so the output holds no salt or random vector.
        EXPECT_EQ(cipher, TJorvStringHelpers::encrypt_string(t)) << "no random element";
        EXPECT_EQ(TJorvStringHelpers::decrypt_string(cipher), t) << t.toStdString();
        // Even 300 units (600 bytes, 800 characters) stay on one line, because the base64 is not
        // wrapped.
        EXPECT_FALSE(cipher.contains(QLatin1Char('\n')));
    }
    EXPECT_EQ(TJorvStringHelpers::encrypt_string(QString()), QString());
    EXPECT_EQ(TJorvStringHelpers::decrypt_string(QString()), QString());
    EXPECT_EQ(TJorvStringHelpers::encrypt_string(QStringLiteral("1")).size(), 4);
    EXPECT_EQ(TJorvStringHelpers::encrypt_string(QStringLiteral("12")).size(), 8);
    EXPECT_EQ(TJorvStringHelpers::encrypt_string(QStringLiteral("123")).size(), 8);
}

TEST(StringCipher, KnownCipherTextsFollowThePassPhraseSetting)
{
    // Reference values made independently with the OpenSSL command line (SHA-1 of the UTF-16LE phrase
    // plus four zero bytes as the key, the encrypted zero block as the vector, des-ede3-cfb8).
    TVantorSettings::SetValue(TVantorSettings::KeyCipherPassPhrase, QStringLiteral("Kestrel pass"));
    // Fixed texts tie the output to the phrase setting, which is looked at on each call: after the
    // phrase changes, the same call gives a different text.
    EXPECT_EQ(
        TJorvStringHelpers::encrypt_string(QStringLiteral("Admin1")), QStringLiteral("zCcSn2Hoxe5APUNV"));
    EXPECT_EQ(TJorvStringHelpers::encrypt_string(QStringLiteral("A")), QStringLiteral("zCc="));
    const QString czech = QStringLiteral("Žluťoučký kůň – пароль");
    const QString czechCipher
        = QStringLiteral("8JCwh4WjY+y/hZZMhThqxgnS4fNuuC2VHDmQWgD758EmSkqotXTEdsaMq/w=");
    EXPECT_EQ(TJorvStringHelpers::encrypt_string(czech), czechCipher);
    EXPECT_EQ(TJorvStringHelpers::decrypt_string(czechCipher), czech);

    // The phrase stays as set here when the test ends.
    TVantorSettings::SetValue(TVantorSettings::KeyCipherPassPhrase, QStringLiteral("Ünïcode phrase"));
    EXPECT_EQ(
        TJorvStringHelpers::encrypt_string(QStringLiteral("secret")), QStringLiteral("Tpxv7BhiQl9lN64p"));
    // Another phrase cannot read the first phrase's cipher text.
    EXPECT_NE(
        TJorvStringHelpers::decrypt_string(QStringLiteral("zCcSn2Hoxe5APUNV")), QStringLiteral("Admin1"));
}

// Malformed input returns some string and never throws; only the short cases pin the result.
TEST(StringCipher, DecryptNeverFails)
{
    const QString junk[] = {
        QStringLiteral("zCc"), // short trailing group ignored
        QStringLiteral("not base64 at all!"),
        QStringLiteral("zCcSn2Hoxe5APUNV=="),
        QStringLiteral("ÄÖÜ€"),
        QStringLiteral("===="),
    };
    for (const QString& j : junk)
        EXPECT_NO_THROW(TJorvStringHelpers::decrypt_string(j)) << j.toStdString();
    EXPECT_EQ(TJorvStringHelpers::decrypt_string(QStringLiteral("zCc")), QString());
    // A trailing group of fewer than four characters is ignored.
    const QString cipher = TJorvStringHelpers::encrypt_string(QStringLiteral("Admin1"));
    // "ab" are valid base64 characters, so this checks that a short tail is dropped because of its
    // length, not its alphabet.
    EXPECT_EQ(TJorvStringHelpers::decrypt_string(cipher + QStringLiteral("ab")), QStringLiteral("Admin1"));
}

TEST(StringCipher, AnyThreadMayEncipher)
{
    const QString expected = TJorvStringHelpers::encrypt_string(QStringLiteral("Admin1"));
    // Four threads each run 50 rounds of encrypt and decrypt at once. Any mismatch with the
    // single-thread result bumps the atomic counter, which must stay 0, and joining the threads
    // first makes the count final.
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                if (TJorvStringHelpers::encrypt_string(QStringLiteral("Admin1")) != expected
                    || TJorvStringHelpers::decrypt_string(expected) != QStringLiteral("Admin1"))
                    ++failures;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}
