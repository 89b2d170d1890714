/*
 * Checks the two-way mapping between Kelto zone type names and their two-character codes, and
 * which codes count as zone or siren codes. Name lookup ignores letter case but not a trailing
 * space, and an unmatched name or code gives "UNKNOWN" in either direction.
 */
#include "import/kelto_zone_type.h"
#include "import_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

TEST(KeltoZoneType, CodesNamesAndKinds)
{
    // The checks run under the locale that pointLocale gives, held by the guard for the whole
    // test.
    vantor::test::LocaleGuard locale(vantor::test::pointLocale());
    EXPECT_EQ(TKeltoZoneType::ZoneTypeNameToTypeCode(QStringLiteral("kelto pir")), QStringLiteral("60"));
    EXPECT_EQ(
        TKeltoZoneType::ZoneTypeNameToTypeCode(QStringLiteral("KELTO PIR ")), QStringLiteral("UNKNOWN"));
    EXPECT_EQ(TKeltoZoneType::ZoneTypeNameToTypeCode(QStringLiteral("UNKNOWN")), QStringLiteral("UNKNOWN"));
    EXPECT_EQ(TKeltoZoneType::ZoneTypeNameToTypeCode(QStringLiteral("Kelto Sr")), QStringLiteral("41"));
    EXPECT_EQ(TKeltoZoneType::ZoneTypeCodeToTypeName(QStringLiteral("41")), QStringLiteral("KELTO SR"));
    EXPECT_EQ(TKeltoZoneType::ZoneTypeCodeToTypeName(QStringLiteral("00")), QStringLiteral("NONE"));
    EXPECT_EQ(TKeltoZoneType::ZoneTypeCodeToTypeName(QStringLiteral("99")), QStringLiteral("UNKNOWN"));
    EXPECT_EQ(TKeltoZoneType::ZoneTypeCodeToTypeName(QStringLiteral("81")), QStringLiteral("KELTO FLD"));
    // Each code is streamed into the failure message, so a failing case names itself.
    for (const char* zone : { "50", "60", "61", "62", "80", "81" })
        EXPECT_TRUE(TKeltoZoneType::IsCodeZone(QString::fromLatin1(zone))) << zone;
    // A siren code, "00", the empty string and "6", a one-character prefix of "60", are all
    // rejected, so only a whole code matches.
    for (const char* other : { "00", "41", "42", "", "6" })
        EXPECT_FALSE(TKeltoZoneType::IsCodeZone(QString::fromLatin1(other))) << other;
    EXPECT_TRUE(TKeltoZoneType::IsCodeSiren(QStringLiteral("41")));
    // The siren test compares exactly, so a trailing space is enough to fail it.
    EXPECT_FALSE(TKeltoZoneType::IsCodeSiren(QStringLiteral("41 ")));
    EXPECT_FALSE(TKeltoZoneType::IsCodeSiren(QStringLiteral("60")));
}
