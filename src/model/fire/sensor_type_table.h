#pragma once
// The designer's catalogue of fire device designations: a model designation, however it is written,
// gives the device's type code (two upper-case hex digits) for the import of older site files.
#include <QString>
#include <QStringList>

class TSensorTypeTable {
public:
    TSensorTypeTable() = delete;

    // Blanks, "_" and "-" removed, then upper case.
    static QString Normalise(const QString& desc);
    // The type code of the designation ("NONE" gives "00"); the empty text when the table has none.
    static QString GetSensorTypeIdByDesc(const QString& desc);
    // Every designation of the table, as written in the catalogue, in table order.
    static QStringList Designations();
    static QString CodeOf(int index);
};
