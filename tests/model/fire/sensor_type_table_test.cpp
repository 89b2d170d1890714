/*
 * Checks TSensorTypeTable, which maps device designations to two-digit hex type codes, and checks
 * how Designer decodes type codes through TsensorObject. Look-ups compare normalised text, so
 * letter case, surrounding spaces, hyphens and underscores do not matter. Each of the 97
 * designations must resolve back to its own code. The last test covers Designer decoding, the
 * failed-decode case and model cleanup as seen from a sensor.
 */
#include "model/fire/sensor_type_table.h"

#include "model/fire/sensor_object.h"
#include "model/services/vantor_error.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(SensorTypeTable, DesignationLookUp)
{
    // Case, surrounding spaces, hyphens and underscores are ignored, but extra letters still
    // count: "VT_T100-I" maps to 25 while "vt t100" maps to 24. Unknown or empty text gives an
    // empty code.
    EXPECT_EQ(TSensorTypeTable::GetSensorTypeIdByDesc(" n-o_ne "), "00");
    EXPECT_EQ(TSensorTypeTable::GetSensorTypeIdByDesc("vt t100"), "24");
    EXPECT_EQ(TSensorTypeTable::GetSensorTypeIdByDesc("VT_T100-I"), "25");
    EXPECT_EQ(TSensorTypeTable::GetSensorTypeIdByDesc("Vt-S46 is"), "36");
    EXPECT_EQ(TSensorTypeTable::GetSensorTypeIdByDesc("VT-B20"), "20");
    EXPECT_EQ(TSensorTypeTable::GetSensorTypeIdByDesc("no such device"), "");
    EXPECT_EQ(TSensorTypeTable::GetSensorTypeIdByDesc(""), "");
}

TEST(SensorTypeTable, CodeDistribution)
{
    const QStringList all = TSensorTypeTable::Designations();
    // Normalised keys must all differ; otherwise a later designation could not be reached through
    // GetSensorTypeIdByDesc.
    ASSERT_EQ(all.size(), 97);
    QMap<QString, int> perCode;
    QSet<QString> keys;
    for (int i = 0; i < all.size(); ++i) {
        ++perCode[TSensorTypeTable::CodeOf(i)];
        keys.insert(TSensorTypeTable::Normalise(all[i]));
        // Every designation finds its own code (no earlier key shadows it).
        EXPECT_EQ(TSensorTypeTable::GetSensorTypeIdByDesc(all[i]), TSensorTypeTable::CodeOf(i));
    }
    EXPECT_EQ(keys.size(), 97);
    // Code 00 has three designations, 19 and the codes listed below have two each, and the rest
    // have at least one.
    EXPECT_EQ(perCode["00"], 3);
    EXPECT_EQ(perCode["19"], 2);
    for (const char* c : { "25", "27", "29", "30", "32", "34", "36", "38", "3A", "3E", "40", "42", "45" })
        EXPECT_EQ(perCode[c], 2) << c;
    EXPECT_FALSE(perCode.contains("4C"));
    EXPECT_FALSE(perCode.contains("51"));
    // Every code from 01 to 52 except 4C and 51 needs a designation. Codes are formatted as two
    // upper-case hex digits so they match CodeOf.
    for (int code = 0x01; code <= 0x52; ++code) {
        const QString c = QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
        if (c == "4C" || c == "51")
            continue;
        EXPECT_GE(perCode.value(c), 1) << c.toStdString();
    }
}

// The designer's device types, through the sensor.
TEST(SensorTypeTable, DesignerTypesThroughTheSensor)
{
    const struct {
        const char* code;
        int number;
        const char* group;
        const char* description;
    } cases[] = {
        { "3E7", 999, "CAMERA", "Camera sensor" },
        { "3E", 62, "FIRE", "Thermal sensor" },
        { "1e", 30, "SIRENS", nullptr },
        { "44", 68, "UNKNOWN", "Uknown Device" },
        { "", -1, "UNKNOWN", "Uknown Device" },
        { "1A", 26, "INPUT1", nullptr },
        { "20", 32, "INPUT1", nullptr },
        { "1F", 31, "OTHER", nullptr },
        { "46", 70, "UNKNOWN", "Uknown Device" },
        { "2f", 47, "SIREN", "Siren." },
        { "2C", 44, "INPUT1", "Module one INPUT - PANIC" },
    };
    for (const auto& c : cases) {
        TsensorObject s(TProgramMode::Designer);
        s.SetsensType(c.code);
        s.setSensorType();
        EXPECT_EQ(s.SensorType(), c.number) << c.code;
        EXPECT_EQ(s.SensorGroup(), c.group) << c.code;
        // A null description skips the text check for rows whose text is not a fixed string.
        if (c.description) {
            EXPECT_EQ(s.Description(), c.description) << c.code;
        }
    }
    TsensorObject s(TProgramMode::Designer);
    s.SetsensType("3E");
    s.setSensorType();
    // Non-hex text throws, and the number 62 decoded from "3E" by the previous call stays.
    s.SetsensType("XYZ");
    EXPECT_THROW(s.setSensorType(), EConvertError);
    EXPECT_EQ(s.SensorType(), 62);

    const struct {
        const char* in;
        const char* out;
    } models[] = { { "FELK8_LOOP_CARD", "LOOP CARD" }, { "felk_a_b", "a b" }, { "NO_PREFIX", "NO PREFIX" } };
    for (const auto& m : models) {
        TsensorObject d(TProgramMode::Designer);
        d.SetModel(m.in);
        EXPECT_EQ(d.Model(), m.out);
    }
}

} // namespace
