/*
 * Keeps the designer's catalogue of device designations and looks up a designation's two-digit
 * type code in it. Lookups normalise both the given text and each catalogue entry, so spacing,
 * "_", "-" and letter case do not matter. Designations() and CodeOf share the table's order, so a
 * list index maps straight to a code.
 */
#include "model/fire/sensor_type_table.h"

#include <QLocale>

#include <utility>
#include <vector>

namespace {

// Our own catalogue. A designation with "I" or "IS" appended names the isolator variant of the device
// one code below it.
const std::vector<std::pair<QString, QString>>& Table()
{
    // The table is built once, on the first call, and the same vector is handed out after that;
    // C++ makes this one-time build of a function-local static safe across threads.
    static const std::vector<std::pair<QString, QString>> table = [] {
        std::vector<std::pair<QString, QString>> t;
        auto add = [&t](const char* designation, const char* code) {
            t.emplace_back(QString::fromLatin1(designation), QString::fromLatin1(code));
        };
        add("NONE", "00");
        add("VT-X00", "00");
        add("VT-X01", "00");
        // The loop adds 24 entries. Each name takes the code as two decimal digits and each code
        // takes it as two upper-case hex digits. For example, 0x0A gives "VT-L10" with "0A", and
        // 0x10 gives "VT-L16" with "10".
        for (int code = 0x01; code <= 0x18; ++code)
            t.emplace_back(QStringLiteral("VT-L%1").arg(code, 2, 10, QLatin1Char('0')),
                QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper());
        add("VT-BASE 19", "19");
        add("VT-BASE 19F", "19");
        add("VT-B10", "1A");
        add("VT-IO40", "1B");
        add("VT-OUT40", "1C");
        add("VT-IO12", "1D");
        add("VT-S10", "1E");
        add("VT-CZ10", "1F");
        add("VT-B20", "20");
        add("VT-IO22", "21");
        add("VT-I11", "22");
        add("VT-O11", "23");
        add("VT-T100", "24");
        add("VT-T110", "25");
        // Several designations share a code, as here and at "NONE", "VT-X00" and "VT-X01". So a
        // code does not lead back to a single designation.
        add("VT-T100 I", "25");
        add("VT-O100", "26");
        add("VT-O110", "27");
        add("VT-O100 I", "27");
        add("VT-OT100", "28");
        add("VT-OT110", "29");
        add("VT-OT100 IS", "29");
        add("VT-IF11", "2A");
        add("VT-IG11", "2B");
        add("VT-IP11", "2C");
        add("VT-O12", "2D");
        add("VT-O13", "2E");
        add("VT-S40", "2F");
        add("VT-S41", "30");
        add("VT-S40 I", "30");
        add("VT-S42", "31");
        add("VT-S43", "32");
        add("VT-S42 I", "32");
        add("VT-S44", "33");
        add("VT-S45", "34");
        add("VT-S44 I", "34");
        add("VT-S46", "35");
        add("VT-S47", "36");
        add("VT-S46 IS", "36");
        add("VT-S48", "37");
        add("VT-S49", "38");
        add("VT-S48 I", "38");
        add("VT-S50", "39");
        add("VT-S51", "3A");
        add("VT-S50 I", "3A");
        add("VT-G10", "3B");
        add("VT-G20", "3C");
        add("VT-T200", "3D");
        add("VT-T210", "3E");
        add("VT-T200 I", "3E");
        add("VT-O200", "3F");
        add("VT-O210", "40");
        add("VT-O200 I", "40");
        add("VT-OT200", "41");
        add("VT-OT210", "42");
        add("VT-OT200 I", "42");
        add("VT-IO24", "43");
        add("VT-O20", "44");
        add("VT-O21", "45");
        add("VT-O22", "45");
        add("VT-R10", "46");
        add("VT-R11", "47");
        add("VT-R12", "48");
        add("VT-R13", "49");
        add("VT-R14", "4A");
        add("VT-R15", "4B");
        add("VT-R20", "4D");
        add("VT-R21", "4E");
        add("VT-R22", "4F");
        add("VT-R23", "50");
        add("VT-R25", "52");
        return t;
    }();
    return table;
}

} // namespace

QString TSensorTypeTable::Normalise(const QString& desc)
{
    QString t = desc;
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('_'));
    t.remove(QLatin1Char('-'));
    // Upper casing follows the rules of the default QLocale, not a fixed case mapping.
    return QLocale().toUpper(t);
}

// This is a linear scan that normalises every entry on each call, and the first match wins. For
// example, "vt_t100i", "VT T100 I" and "VT-T100 I" all become "VTT100I" and give "25".
QString TSensorTypeTable::GetSensorTypeIdByDesc(const QString& desc)
{
    const QString key = Normalise(desc);
    for (const auto& [designation, code] : Table()) {
        if (Normalise(designation) == key)
            return code;
    }
    return {};
}

QStringList TSensorTypeTable::Designations()
{
    QStringList list;
    for (const auto& entry : Table())
        list << entry.first;
    return list;
}

// An index outside 0..size-1, including a negative one, gives the empty text instead of failing.
QString TSensorTypeTable::CodeOf(int index)
{
    const auto& t = Table();
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<std::size_t>(index)].second
                                                            : QString();
}
