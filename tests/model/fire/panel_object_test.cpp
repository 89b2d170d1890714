/*
 * Checks how the panel message holder turns successive values of registers 597 and 598 into
 * messages, a priority and an evacuation flag. It also checks how a panel ranks item priorities,
 * what it starts with, how it tracks registers and loops, builds communication parameters, finds
 * zones, and writes and reads its attributes. The holder compares each value with the one before,
 * so each sequence test feeds values in order and clears the produced list after each step. The
 * panel tests build panels, zones and items directly and check each result case by case.
 */
#include "model/fire/comm_params.h"
#include "model/fire/panel_messages_holder.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

using P = TEventPriority;

// Runs 597 the way the fire link does; message texts are the parameter names.
void Analyze597(TPanelMessagesHolder& h, std::uint16_t value)
{
    // The current value must be set before Analyze597 runs. The holder compares it with
    // Old597Value, which afterwards equals the value just fed in.
    h.SetCurrent597Value(value);
    h.Analyze597("sounderOn", "sounderDelayOn", "fireBrigadeOutputOn", "fireBrigadeOutputDelayOn",
        "disabledSounder", "disabledFireBrigadeOutput", "disabledFireProtectionOutput", "disabledFaultOutput",
        "fireProtectionOutputDelayOn", "fireProtectionOutputOn", "faultOutputOn", "commonFire");
}

void Analyze598(TPanelMessagesHolder& h, std::uint16_t value)
{
    // Same steps for register 598, with its seventeen message texts.
    h.SetCurrent598Value(value);
    h.Analyze598("acLoss", "batteryLow", "batteryLoss", "invalid", "commonPrealarm", "commonFault",
        "commonSystemFault", "commonDisabe", "commonTest", "sounderDelayStarted",
        "fireBrigadeOutpuDelayStarted", "fireProtectionOutputDelayStarted", "silenceSounder",
        "commonSounderFault", "commonFireProtectionFault", "commonFireBrigadeFault", "evacuate");
}

QString Describe(const QList<TPanelMsgObj>& list)
{
    // Renders each message as text/priority/colour, with the colour in eight hex digits (for
    // example sounderOn/20/ffb22222), so a step's whole output compares as one string.
    QStringList out;
    for (const TPanelMsgObj& m : list)
        out << QStringLiteral("%1/%2/%3")
                   .arg(m.Msg())
                   .arg(int(m.PriorityLevel()))
                   .arg(m.TextColor(), 8, 16, QLatin1Char('0'));
    return out.join(QLatin1Char(' '));
}

// One fed value, the messages it should add, and the priority and evacuation state afterwards.
struct Step {
    std::uint16_t value;
    const char* messages; // "text/priority/colour" joined by blanks
    P priority;
    bool evacuate;
};

} // namespace

TEST(PanelMessagesHolder, Register597Sequence)
{
    // Only bits that turn on since the previous value add messages: going from 0x8001 to 0x8005
    // adds only sounderDelayOn, bits turning off add nothing, and 0x4F10 adds the four disabled
    // messages. A changed value restarts at Common, and any priority-20 message lifts it to Alarm.
    // An unchanged value keeps the last priority. IsEvacuate597 is true exactly while bit 15 is
    // set.
    const Step steps[] = {
        { 0x8001, "sounderOn/20/ffb22222 commonFire/20/ff000000", P::Alarm, true },
        { 0x8005, "sounderDelayOn/1/ff800000", P::Common, true },
        { 0x8005, "", P::Common, true }, // the same value: nothing, priority kept
        { 0x0000, "", P::Common, false },
        { 0x4010, "fireBrigadeOutputDelayOn/20/ff800000 faultOutputOn/2/ff000000", P::Alarm, false },
        { 0x4010, "", P::Alarm, false },
        { 0x4F10,
            "disabledSounder/1/ff000000 disabledFireBrigadeOutput/1/ff000000 "
            "disabledFireProtectionOutput/1/ff000000 disabledFaultOutput/1/ff000000",
            P::Common, false },
        { 0x70E8,
            "fireBrigadeOutputOn/20/ffb22222 fireProtectionOutputDelayOn/1/ff000000 "
            "fireProtectionOutputOn/1/ff000000",
            P::Alarm, false }, // bits 5, 6 and 7 are not examined
        { 0x4000, "", P::Common, false },
    };
    TPanelMessagesHolder h(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    // The holder is built from a GUID text, and its 597 priority starts at Common.
    EXPECT_EQ(h.Priority597(), P::Common);
    for (const Step& s : steps) {
        Analyze597(h, s.value);
        EXPECT_EQ(Describe(h.MessageList597()), QLatin1String(s.messages)) << std::hex << s.value;
        EXPECT_EQ(h.Priority597(), s.priority) << std::hex << s.value;
        EXPECT_EQ(h.IsEvacuate597(), s.evacuate) << std::hex << s.value;
        EXPECT_EQ(h.Old597Value(), s.value);
        // MessageList597 gives the holder's own list, so clearing it here leaves each next
        // Describe only that step's new messages.
        h.MessageList597().clear();
    }
}

TEST(PanelMessagesHolder, Register598Sequence)
{
    // Bits 13, 14 and 15 set together make the word invalid, and only "invalid" is reported
    // (0xE000, and 0xF001 despite bit 12). A new bit 12 adds evacuate at priority 20 and gives
    // Alarm. At 0x7FFF bit 12 is no longer new, so the new faults leave Attention while evacuation
    // stays on.
    const Step steps[] = {
        { 0xE000, "invalid/1/ffb22222", P::Common, false },
        { 0x0000, "", P::Common, false },
        { 0x6000, "acLoss/2/ffb22222 batteryLow/2/ffb22222", P::Common, false },
        { 0x6001, "commonPrealarm/2/ffb22222", P::Common, false },
        { 0x6003, "commonFault/2/ffb22222", P::Attention, false },
        { 0x7003, "evacuate/20/ffb22222", P::Alarm, true },
        { 0x7003, "", P::Alarm, true },
        { 0x7FFF,
            "commonSystemFault/2/ffb22222 commonDisabe/2/ffb22222 commonTest/2/ffb22222 "
            "sounderDelayStarted/2/ffb22222 fireBrigadeOutpuDelayStarted/2/ffb22222 "
            "fireProtectionOutputDelayStarted/2/ffb22222 silenceSounder/2/ffb22222 "
            "commonSounderFault/2/ffb22222 "
            "commonFireProtectionFault/2/ffb22222 commonFireBrigadeFault/2/ffb22222",
            P::Attention, true },
        // bit 12 cleared by the panel: the evacuation ends
        { 0x0001, "", P::Common, false },
        // all three power bits rising with bit 12: the word is invalid and says nothing more
        { 0xF001, "invalid/1/ffb22222", P::Common, false },
    };
    TPanelMessagesHolder h;
    for (const Step& s : steps) {
        Analyze598(h, s.value);
        EXPECT_EQ(Describe(h.MessageList598()), QLatin1String(s.messages)) << std::hex << s.value;
        EXPECT_EQ(h.Priority598(), s.priority) << std::hex << s.value;
        EXPECT_EQ(h.IsEvacuate598(), s.evacuate) << std::hex << s.value;
        h.MessageList598().clear();
    }
    // The two registers carry distinct UIDs.
    EXPECT_NE(h.UID597(), h.UID598());
}

TEST(PanelObject, CheckPriorityAndErrorList)
{
    struct Case {
        QList<P> values;
        P expected;
    };
    // Fault counts as Attention. Restore and the two Vostrel values add nothing and give None on
    // their own. The highest remaining value wins: Alarm over Attention over Common.
    const Case cases[] = {
        { {}, P::None },
        { { P::Fault }, P::Attention },
        { { P::Restore }, P::None },
        { { P::Common, P::Restore }, P::Common },
        { { P::Common, P::Attention }, P::Attention },
        { { P::VostrelAlarm, P::VostrelZoneTamper }, P::None },
        { { P::Common, P::Fault, P::Alarm }, P::Alarm },
    };
    for (const Case& c : cases) {
        TPanelObject panel;
        P last = P::None;
        for (P value : c.values)
            last = panel.setErrorList(QUuid::createUuid(), value);
        EXPECT_EQ(panel.CheckPriority(), c.expected);
        if (!c.values.isEmpty()) {
            EXPECT_EQ(last, c.expected);
            EXPECT_EQ(panel.ErrorPriority(), c.expected);
        }
    }
    TPanelObject panel;
    const QUuid item = QUuid::createUuid();
    panel.setErrorList(item, P::Alarm);
    EXPECT_EQ(panel.setErrorList(item, P::Common), P::Common); // replaced, not added
    EXPECT_EQ(panel.ErrorList().size(), 1);
    // Resetting empties the list, so the priority falls back to None.
    panel.ResetErrorList();
    EXPECT_EQ(panel.CheckPriority(), P::None);
}

TEST(PanelObject, StartValuesRegistersLoopsAndCommParams)
{
    TPanelObject panel;
    EXPECT_EQ(panel.Circle(), QStringLiteral("green_circle"));
    EXPECT_TRUE(panel.IsPanelValid());
    EXPECT_TRUE(panel.CanReportStatus());
    EXPECT_EQ(panel.State(), 1);
    EXPECT_EQ(panel.PreviousState(), 1);
    EXPECT_EQ(panel.PanelType(), 0);
    // LastRead is set at construction to about the current LocalNowAsUtcSeconds; two seconds allow
    // for a slow run.
    EXPECT_LE(std::abs(panel.LastRead() - TPanelObject::LocalNowAsUtcSeconds()), 2);

    // Change flags compare each register with its previous value: writing 0 over the start value
    // is no change, but 5 is. Each register keeps its own flag, and SetRegister(599, 1) alters
    // neither 597 nor 598.
    panel.SetRegister597(0);
    EXPECT_FALSE(panel.R597IsChanged());
    panel.SetRegister597(5);
    EXPECT_TRUE(panel.R597IsChanged());
    EXPECT_FALSE(panel.R598IsChanged());
    panel.SetRegister598(7);
    EXPECT_TRUE(panel.R598IsChanged());
    panel.SetRegister(599, 1);
    EXPECT_EQ(panel.Register597(), 5);
    EXPECT_EQ(panel.Register598(), 7);

    // Loops 0 and 5 are not stored, and every loop from 0 to 5 stays unset until loop 3 is set.
    panel.setLoop(0, true);
    panel.setLoop(5, true);
    for (int n = 0; n <= 5; ++n)
        EXPECT_FALSE(panel.getloop(n));
    panel.setLoop(3, true);
    EXPECT_TRUE(panel.getloop(3));

    panel.setCommparams();
    // cp is taken once and read again after the second setCommparams, so the test relies on the
    // same TcommParams being updated in place.
    const TcommParams& cp = *panel.CommParams();
    EXPECT_EQ(cp.Port, 0);
    EXPECT_EQ(cp.TimeOut, 6000);
    EXPECT_EQ(cp.ConnectTimeOut, 6000);
    EXPECT_EQ(cp.ModBusUnit, 1);
    EXPECT_EQ(cp.BaseRegister, 0);
    // IP and port text take effect on the next setCommparams. The port text is parsed as a number,
    // so "50x" throws EConvertError.
    panel.SetIP(QStringLiteral("10.1.2.3"));
    panel.Setport(QStringLiteral("502"));
    panel.setCommparams();
    EXPECT_EQ(cp.Port, 502);
    EXPECT_EQ(cp.IP, QStringLiteral("10.1.2.3"));
    panel.Setport(QStringLiteral("50x"));
    EXPECT_THROW(panel.setCommparams(), EConvertError);
}

TEST(PanelObject, ZoneLookupsAndSensorSelection)
{
    TPanelObject panel;
    bool invalid = false;
    // An empty panel returns null and sets the invalid flag.
    EXPECT_EQ(panel.getZoneByZindex(QStringLiteral("0"), invalid), nullptr);
    EXPECT_TRUE(invalid);

    const QUuid shared = QUuid::createUuid();
    TzoneObject* z1 = panel.AddZone(std::make_unique<TzoneObject>());
    TzoneObject* z2 = panel.AddZone(std::make_unique<TzoneObject>());
    TzoneObject* z3 = panel.AddZone(std::make_unique<TzoneObject>());
    z1->SetID(shared);
    z2->SetID(shared);
    z1->SetZIndex(QStringLiteral("1"));
    z2->SetZIndex(QStringLiteral("2"));
    z3->SetZIndex(QStringLiteral("1"));
    // Two zones share one GUID, and the one added first is returned.
    EXPECT_EQ(panel.getZoneByID(shared), z1);
    EXPECT_EQ(panel.getZoneByID(QUuid::createUuid()), nullptr);

    struct Case {
        const char* text;
        TzoneObject* expected;
    };
    // Index texts match exactly. With z1 and z3 both at "1", the later z3 is returned; "02" does
    // not match "2", and an empty text finds nothing. The invalid flag is set only on a miss.
    for (const Case& c : { Case { "1", z3 }, { "2", z2 }, { "", nullptr }, { "02", nullptr } }) {
        invalid = false;
        EXPECT_EQ(panel.getZoneByZindex(QLatin1String(c.text), invalid), c.expected) << c.text;
        EXPECT_EQ(invalid, c.expected == nullptr) << c.text;
    }
    invalid = true; // never cleared
    panel.getZoneByZindex(QStringLiteral("2"), invalid);
    EXPECT_TRUE(invalid);

    TsensorObject* a = z1->AddSensor(std::make_unique<TsensorObject>());
    TsensorObject* b = z1->AddSensor(std::make_unique<TsensorObject>());
    TsensorObject* c = z3->AddSensor(std::make_unique<TsensorObject>());
    // Zones are walked in insertion order, then each zone's items; z2 has none.
    EXPECT_EQ(panel.getAllSensors(), (QList<TsensorObject*> { a, b, c }));
}

TEST(PanelObject, AttributesRoundTripAndPortRule)
{
    struct Case {
        std::int16_t type;
        const char* typeText; // nullptr: no Type attribute
    };
    // Types 0 to 3 add a Type attribute with their name, and type 7 adds none. Attributes come in
    // a fixed order, GUID first and PanelType last.
    for (const Case& c :
        { Case { 0, "FELK" }, { 1, "TARVO" }, { 2, "FELK8" }, { 3, "FELK4" }, { 7, nullptr } }) {
        TPanelObject panel(TProgramMode::Designer);
        panel.SetPanelType(c.type);
        panel.SetName(QStringLiteral("Hall \u00e9"));
        panel.SetIP(QStringLiteral("192.168.1.9"));
        panel.Setmask(QStringLiteral("255.255.255.0"));
        panel.Setport(QStringLiteral("7001"));
        QString xml;
        QXmlStreamWriter w(&xml);
        w.writeStartElement(QStringLiteral("PANEL"));
        panel.WriteAttributes(w);
        w.writeEndElement();
        QStringList names;
        QDomDocument doc;
        ASSERT_TRUE(bool(doc.setContent(xml)));
        const QDomNamedNodeMap attrs = doc.documentElement().attributes();
        QString expected = QStringLiteral("<PANEL GUID=\"%1\"").arg(TValueText::GuidToText(panel.ID()));
        if (c.typeText)
            expected += QStringLiteral(" Type=\"%1\"").arg(QLatin1String(c.typeText));
        expected += QStringLiteral(
            " Name=\"Hall \u00e9\" IP=\"192.168.1.9\" NetMask=\"255.255.255.0\" Port=\"7001\" "
            "PanelType=\"%1\"/>")
                        .arg(c.type);
        EXPECT_EQ(xml, expected);
        // Both reader modes restore the same values, and port 7001 stays unchanged.
        for (TProgramMode mode : { TProgramMode::Monitor, TProgramMode::Designer }) {
            TPanelObject back(mode);
            back.ReadAttributes(doc.documentElement());
            EXPECT_EQ(back.ID(), panel.ID());
            EXPECT_EQ(back.Name(), panel.Name());
            EXPECT_EQ(back.port(), QStringLiteral("7001"));
            EXPECT_EQ(back.mask(), panel.mask());
            EXPECT_EQ(back.PanelType(), c.type);
        }
    }
    QDomDocument doc;
    // For this PanelType 1 record the designer reads Port 7000 as 502, while the monitor keeps
    // 7000; port 7001 above stayed in both modes.
    ASSERT_TRUE(bool(doc.setContent(QStringLiteral(
        "<PANEL GUID=\"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}\" Port=\"7000\" PanelType=\"1\"/>"))));
    TPanelObject designer(TProgramMode::Designer);
    designer.ReadAttributes(doc.documentElement());
    EXPECT_EQ(designer.port(), QStringLiteral("502"));
    TPanelObject monitor(TProgramMode::Monitor);
    monitor.ReadAttributes(doc.documentElement());
    EXPECT_EQ(monitor.port(), QStringLiteral("7000"));
    // A malformed GUID makes ReadAttributes throw EConvertError.
    ASSERT_TRUE(bool(doc.setContent(QStringLiteral("<PANEL GUID=\"{bad}\" Port=\"502\" PanelType=\"1\"/>"))));
    EXPECT_THROW(monitor.ReadAttributes(doc.documentElement()), EConvertError);
}
