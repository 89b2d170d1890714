/*
 * Tests the Vostrel area, panel and master model objects. It covers reading areas from an exported
 * record through a property search and writing them back in a fixed order. It also covers the live
 * flag groups, priority and messages, panel attribute reading and writing, and lookup of items by
 * index position. Shadow copies of areas are tested too: they share live state with their source
 * but only refer to its items. Records go through the ParseRecord and WriteRecord helpers and are
 * compared as text.
 */
#include "model/plans/jorv_object_helpers.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_settings.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "test_support.h"
#include "vostrel_record_support.h"

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

// AREA_1 carries the values that act as panel-wide. AREA_2 has its own ACCLEN and ENTRYTIME, so
// the reading test can show which properties come from the first area and which from the area's
// own node.
const char* const AreasExport = R"(<AREAS ID="VOSTREL_AREAS">
  <AREA_1 ID="VOSTREL_AREA">
    <PROPERTY ID="ACCLEN" VALUE="4"/>
    <PROPERTY ID="DBLKNOCKTIME" VALUE="10"/>
    <PROPERTY ID="AUTOARMNOMOV" VALUE="0"/>
    <PROPERTY ID="POSTPONEALARM" VALUE="1"/>
    <PROPERTY ID="EXITTIME" VALUE="30"/>
    <PROPERTY ID="NAME" VALUE="Office"/>
    <PROPERTY ID="INDEX_POSITION" VALUE="2"/>
  </AREA_1>
  <AREA_2 ID="VOSTREL_AREA">
    <PROPERTY ID="ACCLEN" VALUE="9"/>
    <PROPERTY ID="ENTRYTIME" VALUE="15"/>
  </AREA_2>
</AREAS>)";

// Reads the eight status flags in index order; the writers treat these as one group.
std::vector<bool> ArmFlags(const TVostrelArea& a)
{
    std::vector<bool> flags;
    for (int i = 0; i < 8; ++i)
        flags.push_back(a.Live().StatusFlag(i));
    return flags;
}

// Reads the four alarm flags in index order.
std::vector<bool> AlarmFlags(const TVostrelArea& a)
{
    std::vector<bool> flags;
    for (int i = 0; i < 4; ++i)
        flags.push_back(a.Live().AlarmFlag(i));
    return flags;
}

} // namespace

TEST(VostrelArea, ReadingConstructorTakesPanelWideValuesFromTheFirstArea)
{
    QDomDocument doc;
    const QDomElement areas = ParseRecord(QString::fromUtf8(AreasExport), doc);
    const QDomElement second = areas.firstChildElement(QStringLiteral("AREA_2"));
    // The second area is read with the whole AREAS element as its general node, so some lookups go
    // past AREA_2 to the first area.
    TVostrelArea area(PropertySearch(), second, areas);
    EXPECT_EQ(area.AccLen, QStringLiteral("4")); // the first match below the general node
    // ENTRYTIME exists only under AREA_2 and is taken from there.
    EXPECT_EQ(area.EntryTime, QStringLiteral("15"));
    // POSTPONEALARM is missing from AREA_2 yet read from AREA_1. EXITTIME is read only from the
    // area's own node, so it stays empty.
    EXPECT_EQ(area.PostPoneAlarm, QStringLiteral("1"));
    EXPECT_TRUE(area.ExitTime.isEmpty());
    EXPECT_EQ(area.IndexPosition, 0); // no INDEX_POSITION
    // An area read from a record is not a shadow copy: it gets a new ID and a null ShadowID.
    EXPECT_FALSE(area.IsShadowCopy());
    EXPECT_TRUE(area.ShadowID.isNull());
    EXPECT_FALSE(area.ID.isNull());
    EXPECT_EQ(area.Live().Circle(), QStringLiteral("green_circle"));

    TVostrelArea first(PropertySearch(), areas.firstChildElement(QStringLiteral("AREA_1")), areas);
    EXPECT_EQ(first.IndexPosition, 2);
    EXPECT_EQ(first.Name, QStringLiteral("Office"));

    QDomDocument bad;
    const QDomElement b
        = ParseRecord(QStringLiteral("<A><PROPERTY ID=\"INDEX_POSITION\" VALUE=\"two\"/></A>"), bad);
    // A non-numeric INDEX_POSITION makes the constructor throw, whereas a missing one gives 0.
    EXPECT_THROW(TVostrelArea(PropertySearch(), b, b), EConvertError);
}

TEST(VostrelArea, RecordIsWrittenInOrderAndReadsBack)
{
    QDomDocument doc;
    const QDomElement areas = ParseRecord(QString::fromUtf8(AreasExport), doc);
    TVostrelArea area(PropertySearch(), areas.firstChildElement(QStringLiteral("AREA_1")), areas);
    area.ID = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    area.HasItems = true;
    area.Name = QStringLiteral("Kancelář");
    // SaveVostrelAreaNode opens the element but leaves it open, so the lambda closes it.
    const QString text = WriteRecord([&](QXmlStreamWriter& w) {
        area.SaveVostrelAreaNode(w, QStringLiteral("AREA_1"));
        w.writeEndElement();
    });
    // Every property is written in this fixed order with ID first, including the empty ones.
    // HASITEMS is written as text, and the non-ASCII name appears unescaped.
    EXPECT_TEXT_EQ(text, QStringLiteral(R"(<AREA_1 ID="VOSTREL_AREA">
  <PROPERTY ID="ID" VALUE="{11111111-2222-3333-4444-555555555555}"/>
  <PROPERTY ID="ACCLEN" VALUE="4"/>
  <PROPERTY ID="DBLKNOCKTIME" VALUE="10"/>
  <PROPERTY ID="AUTOARMNOMOV" VALUE="0"/>
  <PROPERTY ID="POSTPONEALARM" VALUE="1"/>
  <PROPERTY ID="EXITTIME" VALUE="30"/>
  <PROPERTY ID="ENTRYTIME" VALUE=""/>
  <PROPERTY ID="BELLTIME" VALUE=""/>
  <PROPERTY ID="ACCCODE" VALUE=""/>
  <PROPERTY ID="ATTR1" VALUE=""/>
  <PROPERTY ID="ATTR2" VALUE=""/>
  <PROPERTY ID="PANICS" VALUE=""/>
  <PROPERTY ID="NAME" VALUE="Kancelář"/>
  <PROPERTY ID="BELLDELAY" VALUE=""/>
  <PROPERTY ID="TIMESLOT" VALUE=""/>
  <PROPERTY ID="HASITEMS" VALUE="true"/>
  <PROPERTY ID="INDEX_POSITION" VALUE="2"/>
</AREA_1>
)"));

    // The panel reader sets ID and HasItems itself; everything else comes back through the constructor.
    QDomDocument back;
    const QDomElement e = ParseRecord(text, back);
    // Here the element is its own general node, so every lookup stays within the record just
    // written.
    TVostrelArea read(PropertySearch(), e, e);
    read.ID = TValueText::TextToGuid(GetPropertyValue(e, QStringLiteral("ID")));
    read.HasItems = true;
    // A second write must match the first exactly, which shows that reading back loses nothing.
    EXPECT_TEXT_EQ(WriteRecord([&](QXmlStreamWriter& w) {
        read.SaveVostrelAreaNode(w, QStringLiteral("AREA_1"));
        w.writeEndElement();
    }),
        text);
}

TEST(VostrelArea, FlagWritersPriorityAndMessages)
{
    TVostrelArea area;
    area.Live().SetStatusFlag(TAreaFlags::NotUsed, true);
    // Only FullArmed is set afterwards, at index 3. The earlier NotUsed write has not left its own
    // flag set.
    area.Live().SetStatusFlag(TAreaFlags::FullArmed, true);
    EXPECT_EQ(ArmFlags(area), (std::vector<bool> { false, false, false, true, false, false, false, false }));
    // Clearing the one set flag leaves the whole group false.
    area.Live().SetStatusFlag(TAreaFlags::FullArmed, false);
    EXPECT_EQ(ArmFlags(area), std::vector<bool>(8, false));
    area.Live().SetStatusFlag(TAreaFlags::ExitTime, true);
    area.Live().SetStatusFlag(9, false); // outside the group: nothing
    EXPECT_TRUE(area.Live().Values().isExitTime());
    area.Live().SetStatusFlag(9, true); // outside the group, true: the group is cleared
    EXPECT_EQ(ArmFlags(area), std::vector<bool>(8, false));

    area.Live().SetAlarmFlag(TAlarmFlags::BurglaryAlarm, true);
    area.Live().SetAlarmFlag(TAlarmFlags::PanicAlarm, true);
    // BurglaryAlarm sits at index 1, as the state-copy test shows. After the PanicAlarm write only
    // index 2 remains set, so the first alarm flag was cleared.
    EXPECT_EQ(AlarmFlags(area), (std::vector<bool> { false, false, true, false }));

    area.Live().UpdatePriority(TEventPriority::VostrelAreaFullArm);
    // The second call does not replace the first: FullArm is still the current priority
    // afterwards. Only ResetPriority brings it back to None.
    area.Live().UpdatePriority(TEventPriority::VostrelAreaDisarmReady);
    EXPECT_EQ(area.Live().CurrentEventPriority(), TEventPriority::VostrelAreaFullArm);
    area.Live().ResetPriority();
    EXPECT_EQ(area.Live().CurrentEventPriority(), TEventPriority::None);

    area.Live().AddStatusMessage(TPanelMsgObj(QStringLiteral("Armed"), TEventPriority::Common, 0));
    EXPECT_EQ(area.Live().StatusMessages().size(), 1);
    area.Live().ClearStatusMessages();
    EXPECT_TRUE(area.Live().StatusMessages().isEmpty());

    // Setting the indicator by name also switches its source to the icon list, and the name
    // becomes the circle.
    area.Live().SetImageIndicatorBitmapByName(QStringLiteral("full_arm"));
    EXPECT_EQ(area.Live().Circle(), QStringLiteral("full_arm"));
    EXPECT_EQ(area.Live().Indicator().Source, TIndicatorSource::IconList);
}

TEST(VostrelPanel, NewPanelRegistersAndStatus)
{
    // A new panel starts with both status values at 1, a green circle, every counter at -1 and a
    // non-null ID.
    TVostrelPanel panel;
    TLiveLink link = panel.Live().Values().Link;
    EXPECT_EQ(link.Status, 1);
    EXPECT_EQ(link.PreviousStatus, 1);
    EXPECT_EQ(panel.Live().Circle(), QStringLiteral("green_circle"));
    EXPECT_EQ(link.ZoneCounter, -1.0f);
    EXPECT_EQ(link.AreaCounter, -1.0f);
    EXPECT_EQ(link.PGMCounter, -1.0f);
    EXPECT_FALSE(panel.ID.isNull());

    // Changes go through Update with a lambda on the live values. link holds a copy, so it is read
    // again afterwards.
    panel.Live().Update([](TLiveValues& v) {
        v.Link.SetOldStatusReg(1, 0x12);
        v.Link.SetOldStatusReg(2, 0x34);
        v.Link.SetOldStatusReg(3, 0x56);
        v.Link.Status = 4;
        v.Link.PreviousStatus = 2;
    });
    link = panel.Live().Values().Link;
    // Registers 1 and 2 land in OldStatusLow and OldStatusHigh. Register 3 is accepted, yet
    // reading register 0 or 3 gives 0.
    EXPECT_EQ(link.OldStatusLow, 0x12);
    EXPECT_EQ(link.OldStatusHigh, 0x34);
    EXPECT_EQ(link.OldStatusReg(0), 0);
    EXPECT_EQ(link.OldStatusReg(3), 0);
    EXPECT_EQ(link.Status, 4);
    EXPECT_EQ(link.PreviousStatus, 2);
}

TEST(VostrelPanel, ConvertStringIdToIntID)
{
    struct Case {
        const char* text;
        std::int32_t value;
        const char* error;
    };
    // IDs are hex text, and leading zeros are allowed. Up to 7FFFFFFF the value is returned;
    // 32-bit patterns read as negative give a "Negative ID!" message. Unparsable text, a sign or
    // more than 32 bits gives -1 with the general message.
    const Case cases[] = {
        { "1A", 26, "" },
        { "0", 0, "" },
        { "7FFFFFFF", 2147483647, "" },
        { "FFFFFFFF", -1, "Error converting string ID! Negative ID!" },
        { "80000000", INT32_MIN, "Error converting string ID! Negative ID!" },
        { "000000001A", 26, "" },
        { "ZZ", -1, "Error converting string ID to integer!" },
        { "", -1, "Error converting string ID to integer!" },
        { "-1", -1, "Error converting string ID to integer!" },
        { "100000000", -1, "Error converting string ID to integer!" },
    };
    for (const Case& c : cases) {
        // The error text is set beforehand so that each case shows it being overwritten, with an
        // empty string on success.
        QString error = QStringLiteral("stale");
        EXPECT_EQ(TVostrelPanel::ConvertStringIdToIntID(QString::fromLatin1(c.text), error), c.value)
            << c.text;
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.text;
    }
}

TEST(VostrelPanel, FindItemsByIndex)
{
    TVostrelPanel panel;
    // With no areas the search returns an empty list instead of failing.
    EXPECT_TRUE(panel.FindItemsByIndex(5, TVostrelItemKind::Zone).isEmpty()); // no areas, no error

    QDomDocument doc;
    const QDomElement empty = ParseRecord(QStringLiteral("<A/>"), doc);
    std::vector<TVostrelZone*> zones;
    // Two areas, at index 0 and 1, each hold zones at indexes 1 and 5 and one PGM at 5. This gives
    // one hit per area for each zone and PGM search.
    for (int a = 0; a < 2; ++a) {
        auto area = std::make_unique<TVostrelArea>(PropertySearch(), empty, empty);
        area->IndexPosition = a;
        for (int z = 0; z < 2; ++z) {
            auto zone = std::make_unique<TVostrelZone>(empty, PropertySearch(), QStringLiteral("P"));
            zone->indexPosition = z == 1 ? 5 : 1;
            // Add takes ownership and returns the raw pointer, which is kept to compare against
            // the results.
            zones.push_back(area->VostrelZones().Add(std::move(zone)));
        }
        auto pgm = std::make_unique<TVostrelPGM>(PropertySearch());
        pgm->indexPosition = 5;
        area->VostrelPGMs().Add(std::move(pgm));
        panel.AddVostrelArea(std::move(area));
    }
    const QList<TVostrelItemRef> found = panel.FindItemsByIndex(5, TVostrelItemKind::Zone);
    ASSERT_EQ(found.size(), 2);
    // Results run in area order, then item order within each area; zones[1] and zones[3] are the
    // two index-5 zones.
    EXPECT_EQ(std::get<TVostrelZone*>(found.at(0)), zones[1]);
    EXPECT_EQ(std::get<TVostrelZone*>(found.at(1)), zones[3]);
    const QList<TVostrelItemRef> again = panel.FindItemsByIndex(1, TVostrelItemKind::Zone);
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(std::get<TVostrelZone*>(again.at(0)), zones[0]);
    // MatchedItems holds the result of the most recent search, the two index-1 zones.
    EXPECT_EQ(panel.MatchedItems().size(), 2);
    EXPECT_EQ(panel.FindItemsByIndex(5, TVostrelItemKind::PGM).size(), 2);
    // An area search matches the area's own IndexPosition, so index 1 finds the second area and
    // index 7 finds none.
    const QList<TVostrelItemRef> areas = panel.FindItemsByIndex(1, TVostrelItemKind::Area);
    ASSERT_EQ(areas.size(), 1);
    EXPECT_EQ(std::get<TVostrelArea*>(areas.at(0)), panel.VostrelAreas().at(1).get());
    EXPECT_TRUE(panel.FindItemsByIndex(7, TVostrelItemKind::Area).isEmpty());
}

TEST(VostrelPanel, AttributesWriteAndReadBack)
{
    TVostrelPanel panel(TProgramMode::Designer);
    panel.ID = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    panel.PanelType = QStringLiteral("VOSTREL_X8");
    panel.PanelName = QStringLiteral("Sklad \"A\"");
    panel.IP = QStringLiteral("192.168.1.20");
    panel.Port = 10001;
    panel.PCID = QStringLiteral("1234");
    // Attributes are written in a fixed order, and the quotes in the name are escaped as &quot;.
    const QString text = WriteRecord([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("PANEL"));
        panel.WritePanelAttributes(w);
        w.writeEndElement();
    });
    EXPECT_TEXT_EQ(text,
        QStringLiteral("<PANEL GUID=\"{11111111-2222-3333-4444-555555555555}\" Type=\"VOSTREL_X8\" "
                       "PanelName=\"Sklad &quot;A&quot;\" IP=\"192.168.1.20\" PORT=\"10001\" "
                       "PCID=\"1234\"/>\n"));
    QDomDocument doc;
    TVostrelPanel back(TProgramMode::Designer);
    // Reading the written element back restores the ID, name, port and PC ID.
    back.ReadPanelAttributes(ParseRecord(text, doc));
    EXPECT_EQ(back.ID, panel.ID);
    EXPECT_EQ(back.PanelName, panel.PanelName);
    EXPECT_EQ(back.Port, 10001);
    EXPECT_EQ(back.PCID, QStringLiteral("1234"));

    // Port 7000 reads as 502; a missing or empty PC ID takes the setting's default.
    TVantorSettings::SetValue(TVantorSettings::KeyDefaultPanelPcId, QStringLiteral("4455"));
    // The empty string leaves out the PCID attribute and the other case writes it empty. Both fall
    // back to the setting stored above.
    for (const char* pcid : { "", " PCID=\"\"" }) {
        QDomDocument d;
        TVostrelPanel p;
        p.ReadPanelAttributes(
            ParseRecord(QStringLiteral("<PANEL GUID=\"{11111111-2222-3333-4444-555555555555}\" "
                                       "PORT=\"7000\"%1/>")
                            .arg(QString::fromLatin1(pcid)),
                d));
        EXPECT_EQ(p.Port, 502);
        EXPECT_EQ(p.PCID, QStringLiteral("4455"));
    }
    // A malformed GUID, and a record with no PORT, both make the reader throw an error whose
    // message starts with the panel prefix.
    for (const char* bad :
        { "<PANEL GUID=\"x\" PORT=\"1\"/>", "<PANEL GUID=\"{11111111-2222-3333-4444-555555555555}\"/>" }) {
        QDomDocument d;
        TVostrelPanel p;
        try {
            p.ReadPanelAttributes(ParseRecord(QString::fromLatin1(bad), d));
            ADD_FAILURE() << bad;
        } catch (const EVantorError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error loading Vostrel Panel '"))) << bad;
        }
    }
}

TEST(VostrelPanel, MonitorKeepsNoUsers)
{
    TVostrelPanel designer(TProgramMode::Designer);
    // In Designer mode the user is created and kept by the panel; the first argument comes back as
    // CodeSize.
    TVostrelUser* user = designer.AddVostrelUser(QStringLiteral("4"), QStringLiteral("1234"), QString(),
        QStringLiteral("at"), QStringLiteral("Eva"), QString(), QStringLiteral("1"));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(designer.VostrelUsers.size(), 1u);
    EXPECT_EQ(user->CodeSize(), QStringLiteral("4"));
    EXPECT_EQ(user->Name, QStringLiteral("Eva"));

    TVostrelPanel monitor(TProgramMode::Monitor);
    // In Monitor mode AddVostrelUser returns null and adds nothing to VostrelUsers.
    EXPECT_EQ(monitor.AddVostrelUser(QStringLiteral("4"), QStringLiteral("1234"), QString(), QString(),
                  QStringLiteral("Eva"), QString(), QString()),
        nullptr);
    EXPECT_TRUE(monitor.VostrelUsers.empty());
}

TEST(VostrelShadowCopy, CopyFillsAndRegisters)
{
    QDomDocument doc;
    const QDomElement areas = ParseRecord(QString::fromUtf8(AreasExport), doc);
    TVostrelArea source(PropertySearch(), areas.firstChildElement(QStringLiteral("AREA_1")), areas);
    source.HasItems = true;
    source.Caption = QStringLiteral("Office");
    source.PanelID = QUuid::createUuid();
    source.Live().SetisAssignedToPlan(true);
    source.Live().SetImageIndicatorBitmapByName(QStringLiteral("full_arm"));
    source.Live().SetStatusFlag(TAreaFlags::FullArmed, true);
    source.Live().UpdatePriority(TEventPriority::Alarm);

    const QUuid planA = QUuid::createUuid();
    const QUuid planB = QUuid::createUuid();
    // A default area with VzoneID set counts as a shadow copy, and it has no ID until it is
    // copied.
    TVostrelArea copyA;
    copyA.VzoneID = planA;
    TVostrelArea copyB;
    copyB.VzoneID = planB;
    EXPECT_TRUE(copyA.IsShadowCopy());
    EXPECT_TRUE(copyA.ID.isNull());
    // copyB is copied twice on purpose: the source still lists two children, each keyed by the
    // copy's ShadowID and mapped to that copy's VzoneID.
    TJorvObjectHelpers::CopyVostrelArea(source, copyA);
    TJorvObjectHelpers::CopyVostrelArea(source, copyB);
    TJorvObjectHelpers::CopyVostrelArea(source, copyB);
    EXPECT_EQ(source.ShadowChildrenIDs.size(), 2);
    EXPECT_EQ(source.ShadowChildrenIDs.value(copyA.ShadowID), planA);
    EXPECT_EQ(source.ShadowChildrenIDs.value(copyB.ShadowID), planB);

    // The copy takes the source's ID and stored fields, but keeps its own VzoneID and gets a
    // ShadowID different from the other copy's.
    EXPECT_EQ(copyA.ID, source.ID);
    EXPECT_EQ(copyA.Name, QStringLiteral("Office"));
    EXPECT_EQ(copyA.AccLen, source.AccLen);
    EXPECT_EQ(copyA.IndexPosition, 2);
    EXPECT_EQ(copyA.Caption, QStringLiteral("Office"));
    EXPECT_TRUE(copyA.HasItems);
    EXPECT_EQ(copyA.PanelID, source.PanelID);
    EXPECT_NE(copyA.ShadowID, copyB.ShadowID);
    EXPECT_EQ(copyA.VzoneID, planA);
    // Both copies show the source's state itself: indicator, flags and priority follow the source.
    EXPECT_TRUE(copyA.SharesLiveState(source));
    EXPECT_TRUE(copyB.SharesLiveState(source));
    EXPECT_EQ(copyA.Live().Circle(), QStringLiteral("full_arm"));
    EXPECT_EQ(copyA.Live().Indicator().Source, TIndicatorSource::IconList);
    EXPECT_TRUE(copyA.Live().isAssignedToPlan());
    EXPECT_EQ(ArmFlags(copyA), ArmFlags(source));
    EXPECT_EQ(copyA.Live().CurrentEventPriority(), TEventPriority::Alarm);
    // A change made on the source after copying shows through copyB, because live state is shared,
    // not duplicated.
    source.Live().SetStatusFlag(TAreaFlags::StayArmed, true);
    EXPECT_TRUE(copyB.Live().Values().isStayArmed());
}

TEST(VostrelShadowCopy, CopyAreaStates)
{
    // CopyAreaStates copies the status and alarm flags, the tamper state and the memory state,
    // replacing what the target had. It does not copy the priority or the old register value.
    TVostrelArea source;
    source.Live().SetStatusFlag(TAreaFlags::FullArmed, true);
    source.Live().SetAlarmFlag(TAlarmFlags::BurglaryAlarm, true);
    source.Live().Update([](TLiveValues& v) {
        v.Flags.ActiveTamper = true;
        v.Flags.Memory = true;
    });
    source.Live().UpdatePriority(TEventPriority::Alarm);
    source.Live().SetOldRegisterValue(7);
    TVostrelArea copy;
    copy.Live().SetStatusFlag(TAreaFlags::StayArmed, true);
    copy.Live().SetAlarmFlag(TAlarmFlags::FireAlarm, true);
    TJorvObjectHelpers::CopyAreaStates(source, copy);
    EXPECT_EQ(ArmFlags(copy), ArmFlags(source));
    // The target's own FireAlarm is gone, and only the source's BurglaryAlarm at index 1 remains.
    EXPECT_EQ(AlarmFlags(copy), (std::vector<bool> { false, true, false, false }));
    EXPECT_TRUE(copy.Live().Values().isActiveTamper());
    EXPECT_TRUE(copy.Live().Values().isMemory());
    EXPECT_EQ(copy.Live().CurrentEventPriority(), TEventPriority::None);
    EXPECT_EQ(copy.Live().OldRegisterValue(), 0);

    TVostrelArea clear;
    // Copying from a fresh area clears every flag the target had.
    TJorvObjectHelpers::CopyAreaStates(clear, copy);
    EXPECT_EQ(ArmFlags(copy), std::vector<bool>(8, false));
    EXPECT_EQ(AlarmFlags(copy), std::vector<bool>(4, false));
    EXPECT_FALSE(copy.Live().Values().isActiveTamper());
}

TEST(VostrelShadowCopy, DestroyingACopyLeavesTheSourceAndItsItems)
{
    QDomDocument doc;
    const QDomElement empty = ParseRecord(QStringLiteral("<A/>"), doc);
    TVostrelArea source(PropertySearch(), empty, empty);
    TVostrelZone* zone = source.VostrelZones().Add(
        std::make_unique<TVostrelZone>(empty, PropertySearch(), QStringLiteral("P")));
    TVostrelPGM* pgm = source.VostrelPGMs().Add(std::make_unique<TVostrelPGM>(PropertySearch()));
    TVostrelDevice* device = source.VostrelDevices().Add(std::make_unique<TVostrelDevice>(PropertySearch()));
    TsensorObject* camera = source.Sensors().Add(std::make_unique<TsensorObject>());
    zone->Name = QStringLiteral("kept");
    {
        auto copy = std::make_unique<TVostrelArea>();
        TJorvObjectHelpers::CopyVostrelArea(source, *copy);
        // Refer adds items the copy does not own, so destroying the copy at the end of the block
        // must not free them.
        copy->VostrelZones().Refer(zone);
        copy->VostrelPGMs().Refer(pgm);
        copy->VostrelDevices().Refer(device);
        copy->Sensors().Refer(camera);
        // Adding an owned item to a copy throws, so a copy can only refer to its source's items.
        EXPECT_THROW(
            copy->VostrelZones().Add(std::make_unique<TVostrelZone>(empty, PropertySearch(), QString())),
            EVantorError);
    }
    // After the copy is destroyed, the source still holds its one zone and the same PGM, device
    // and sensor pointers.
    ASSERT_EQ(source.VostrelZones().Count(), 1);
    EXPECT_EQ(source.VostrelZones().At(0)->Name, QStringLiteral("kept"));
    EXPECT_EQ(source.VostrelPGMs().At(0), pgm);
    EXPECT_EQ(source.VostrelDevices().At(0), device);
    EXPECT_EQ(source.Sensors().At(0), camera);
    camera->SetName(QStringLiteral("cam")); // still alive
    EXPECT_EQ(camera->Name(), QStringLiteral("cam"));
}

TEST(VostrelMaster, FindPanelByIDTakesTheFirstMatch)
{
    TVostrelPanel first;
    TVostrelPanel second;
    TVostrelPanel other;
    // Giving two panels the same ID lets the test show which match wins.
    second.ID = first.ID;
    TVostrelMaster master;
    master.VostrelPanels() << &first << &second << &other;
    // With duplicate IDs, the panel added first is returned.
    EXPECT_EQ(master.FindPanelByID(first.ID), &first);
    EXPECT_EQ(master.FindPanelByID(other.ID), &other);
    EXPECT_EQ(master.FindPanelByID(QUuid::createUuid()), nullptr);
    // DeletePanel returns true and removes the first panel from the list, so the shared ID now
    // finds the second panel.
    EXPECT_TRUE(master.DeletePanel(&first));
    EXPECT_EQ(master.FindPanelByID(second.ID), &second);
}
