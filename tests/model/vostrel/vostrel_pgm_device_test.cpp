/*
 * Checks the PGM output and device records. A PGM is read in the order the panel readers use and
 * must write back the same text; Designer and Monitor reads keep different fields, and a bad GUID
 * fails the whole record. The PGM's live flag groups, caption switches, state overlay and status
 * messages are driven through Live(). A device is written field by field, with numbered FIELD_
 * properties and an icon embedded as Base64 PNG, then read back by its key/value reader alone and
 * written again. LocaleGuard pins a point decimal separator wherever numbers are written.
 */
#include "model/services/vantor_error.h"
#include "model/vostrel/vostrel_device.h"
#include "model/vostrel/vostrel_pgm.h"
#include "test_support.h"
#include "vostrel_record_support.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

// The writer must reproduce this text exactly, so the property order and the values of unset
// presentation fields are the writer's own.
const char* const PgmRecord = R"(<VOSTREL_PGM_2>
  <PROPERTY ID="NAME" VALUE="Siren"/>
  <PROPERTY ID="CUSTOMNAME" VALUE="Siren hall"/>
  <PROPERTY ID="ATTDEVICENUMBER" VALUE="1"/>
  <PROPERTY ID="ATTTERMINALNMBER" VALUE="2"/>
  <PROPERTY ID="AREAS1" VALUE="4"/>
  <PROPERTY ID="ATTRIBUTES1" VALUE="at"/>
  <PROPERTY ID="ACTEVENT" VALUE="ev"/>
  <PROPERTY ID="P1" VALUE="p1"/>
  <PROPERTY ID="P2" VALUE="p2"/>
  <PROPERTY ID="DEACTIVATION_TIMER" VALUE="dt"/>
  <PROPERTY ID="DELAY" VALUE="dl"/>
  <PROPERTY ID="PGM4MODE" VALUE="m4"/>
  <PROPERTY ID="MOD_A0" VALUE="x"/>
  <PROPERTY ID="INDEX_POSITION" VALUE="1"/>
  <PROPERTY ID="PGM_ID" VALUE="{11111111-2222-3333-4444-555555555555}"/>
  <PROPERTY ID="PANEL_ID" VALUE="{AAAAAAAA-2222-3333-4444-555555555555}"/>
  <PROPERTY ID="AREA_ID" VALUE="{BBBBBBBB-2222-3333-4444-555555555555}"/>
  <PROPERTY ID="IS_SET" VALUE="true"/>
  <PROPERTY ID="ADDED" VALUE="false"/>
  <PROPERTY ID="HASBACKGROUND" VALUE="false"/>
  <PROPERTY ID="TEXTBACKGROUNDCOLOR" VALUE="-16777216"/>
  <PROPERTY ID="FONTSIZE" VALUE="12"/>
  <PROPERTY ID="POSX" VALUE="50"/>
  <PROPERTY ID="POSY" VALUE="50"/>
  <PROPERTY ID="TEXTCOLOR" VALUE="-1"/>
  <PROPERTY ID="VZONE_ID" VALUE="{CCCCCCCC-2222-3333-4444-555555555555}"/>
  <PROPERTY ID="TEXTVISIBLE" VALUE="false"/>
  <PROPERTY ID="TEXTBOLD" VALUE="true"/>
  <PROPERTY ID="IMAGESIZE" VALUE="3"/>
  <PROPERTY ID="IMAGE" VALUE="config/images/pgm.png"/>
</VOSTREL_PGM_2>
)";

std::unique_ptr<TVostrelPGM> ReadPgm(const QDomElement& e, TProgramMode mode)
{
    // The panel readers: export settings, the "AREAS" list and "PGM4MODE", then the record.
    auto pgm = std::make_unique<TVostrelPGM>(PropertySearch(), mode, NodeSearch());
    pgm->addProperties(e);
    for (const QDomElement& a : FindPropertyNodes(e, QStringLiteral("AREAS"), false))
        pgm->Areas << a.attribute(QStringLiteral("VALUE"));
    // PGM4MODE is read by its exact ID, unlike the contained-name search used for the AREAS list.
    pgm->PGM4Mode = GetPropertyValue(e, QStringLiteral("PGM4MODE"));
    pgm->addKVPProperties(e);
    return pgm;
}

QString WritePgm(TVostrelPGM& pgm)
{
    return WriteRecord(
        [&](QXmlStreamWriter& w) { pgm.SaveVostrelPGMNode(w, QStringLiteral("VOSTREL_PGM_2")); });
}

} // namespace

TEST(VostrelPGM, RecordReadsBackAndWritesTheSameText)
{
    LocaleGuard locale(pointLocale());
    QDomDocument doc;
    const QDomElement e = ParseRecord(QString::fromUtf8(PgmRecord), doc);
    auto pgm = ReadPgm(e, TProgramMode::Designer);
    EXPECT_EQ(pgm->Name, QStringLiteral("Siren"));
    EXPECT_EQ(pgm->DeactivationTimer, QStringLiteral("dt"));
    // The single AREAS1 property becomes a one-entry list.
    EXPECT_EQ(pgm->Areas, QStringList { QStringLiteral("4") });
    // MOD_A0 is read into MODS in Designer mode; the Monitor read below leaves MODS empty.
    EXPECT_EQ(pgm->MODS, QStringList { QStringLiteral("x") });
    EXPECT_TRUE(pgm->IsSet);
    EXPECT_TRUE(pgm->textBold());
    // The designer takes back the panel and area IDs that the writer writes.
    EXPECT_EQ(pgm->PanelID, QUuid::fromString(QStringLiteral("{AAAAAAAA-2222-3333-4444-555555555555}")));
    EXPECT_EQ(pgm->AreaID, QUuid::fromString(QStringLiteral("{BBBBBBBB-2222-3333-4444-555555555555}")));
    // The written IMAGE value comes from Filename, so it is set to the record's path before
    // comparing.
    pgm->Filename = QStringLiteral("config/images/pgm.png");
    EXPECT_TEXT_EQ(WritePgm(*pgm), QString::fromUtf8(PgmRecord));

    // The monitor restores IS_SET and keeps its own IDs; a wrong PGM_ID fails the record.
    auto monitor = ReadPgm(e, TProgramMode::Monitor);
    EXPECT_TRUE(monitor->IsSet);
    // PANEL_ID is in the record, yet the Monitor read leaves PanelID null.
    EXPECT_TRUE(monitor->PanelID.isNull());
    EXPECT_TRUE(monitor->MODS.isEmpty());
    QDomDocument bad;
    const QDomElement b = ParseRecord(
        QString::fromUtf8(PgmRecord).replace(QStringLiteral("{1111"), QStringLiteral("{x111")), bad);
    try {
        ReadPgm(b, TProgramMode::Designer);
        ADD_FAILURE();
    } catch (const EVantorError& err) {
        // The message quotes the bad value as read, and the reader throws instead of skipping the
        // property.
        EXPECT_TEXT_EQ(err.Message(),
            QStringLiteral("Error reading kvp properties item []'{x1111111-2222-3333-"
                           "4444-555555555555}' is not a valid GUID value"));
    }
}

TEST(VostrelPGM, FlagsCaptionAndOverlay)
{
    TVostrelPGM pgm(PropertySearch());
    // Setting NotActive and then Active leaves only the last flag set, because the group keeps one
    // flag.
    pgm.Live().SetStatusFlag(TOutputFlags::NotActive, true);
    pgm.Live().SetStatusFlag(TOutputFlags::Active, true);
    EXPECT_TRUE(pgm.Live().Values().IsActive());
    EXPECT_FALSE(pgm.Live().Values().IsNotActive());
    // Clearing a flag that is not set leaves the group's set flag untouched.
    pgm.Live().SetStatusFlag(TOutputFlags::FireMode, false);
    EXPECT_TRUE(pgm.Live().Values().IsActive());
    EXPECT_FALSE(pgm.Live().Values().IsNotUsed() || pgm.Live().Values().IsFireMode());

    // Hiding the text drops the background but leaves the caption as visible as it was.
    pgm.SetCaptionShown(true);
    pgm.setHasBackground(true);
    pgm.SetTextLabelVis(false);
    EXPECT_FALSE(pgm.hasBackground());
    EXPECT_FALSE(pgm.textVisible());
    EXPECT_TRUE(pgm.CaptionShown());

    EXPECT_EQ(pgm.Live().OldRegisterValue(), 255);
    // The overlay alone puts the values in the alarm state, without any alarm flag being set.
    pgm.Live().setStateIndicatorOverlay(TZoneStateEnumerator::AlarmState);
    EXPECT_TRUE(pgm.Live().Values().InAlarmState());
    // Afterwards the list holds exactly the one message given.
    pgm.Live().SetStatusMessages({ TPanelMsgObj(QStringLiteral("On"), TEventPriority::VostrelPGMActive, 0) });
    EXPECT_EQ(pgm.Live().StatusMessages().size(), 1);
}

TEST(VostrelDevice, RecordLayoutFieldNumbersAndReadBack)
{
    LocaleGuard locale(pointLocale());
    TVostrelDevice device(PropertySearch(), TProgramMode::Designer, NodeSearch());
    device.ID = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    device.Name = QStringLiteral("Keypad");
    device.DeviceType = QStringLiteral("KP");
    device.Identification = QStringLiteral("id");
    device.Areas = QStringList { QStringLiteral("1") };
    // The empty second field is still written, as FIELD_02 with an empty VALUE, so numbering
    // follows the list position.
    device.Fields = QStringList { QStringLiteral("f1"), QString(), QStringLiteral("f3") };
    device.MODS = QStringList { QStringLiteral("m") };
    device.Input = QStringLiteral("in");
    device.Output = QStringLiteral("out");
    device.SubZoneId = QUuid::fromString(QStringLiteral("{DDDDDDDD-2222-3333-4444-555555555555}"));
    const QString text = WriteRecord(
        [&](QXmlStreamWriter& w) { device.SaveVostrelDeviceNode(w, QStringLiteral("VOSTREL_DEVICE_1")); });
    // Unset presentation values are written with their defaults, and SubZoneID follows IMAGESIZE.
    // Without an icon or file name, IMAGE carries no VALUE at all.
    EXPECT_TEXT_EQ(text, QStringLiteral(R"(<VOSTREL_DEVICE_1>
  <PROPERTY ID="NAME" VALUE="Keypad"/>
  <PROPERTY ID="CUSTOMNAME" VALUE=""/>
  <PROPERTY ID="TYPE" VALUE="KP"/>
  <PROPERTY ID="IDENTIFICATION" VALUE="id"/>
  <PROPERTY ID="AREAS1" VALUE="1"/>
  <PROPERTY ID="FIELD_01" VALUE="f1"/>
  <PROPERTY ID="FIELD_02" VALUE=""/>
  <PROPERTY ID="FIELD_03" VALUE="f3"/>
  <PROPERTY ID="MOD_A0" VALUE="m"/>
  <PROPERTY ID="INPUT" VALUE="in"/>
  <PROPERTY ID="OUTPUT" VALUE="out"/>
  <PROPERTY ID="INDEX_POSITION" VALUE="0"/>
  <PROPERTY ID="DEVICE_ID" VALUE="{11111111-2222-3333-4444-555555555555}"/>
  <PROPERTY ID="ADDED" VALUE="false"/>
  <PROPERTY ID="HASBACKGROUND" VALUE="false"/>
  <PROPERTY ID="TEXTBACKGROUNDCOLOR" VALUE="-16777216"/>
  <PROPERTY ID="FONTSIZE" VALUE="12"/>
  <PROPERTY ID="POSX" VALUE="50"/>
  <PROPERTY ID="POSY" VALUE="50"/>
  <PROPERTY ID="TEXTCOLOR" VALUE="-1"/>
  <PROPERTY ID="VZONE_ID" VALUE="{00000000-0000-0000-0000-000000000000}"/>
  <PROPERTY ID="TEXTVISIBLE" VALUE="false"/>
  <PROPERTY ID="TEXTBOLD" VALUE="false"/>
  <PROPERTY ID="IMAGESIZE" VALUE="3"/>
  <PROPERTY ID="SubZoneID" VALUE="{DDDDDDDD-2222-3333-4444-555555555555}"/>
  <PROPERTY ID="IMAGE"/>
</VOSTREL_DEVICE_1>
)"));

    // Twelve and a hundred fields: FIELD_12 and FIELD_100 are the last.
    for (int count : { 12, 100 }) {
        // The one-argument constructor is enough for writing.
        TVostrelDevice many(PropertySearch());
        for (int i = 0; i < count; ++i)
            many.Fields << QString::number(i);
        const QString t
            = WriteRecord([&](QXmlStreamWriter& w) { many.SaveVostrelDeviceNode(w, QStringLiteral("D")); });
        // FIELD_ numbers have at least two digits, so FIELD_12 holds 11 and FIELD_100 holds 99;
        // nothing past the count is written.
        EXPECT_TRUE(t.contains(QStringLiteral("\"FIELD_%1\" VALUE=\"%2\"").arg(count).arg(count - 1)));
        EXPECT_FALSE(t.contains(QStringLiteral("\"FIELD_%1\"").arg(count + 1)));
    }

    // With an icon, the record carries it as Base64 PNG text and reads back.
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    device.SetImageBitmap(icon);
    const QString withIcon = WriteRecord(
        [&](QXmlStreamWriter& w) { device.SaveVostrelDeviceNode(w, QStringLiteral("VOSTREL_DEVICE_1")); });
    QDomDocument doc;
    const QDomElement e = ParseRecord(withIcon, doc);
    TVostrelDevice back(PropertySearch(), TProgramMode::Designer, NodeSearch());
    // addKVPProperties alone restores ID, fields, areas, MODS, output, sub-zone and icon, unlike
    // the PGM reader above, which reads AREAS separately.
    back.addKVPProperties(e);
    EXPECT_EQ(back.ID, device.ID);
    EXPECT_EQ(back.Fields, device.Fields);
    EXPECT_EQ(back.Areas, device.Areas);
    EXPECT_EQ(back.MODS, device.MODS);
    EXPECT_EQ(back.Output, QStringLiteral("out"));
    EXPECT_EQ(back.SubZoneId, device.SubZoneId);
    // PNG keeps pixels exactly, so a pixel compares equal after encoding and decoding.
    EXPECT_EQ(back.Icon().pixel(1, 1), icon.pixel(1, 1));
    // Writing the read-back device gives the same text, Base64 image data included.
    EXPECT_TEXT_EQ(WriteRecord([&](QXmlStreamWriter& w) {
        back.SaveVostrelDeviceNode(w, QStringLiteral("VOSTREL_DEVICE_1"));
    }),
        withIcon);
}
