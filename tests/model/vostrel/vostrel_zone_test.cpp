/*
 * Exercises TVostrelZone from several sides. The constructor reads the connection settings through
 * the search callbacks; the panel readers' sequence then adds export fields, the AREAS list and
 * the key/value record. SaveVostrelZoneNode must write the text back unchanged under a point
 * locale after it was read under a comma locale. Further tests cover reader errors per program
 * mode, exclusive flag groups, the rising-only event priority, the starting state and status
 * messages, and caption switches with the notices they send. The rest cover flag writes from
 * several threads at once and icon files that are written once and never replaced.
 */
#include "model/services/vantor_error.h"
#include "model/vostrel/vostrel_zone.h"
#include "test_support.h"
#include "vostrel_record_support.h"

#include <QDir>

#include "live_notice_recorder.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <atomic>
#include <bit>
#include <thread>

using namespace vantor::test;

namespace {

// Each GUID differs in its first group, so every ID is easy to find in the written text.
const QUuid ZoneId = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
const QUuid PanelId = QUuid::fromString(QStringLiteral("{AAAAAAAA-2222-3333-4444-555555555555}"));
const QUuid AreaId = QUuid::fromString(QStringLiteral("{BBBBBBBB-2222-3333-4444-555555555555}"));
const QUuid PlanId = QUuid::fromString(QStringLiteral("{CCCCCCCC-2222-3333-4444-555555555555}"));
const QUuid SubZone = QUuid::fromString(QStringLiteral("{DDDDDDDD-2222-3333-4444-555555555555}"));

// Holds only connection settings, for the constructor's own read.
const char* const ExportZone = R"(<ZONE>
  <PROPERTY ID="CONNTYPE" VALUE="NC"/>
  <PROPERTY ID="BPSCOUNTER" VALUE="2"/>
  <PROPERTY ID="INSTANTZONES" VALUE="0"/>
  <PROPERTY ID="PULSECOUNT" VALUE="3"/>
  <PROPERTY ID="PULSECOUNTTIMER" VALUE="30"/>
</ZONE>)";

// POSY holds double(0.1f) as the writer prints it, and FONTSIZE and POSX hold fractions, so a
// locale that writes a comma would break the comparison.
const char* const ZoneRecord = R"(<VOSTREL_ZONE_1>
  <ZONE_SETTINGS>
    <PROPERTY ID="CONNTYPE" VALUE="NC"/>
    <PROPERTY ID="BPSCOUNTER" VALUE="2"/>
    <PROPERTY ID="INSTANTZONES" VALUE="0"/>
    <PROPERTY ID="PULSECOUNT" VALUE="3"/>
    <PROPERTY ID="PULSECOUNTTIMER" VALUE="30"/>
  </ZONE_SETTINGS>
  <PROPERTY ID="NAME" VALUE="Hall Žluť"/>
  <PROPERTY ID="CUSTOMNAME" VALUE="Front &amp; hall"/>
  <PROPERTY ID="ATTDEVICENUMBER" VALUE="7"/>
  <PROPERTY ID="ATTTERMINALNMBER" VALUE="2"/>
  <PROPERTY ID="TYPE" VALUE="DELAY"/>
  <PROPERTY ID="AREAS1" VALUE="1"/>
  <PROPERTY ID="AREAS2" VALUE="3"/>
  <PROPERTY ID="ATTRIBUTES1" VALUE="a1"/>
  <PROPERTY ID="ATTRIBUTES2" VALUE="a2"/>
  <PROPERTY ID="ATTRIBUTESKEYSWITCH" VALUE="ks"/>
  <PROPERTY ID="ATTRAUX" VALUE="aux"/>
  <PROPERTY ID="SubZoneID" VALUE="{DDDDDDDD-2222-3333-4444-555555555555}"/>
  <PROPERTY ID="MOD_A0" VALUE="m0"/>
  <PROPERTY ID="MOD_A1" VALUE=""/>
  <PROPERTY ID="MOD_A2" VALUE="m2"/>
  <PROPERTY ID="INDEX_POSITION" VALUE="4"/>
  <PROPERTY ID="ZONE_ID" VALUE="{11111111-2222-3333-4444-555555555555}"/>
  <PROPERTY ID="PANEL_ID" VALUE="{AAAAAAAA-2222-3333-4444-555555555555}"/>
  <PROPERTY ID="AREA_ID" VALUE="{BBBBBBBB-2222-3333-4444-555555555555}"/>
  <PROPERTY ID="ADDED" VALUE="true"/>
  <PROPERTY ID="IS_SET" VALUE="true"/>
  <PROPERTY ID="HAS_COPIES" VALUE="true"/>
  <PROPERTY ID="HASBACKGROUND" VALUE="true"/>
  <PROPERTY ID="TEXTBACKGROUNDCOLOR" VALUE="-16777216"/>
  <PROPERTY ID="FONTSIZE" VALUE="12.5"/>
  <PROPERTY ID="POSX" VALUE="33.25"/>
  <PROPERTY ID="POSY" VALUE="0.100000001490116"/>
  <PROPERTY ID="TEXTCOLOR" VALUE="-1"/>
  <PROPERTY ID="VZONE_ID" VALUE="{CCCCCCCC-2222-3333-4444-555555555555}"/>
  <PROPERTY ID="TEXTVISIBLE" VALUE="true"/>
  <PROPERTY ID="TEXTBOLD" VALUE="false"/>
  <PROPERTY ID="IMAGESIZE" VALUE="4"/>
  <PROPERTY ID="IMAGE" VALUE="config/images/{11111111-2222-3333-4444-555555555555}.png"/>
</VOSTREL_ZONE_1>
)";

// Every zone built here gets the prefix "VOSTREL", and the node given is read for its connection
// settings.
std::unique_ptr<TVostrelZone> ZoneFrom(const QDomNode& comm, TProgramMode mode)
{
    return std::make_unique<TVostrelZone>(
        comm, PropertySearch(), QStringLiteral("VOSTREL"), mode, NodeSearch());
}

// What the panel readers do: export fields and the "AREAS" list themselves, then the record.
std::unique_ptr<TVostrelZone> ReadZone(const QDomElement& record, TProgramMode mode)
{
    auto zone = ZoneFrom(record, mode);
    zone->addExportProperties(record);
    for (const QDomElement& a : FindPropertyNodes(record, QStringLiteral("AREAS"), false))
        zone->Areas << a.attribute(QStringLiteral("VALUE"));
    // The key/value read comes last; on a bad value it throws EVantorError, which ReadError turns
    // into text.
    zone->addKVPProperties(record);
    return zone;
}

QString WriteZone(TVostrelZone& zone)
{
    return WriteRecord(
        [&](QXmlStreamWriter& w) { zone.SaveVostrelZoneNode(w, QStringLiteral("VOSTREL_ZONE_1")); });
}

// Returns the read's error message, or an empty string when the record reads without error.
QString ReadError(const QString& record, TProgramMode mode)
{
    QDomDocument doc;
    const QDomElement e = ParseRecord(record, doc);
    try {
        ReadZone(e, mode);
    } catch (const EVantorError& err) {
        return err.Message();
    }
    return QString();
}

} // namespace

TEST(VostrelZone, RecordIsWrittenInOrderAndReadsBackEqual)
{
    LocaleGuard locale(pointLocale());
    QDomDocument exportDoc;
    // The export block alone fills the connection settings. ImageSize is 3 after this Designer
    // construction, against 5 for the three-argument construction in a later test.
    auto zone = ZoneFrom(ParseRecord(QString::fromUtf8(ExportZone), exportDoc), TProgramMode::Designer);
    EXPECT_EQ(zone->ZoneSettings().PulsCountTimer(), QStringLiteral("30"));
    EXPECT_EQ(zone->ImageSize, 3);
    zone->ID = ZoneId;
    zone->Name = QStringLiteral("Hall Žluť");
    // The caption text is stored as the custom name and written as CUSTOMNAME, escaped in the
    // text.
    zone->setLabelText(QStringLiteral("Front & hall"));
    zone->AttDeviceNumber = QStringLiteral("7");
    zone->AttTerminalNumber = QStringLiteral("2");
    zone->ZoneType = QStringLiteral("DELAY");
    zone->Areas = QStringList { QStringLiteral("1"), QStringLiteral("3") };
    zone->AttributesS1 = QStringLiteral("a1");
    zone->AttributesS2 = QStringLiteral("a2");
    zone->AttributesKeySwitch = QStringLiteral("ks");
    zone->Attraux = QStringLiteral("aux");
    zone->SubZoneId = SubZone;
    // The empty middle entry is written as MOD_A1 with an empty VALUE and read back as an empty
    // string.
    zone->MODS = QStringList { QStringLiteral("m0"), QString(), QStringLiteral("m2") };
    zone->indexPosition = 4;
    zone->PanelID = PanelId;
    zone->AreaID = AreaId;
    zone->Added = true;
    zone->IsSet = true;
    zone->hasCopies = true;
    zone->SetTextLabelVis(true);
    zone->setHasBackground(true);
    zone->setFontSize(12.5f);
    zone->PosX = 33.25;
    // The float 0.1 widened to double gives 0.100000001490116 in the record, which checks the
    // writer's precision.
    zone->PosY = static_cast<double>(0.1f);
    zone->VZoneID = PlanId;
    zone->ImageSize = 4;
    // An item with an icon is given its default icon file name.
    QImage icon(2, 2, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    // With an icon set, writing gives Filename the default path built from the zone ID, checked
    // below.
    zone->SetImageBitmap(icon);
    const QString text = WriteZone(*zone);
    EXPECT_TEXT_EQ(text, QString::fromUtf8(ZoneRecord));
    EXPECT_EQ(zone->Filename, QStringLiteral("config/images/{11111111-2222-3333-4444-555555555555}.png"));

    // Read back under a decimal-comma locale: every value, and the same text once written again there
    // with the writer's own separator.
    LocaleGuard comma(commaLocale());
    QDomDocument doc;
    auto back = ReadZone(ParseRecord(text, doc), TProgramMode::Designer);
    EXPECT_EQ(back->ID, ZoneId);
    EXPECT_EQ(back->Name, zone->Name);
    EXPECT_EQ(back->CustomName(), zone->CustomName());
    EXPECT_EQ(back->MODS, zone->MODS);
    EXPECT_EQ(back->SubZoneId, SubZone);
    EXPECT_EQ(back->PosX, 33.25);
    EXPECT_EQ(back->FontSize(), 12.5f);
    EXPECT_TRUE(back->hasCopies);
    EXPECT_EQ(back->AreaID, AreaId);
    EXPECT_EQ(back->ZoneSettings().ConnectionType(), QStringLiteral("NC"));
    // Switches back to the point locale before writing, since the expected text uses points.
    LocaleGuard point(pointLocale());
    // Filename is copied so that the IMAGE property matches; the icon itself is not compared here.
    back->Filename = zone->Filename;
    EXPECT_TEXT_EQ(WriteZone(*back), text);
}

TEST(VostrelZone, ReaderErrorsAndTolerances)
{
    LocaleGuard locale(pointLocale());
    const QString record = QString::fromUtf8(ZoneRecord);
    const QString noIsSet
        = QString(record).remove(QStringLiteral("  <PROPERTY ID=\"IS_SET\" VALUE=\"true\"/>\n"));
    // The monitor needs IS_SET; the name shown is the one read so far (NAME comes late).
    EXPECT_TEXT_EQ(ReadError(noIsSet, TProgramMode::Monitor),
        QStringLiteral("Error reading kvp properties item [Hall Žluť]'' is not a valid boolean value"));
    // In Monitor mode the missing IS_SET is reported as an empty value that is not a boolean,
    // while Designer mode accepts the same record.
    EXPECT_TEXT_EQ(ReadError(noIsSet, TProgramMode::Designer), QString());
    EXPECT_TEXT_EQ(ReadError(QString(record).replace(QStringLiteral("\"12.5\""), QStringLiteral("\"x\"")),
                       TProgramMode::Monitor),
        QStringLiteral(
            "Error reading kvp properties item [Hall Žluť]'x' is not a valid floating point value"));
    // The match includes the following ZONE_ID line because IMAGESIZE also has the value "4" and
    // must stay unchanged.
    EXPECT_TEXT_EQ(ReadError(QString(record).replace(QStringLiteral("\"4\"/>\n  <PROPERTY ID=\"ZONE_ID\""),
                                 QStringLiteral("\"4x\"/>\n  <PROPERTY ID=\"ZONE_ID\"")),
                       TProgramMode::Monitor),
        QStringLiteral("Error reading kvp properties item [Hall Žluť]'4x' is not a valid integer value"));

    // Designer: a missing IS_SET ends the tolerant group, the values after it stay.
    QDomDocument doc;
    const QDomElement e = ParseRecord(noIsSet, doc);
    auto zone = ZoneFrom(e, TProgramMode::Designer);
    const QUuid before = zone->PanelID;
    // In Designer mode a missing IS_SET stops the read of the values grouped with it. IsSet,
    // hasCopies and PanelID keep what the constructor gave them.
    zone->addKVPProperties(e);
    EXPECT_FALSE(zone->IsSet);
    EXPECT_FALSE(zone->hasCopies);
    EXPECT_EQ(zone->PanelID, before);

    // No INDEX_POSITION keeps the index; the monitor takes no designer-only values.
    QDomDocument doc2;
    const QDomElement e2 = ParseRecord(
        QString(record).remove(QStringLiteral("  <PROPERTY ID=\"INDEX_POSITION\" VALUE=\"4\"/>\n")), doc2);
    auto monitor = ZoneFrom(e2, TProgramMode::Monitor);
    // A value the record cannot supply must survive the read.
    monitor->indexPosition = 9;
    monitor->addKVPProperties(e2);
    EXPECT_EQ(monitor->indexPosition, 9);
    EXPECT_TRUE(monitor->IsSet);
    // Monitor mode restores IS_SET but takes no MOD_ entries, while text background and image size
    // are still read.
    EXPECT_TRUE(monitor->MODS.isEmpty());
    EXPECT_EQ(monitor->textBackground(), 0xFF000000u);
    EXPECT_EQ(monitor->ImageSize, 4);
}

TEST(VostrelZone, ConnectionSettingsFailureIsRaisedAgain)
{
    // Throws an EConvertError on the first search, during construction.
    const SearchProperty failing = [](const QDomNode&, const QString&) -> QString {
        throw EConvertError(QStringLiteral("no settings"));
    };
    try {
        TVostrelZone zone(QDomNode(), failing, QStringLiteral("P"));
        ADD_FAILURE();
    } catch (const EVantorError& e) {
        // The message passes through unchanged while the class becomes EVantorError, so callers
        // catching only EVantorError see it too.
        EXPECT_EQ(e.Message(), QStringLiteral("no settings"));
        EXPECT_EQ(e.ClassName(), QStringLiteral("EVantorError"));
    }
}

TEST(VostrelZone, FlagGroupsKeepAtMostOneFlag)
{
    TVostrelZone zone(QDomNode(), PropertySearch(), QStringLiteral("P"));
    // Reads the five status flags of one group in a fixed order, for comparison as a whole.
    const auto status = [&] {
        return std::vector<bool> { zone.Live().Values().isNotUsed(), zone.Live().Values().isClosed(),
            zone.Live().Values().isOpened(), zone.Live().Values().isTampered(),
            zone.Live().Values().isBypassed() };
    };
    zone.Live().SetStatusFlag(TZoneFlags::Closed, true);
    // Setting Opened drops Closed, so at most one status flag is set at a time.
    zone.Live().SetStatusFlag(TZoneFlags::Opened, true);
    EXPECT_EQ(status(), (std::vector<bool> { false, false, true, false, false }));
    zone.Live().SetStatusFlag(TZoneFlags::Opened, false);
    EXPECT_EQ(status(), (std::vector<bool>(5, false)));
    zone.Live().SetStatusFlag(TZoneFlags::Opened, true);
    // Clearing Closed, which is no longer set, leaves Opened alone.
    zone.Live().SetStatusFlag(TZoneFlags::Closed, false);
    EXPECT_EQ(status(), (std::vector<bool> { false, false, true, false, false }));

    zone.Live().SetAlarmFlag(TAlarmFlags::BurglaryAlarm, true);
    // Alarm flags form a group of their own: FireAlarm replaces BurglaryAlarm, and with any alarm
    // set NotAlarm reads false.
    zone.Live().SetAlarmFlag(TAlarmFlags::FireAlarm, true);
    EXPECT_FALSE(zone.Live().Values().isBurglaryAlarm());
    EXPECT_TRUE(zone.Live().Values().isFireAlarm());
    EXPECT_FALSE(zone.Live().Values().isNotAlarm());
}

TEST(VostrelZone, PriorityOnlyRisesUntilReset)
{
    TVostrelZone zone(QDomNode(), PropertySearch(), QStringLiteral("P"));
    struct Step {
        TEventPriority given;
        TEventPriority held;
    };
    // Each step gives a priority and names the one held after it. Fault after VostrelZoneOpen is
    // ignored, Alarm then outranks VostrelZoneOpen, and VostrelAlarm after Alarm is ignored.
    const Step steps[] = {
        { TEventPriority::VostrelZoneOpen, TEventPriority::VostrelZoneOpen },
        { TEventPriority::Fault, TEventPriority::VostrelZoneOpen },
        { TEventPriority::VostrelZoneOpen, TEventPriority::VostrelZoneOpen },
        { TEventPriority::Alarm, TEventPriority::Alarm },
        { TEventPriority::VostrelAlarm, TEventPriority::Alarm },
    };
    for (const Step& s : steps) {
        zone.Live().UpdatePriority(s.given);
        EXPECT_EQ(zone.Live().CurrentEventPriority(), s.held);
    }
    // Only ResetPriority lowers the priority, to None; after that even Common is taken.
    zone.Live().ResetPriority();
    EXPECT_EQ(zone.Live().CurrentEventPriority(), TEventPriority::None);
    zone.Live().UpdatePriority(TEventPriority::Common);
    EXPECT_EQ(zone.Live().CurrentEventPriority(), TEventPriority::Common);
}

TEST(VostrelZone, StartingStateAndStatusMessages)
{
    TVostrelZone zone(QDomNode(), PropertySearch(), QStringLiteral("P"));
    EXPECT_EQ(zone.Live().OldRegisterValue(), 255);
    // A fresh zone starts with green_circle, image size 5 and the normal state indicator.
    EXPECT_EQ(zone.Live().Circle(), QStringLiteral("green_circle"));
    EXPECT_EQ(zone.ImageSize, 5);
    EXPECT_EQ(zone.textColor(), 0xFFFFFFFFu);
    EXPECT_EQ(zone.Live().getStateIndicator(), TZoneStateEnumerator::NormalState);
    zone.Live().setStateIndicatorOverlay(TZoneStateEnumerator::AlarmState);
    EXPECT_TRUE(zone.Live().Values().InAlarmState());
    // A NormalState overlay takes the alarm state away again.
    zone.Live().setStateIndicatorOverlay(TZoneStateEnumerator::NormalState);
    EXPECT_FALSE(zone.Live().Values().InAlarmState());

    zone.Live().AddStatusMessage(TPanelMsgObj(QStringLiteral("Open"), TEventPriority::Fault, 0));
    zone.Live().AddStatusMessage(TPanelMsgObj(QStringLiteral("Tamper"), TEventPriority::Alarm, 0));
    ASSERT_EQ(zone.Live().StatusMessages().size(), 2);
    // The second message added sits at index 1.
    EXPECT_EQ(zone.Live().StatusMessages().at(1).Msg(), QStringLiteral("Tamper"));
    zone.Live().ClearStatusMessages();
    EXPECT_TRUE(zone.Live().StatusMessages().isEmpty());
}

TEST(VostrelZone, CaptionWriters)
{
    // The recorder collects the live notices the zone's writers send, until Deliver passes them
    // on.
    vantor::test::LiveNoticeRecorder notices;
    TVostrelZone zone(QDomNode(), PropertySearch(), QStringLiteral("P"));
    zone.setLabelText(QStringLiteral("Hall"));
    EXPECT_FALSE(zone.CaptionShown()); // text not visible yet
    zone.SetTextLabelVis(true);
    zone.setHasBackground(true);
    EXPECT_TRUE(zone.CaptionShown());
    // Hiding the text also drops the background, and showing the text again does not bring the
    // background back.
    zone.SetTextLabelVis(false);
    EXPECT_FALSE(zone.hasBackground());
    EXPECT_FALSE(zone.CaptionShown());
    zone.SetTextLabelVis(true);
    EXPECT_TRUE(zone.CaptionShown());
    EXPECT_FALSE(zone.hasBackground());

    notices.Deliver();
    // The changes above add up to Presentation alone for the zone's ID.
    EXPECT_EQ(notices.ChangesOf(zone.ID), TLiveChanges(TLiveChange::Presentation));

    // An empty caption text is stored and leaves the views alone.
    notices.Clear();
    // An empty text is stored without sending any notice.
    zone.setLabelText(QString());
    notices.Deliver();
    EXPECT_TRUE(zone.CustomName().isEmpty());
    EXPECT_TRUE(notices.Batches.empty());
}

TEST(VostrelZone, FlagGroupIsNeverSeenWithTwoFlagsWhileLinkThreadsWrite)
{
    TVostrelZone zone(QDomNode(), PropertySearch(), QStringLiteral("P"));
    // Counts the writers still running, so the main thread samples only while writes go on.
    std::atomic<int> running { 3 };
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i) {
                // Flag index (i + t) % 5 walks the status group, and every third turn clears
                // instead of sets, so set and clear steps interleave across threads.
                zone.Live().SetStatusFlag((i + t) % 5, (i % 3) != 0);
                // As 5 and 21 share no factor, (i * 5 + t) % 21 gives every value from 0 to 20
                // within each thread's first 21 turns. The rising-only rule must therefore end on
                // the highest of them, which the test expects to be Alarm.
                zone.Live().UpdatePriority(static_cast<TEventPriority>((i * 5 + t) % 21));
            }
            --running;
        });
    int worst = 0;
    while (running.load() > 0)
        worst = std::max(worst, std::popcount(static_cast<unsigned>(zone.Live().Flags().Status)));
    for (auto& w : writers)
        w.join();
    EXPECT_LE(worst, 1);
    EXPECT_EQ(zone.Live().CurrentEventPriority(), TEventPriority::Alarm);
}

TEST(VostrelZone, IconFileIsWrittenOnceAndNeverOverwritten)
{
    TVostrelZone zone(QDomNode(), PropertySearch(), QStringLiteral("P"), TProgramMode::Designer);
    const QString folder = QDir::currentPath();
    EXPECT_FALSE(zone.SaveIconIfMissing(folder)); // no icon, no file name
    QImage red(2, 2, QImage::Format_ARGB32);
    red.fill(Qt::red);
    zone.SetImageBitmap(red);
    // EnsureFilename gives the default name built from the zone ID, which the save below needs.
    zone.EnsureFilename(zone.ID);
    // The images folder must exist below the given folder for the save to succeed.
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("config/images")));
    EXPECT_TRUE(zone.SaveIconIfMissing(folder));
    QImage blue(2, 2, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    zone.SetImageBitmap(blue);
    // With the file already present, the save still reports success but leaves the red file in
    // place, as the pixel check shows.
    EXPECT_TRUE(zone.SaveIconIfMissing(folder));
    const QImage onDisk(QDir(folder).filePath(zone.Filename));
    EXPECT_EQ(onDisk.pixelColor(0, 0), QColor(Qt::red));
}
