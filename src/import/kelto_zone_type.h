#pragma once
// The device-slot type codes of Kelto panels: which slots are zones, which are sirens, and their names.
#include <QString>

class TKeltoZoneType {
public:
    TKeltoZoneType() = delete;

    // The code of the table row whose name equals typeName upper-cased; "UNKNOWN" for any other name.
    static QString ZoneTypeNameToTypeCode(const QString& typeName);
    // The name of the row whose code equals typeCode upper-cased; "UNKNOWN" for any other code.
    static QString ZoneTypeCodeToTypeName(const QString& typeCode);
    // The detector codes "50", "60", "61", "62", "80" and "81" (after upper-casing).
    static bool IsCodeZone(const QString& typeCode);
    // The siren code "41", exactly.
    static bool IsCodeSiren(const QString& typeCode);

    static const QString Unknown; // "UNKNOWN"
};
