/*
 * Checks that the panel-wide Vostrel records (general settings, users, time slots and the
 * communicator) survive a round trip. Fixed XML text is parsed with ParseRecord and handed to each
 * type's constructor together with the PropertySearch and NodeSearch callbacks. The result is then
 * written back through the static Save…Node writers inside WriteRecord and must equal the input
 * character for character. Other cases feed absent parts, search callbacks that throw and the
 * Monitor program mode, to pin down what each constructor keeps, drops, fills with empty strings
 * or reports. Each test owns its QDomDocument because the elements it parses belong to that
 * document.
 */
#include "model/services/vantor_error.h"
#include "model/vostrel/vostrel_communicator.h"
#include "model/vostrel/vostrel_general_settings.h"
#include "model/vostrel/vostrel_time_slots.h"
#include "model/vostrel/vostrel_user.h"
#include "vostrel_record_support.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

// The same text serves as input and as expected output, so its layout (two-space indent, property
// order, final line break) must be exactly what WriteRecord produces. The escaped SYSTEMNAME value
// makes the round trip also prove that entities are decoded on reading and escaped again on
// writing.
const char* const GeneralSettingsRecord = R"(<VOSTREL_GENERALSETTINGS ID="VOSTREL_GENERALSETTINGS">
  <VOSTREL_CODES ID="VOSTREL_CODES">
    <PROPERTY ID="ENG_CODE" VALUE="1111"/>
    <PROPERTY ID="MAI_CODE" VALUE="2222"/>
    <PROPERTY ID="AMBUSHCODE" VALUE="3333"/>
  </VOSTREL_CODES>
  <VOSTREL_SYSTEMSETTINGS ID="VOSTREL_SYSTEMSETTINGS">
    <PROPERTY ID="KBDBLOCKING" VALUE="a"/>
    <PROPERTY ID="CHIMEGLOBAL" VALUE="b"/>
    <PROPERTY ID="TROUBLESSOUNDMASK" VALUE="c"/>
    <PROPERTY ID="CONFMODETIMER" VALUE="d"/>
    <PROPERTY ID="ACLOSSDELAY" VALUE="e"/>
    <PROPERTY ID="TAMPERALARM" VALUE="f"/>
    <PROPERTY ID="ENTRYDELAYEDALARM" VALUE="g"/>
    <PROPERTY ID="HARDWARERESET" VALUE="h"/>
    <PROPERTY ID="SYSTEMNAME" VALUE="i &amp; &quot;j&quot;"/>
    <PROPERTY ID="ENGINEERMENUSTYLE" VALUE="k"/>
    <PROPERTY ID="STANDARD" VALUE="l"/>
    <PROPERTY ID="SOFTWAREVERSION" VALUE="m"/>
  </VOSTREL_SYSTEMSETTINGS>
</VOSTREL_GENERALSETTINGS>
)";

// Each part is found by its ID below the section. A part the section lacks leaves that part's
// pointer empty, as the absent-part test below shows.
TVostrelGeneralSettings ReadGeneral(const QDomElement& section, TProgramMode mode)
{
    return TVostrelGeneralSettings(FindPropertyNode(section, QStringLiteral("VOSTREL_CODES")),
        FindPropertyNode(section, QStringLiteral("VOSTREL_SYSTEMSETTINGS")), PropertySearch(), mode);
}

// Writes under the element name the record uses, so the whole text, wrapper included, can be
// compared.
QString WriteGeneral(const TVostrelGeneralSettings& s)
{
    return WriteRecord([&](QXmlStreamWriter& w) {
        TVostrelGeneralSettings::SaveVostrelGeneralSettingsNode(
            w, s, QStringLiteral("VOSTREL_GENERALSETTINGS"));
    });
}

} // namespace

TEST(VostrelGeneralSettings, RecordReadsBackAndWritesTheSameText)
{
    QDomDocument doc;
    const QDomElement section = ParseRecord(QString::fromUtf8(GeneralSettingsRecord), doc);
    // Designer mode keeps both parts, including the codes that Monitor drops.
    const TVostrelGeneralSettings s = ReadGeneral(section, TProgramMode::Designer);
    // ASSERT rather than EXPECT, because the lines below dereference both parts.
    ASSERT_TRUE(s.VostrelCodes);
    ASSERT_TRUE(s.VostrelSystemSettings);
    EXPECT_EQ(s.VostrelCodes->AmbushCode(), QStringLiteral("3333"));
    // "&amp;" and "&quot;" arrive decoded, so the writer must escape them again for the comparison
    // below to pass.
    EXPECT_EQ(s.VostrelSystemSettings->SystemName, QStringLiteral("i & \"j\""));
    EXPECT_EQ(s.VostrelSystemSettings->SoftwareVersion, QStringLiteral("m"));
    // Equal text also proves that the writer emits every property in the record's order and none
    // extra.
    EXPECT_TEXT_EQ(WriteGeneral(s), QString::fromUtf8(GeneralSettingsRecord));
}

TEST(VostrelGeneralSettings, MonitorKeepsNoCodes)
{
    QDomDocument doc;
    const TVostrelGeneralSettings s
        = ReadGeneral(ParseRecord(QString::fromUtf8(GeneralSettingsRecord), doc), TProgramMode::Monitor);
    // Monitor mode discards the codes even though the record carries them, while the system
    // settings are still read.
    EXPECT_FALSE(s.VostrelCodes);
    ASSERT_TRUE(s.VostrelSystemSettings);
    EXPECT_EQ(s.VostrelSystemSettings->KbdLocking, QStringLiteral("a"));
}

TEST(VostrelGeneralSettings, AbsentPartsAndPropertiesAndFailingSearch)
{
    QDomDocument doc;
    // The codes part exists but holds no PROPERTY elements, and there is no system settings part
    // at all.
    const QDomElement empty = ParseRecord(QStringLiteral("<X><C ID=\"VOSTREL_CODES\"/></X>"), doc);
    const TVostrelGeneralSettings s = ReadGeneral(empty, TProgramMode::Designer);
    ASSERT_TRUE(s.VostrelCodes);
    // A property missing from an existing part reads as an empty string instead of failing.
    EXPECT_TRUE(s.VostrelCodes->EngCode().isEmpty());
    EXPECT_FALSE(s.VostrelSystemSettings);
    // Only the parts that exist are written.
    EXPECT_TEXT_EQ(WriteGeneral(s),
        QStringLiteral("<VOSTREL_GENERALSETTINGS ID=\"VOSTREL_GENERALSETTINGS\">\n"
                       "  <VOSTREL_CODES ID=\"VOSTREL_CODES\">\n"
                       "    <PROPERTY ID=\"ENG_CODE\" VALUE=\"\"/>\n"
                       "    <PROPERTY ID=\"MAI_CODE\" VALUE=\"\"/>\n"
                       "    <PROPERTY ID=\"AMBUSHCODE\" VALUE=\"\"/>\n"
                       "  </VOSTREL_CODES>\n"
                       "</VOSTREL_GENERALSETTINGS>\n"));
    // A default-built object has neither part, so only the empty wrapper element is written,
    // self-closed.
    EXPECT_TEXT_EQ(WriteGeneral(TVostrelGeneralSettings()),
        QStringLiteral("<VOSTREL_GENERALSETTINGS ID=\"VOSTREL_GENERALSETTINGS\"/>\n"));

    // A search that fails half-way keeps what was read until then.
    int calls = 0;
    // Returns the requested ID as the value for the first five calls and throws from the sixth
    // call on. The expectations below show that the constructor does not pass this on: the object
    // keeps the values read before the throw (ChimeGlobal holds its own ID) and leaves the later
    // ones empty (TroublesSoundmask).
    const SearchProperty failing = [&](const QDomNode&, const QString& id) -> QString {
        if (++calls > 5)
            throw EVantorError(QStringLiteral("boom"));
        return id;
    };
    // The same element serves as both parts; since the failing search ignores the node, only the
    // call count decides which values get filled.
    const TVostrelGeneralSettings partial(empty, empty, failing);
    ASSERT_TRUE(partial.VostrelCodes);
    ASSERT_TRUE(partial.VostrelSystemSettings);
    EXPECT_EQ(partial.VostrelSystemSettings->ChimeGlobal, QStringLiteral("CHIMEGLOBAL"));
    EXPECT_TRUE(partial.VostrelSystemSettings->TroublesSoundmask.isEmpty());
}

// Three users with 2, 0 and 10 areas and 1, 0 and 2 remote buttons cover empty lists and a
// two-digit list index.
TEST(VostrelUsers, SectionLayoutAndRoundTrip)
{
    TVostrelUserList users;
    const int areaCounts[] = { 2, 0, 10 };
    const int buttonCounts[] = { 1, 0, 2 };
    for (int u = 0; u < 3; ++u) {
        // The constructor's text becomes CODESIZE, here "4", "5" and "6".
        auto user = std::make_unique<TVostrelUser>(QString::number(4 + u));
        user->Code = QStringLiteral("c%1").arg(u);
        // The non-ASCII name checks that UTF-8 text passes through writer and parser unchanged.
        user->Name = QStringLiteral("Jiří %1").arg(u);
        for (int a = 0; a < areaCounts[u]; ++a)
            user->Areas << QStringLiteral("A%1").arg(a);
        for (int b = 0; b < buttonCounts[u]; ++b)
            user->RcFunctionButtons << QStringLiteral("B%1").arg(b);
        users.push_back(std::move(user));
    }
    const QString text = WriteRecord([&](QXmlStreamWriter& w) {
        TVostrelUser::SaveVostrelUsersNode(w, users, QStringLiteral("VOSTREL_USERS"));
    });
    // Users are numbered from VOSTREL_USER_1 and list entries from 1 (AREAS1 holds A0). Each
    // property comes in this fixed order, and properties never set are written with an empty
    // VALUE. The full text is printed on failure.
    EXPECT_TRUE(text.startsWith(QStringLiteral("<VOSTREL_USERS ID=\"VOSTREL_USERS\">\n"
                                               "  <VOSTREL_USER ID=\"VOSTREL_USER_1\">\n"
                                               "    <PROPERTY ID=\"CODESIZE\" VALUE=\"4\"/>\n"
                                               "    <PROPERTY ID=\"CODE\" VALUE=\"c0\"/>\n"
                                               "    <PROPERTY ID=\"PROXYCODE\" VALUE=\"\"/>\n"
                                               "    <PROPERTY ID=\"ATTRIBUTES\" VALUE=\"\"/>\n"
                                               "    <PROPERTY ID=\"AREAS1\" VALUE=\"A0\"/>\n"
                                               "    <PROPERTY ID=\"AREAS2\" VALUE=\"A1\"/>\n"
                                               "    <PROPERTY ID=\"NAME\" VALUE=\"Jiří 0\"/>\n"
                                               "    <PROPERTY ID=\"PROXYATTR\" VALUE=\"\"/>\n"
                                               "    <PROPERTY ID=\"TIMESLOT\" VALUE=\"\"/>\n"
                                               "    <PROPERTY ID=\"RCFUNCTIONBUTTON1\" VALUE=\"B0\"/>\n"
                                               "  </VOSTREL_USER>\n")))
        << qPrintable(text);
    // The third user's tenth area becomes AREAS10 with value A9, so the numbers carry no zero
    // padding.
    EXPECT_TRUE(text.contains(QStringLiteral("<PROPERTY ID=\"AREAS10\" VALUE=\"A9\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<VOSTREL_USER ID=\"VOSTREL_USER_3\">")));

    // Read back as the panel readers do: by the "contains" search for the lists.
    QDomDocument doc;
    const QDomElement section = ParseRecord(text, doc);
    TVostrelUserList back;
    // Each child element is one user, read in document order, so the list keeps the written order.
    for (QDomElement e = section.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        auto user = std::make_unique<TVostrelUser>(GetPropertyValue(e, QStringLiteral("CODESIZE")));
        user->Code = GetPropertyValue(e, QStringLiteral("CODE"));
        user->Name = GetPropertyValue(e, QStringLiteral("NAME"));
        // The search is by containment, so "AREAS" picks up AREAS1 through AREAS10 in document
        // order.
        for (const QDomElement& a : FindPropertyNodes(e, QStringLiteral("AREAS"), false))
            user->Areas << a.attribute(QStringLiteral("VALUE"));
        for (const QDomElement& b : FindPropertyNodes(e, QStringLiteral("RCFUNCTIONBUTTON"), false))
            user->RcFunctionButtons << b.attribute(QStringLiteral("VALUE"));
        back.push_back(std::move(user));
    }
    ASSERT_EQ(back.size(), 3u);
    for (int u = 0; u < 3; ++u) {
        EXPECT_EQ(back[u]->CodeSize(), users[u]->CodeSize());
        EXPECT_EQ(back[u]->Areas, users[u]->Areas);
        EXPECT_EQ(back[u]->RcFunctionButtons, users[u]->RcFunctionButtons);
        EXPECT_EQ(back[u]->Name, users[u]->Name);
    }
    // Writing what was read back must give the identical text, so the values read, code included,
    // reproduce every property.
    EXPECT_TEXT_EQ(WriteRecord([&](QXmlStreamWriter& w) {
        TVostrelUser::SaveVostrelUsersNode(w, back, QStringLiteral("VOSTREL_USERS"));
    }),
        text);

    // An empty list writes only the self-closed section element.
    EXPECT_TEXT_EQ(WriteRecord([&](QXmlStreamWriter& w) {
        TVostrelUser::SaveVostrelUsersNode(w, TVostrelUserList(), QStringLiteral("VOSTREL_USERS"));
    }),
        QStringLiteral("<VOSTREL_USERS ID=\"VOSTREL_USERS\"/>\n"));
}

namespace {

// The two slot IDs and the holiday months, listed APR before JAN, are the exact text the writer
// must reproduce. The ELEMENTS node reuses the section's own ID, which the lookup at the start of
// the first time-slot test checks against.
const char* const TimeSlotsRecord = R"(<VOSTREL_TIMESLOTS ID="VOSTREL_TIMESLOTS">
  <VOSTREL_TIMESLOT_SETTINGS ID="VOSTREL_TIMESLOT_SETTINGS">
    <ELEMENTS ID="VOSTREL_TIMESLOTS">
      <VOSTREL_TIMESLOT ID="VOSTREL_TIMSESLOT_1">
        <PROPERTY ID="BEGINTIME" VALUE="0800"/>
        <PROPERTY ID="ENDTIME" VALUE="1600"/>
        <PROPERTY ID="WEEKDAYS" VALUE="1F"/>
        <PROPERTY ID="ENABLEHOLIDAYS" VALUE="1"/>
      </VOSTREL_TIMESLOT>
      <VOSTREL_TIMESLOT ID="VOSTREL_TIMSESLOT_2">
        <PROPERTY ID="BEGINTIME" VALUE=""/>
        <PROPERTY ID="ENDTIME" VALUE=""/>
        <PROPERTY ID="WEEKDAYS" VALUE=""/>
        <PROPERTY ID="ENABLEHOLIDAYS" VALUE="0"/>
      </VOSTREL_TIMESLOT>
    </ELEMENTS>
  </VOSTREL_TIMESLOT_SETTINGS>
  <VOSTREL_HOLIDAYS ID="VOSTREL_HOLIDAYS">
    <ELEMENTS>
      <VOSTREL_APR ID="VOSTREL_APR">
        <PROPERTY ID="DAYS" VALUE="1,2"/>
      </VOSTREL_APR>
      <VOSTREL_JAN ID="VOSTREL_JAN">
        <PROPERTY ID="DAYS" VALUE="1"/>
      </VOSTREL_JAN>
    </ELEMENTS>
  </VOSTREL_HOLIDAYS>
</VOSTREL_TIMESLOTS>
)";

std::unique_ptr<TVostrelTimeSlots> ReadTimeSlots(const QDomElement& section)
{
    // The designer's reader: the section by ID, its parts by element name.
    return std::make_unique<TVostrelTimeSlots>(section.firstChildElement(QStringLiteral("VOSTREL_HOLIDAYS")),
        section.firstChildElement(QStringLiteral("VOSTREL_TIMESLOT_SETTINGS")), PropertySearch());
}

} // namespace

TEST(VostrelTimeSlots, RecordReadsBackAndWritesTheSameText)
{
    QDomDocument doc;
    const QDomElement root = ParseRecord(QString::fromUtf8(TimeSlotsRecord), doc);
    // The search by ID finds the section before the slot list that carries the same ID.
    EXPECT_EQ(FindPropertyNode(doc, QStringLiteral("VOSTREL_TIMESLOTS")), root);
    const auto slots = ReadTimeSlots(root);
    ASSERT_EQ(slots->VostrelTimeSlotSettings->VostrelTimeSlotList.size(), 2u);
    EXPECT_EQ(slots->VostrelTimeSlotSettings->VostrelTimeSlotList[0]->WeekDays, QStringLiteral("1F"));
    // A holiday's key is the month part of its element ID, here JAN from VOSTREL_JAN.
    EXPECT_EQ(slots->VostrelHollidays->Months.value(QStringLiteral("JAN")), QStringLiteral("1"));
    // The written text matches even though the months are out of calendar order, so the writer
    // emits them as APR, then JAN, as in the record.
    EXPECT_TEXT_EQ(WriteRecord([&](QXmlStreamWriter& w) {
        TVostrelTimeSlots::SaveVostrelTimeSlotsNode(w, *slots, QStringLiteral("VOSTREL_TIMESLOTS"));
    }),
        QString::fromUtf8(TimeSlotsRecord));
}

TEST(VostrelTimeSlots, HolidayKeysEmptyPartsAndErrors)
{
    QDomDocument doc;
    const QDomElement holidays
        = ParseRecord(QStringLiteral("<H><ELEMENTS>"
                                     "<A ID=\"XX_MAY\"><PROPERTY ID=\"DAYS\" VALUE=\"5\"/></A>"
                                     "<A ID=\"XX_MAY_2\"><PROPERTY ID=\"DAYS\" VALUE=\"6\"/></A>"
                                     "<A ID=\"XX_JUN_1\"><PROPERTY ID=\"DAYS\" VALUE=\"7\"/></A>"
                                     "<A ID=\"PLAIN\"><PROPERTY ID=\"DAYS\" VALUE=\"8\"/></A>"
                                     "</ELEMENTS></H>"),
            doc);
    // As these cases show, a key is the part of the ID after the first underscore and before any
    // second one: XX_MAY, XX_MAY_2 and XX_JUN_1 give MAY, MAY and JUN. An ID with no underscore is
    // used whole, so PLAIN gives PLAIN.
    const TVostrelHollidays h(holidays, PropertySearch());
    // Four entries give three keys, because both MAY entries share one key.
    EXPECT_EQ(h.Months.size(), 3);
    EXPECT_EQ(h.Months.value(QStringLiteral("MAY")), QStringLiteral("5")); // first child of a key wins
    EXPECT_EQ(h.Months.value(QStringLiteral("JUN")), QStringLiteral("7"));
    EXPECT_EQ(h.Months.value(QStringLiteral("PLAIN")), QStringLiteral("8"));

    QDomDocument doc2;
    const QDomElement bare = ParseRecord(QStringLiteral("<H><OTHER/></H>"), doc2);
    // Holidays without an ELEMENTS child and a null settings node still give both parts, only
    // empty; the lines below dereference them unchecked.
    const TVostrelTimeSlots none(bare, QDomNode(), PropertySearch());
    EXPECT_TRUE(none.VostrelHollidays->Months.isEmpty());
    EXPECT_TRUE(none.VostrelTimeSlotSettings->VostrelTimeSlotList.empty());

    // Throws on every call, so any part that reads a property fails.
    const SearchProperty failing
        = [](const QDomNode&, const QString&) -> QString { throw EVantorError(QStringLiteral("inner")); };
    const QDomElement timeSlotsRoot = ParseRecord(QString::fromUtf8(TimeSlotsRecord), doc2);
    const QDomElement settings = timeSlotsRoot.firstChildElement(QStringLiteral("VOSTREL_TIMESLOT_SETTINGS"));
    const QDomElement holidayNode = timeSlotsRoot.firstChildElement(QStringLiteral("VOSTREL_HOLIDAYS"));
    struct Case {
        QDomNode holly, settings;
        const char* message;
    };
    // In each case one part is a real node and the other is null. The constructor replaces the
    // inner message with one naming the part that failed.
    for (const Case& c : { Case { holidayNode, QDomNode(), "Error creating hollidays." },
             Case { QDomNode(), settings, "Error creating Vostrel TimeSlotSettings!" } }) {
        try {
            // The temporary exists only to run the constructor; reaching the next line means
            // nothing was thrown.
            TVostrelTimeSlots(c.holly, c.settings, failing);
            ADD_FAILURE() << c.message;
        } catch (const EVantorError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
    }
}

namespace {

// CommunicatorText replaces the @GROUPS@ marker with the voice-dialer group properties. The marker
// stands at the start of its line, so the inserted lines bring their own indent and the closing
// tag keeps its two spaces.
const char* const CommunicatorRecord = R"(<VOSTREL_COMMUNICATOR ID="VOSTREL_COMMUNICATOR">
  <PROPERTIES>
    <PROPERTY ID="COMMUNICATOR_ID" VALUE="{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"/>
    <PROPERTY ID="DIALEROPT" VALUE="d"/>
    <PROPERTY ID="COMMATT" VALUE="c"/>
    <PROPERTY ID="TMPERIOD" VALUE="t"/>
    <PROPERTY ID="TMSTARTTIME" VALUE="s"/>
    <PROPERTY ID="ALARMDELAY" VALUE="a"/>
  </PROPERTIES>
  <VOSTREL_PHONENUMBER_SETTINGS ID="VOSTREL_PHONENUMBER_SETTINGS">
    <ELEMENTS>
      <VOSTREL_PHONENUMER ID="VOSTREL_PHONENUMER1">
        <PROPERTY ID="NUMBER" VALUE="555"/>
        <PROPERTY ID="PROTOCOL" VALUE="CID"/>
        <PROPERTY ID="MSGTYPES" VALUE="3"/>
        <PROPERTY ID="CAREAS1" VALUE="1"/>
        <PROPERTY ID="CAREAS2" VALUE="2"/>
      </VOSTREL_PHONENUMER>
    </ELEMENTS>
  </VOSTREL_PHONENUMBER_SETTINGS>
  <VOSTREL_VOICEDIALER ID="VOSTREL_VOICEDIALER">
    <PROPERTY ID="VOICEDIALEROPT" VALUE="o"/>
    <PROPERTY ID="VD_REPS" VALUE="r"/>
    <PROPERTY ID="VD_ATTEMPTS" VALUE="3"/>
    <PROPERTY ID="VD_LANGUAGE" VALUE="cz"/>
@GROUPS@  </VOSTREL_VOICEDIALER>
  <VOSTREL_UDLSETTINGS ID="VOSTREL_UDLSETTINGS">
    <PROPERTIES>
      <PROPERTY ID="CALLBACKNUMBER" VALUE="777"/>
      <PROPERTY ID="PCID" VALUE="4321"/>
      <PROPERTY ID="PANELID" VALUE="C0A80164"/>
      <PROPERTY ID="RADIOCODE" VALUE="rc"/>
      <PROPERTY ID="OPTIONS" VALUE="op"/>
      <PROPERTY ID="INRNUM" VALUE="9"/>
    </PROPERTIES>
  </VOSTREL_UDLSETTINGS>
</VOSTREL_COMMUNICATOR>
)";

QString CommunicatorText()
{
    QString groups;
    // Builds eight groups of five properties each. Only group 1 gets the value "x", so the test
    // can tell the first group from the rest.
    for (int n = 1; n <= 8; ++n) {
        const QString v = n == 1 ? QStringLiteral("x") : QString();
        groups += QStringLiteral("    <PROPERTY ID=\"VD_NUMBER%1\" VALUE=\"%2\"/>\n"
                                 "    <PROPERTY ID=\"VD_PROTOCOL_%1\" VALUE=\"%2\"/>\n"
                                 "    <PROPERTY ID=\"VD_MSGTYPES_%1\" VALUE=\"%2\"/>\n"
                                 "    <PROPERTY ID=\"VD_AREAS_%1_1\" VALUE=\"%2\"/>\n"
                                 "    <PROPERTY ID=\"VD_AREAS_%1_2\" VALUE=\"%2\"/>\n")
                      .arg(n)
                      .arg(v);
    }
    return QString::fromUtf8(CommunicatorRecord).replace(QStringLiteral("@GROUPS@"), groups);
}

} // namespace

TEST(VostrelCommunicator, RecordReadsBackAndWritesTheSameText)
{
    const QString text = CommunicatorText();
    QDomDocument doc;
    const QDomElement root = ParseRecord(text, doc);
    const TVostrelCommunicator c(root, PropertySearch(), NodeSearch(), QStringLiteral("VOSTREL"));
    EXPECT_EQ(c.DialPort, QStringLiteral("d"));
    ASSERT_EQ(c.PhoneNumberSettings->PhoneNumberList.size(), 1u);
    EXPECT_EQ(c.PhoneNumberSettings->PhoneNumberList[0]->Careas2, QStringLiteral("2"));
    ASSERT_EQ(c.VoiceDialer->VD_Groups.size(), 8u);
    // Group 1's second area comes from VD_AREAS_1_2, one of the group's properties set to "x".
    EXPECT_EQ(c.VoiceDialer->VD_Groups[0]->VD_AREAS2, QStringLiteral("x"));
    // Group 8's properties are all empty in the text and read as empty.
    EXPECT_TRUE(c.VoiceDialer->VD_Groups[7]->VD_Number.isEmpty());
    EXPECT_EQ(c.UDLSettings->PanelID, QStringLiteral("C0A80164"));
    EXPECT_EQ(c.UDLSettings->PCID, QStringLiteral("4321"));
    EXPECT_TEXT_EQ(WriteRecord([&](QXmlStreamWriter& w) {
        TVostrelCommunicator::SaveVostrelCommunicatorNode(w, c, QStringLiteral("VOSTREL_COMMUNICATOR"));
    }),
        text);
}

TEST(VostrelCommunicator, MonitorDecodesThePanelIdAndKeepsNoPcId)
{
    struct Case {
        const char* panelId;
        const char* monitor;
    };
    // The monitor turns each pair of hex digits into one decimal part, so C0, A8, 01 and 64 give
    // 192.168.1.100. Lowercase digits are accepted, while seven digits or an empty value give an
    // empty result.
    for (const Case& k : { Case { "C0A80164", "192.168.1.100" }, { "c0a80001", "192.168.0.1" },
             { "C0A8001", "" }, { "", "" } }) {
        QString text = CommunicatorText();
        // Only PANELID carries C0A80164, so the replacement touches that property alone.
        text.replace(QStringLiteral("C0A80164"), QString::fromLatin1(k.panelId));
        QDomDocument doc;
        const QDomElement root = ParseRecord(text, doc);
        const TVostrelCommunicator c(
            root, PropertySearch(), NodeSearch(), QStringLiteral("VOSTREL"), TProgramMode::Monitor);
        EXPECT_EQ(c.UDLSettings->PanelID, QString::fromLatin1(k.monitor)) << k.panelId;
        // In Monitor mode the PCID stays empty although the record holds 4321.
        EXPECT_TRUE(c.UDLSettings->PCID.isEmpty());
    }
}

TEST(VostrelCommunicator, MissingPartsFailInOrder)
{
    struct Case {
        const char* dropped;
        const char* message;
    };
    // Each case drops one part and expects the message naming it.
    const Case cases[] = {
        { "VOSTREL_PHONENUMBER_SETTINGS", "ERROR: Could not find PhoneNumberSettingsNode" },
        { "VOSTREL_VOICEDIALER", "ERROR: Could not find VoiceDialerNode" },
        { "VOSTREL_UDLSETTINGS", "ERROR: Could not find UDL Settings" },
    };
    for (const Case& k : cases) {
        QDomDocument doc;
        QDomElement root = ParseRecord(CommunicatorText(), doc);
        // removeChild changes the parsed tree in place, so each loop turn parses afresh and only
        // one part is missing at a time.
        root.removeChild(root.firstChildElement(QString::fromLatin1(k.dropped)));
        try {
            TVostrelCommunicator(root, PropertySearch(), NodeSearch(), QStringLiteral("VOSTREL"));
            ADD_FAILURE() << k.dropped;
        } catch (const EVantorError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(k.message));
        }
    }
    // Phone numbers missing is reported before a missing voice dialer.
    QDomDocument doc;
    QDomElement root = ParseRecord(CommunicatorText(), doc);
    root.removeChild(root.firstChildElement(QStringLiteral("VOSTREL_VOICEDIALER")));
    root.removeChild(root.firstChildElement(QStringLiteral("VOSTREL_PHONENUMBER_SETTINGS")));
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the exception.
    // With both parts missing, the phone numbers are the ones reported.
    EXPECT_THROW(
        {
            try {
                TVostrelCommunicator(root, PropertySearch(), NodeSearch(), QStringLiteral("VOSTREL"));
            } catch (const EVantorError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("ERROR: Could not find PhoneNumberSettingsNode"));
                throw;
            }
        },
        EVantorError);
    // An export's communicator has no stored ID: a new one each time.
    QDomDocument doc3;
    QString text = CommunicatorText();
    // Removes the whole COMMUNICATOR_ID line, indent and line break included.
    text.remove(QRegularExpression(QStringLiteral("    <PROPERTY ID=\"COMMUNICATOR_ID\"[^\n]*\n")));
    const QDomElement r3 = ParseRecord(text, doc3);
    const TVostrelCommunicator a(r3, PropertySearch(), NodeSearch(), QStringLiteral("VOSTREL"));
    const TVostrelCommunicator b(r3, PropertySearch(), NodeSearch(), QStringLiteral("VOSTREL"));
    // Two reads of the same text get different IDs, so a missing ID is generated anew each time
    // rather than derived from the record.
    EXPECT_NE(a.ID, b.ID);
}
