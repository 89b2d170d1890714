/*
 * Checks TsensorObject from type decoding through to Modbus operations. Each test builds a sensor,
 * sets text fields such as the hex type, loop and address, and then calls setSensorType. That call
 * decodes the type and, when a loop is set, also builds the ToperationSetts register plan that the
 * Prepare* builders read. The tests fix the per-program type tables for Monitor and Designer, the
 * errors raised by bad type or register text and what survives them, the register arithmetic,
 * camera address strings and statuses, model-name cleanup, and how live values, change flags and
 * ReinitSensor interact.
 */
#include "model/fire/operation_setts.h"
#include "model/fire/sensor_object.h"
#include "model/services/vantor_error.h"

#include <gtest/gtest.h>

namespace {

// One row of the type table: the hex text given to SetsensType, the program mode, and the number,
// group, description, channel count and channel offset that setSensorType must produce.
struct TypeCase {
    const char* sensType;
    TProgramMode mode;
    std::int32_t number;
    const char* group;
    const char* description; // prefix when ending in "by " or "Button "
    std::int32_t channels;
    std::int32_t offset;
};

// Short aliases keep each row of the table below on one line.
constexpr TProgramMode M = TProgramMode::Monitor;
constexpr TProgramMode D = TProgramMode::Designer;

} // namespace

TEST(SensorObject, DeviceTypeTablesOfBothPrograms)
{
    // Hex parsing ignores case, so "3E7" and "3e7" both give 999. The same code can decode
    // differently per mode: 1F is INPUT1 with one channel in Monitor but OTHER with none in
    // Designer. Codes missing from a mode's table fall back to UNKNOWN, and empty text gives -1
    // with UNKNOWN in both modes.
    const TypeCase cases[] = {
        { "3E7", M, 999, "CAMERA", "Camera sensor", 0, 0 },
        { "3e7", D, 999, "CAMERA", "Camera sensor", 0, 0 },
        { "43", M, 67, "OUTPUT2", "Module two INPUTS, two OUTPUTS.", 2, 2 },
        { "21", M, 33, "OUTPUT2", "Module two INPUTS, two OUTPUTS.", 2, 2 },
        { "1D", M, 29, "OUTPUT2", "Out of Date - replaced by ", 2, 2 },
        { "2A", M, 42, "INPUT1", "Module one INPUT - FIRE.", 1, 0 },
        { "2B", M, 43, "INPUT1", "Module one INPUT - GAS", 1, 0 },
        { "2C", M, 44, "INPUT1", "Module one INPUT - PANIC", 1, 0 },
        { "19", M, 25, "OTHER", "Addressable basis - Fault and Fire", 0, 0 },
        { "1B", M, 27, "INPUT4", "Module four INPUTS. States: Short, Active", 4, 0 },
        { "1C", M, 28, "OUTPUT4", "Module four OUTPUS.", 4, 0 },
        { "1F", M, 31, "INPUT1", "Module Conventional area. States: Fire, Fault, Short Brake", 1, 0 },
        { "1F", D, 31, "OTHER", "Module Conventional area. States: Fire, Fault, Short Brake", 0, 0 },
        { "1A", M, 26, "BUTTON", "Out of Date - replaced by ", 0, 0 },
        { "1A", D, 26, "INPUT1", "Out of Date - replaced by ", 0, 0 },
        { "1E", M, 30, "SIREN", "Out of Date - replaced by ", 1, 0 },
        { "1e", D, 30, "SIRENS", "Out of Date - replaced by ", 0, 0 },
        { "20", M, 32, "BUTTON", "Fire Alarm Button ", 0, 0 },
        { "20", D, 32, "INPUT1", "Fire Alarm Button ", 0, 0 },
        { "22", M, 34, "INPUT1", "Module one INPUT.", 1, 0 },
        { "23", M, 35, "OUTPUT1", "Module one OUTPUT.", 1, 0 },
        { "3E", M, 62, "FIRE", "Thermal sensor", 0, 0 },
        { "3E", D, 62, "FIRE", "Thermal sensor", 0, 0 },
        { "27", M, 39, "FIRE", "Optical sensor", 0, 0 },
        { "42", M, 66, "FIRE", "Optical and Thermal sensor", 0, 0 },
        { "44", M, 68, "OUTPUT1", "Module one OUTPUT", 1, 0 },
        { "44", D, 68, "UNKNOWN", "Uknown Device", 0, 0 },
        { "45", D, 69, "OUTPUT1", "Module one OUTPUT", 0, 0 },
        { "2F", M, 47, "SIREN", "Siren.", 1, 0 },
        { "3A", M, 58, "SIREN", "Siren.", 1, 0 },
        { "4B", M, 75, "SIREN", "Siren.", 1, 0 },
        { "46", D, 70, "UNKNOWN", "Uknown Device", 0, 0 },
        { "3B", M, 59, "GAS", "Gas Detector.", 0, 0 },
        { "4C", M, 76, "UNKNOWN", "Uknown Device", 0, 0 },
        { "", M, -1, "UNKNOWN", "Uknown Device", 0, 0 },
        { "", D, -1, "UNKNOWN", "Uknown Device", 0, 0 },
    };
    for (const TypeCase& c : cases) {
        // A fresh sensor for each row, so no decoded value carries over from the previous case.
        TsensorObject s(c.mode);
        s.SetsensType(QString::fromLatin1(c.sensType));
        s.setSensorType();
        // Failure label made of the input text and the mode's integer value.
        const QString where = QStringLiteral("%1 %2").arg(QLatin1String(c.sensType)).arg(int(c.mode));
        EXPECT_EQ(s.SensorType(), c.number) << where.toStdString();
        EXPECT_EQ(s.SensorGroup(), QLatin1String(c.group)) << where.toStdString();
        const QString description = QLatin1String(c.description);
        // A description ending in a space is only a prefix, because the sensor appends more text
        // after it; the check therefore asks for a strictly longer string with that start.
        if (description.endsWith(QLatin1Char(' ')))
            EXPECT_TRUE(
                s.Description().startsWith(description) && s.Description().size() > description.size())
                << s.Description().toStdString();
        else
            EXPECT_EQ(s.Description(), description) << where.toStdString();
        EXPECT_EQ(s.MaxChannels(), c.channels) << where.toStdString();
        EXPECT_EQ(s.ChannelOffset(), c.offset) << where.toStdString();
        // Across these rows, 999 is the only number treated as a camera.
        EXPECT_EQ(s.IsCamera(), c.number == 999);
        EXPECT_EQ(s.OperationSetts(), nullptr); // no loop: no register plan
    }
}

TEST(SensorObject, TypeAndRegisterErrors)
{
    TsensorObject s;
    s.SetsensType(QStringLiteral("2A"));
    s.setSensorType();
    // "G1" is not valid hex, so the conversion inside setSensorType fails and the call throws
    // EConvertError instead of falling back to UNKNOWN.
    s.SetsensType(QStringLiteral("G1"));
    EXPECT_THROW(s.setSensorType(), EConvertError);
    EXPECT_EQ(s.SensorGroup(), QStringLiteral("INPUT1")); // nothing set by the failed call
    EXPECT_EQ(s.SensorType(), 42);

    s.SetsensType(QStringLiteral("26"));
    // Setting a loop and an address before setSensorType makes it build the register plan too;
    // this plan becomes the reference that failed builds must not replace.
    s.SetloopIndex(QStringLiteral("2"));
    s.SetNumberinTview(QStringLiteral("7"));
    s.setSensorType();
    const ToperationSetts* plan = s.OperationSetts();
    ASSERT_NE(plan, nullptr);

    struct Bad {
        const char* loop;
        const char* index;
        const char* message;
    };
    // Each case has a loop or an address that is not a plain integer. The message joins the raw
    // texts with no separator after the loop, so loop "x" with index "7" ends in "LOOP: xReal
    // Index: 7".
    const Bad bad[] = {
        { "x", "7", "Error Message in setting registers -  LOOP: xReal Index: 7" },
        { "2", "", "Error Message in setting registers -  LOOP: 2Real Index: " },
        { "2", "7a", "Error Message in setting registers -  LOOP: 2Real Index: 7a" },
    };
    // Type 3B always decodes, so the failure can only come from the register step, after the type
    // fields have already been written.
    for (const Bad& b : bad) {
        s.SetsensType(QStringLiteral("3B"));
        s.SetloopIndex(QLatin1String(b.loop));
        s.SetNumberinTview(QLatin1String(b.index));
        try {
            s.setSensorType();
            // Reached only when setSensorType throws nothing.
            ADD_FAILURE() << "no error for " << b.loop << "/" << b.index;
        } catch (const EVantorError& e) {
            EXPECT_EQ(e.Message(), QLatin1String(b.message));
        }
        EXPECT_EQ(s.SensorGroup(), QStringLiteral("GAS")); // the type part is done
        EXPECT_EQ(s.OperationSetts(), plan); // the previous plan stays
    }

    // A camera (999) gets no register plan, so asking it for a Modbus read throws EVantorError.
    TsensorObject camera;
    camera.SetsensType(QStringLiteral("3E7"));
    camera.setSensorType();
    EXPECT_THROW(camera.PrepareGeneralRead(), EVantorError);
}

TEST(SensorObject, RegisterPlanAndModbusBuilders)
{
    struct Case {
        int loop, address;
        bool system;
        std::uint16_t general, dust, channel, disable, channelBase;
    };
    // The expected values fit these patterns. General = loop*1000 + address - 1 (3,7 gives 3006),
    // or loop*100 + address - 1 for a system sensor (306). Dust = 6000 + (loop-1)*250 + address
    // (6507), and the channel read sits 1000 lower (5507). Disable = loop*1000 + 2*address (3014).
    // Channel base = loop*512 + 2*address (1550). The loop-70 row casts its values to 16 bits, so
    // it checks that results past 65535 wrap rather than fail.
    const Case cases[] = {
        { 3, 7, false, 3006, 6507, 5507, 3014, 1550 },
        { 3, 7, true, 306, 6507, 5507, 3014, 1550 },
        { 2, 7, false, 2006, 6257, 5257, 2014, 1038 },
        { 2, 7, true, 206, 6257, 5257, 2014, 1038 },
        { 1, 1, false, 1000, 6001, 5001, 1002, 514 },
        { 70, 0, false, static_cast<std::uint16_t>(69999), static_cast<std::uint16_t>(23250),
            static_cast<std::uint16_t>(22250), static_cast<std::uint16_t>(70000),
            static_cast<std::uint16_t>(35840) },
    };
    for (const Case& c : cases) {
        TsensorObject s;
        // Type 21 decodes as 33, an OUTPUT2 module, so every row gets a plan carrying that number.
        s.SetsensType(QStringLiteral("21"));
        s.SetloopIndex(QString::number(c.loop));
        s.SetNumberinTview(QString::number(c.address));
        s.SetIsSystemSensor(c.system);
        s.setSensorType();
        const ToperationSetts* plan = s.OperationSetts();
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->GeneralAddress(), c.general);
        EXPECT_EQ(plan->DustAddress(), c.dust);
        EXPECT_EQ(plan->ReadMCAddress(), c.channel);
        // The enable and channel registers stay the same whatever the loop or address.
        EXPECT_EQ(plan->EnableRegister(), 501);
        EXPECT_EQ(plan->RegMChannel(), 504);
        EXPECT_EQ(plan->SensorType(), 33);

        struct Op {
            std::unique_ptr<ToperationParams> op;
            std::int32_t type;
            std::uint16_t address, word;
        };
        // Reads are command type 0 with no data word, and writes are type 1. Enable/disable writes
        // word 501 at the disable address, or at disable+1 when enabling. Channel writes put 504 +
        // channel in the word (channel 4 gives 508) and add 1 to the base address when switching
        // on.
        Op ops[] = {
            { s.PrepareGeneralRead(), 0, c.general, 0 },
            { s.PrepareDustLevelRead(), 0, c.dust, 0 },
            { s.PrepareChannelRead(), 0, c.channel, 0 },
            { s.PrepareEnableDisable(false), 1, c.disable, 501 },
            { s.PrepareEnableDisable(true), 1, static_cast<std::uint16_t>(c.disable + 1), 501 },
            { s.PrepareChannelWrite(1, true), 1, static_cast<std::uint16_t>(c.channelBase + 1), 505 },
            { s.PrepareChannelWrite(1, false), 1, c.channelBase, 505 },
            { s.PrepareChannelWrite(4, false), 1, c.channelBase, 508 },
        };
        for (const Op& o : ops) {
            EXPECT_EQ(o.op->CommandType, o.type);
            EXPECT_EQ(o.op->Address, o.address) << c.loop << "/" << c.address;
            EXPECT_EQ(o.op->WordCommand, o.word);
            EXPECT_EQ(o.op->RegType, 0);
        }
    }
}

TEST(SensorObject, CameraAddressStatusAndModelTexts)
{
    TsensorObject cam;
    cam.SetName(QStringLiteral("Gate"));
    cam.SetURL(QStringLiteral("rtsp://10.0.0.5/s1"));
    cam.SetUSR(QStringLiteral("op"));
    cam.SetPass(QStringLiteral("pw"));
    // addressWrite builds Addr from the id, name, user, password and URL joined by colons; it has
    // to be called again after any of them change.
    cam.addressWrite();
    const QString id = cam.StringID();
    // StringID is the bare id without braces and forms the first field of Addr.
    EXPECT_FALSE(id.contains(QLatin1Char('{')));
    EXPECT_EQ(cam.Addr(), id + QStringLiteral(":Gate:op:pw:rtsp://10.0.0.5/s1"));
    // With credentials present, the address does not count as a direct URL and DirectURL stays
    // empty.
    EXPECT_FALSE(cam.isDirectURL());
    EXPECT_TRUE(cam.DirectURL().isEmpty());
    cam.SetUSR(QString());
    cam.SetPass(QString());
    // Without a user and password those two fields drop out of Addr, which then counts as a direct
    // URL and is what DirectURL returns.
    cam.addressWrite();
    EXPECT_TRUE(cam.isDirectURL());
    EXPECT_EQ(cam.Addr(), id + QStringLiteral(":Gate:rtsp://10.0.0.5/s1"));
    EXPECT_EQ(cam.DirectURL(), cam.Addr());

    struct Status {
        const char* status;
        const char* text;
        const char* indicator;
    };
    // Only Monitor sets an indicator name, and Designer writes an empty one. An unrecognised
    // status such as "starting" gives no label, and in Monitor it still overwrites the indicator
    // with an empty name.
    const Status statuses[] = {
        { "Running", "[Running]", "red_circle" },
        { "STOPPED", "", "green_circle" },
        { "NO_SUCH_CAMERA", "", "green_circle" },
        { "no connection to camera", "[Error]", "orange_circle" },
        { "starting", "", "" },
    };
    for (const Status& st : statuses) {
        for (TProgramMode mode : { M, D }) {
            TsensorObject c(mode);
            c.SetCamStatus(QLatin1String(st.status));
            // Seeded with "x" so the check proves GetCameraStatusLabel overwrites the output in
            // every case.
            QString indicator = QStringLiteral("x");
            EXPECT_EQ(c.GetCameraStatusLabel(&indicator), QLatin1String(st.text));
            EXPECT_EQ(indicator, mode == M ? QLatin1String(st.indicator) : QString()) << st.status;
            // isPlaying holds only in Monitor, and only for the exact status "Running".
            EXPECT_EQ(c.isPlaying(), mode == M && QLatin1String(st.status) == QLatin1String("Running"));
        }
    }

    struct ModelCase {
        const char* in;
        const char* monitor;
        const char* designer;
    };
    // Underscores become spaces. A leading FELK_ or Tarvo_ is dropped in either mode, whatever its
    // letter case. A FELK prefix with a digit, such as FELK8_, is dropped only in Designer.
    const ModelCase models[] = {
        { "FELK_AB_1", "AB 1", "AB 1" },
        { "FELK8_AB_1", "FELK8 AB 1", "AB 1" },
        { "felk_a_b", "a b", "a b" },
        { "Tarvo_X", "X", "X" },
        { "FELK4_LOOP_CARD", "FELK4 LOOP CARD", "LOOP CARD" },
        { "NO_PREFIX", "NO PREFIX", "NO PREFIX" },
    };
    for (const ModelCase& m : models) {
        TsensorObject monitor(M);
        TsensorObject designer(D);
        monitor.SetModel(QLatin1String(m.in));
        designer.SetModel(QLatin1String(m.in));
        EXPECT_EQ(monitor.Model(), QLatin1String(m.monitor));
        EXPECT_EQ(designer.Model(), QLatin1String(m.designer));
    }

    struct IndexCase {
        const char* text;
        int value;
    };
    // sensIndex_real reads the address text as an integer: empty text gives 0, non-numeric text
    // gives -1, and leading zeros are ignored.
    for (const IndexCase& ic : { IndexCase { "", 0 }, { "12", 12 }, { "x1", -1 }, { "007", 7 } }) {
        TsensorObject s;
        s.SetNumberinTview(QLatin1String(ic.text));
        EXPECT_EQ(s.sensIndex_real(), ic.value) << ic.text;
    }
}

TEST(SensorObject, LiveValuesChangeFlagsAndChannelLevels)
{
    TsensorObject s;
    // A new sensor starts with general state 6 and is enabled.
    EXPECT_EQ(s.GeneralState(), 6);
    EXPECT_TRUE(s.isEnabled());
    // isChanged reports whether the latest setter changed a value; it is not a sticky flag.
    // Setting the same state clears it, and a new dust value sets it.
    s.SetGeneralState(6);
    EXPECT_FALSE(s.isChanged());
    s.SetDustValue(40);
    EXPECT_TRUE(s.isChanged());
    // Writing a value the register already holds counts as no change.
    s.SetRegisterValue(3, 0);
    EXPECT_FALSE(s.isChanged());
    s.SetRegisterValue(5, 99); // ignored
    EXPECT_FALSE(s.isChanged());
    // Channel flags use indices 1 to 4; writes to 0 or 5 are dropped and those indices read back
    // false.
    s.SetCH(2, true);
    EXPECT_TRUE(s.isChanged());
    EXPECT_TRUE(s.CH(2));
    s.SetCH(2, true);
    EXPECT_FALSE(s.isChanged());
    s.SetCH(0, true);
    s.SetCH(5, true);
    EXPECT_FALSE(s.CH(0));
    EXPECT_FALSE(s.CH(5));
    // Input and output levels have bounded indices too: an out-of-range write changes nothing and
    // reads back 0.
    s.SetInputCH(1, 7);
    s.SetOutputCH(4, 9);
    s.SetInputCH(9, 7);
    EXPECT_EQ(s.InputCH(1), 7);
    EXPECT_EQ(s.OutputCH(4), 9);
    EXPECT_EQ(s.InputCH(9), 0);

    // addIndicatorPriority stores one level per channel and returns the highest stored level.
    // After (1,3) and (2,1) it returns 3; lowering channel 1 to 2 gives 2, and lowering it to 1
    // gives 1.
    EXPECT_EQ(s.CheckIOFault(), 1);
    EXPECT_EQ(s.addIndicatorPriority(1, 3), 3);
    EXPECT_EQ(s.addIndicatorPriority(2, 1), 3);
    EXPECT_EQ(s.addIndicatorPriority(1, 2), 2);
    EXPECT_EQ(s.addIndicatorPriority(1, 1), 1);

    // A mix of state is set before a soft reinit, to show which parts it keeps.
    s.SetCircleIndicator(QStringLiteral("red_circle"));
    s.SetAlerted(true);
    s.SetModBusFailRetry(3);
    s.SetisEnabled(false);
    s.SetGeneralState(0x20);
    s.addIndicatorPriority(7, 3);
    // ReinitSensor(false) keeps the general state, the enabled flag and the circle indicator. It
    // clears alerts, channel flags and levels, and the retry count, and it resets the priorities
    // to channels 1 to 4 at level 1, so the level just added for channel 7 is gone.
    s.ReinitSensor(false);
    EXPECT_EQ(s.GeneralState(), 0x20);
    EXPECT_FALSE(s.isEnabled());
    EXPECT_EQ(s.CircleIndicator(), QStringLiteral("red_circle"));
    EXPECT_FALSE(s.Alerted());
    EXPECT_FALSE(s.CH(2));
    EXPECT_EQ(s.InputCH(1), 0);
    EXPECT_EQ(s.ModBusFailRetry(), 0);
    EXPECT_EQ(s.CheckIOFault(), 1);
    const QMap<std::int32_t, std::int32_t> levels { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 } };
    EXPECT_EQ(s.IndicatorPriority(), levels);
    // ReinitSensor(true) also resets the general state to 12345, re-enables the sensor and clears
    // the circle indicator.
    s.ReinitSensor(true);
    EXPECT_EQ(s.GeneralState(), 12345);
    EXPECT_TRUE(s.isEnabled());
    EXPECT_TRUE(s.CircleIndicator().isEmpty());
}
