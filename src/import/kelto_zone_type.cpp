/*
 * Maps Kelto device-slot codes to names and kinds through one fixed table of eight rows; every
 * lookup but IsCodeSiren upper-cases its input with the default locale first and returns on the
 * first matching row.
 */
#include "import/kelto_zone_type.h"

#include <QLocale>

#include <array>
#include <utility>

const QString TKeltoZoneType::Unknown = QStringLiteral("UNKNOWN");

namespace {

struct TRow {
    const char* Code;
    const char* Name;
    bool Zone;
};

// Zone marks the detector rows; "00" and "41" are not zones.
constexpr std::array<TRow, 8> Rows { {
    { "00", "NONE", false },
    { "41", "KELTO SR", false },
    { "50", "KELTO MC", true },
    { "60", "KELTO PIR", true },
    { "61", "KELTO PIR CAMERA", true },
    { "62", "KELTO PIR EXTERNAL", true },
    { "80", "KELTO FD", true },
    { "81", "KELTO FLD", true },
} };

QString Upper(const QString& text)
{
    // Upper-casing follows the default locale's rules.
    return QLocale().toUpper(text);
}

} // namespace

QString TKeltoZoneType::ZoneTypeNameToTypeCode(const QString& typeName)
{
    const QString name = Upper(typeName);
    for (const TRow& row : Rows)
        if (name == QLatin1String(row.Name))
            return QString::fromLatin1(row.Code);
    return Unknown;
}

QString TKeltoZoneType::ZoneTypeCodeToTypeName(const QString& typeCode)
{
    const QString code = Upper(typeCode);
    for (const TRow& row : Rows)
        if (code == QLatin1String(row.Code))
            return QString::fromLatin1(row.Name);
    return Unknown;
}

bool TKeltoZoneType::IsCodeZone(const QString& typeCode)
{
    const QString code = Upper(typeCode);
    for (const TRow& row : Rows)
        if (row.Zone && code == QLatin1String(row.Code))
            return true;
    return false;
}

bool TKeltoZoneType::IsCodeSiren(const QString& typeCode)
{
    // Compared exactly, without upper-casing.
    return typeCode == QLatin1String("41");
}
