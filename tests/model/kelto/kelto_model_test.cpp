/*
 * Tests of the Kelto intruder model: the live flag groups and event priorities of areas, zones and
 * sirens, their construction defaults, lookups on a panel and a master, the shadow copy of an
 * area, and the XML records that areas, zones, sirens and panels write and read back. The helpers
 * at the top parse text into a DOM element, build PROPERTY records from ID/value pairs and capture
 * QXmlStreamWriter output as a string, so tests can compare exact text. LocaleGuard objects set
 * the decimal separator around writes and reads to check that stored numbers do not depend on it.
 * The last tests compare Kelto items with the Vostrel zone in plan presentation and state
 * pictures, and read live change notices from a recorder after Deliver.
 */
#include "model/items/resource_image_helpers.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/jorv_object_helpers.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_settings.h"
#include "model/services/xml_search_helpers.h"
#include "model/vostrel/vostrel_zone.h"
#include "test_support.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include "live_notice_recorder.h"

#include <gtest/gtest.h>

#include <functional>

// Declared inside Qt's namespace so argument-dependent lookup finds it for QString, letting
// GoogleTest print mismatched strings as quoted text instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Adapts GetPropertyValue to the SearchProperty signature; it is passed to each area, zone, siren
// and Vostrel zone constructed below.
const SearchProperty Search
    = [](const QDomNode& node, const QString& id) { return GetPropertyValue(node, id); };

// Each call replaces the content of the one static document. A parse failure is reported as a
// non-fatal test failure and the returned element is then null.
QDomElement ParseRoot(const QString& xml)
{
    static QDomDocument doc; // kept alive for the element handed out
    doc = QDomDocument();
    EXPECT_TRUE(doc.setContent(xml));
    return doc.documentElement();
}

// A record built of PROPERTY children from (ID, VALUE) pairs.
QString RecordXml(const std::vector<std::pair<QString, QString>>& values)
{
    // Values go in unescaped, so callers pass text free of XML special characters. For example { {
    // "INDEX_POSITION", "12" } } gives <R><PROPERTY ID="INDEX_POSITION" VALUE="12"/></R>, and an
    // empty list gives <R></R>.
    QString xml = QStringLiteral("<R>");
    for (const auto& [id, value] : values)
        xml += QStringLiteral("<PROPERTY ID=\"%1\" VALUE=\"%2\"/>").arg(id, value);
    return xml + QStringLiteral("</R>");
}

// Runs the callback against a writer on a string, with two-space auto formatting so the output
// matches the multi-line expected literals exactly.
template <class Write> QString WriteXml(Write write)
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    write(writer);
    // Without a document start the writer opens with a line break; records inside a file have none.
    if (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    return text;
}

// Fixed GUIDs let the expected XML name them literally. ZoneGuid becomes an item's ID and is
// written as ZONE_ID.
const QUuid ZoneGuid = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
const QUuid PanelGuid = QUuid::fromString(QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}"));
const QUuid AreaGuid = QUuid::fromString(QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000002}"));
const QUuid PlanGuid = QUuid::fromString(QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000003}"));
const QUuid SubZoneGuid = QUuid::fromString(QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000004}"));

// Lets priority steps be listed as plain integers. The tests below rely only on how these numbers
// compare.
TEventPriority Priority(int value)
{
    return static_cast<TEventPriority>(value);
}

} // namespace

// Every flag group: true leaves the written flag as the only one set, false clears only that flag.
TEST(KeltoModel, FlagGroupsKeepAtMostOneFlagSet)
{
    // Items built from an empty QDomNode read nothing from a record, so every flag starts cleared.
    TKeltoArea area(Search, QDomNode());
    TKeltoZone zone(QDomNode(), Search, QStringLiteral("KELTO"), TProgramMode::Monitor);
    TKeltoSiren siren(QDomNode(), Search, QStringLiteral("KELTO"), TProgramMode::Monitor);
    // One flag group: the name goes into failure messages, count is the number of flags in the
    // group, and set/get reach that group on one item's live state.
    struct Group {
        const char* name;
        int count;
        std::function<void(int, bool)> set;
        std::function<bool(int)> get;
    };
    const std::vector<Group> groups {
        { "area status", 8, [&](int i, bool v) { area.Live().SetStatusFlag(i, v); },
            [&](int i) { return area.Live().StatusFlag(i); } },
        { "area alarm", 4, [&](int i, bool v) { area.Live().SetAlarmFlag(i, v); },
            [&](int i) { return area.Live().AlarmFlag(i); } },
        { "zone status", 5, [&](int i, bool v) { zone.Live().SetStatusFlag(i, v); },
            [&](int i) { return zone.Live().StatusFlag(i); } },
        { "zone alarm", 4, [&](int i, bool v) { zone.Live().SetAlarmFlag(i, v); },
            [&](int i) { return zone.Live().AlarmFlag(i); } },
        { "siren status", 5, [&](int i, bool v) { siren.Live().SetStatusFlag(i, v); },
            [&](int i) { return siren.Live().StatusFlag(i); } },
        { "siren activity", 3, [&](int i, bool v) { siren.Live().SetAlarmFlag(i, v); },
            [&](int i) { return siren.Live().AlarmFlag(i); } },
    };
    for (const Group& g : groups) {
        // Lists the indices currently set, so each check compares the whole group at once.
        auto setFlags = [&]() {
            std::vector<int> on;
            for (int i = 0; i < g.count; ++i)
                if (g.get(i))
                    on.push_back(i);
            return on;
        };
        EXPECT_TRUE(setFlags().empty()) << g.name;
        // Tries every ordered pair, including first equal to second. With count 4, first 1 and
        // second 3, setting 1 and then 3 leaves only {3}.
        for (int first = 0; first < g.count; ++first)
            for (int second = 0; second < g.count; ++second) {
                g.set(first, true);
                g.set(second, true);
                EXPECT_EQ(setFlags(), std::vector<int> { second }) << g.name;
                // false on another flag touches nothing; false on the set one clears the group.
                g.set((second + 1) % g.count, false);
                EXPECT_EQ(setFlags(), std::vector<int> { second }) << g.name;
                g.set(second, false);
                EXPECT_TRUE(setFlags().empty()) << g.name;
            }
        // Sets the last valid flag, then writes index count, one past the group, to show that such
        // a write empties the group.
        g.set(g.count - 1, true);
        g.set(g.count, true); // outside the group: clears it, sets nothing
        EXPECT_TRUE(setFlags().empty()) << g.name;
    }

    // The named readers follow the table of each class.
    area.Live().SetStatusFlag(TAreaFlags::DisarmedReady, true);
    area.Live().SetStatusFlag(TAreaFlags::FullArmed, true);
    EXPECT_TRUE(area.Live().Values().isFullArmed());
    EXPECT_FALSE(area.Live().Values().isDisarmedReady());
    area.Live().SetStatusFlag(TAreaFlags::FullArmed, false);
    // After FullArmed is cleared no area status flag remains, so each of these readers is false.
    EXPECT_FALSE(area.Live().Values().isFullArmed() || area.Live().Values().isNotUsed()
        || area.Live().Values().isExitTime() || area.Live().Values().isEntryTime());
    siren.Live().SetAlarmFlag(TSirenActivity::Idle, true);
    siren.Live().SetAlarmFlag(TSirenActivity::Active, true);
    EXPECT_TRUE(siren.Live().Values().isActive());
    EXPECT_FALSE(siren.Live().Values().isIdle() || siren.Live().Values().isFailed());
    // Lost is in the siren status group, separate from the activity group set just above, so
    // isActive stays true while isOperational turns false.
    siren.Live().SetStatusFlag(TSirenFlags::Lost, true);
    EXPECT_TRUE(siren.Live().Values().isLost());
    EXPECT_FALSE(siren.Live().Values().isOperational());
    zone.Live().SetAlarmFlag(TAlarmFlags::BurglaryAlarm, true);
    zone.Live().SetAlarmFlag(TAlarmFlags::PanicAlarm, true);
    EXPECT_TRUE(zone.Live().Values().isPanicAlarm());
    EXPECT_FALSE(zone.Live().Values().isBurglaryAlarm());
}

// UpdatePriority keeps the higher of the current and given values; only ResetPriority lowers it.
TEST(KeltoModel, PrioritiesOnlyRiseUntilReset)
{
    TKeltoArea area(Search, QDomNode());
    TKeltoZone zone(QDomNode(), Search, QString(), TProgramMode::Monitor);
    TKeltoSiren siren(QDomNode(), Search, QString(), TProgramMode::Monitor);
    const std::vector<std::pair<std::function<void(TEventPriority)>, std::function<TEventPriority()>>> items {
        { [&](TEventPriority p) { area.Live().UpdatePriority(p); },
            [&] { return area.Live().CurrentEventPriority(); } },
        { [&](TEventPriority p) { zone.Live().UpdatePriority(p); },
            [&] { return zone.Live().CurrentEventPriority(); } },
        { [&](TEventPriority p) { siren.Live().UpdatePriority(p); },
            [&] { return siren.Live().CurrentEventPriority(); } },
    };
    // The same sequence runs on an area, a zone and a siren, each starting at priority 0.
    for (const auto& [update, current] : items) {
        EXPECT_EQ(current(), Priority(0));
        struct Step {
            int given;
            int expected;
        };
        // Trace: 4 is taken, 3 is ignored, 4 changes nothing, 19 and then 20 are taken, and 5
        // leaves 20.
        for (const Step& s : { Step { 4, 4 }, { 3, 4 }, { 4, 4 }, { 19, 19 }, { 20, 20 }, { 5, 20 } }) {
            update(Priority(s.given));
            EXPECT_EQ(current(), Priority(s.expected)) << s.given;
        }
    }
    // After reset each item is back at 0, so even priority 1, below the earlier 20, is taken.
    area.Live().ResetPriority();
    zone.Live().ResetPriority();
    siren.Live().ResetPriority();
    for (const auto& [update, current] : items) {
        EXPECT_EQ(current(), Priority(0));
        update(Priority(1));
        EXPECT_EQ(current(), Priority(1));
    }
}

// Panel, zone and siren defaults as set by their constructors, with no record read.
TEST(KeltoModel, NewItemsStartWithTheDefaultsOfTheirProgram)
{
    TKeltoPanel monitor(TProgramMode::Monitor);
    // Link is copied out of the live values, so the checks below see one consistent snapshot.
    const TLiveLink link = monitor.Live().Values().Link;
    EXPECT_EQ(link.ZoneCounter, -1.0f);
    EXPECT_EQ(link.AreaCounter, 0.0f);
    EXPECT_EQ(link.Status, 1);
    EXPECT_EQ(link.PreviousStatus, 1);
    EXPECT_EQ(monitor.Live().Circle(), QStringLiteral("green_circle"));
    EXPECT_EQ(monitor.EmailSettings(), nullptr);
    EXPECT_FALSE(monitor.ID.isNull());
    // Read and Update hand the live values to a callback, for reading and for writing
    // respectively.
    auto oldStatus = [&monitor](int index) {
        return monitor.Live().Read([index](const TLiveValues& v) { return v.Link.OldStatusReg(index); });
    };
    auto setOldStatus = [&monitor](int index, std::uint8_t value) {
        monitor.Live().Update([index, value](TLiveValues& v) { v.Link.SetOldStatusReg(index, value); });
    };
    // Indices 0, 3 and -1 are not stored: the write of 7 has no effect and the read gives 0.
    // Indices 1 and 2, checked next, each keep their own value.
    for (int index : { 0, 3, -1 }) {
        setOldStatus(index, 7);
        EXPECT_EQ(oldStatus(index), 0) << index;
    }
    setOldStatus(1, 0x12);
    setOldStatus(2, 0x34);
    EXPECT_EQ(oldStatus(1), 0x12);
    EXPECT_EQ(oldStatus(2), 0x34);

    TKeltoZone zone(QDomNode(), Search, QString(), TProgramMode::Monitor);
    // A zone's default image size is 5; the Designer siren below gets 3.
    EXPECT_EQ(zone.ImageSize, 5);
    EXPECT_EQ(zone.Live().OldRegisterValue(), 255);
    EXPECT_EQ(zone.Live().Circle(), QStringLiteral("green_circle"));
    EXPECT_EQ(zone.Live().getStateIndicator(), TZoneStateEnumerator::NormalState);
    EXPECT_EQ(zone.textColor(), 0xFFFFFFFFu);
    EXPECT_EQ(zone.textBackground(), 0xFF000000u);
    EXPECT_EQ(zone.FontSize(), 12.0f);
    EXPECT_EQ(zone.PosX, 50.0);
    EXPECT_EQ(zone.PosY, 50.0);
    EXPECT_TRUE(zone.CustomName().isEmpty());
    // A new zone is not added or set, and its caption is neither bold, visible nor on a
    // background.
    EXPECT_FALSE(zone.Added || zone.textBold() || zone.textVisible() || zone.hasBackground() || zone.IsSet);
    TKeltoSiren designerSiren(QDomNode(), Search, QString(), TProgramMode::Designer);
    EXPECT_EQ(designerSiren.ImageSize, 3);
    // Each item gets its own generated ID.
    EXPECT_NE(designerSiren.ID, zone.ID);
}

// Hiding the caption clears the background flag as well, and showing the caption again does not
// bring the background back.
TEST(KeltoModel, CaptionVisibilityTakesTheBackgroundAlong)
{
    TKeltoZone zone(QDomNode(), Search, QString(), TProgramMode::Monitor);
    zone.setHasBackground(true);
    zone.SetTextLabelVis(true);
    zone.SetTextLabelVis(false);
    EXPECT_FALSE(zone.hasBackground());
    zone.SetTextLabelVis(true);
    EXPECT_TRUE(zone.textVisible());
    EXPECT_FALSE(zone.hasBackground());
}

TEST(KeltoModel, AreaReadsItsIndexPositionFromTheNode)
{
    struct Case {
        const char* value;
        int expected;
    };
    // nullptr builds a record with no INDEX_POSITION at all. Both a missing and an empty value
    // give 0, and a negative number is kept.
    for (const Case& c : { Case { nullptr, 0 }, { "12", 12 }, { "", 0 }, { "-3", -3 } }) {
        const QDomElement node
            = ParseRoot(c.value ? RecordXml({ { "INDEX_POSITION", c.value } }) : RecordXml({}));
        TKeltoArea area(Search, node, TProgramMode::Designer);
        EXPECT_EQ(area.indexPosition, c.expected);
    }
    // A value that is not a whole integer makes the constructor throw EConvertError instead of
    // falling back to 0.
    const QDomElement bad = ParseRoot(RecordXml({ { "INDEX_POSITION", "1x" } }));
    EXPECT_THROW(TKeltoArea(Search, bad), EConvertError);
}

// findItemsByIndex collects matches of one kind, area by area and in insertion order. A kind
// number outside the three named selectors finds nothing.
TEST(KeltoModel, FindItemsByIndexCollectsAreaByAreaAndStartsEmpty)
{
    TKeltoPanel panel(TProgramMode::Monitor);
    EXPECT_TRUE(panel.findItemsByIndex(0, TKeltoPanel::AreaItems).empty());
    std::vector<TKeltoZone*> zones;
    std::vector<TKeltoSiren*> sirens;
    // Two areas with index positions 5 and 6. Each gets zones with positions 0, 9 and 2, plus a
    // siren at 9, so the index-9 zones are zones[1] and zones[4].
    for (int a = 0; a < 2; ++a) {
        TKeltoArea* area = panel.AddArea(std::make_unique<TKeltoArea>(Search, QDomNode()));
        area->indexPosition = a == 0 ? 5 : 6;
        for (int z = 0; z < 3; ++z) {
            auto zone = std::make_unique<TKeltoZone>(QDomNode(), Search, QString());
            zone->indexPosition = z == 1 ? 9 : z;
            zones.push_back(area->AddKeltoZone(std::move(zone)));
        }
        auto siren = std::make_unique<TKeltoSiren>(QDomNode(), Search, QString());
        siren->indexPosition = 9;
        sirens.push_back(area->AddKeltoSiren(std::move(siren)));
    }
    // TKeltoItemRef is a variant. std::get throws std::bad_variant_access if a match holds a
    // different kind of item.
    auto zone = [](const TKeltoItemRef& r) { return std::get<TKeltoZone*>(r); };
    const auto& matched = panel.findItemsByIndex(9, TKeltoPanel::ZoneItems);
    ASSERT_EQ(matched.size(), 2u);
    EXPECT_EQ(zone(matched[0]), zones[1]);
    EXPECT_EQ(zone(matched[1]), zones[4]);
    const auto& sirenMatches = panel.findItemsByIndex(9, TKeltoPanel::SirenItems);
    ASSERT_EQ(sirenMatches.size(), 2u);
    // The second siren match is the second area's siren, confirming area order for sirens as well.
    EXPECT_EQ(std::get<TKeltoSiren*>(sirenMatches[1]), sirens[1]);
    const auto& areaMatches = panel.findItemsByIndex(6, TKeltoPanel::AreaItems);
    ASSERT_EQ(areaMatches.size(), 1u);
    EXPECT_EQ(std::get<TKeltoArea*>(areaMatches[0]), panel.KeltoAreas()[1].get());
    EXPECT_TRUE(panel.findItemsByIndex(42, TKeltoPanel::ZoneItems).empty());
    EXPECT_TRUE(panel.findItemsByIndex(9, 3).empty());
    // After lookups that matched nothing, MatchedItems is empty too.
    EXPECT_TRUE(panel.MatchedItems().empty());

    EXPECT_EQ(panel.FindAreaByID(panel.KeltoAreas()[1]->ID), panel.KeltoAreas()[1].get());
    EXPECT_EQ(panel.FindAreaByID(QUuid::createUuid()), nullptr);
}

// CopyKeltoArea turns a bare area into a view of its source: plain fields are copied, while live
// state and the zone list are shared and not owned.
TEST(KeltoModel, ShadowCopySharesTheZoneListAndStateWithoutOwningThem)
{
    auto source = std::make_unique<TKeltoArea>(Search, QDomNode());
    source->Name = QStringLiteral("Ground floor");
    source->Caption = QStringLiteral("AREA 1");
    source->HasItems = true;
    source->indexPosition = 4;
    source->PanelID = PanelGuid;
    source->Live().SetisAssignedToPlan(true);
    source->Live().SetCircle(QStringLiteral("full_arm"));
    source->Live().SetStatusFlag(TAreaFlags::FullArmed, true);
    source->Live().UpdatePriority(TEventPriority::VostrelAreaFullArm);
    TKeltoZone* zone = source->AddKeltoZone(std::make_unique<TKeltoZone>(QDomNode(), Search, QString()));
    zone->Name = QStringLiteral("Hall");
    {
        // A default-constructed area is bare, with no zone or siren list of its own, which is what
        // CopyKeltoArea needs from its target.
        TKeltoArea copy;
        EXPECT_TRUE(copy.IsBare());
        EXPECT_EQ(copy.KeltoZones(), nullptr);
        EXPECT_EQ(copy.KeltoSirens(), nullptr);
        EXPECT_FALSE(copy.SharesLiveState(*source));
        // VZoneID set on the target beforehand is still PlanGuid after the copy.
        copy.VZoneID = PlanGuid;
        TJorvObjectHelpers::CopyKeltoArea(*source, copy);
        EXPECT_EQ(copy.ID, source->ID);
        EXPECT_EQ(copy.Name, source->Name);
        EXPECT_EQ(copy.Caption, source->Caption);
        EXPECT_TRUE(copy.HasItems);
        EXPECT_EQ(copy.indexPosition, 4);
        EXPECT_EQ(copy.PanelID, PanelGuid);
        EXPECT_TRUE(copy.Live().isAssignedToPlan());
        EXPECT_EQ(copy.Live().Circle(), QStringLiteral("full_arm"));
        EXPECT_EQ(copy.VZoneID, PlanGuid);
        // Flags and priority are the source's: the copy shows its source's live state itself.
        EXPECT_TRUE(copy.SharesLiveState(*source));
        EXPECT_TRUE(copy.Live().Values().isFullArmed());
        EXPECT_EQ(copy.Live().CurrentEventPriority(), TEventPriority::VostrelAreaFullArm);
        EXPECT_EQ(copy.KeltoZones(), source->KeltoZones());
        EXPECT_FALSE(copy.OwnsKeltoZones());
        // The copy does not own the shared list, so adding a zone through it throws EVantorError
        // and leaves the source list unchanged.
        EXPECT_THROW(
            copy.AddKeltoZone(std::make_unique<TKeltoZone>(QDomNode(), Search, QString())), EVantorError);
        // A copy of the copy reaches the same list.
        TKeltoArea second;
        // Copying from a copy also reaches the source's list.
        TJorvObjectHelpers::CopyKeltoArea(copy, second);
        EXPECT_EQ(second.KeltoZones(), source->KeltoZones());
    }
    // Destroying both copies leaves the source's list and its zone intact.
    ASSERT_EQ(source->KeltoZones()->size(), 1u);
    EXPECT_EQ(source->KeltoZones()->front().get(), zone);
    EXPECT_EQ(zone->Name, QStringLiteral("Hall"));

    // An area with zones of its own does not take another's list.
    TKeltoArea other(Search, QDomNode());
    // An area constructed with Search already has its own lists, so copying into it throws, and
    // the message starts with the given prefix.
    try {
        TJorvObjectHelpers::CopyKeltoArea(*source, other);
        ADD_FAILURE();
    } catch (const EVantorError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error Copy Kelto area "))) << e.what();
    }

    // A copy that outlives its source sees no list rather than a freed one.
    TKeltoArea late;
    // The late copy is taken while the source is alive; once the source is reset, KeltoZones
    // returns nullptr.
    TJorvObjectHelpers::CopyKeltoArea(*source, late);
    source.reset();
    EXPECT_EQ(late.KeltoZones(), nullptr);
}

// Writes an area record and checks its exact text, property order and escaping, then reads it back
// and writes it again to get the same text.
TEST(KeltoModel, AreaRecordIsWrittenInOrderAndReadBack)
{
    TKeltoArea area(Search, QDomNode(), TProgramMode::Designer);
    area.ID = AreaGuid;
    area.Name = QStringLiteral("Ground floor <east> & \"hall\"");
    area.HasItems = true;
    area.indexPosition = 3;
    const QString xml = WriteXml([&](QXmlStreamWriter& w) {
        // SaveKeltoAreaNode leaves its element open, so the callback closes it; the item records
        // further down close their own.
        area.SaveKeltoAreaNode(w, QStringLiteral("AREA_4"));
        w.writeEndElement();
    });
    // The element name is the caller's and its ID attribute is KELTO_AREA. Properties come in the
    // order ID, NAME, HASITEMS, INDEX_POSITION, and <, >, & and " in the name are escaped.
    EXPECT_EQ(xml,
        QStringLiteral(
            "<AREA_4 ID=\"KELTO_AREA\">\n"
            "  <PROPERTY ID=\"ID\" VALUE=\"{AAAAAAAA-0000-0000-0000-000000000002}\"/>\n"
            "  <PROPERTY ID=\"NAME\" VALUE=\"Ground floor &lt;east&gt; &amp; &quot;hall&quot;\"/>\n"
            "  <PROPERTY ID=\"HASITEMS\" VALUE=\"true\"/>\n"
            "  <PROPERTY ID=\"INDEX_POSITION\" VALUE=\"3\"/>\n"
            "</AREA_4>"));

    const QDomElement node = ParseRoot(xml);
    // The constructor reads INDEX_POSITION from the node, while ID, name and HASITEMS come from
    // addKVPProperties.
    TKeltoArea back(Search, node, TProgramMode::Designer);
    EXPECT_EQ(back.indexPosition, 3);
    back.addKVPProperties(node);
    EXPECT_EQ(back.ID, AreaGuid);
    EXPECT_EQ(back.Name, area.Name);
    EXPECT_TRUE(back.HasItems);
    EXPECT_EQ(WriteXml([&](QXmlStreamWriter& w) {
        back.SaveKeltoAreaNode(w, QStringLiteral("AREA_4"));
        w.writeEndElement();
    }),
        xml);
}

namespace {

// Gives every field that an item record writes a value that differs from the construction
// defaults: a non-ASCII name, a negative index position, 0.1 as a float, negative and fractional
// positions, and a file name.
template <class Item> void FillItem(Item& item)
{
    item.ID = ZoneGuid;
    item.Name = QStringLiteral("Entrée");
    item.setLabelText(QStringLiteral("Front door"));
    item.ZoneType = QStringLiteral("41");
    item.indexPosition = -2;
    item.PanelID = PanelGuid;
    item.AreaID = AreaGuid;
    item.Added = true;
    item.setHasBackground(true);
    item.setBackGround(0xFF000000u);
    item.setFontSize(0.1f);
    item.PosX = 12.5;
    item.PosY = -0.25;
    item.setTextColor(0xFFFFFFFFu);
    item.VZoneID = PlanGuid;
    item.SetTextLabelVis(true);
    item.SetTextBold(true);
    item.ImageSize = 7;
    item.SubZoneId = SubZoneGuid;
    item.Filename = QStringLiteral("config/images/door.png");
}

// Expected zone or siren record under a point decimal separator. Colours are written as signed
// 32-bit values, so 0xFF000000 is -16777216 and 0xFFFFFFFF is -1. The float 0.1f, widened to
// double and written with 15 significant digits, becomes 0.100000001490116. The item's ID is
// written as ZONE_ID.
const char* const ItemRecordPoint
    = "<KELTO_ZONE_2>\n"
      "  <PROPERTY ID=\"NAME\" VALUE=\"Entrée\"/>\n"
      "  <PROPERTY ID=\"CUSTOMNAME\" VALUE=\"Front door\"/>\n"
      "  <PROPERTY ID=\"TYPE\" VALUE=\"41\"/>\n"
      "  <PROPERTY ID=\"INDEX_POSITION\" VALUE=\"-2\"/>\n"
      "  <PROPERTY ID=\"ZONE_ID\" VALUE=\"{11111111-2222-3333-4444-555555555555}\"/>\n"
      "  <PROPERTY ID=\"PANEL_ID\" VALUE=\"{AAAAAAAA-0000-0000-0000-000000000001}\"/>\n"
      "  <PROPERTY ID=\"AREA_ID\" VALUE=\"{AAAAAAAA-0000-0000-0000-000000000002}\"/>\n"
      "  <PROPERTY ID=\"ADDED\" VALUE=\"true\"/>\n"
      "  <PROPERTY ID=\"HASBACKGROUND\" VALUE=\"true\"/>\n"
      "  <PROPERTY ID=\"TEXTBACKGROUNDCOLOR\" VALUE=\"-16777216\"/>\n"
      "  <PROPERTY ID=\"FONTSIZE\" VALUE=\"0.100000001490116\"/>\n"
      "  <PROPERTY ID=\"POSX\" VALUE=\"12.5\"/>\n"
      "  <PROPERTY ID=\"POSY\" VALUE=\"-0.25\"/>\n"
      "  <PROPERTY ID=\"TEXTCOLOR\" VALUE=\"-1\"/>\n"
      "  <PROPERTY ID=\"VZONE_ID\" VALUE=\"{AAAAAAAA-0000-0000-0000-000000000003}\"/>\n"
      "  <PROPERTY ID=\"TEXTVISIBLE\" VALUE=\"true\"/>\n"
      "  <PROPERTY ID=\"TEXTBOLD\" VALUE=\"true\"/>\n"
      "  <PROPERTY ID=\"IMAGESIZE\" VALUE=\"7\"/>\n"
      "  <PROPERTY ID=\"SubZoneID\" VALUE=\"{AAAAAAAA-0000-0000-0000-000000000004}\"/>\n"
      "  <PROPERTY ID=\"IMAGE\" VALUE=\"config/images/door.png\"/>\n"
      "</KELTO_ZONE_2>";

// Writes a filled item under one locale and compares the text, reads it back where the other
// decimal separator is in use, compares each field, then writes the read item again under the
// first locale.
template <class Item>
void CheckItemRoundTrip(
    TProgramMode writerMode, TProgramMode readerMode, const QLocale& locale, const QString& expected)
{
    vantor::test::LocaleGuard guard(locale);
    Item item(QDomNode(), Search, QStringLiteral("KELTO"), writerMode);
    FillItem(item);
    // SaveKeltoItemNode closes its own element, unlike SaveKeltoAreaNode.
    const QString xml
        = WriteXml([&](QXmlStreamWriter& w) { item.SaveKeltoItemNode(w, QStringLiteral("KELTO_ZONE_2")); });
    EXPECT_EQ(xml, expected);

    // Read back under the other decimal separator, into an item whose values all differ.
    vantor::test::LocaleGuard other(locale.decimalPoint() == QStringLiteral(",")
            ? vantor::test::pointLocale()
            : vantor::test::commaLocale());
    Item back(QDomNode(), Search, QStringLiteral("KELTO"), readerMode);
    back.addKVPProperties(ParseRoot(xml));
    EXPECT_EQ(back.ID, ZoneGuid);
    EXPECT_EQ(back.Name, item.Name);
    EXPECT_EQ(back.CustomName(), item.CustomName());
    EXPECT_EQ(back.ZoneType, item.ZoneType);
    EXPECT_EQ(back.indexPosition, -2);
    EXPECT_EQ(back.PanelID, PanelGuid);
    EXPECT_EQ(back.AreaID, AreaGuid);
    EXPECT_TRUE(back.Added);
    EXPECT_TRUE(back.hasBackground());
    EXPECT_EQ(back.textBackground(), 0xFF000000u);
    // Exact float equality holds because the 15 written digits bring back the same float 0.1f.
    EXPECT_EQ(back.FontSize(), 0.1f);
    EXPECT_EQ(back.PosX, 12.5);
    EXPECT_EQ(back.PosY, -0.25);
    EXPECT_EQ(back.textColor(), 0xFFFFFFFFu);
    EXPECT_EQ(back.VZoneID, PlanGuid);
    EXPECT_TRUE(back.textVisible());
    EXPECT_TRUE(back.textBold());
    EXPECT_EQ(back.ImageSize, 7);
    EXPECT_EQ(back.SubZoneId, SubZoneGuid);
    EXPECT_EQ(back.Filename, item.Filename);

    // Writing the read item under the first locale must give the expected text again, so no field
    // is lost or reformatted in the round trip.
    vantor::test::LocaleGuard again(locale);
    EXPECT_EQ(
        WriteXml([&](QXmlStreamWriter& w) { back.SaveKeltoItemNode(w, QStringLiteral("KELTO_ZONE_2")); }),
        expected);
}

} // namespace

TEST(KeltoModel, ZoneAndSirenRecordsAreWrittenInOrderAndReadBackEqual)
{
    const QString point = QString::fromUtf8(ItemRecordPoint);
    QString comma = point;
    // Only the three decimal values depend on the separator; the negative colour integers and the
    // GUIDs do not change.
    comma.replace(QStringLiteral("0.100000001490116"), QStringLiteral("0,100000001490116"))
        .replace(QStringLiteral("12.5"), QStringLiteral("12,5"))
        .replace(QStringLiteral("-0.25"), QStringLiteral("-0,25"));
    // Zones are checked under a point locale and sirens under a comma locale, for all four
    // combinations of writer and reader mode.
    for (TProgramMode writer : { TProgramMode::Designer, TProgramMode::Monitor })
        for (TProgramMode reader : { TProgramMode::Designer, TProgramMode::Monitor }) {
            CheckItemRoundTrip<TKeltoZone>(writer, reader, vantor::test::pointLocale(), point);
            CheckItemRoundTrip<TKeltoSiren>(writer, reader, vantor::test::commaLocale(), comma);
        }
}

// An item with no sub-zone and no file name leaves SubZoneID out of its record and gets a file
// name built from its ID. Writing the record saves the bitmap there, readable by its owner alone.
TEST(KeltoModel, ItemWithoutSubZoneOrFileNameGetsTheDefaults)
{
    vantor::test::LocaleGuard guard(vantor::test::pointLocale());
    TKeltoSiren siren(QDomNode(), Search, QString(), TProgramMode::Designer);
    // QUuid::toString gives the braced form, so the name is config/images/, the upper-case braced
    // ID and .png. The file is looked up relative to the working directory.
    const QString expectedFile = QStringLiteral("config/images/") + siren.ID.toString().toUpper() + ".png";
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    siren.SetImageBitmap(picture);
    const QString xml
        = WriteXml([&](QXmlStreamWriter& w) { siren.SaveKeltoItemNode(w, QStringLiteral("KELTO_SIREN_1")); });
    EXPECT_EQ(siren.Filename, expectedFile);
    EXPECT_FALSE(xml.contains(QStringLiteral("SubZoneID")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<PROPERTY ID=\"IMAGE\" VALUE=\"%1\"/>").arg(expectedFile)));
    EXPECT_TRUE(xml.contains(QStringLiteral("<PROPERTY ID=\"FONTSIZE\" VALUE=\"12\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<PROPERTY ID=\"IMAGESIZE\" VALUE=\"3\"/>")));
    ASSERT_TRUE(QFileInfo::exists(expectedFile));
    EXPECT_EQ(QImage(expectedFile).pixelColor(1, 1), QColor(Qt::red));
    // Neither group nor others may read the written picture.
    EXPECT_EQ(QFile::permissions(expectedFile) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // An existing picture file is kept as it is.
    picture.fill(Qt::blue);
    siren.SetImageBitmap(picture);
    WriteXml([&](QXmlStreamWriter& w) { siren.SaveKeltoItemNode(w, QStringLiteral("KELTO_SIREN_1")); });
    // The second write finds the red file already there and leaves it, so the blue bitmap is never
    // stored.
    EXPECT_EQ(QImage(expectedFile).pixelColor(1, 1), QColor(Qt::red));

    // A file name outside the project's config folder is recorded but never written.
    for (const char* outside :
        { "../escape.png", "/tmp/kelto-escape.png", "config/../escape.png", "images/x.png" }) {
        siren.Filename = QString::fromLatin1(outside);
        WriteXml([&](QXmlStreamWriter& w) { siren.SaveKeltoItemNode(w, QStringLiteral("KELTO_SIREN_1")); });
        EXPECT_FALSE(QFileInfo::exists(QString::fromLatin1(outside))) << outside;
    }
}

// Shows which values survive a bad or missing property, and the exact messages of the reader's
// EVantorError.
TEST(KeltoModel, RecordReaderFailuresAndTolerances)
{
    vantor::test::LocaleGuard guard(vantor::test::pointLocale());
    TKeltoZone source(QDomNode(), Search, QString(), TProgramMode::Designer);
    FillItem(source);
    source.Name = QStringLiteral("Hall");
    const QString good
        = WriteXml([&](QXmlStreamWriter& w) { source.SaveKeltoItemNode(w, QStringLiteral("Z")); });
    // Parses a fresh copy of the good record and changes one property. A null value removes the
    // property, while any other value, even an empty one, replaces its VALUE.
    auto with = [&](const QString& id, const QString& value) {
        QDomElement root = ParseRoot(good);
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            if (e.attribute(QStringLiteral("ID")) == id) {
                if (value.isNull())
                    root.removeChild(e);
                else
                    e.setAttribute(QStringLiteral("VALUE"), value);
                break;
            }
        return root;
    };
    const QUuid previousPanel = QUuid::createUuid();
    const QUuid previousArea = QUuid::createUuid();
    // Each fresh zone has its own name, panel, area and index position, so the test can see which
    // of them the reader overwrote.
    auto fresh = [&]() {
        auto zone = std::make_unique<TKeltoZone>(QDomNode(), Search, QString());
        zone->Name = QStringLiteral("given");
        zone->PanelID = previousPanel;
        zone->AreaID = previousArea;
        zone->indexPosition = 77;
        return zone;
    };

    // A panel ID that is not a GUID ends the owner group: both IDs stay, reading goes on.
    auto zone = fresh();
    // PANEL_ID is unreadable, so neither ID is changed. INDEX_POSITION still arrives as -2 from
    // the record, which shows that reading went on.
    zone->addKVPProperties(with(QStringLiteral("PANEL_ID"), QStringLiteral("not a guid")));
    EXPECT_EQ(zone->PanelID, previousPanel);
    EXPECT_EQ(zone->AreaID, previousArea);
    EXPECT_EQ(zone->indexPosition, -2);
    zone = fresh();
    // With AREA_ID removed, the panel ID is still read while the area ID is left as it was.
    zone->addKVPProperties(with(QStringLiteral("AREA_ID"), QString()));
    EXPECT_EQ(zone->PanelID, PanelGuid);
    EXPECT_EQ(zone->AreaID, previousArea);

    // No INDEX_POSITION leaves it as it was.
    zone = fresh();
    zone->addKVPProperties(with(QStringLiteral("INDEX_POSITION"), QString()));
    EXPECT_EQ(zone->indexPosition, 77);

    // Failures name the item as read so far.
    struct Case {
        const char* id;
        const char* value;
        const char* message;
    };
    // The first three cases carry the name the zone had before reading, [given]; the
    // INDEX_POSITION case carries the name from the record, [Hall]. A removed ZONE_ID is reported
    // as the empty value ''.
    for (const Case& c : {
             Case { "IMAGESIZE", "7.5",
                 "Error reading kvp properties item [given]'7.5' is not a valid integer value" },
             Case { "ZONE_ID", nullptr,
                 "Error reading kvp properties item [given]'' is not a valid GUID value" },
             Case { "ADDED", "yes",
                 "Error reading kvp properties item [given]'yes' is not a valid boolean value" },
             Case { "INDEX_POSITION", "x",
                 "Error reading kvp properties item [Hall]'x' is not a valid integer value" },
         }) {
        zone = fresh();
        try {
            zone->addKVPProperties(
                with(QString::fromLatin1(c.id), c.value ? QString::fromLatin1(c.value) : QString()));
            ADD_FAILURE() << c.id;
        } catch (const EVantorError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
    }
}

// Panel settings are written as attributes of the caller's element, in the order GUID, Type,
// PanelName, IP, PORT, PCID. ReadPanelAttributes reads them back, with the port and PC ID rules
// checked below.
TEST(KeltoModel, PanelAttributesAreWrittenInOrderAndReadBack)
{
    TKeltoPanel panel(TProgramMode::Designer);
    panel.ID = PanelGuid;
    panel.PanelType = QStringLiteral("KELTO");
    panel.PanelName = QStringLiteral("Store & office");
    panel.IP = QStringLiteral("10.0.0.7");
    panel.Port = 7001;
    panel.PCID = QStringLiteral("1234");
    const QString xml = WriteXml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("PANEL"));
        panel.WritePanelAttributes(w);
        w.writeEndElement();
    });
    EXPECT_EQ(xml,
        QStringLiteral("<PANEL GUID=\"{AAAAAAAA-0000-0000-0000-000000000001}\" Type=\"KELTO\" "
                       "PanelName=\"Store &amp; office\" IP=\"10.0.0.7\" PORT=\"7001\" PCID=\"1234\"/>"));
    TKeltoPanel back(TProgramMode::Monitor);
    back.ReadPanelAttributes(ParseRoot(xml));
    EXPECT_EQ(back.ID, PanelGuid);
    EXPECT_EQ(back.PanelType, panel.PanelType);
    EXPECT_EQ(back.PanelName, panel.PanelName);
    EXPECT_EQ(back.IP, panel.IP);
    EXPECT_EQ(back.Port, 7001);
    EXPECT_EQ(back.PCID, QStringLiteral("1234"));

    // A stored 7000 becomes 502; a missing or empty PC ID takes the configured default.
    TVantorSettings::SetValue(TVantorSettings::KeyDefaultPanelPcId, QStringLiteral("4321"));
    for (const char* pcid : std::initializer_list<const char*> { "", nullptr }) {
        QString text = xml;
        text.replace(QStringLiteral("7001"), QStringLiteral("7000"));
        // The empty string keeps the attribute with an empty value, and nullptr removes it; both
        // must give the configured 4321.
        text.replace(QStringLiteral(" PCID=\"1234\""), pcid ? QStringLiteral(" PCID=\"\"") : QString());
        TKeltoPanel other(TProgramMode::Designer);
        other.ReadPanelAttributes(ParseRoot(text));
        EXPECT_EQ(other.Port, 502);
        EXPECT_EQ(other.PCID, QStringLiteral("4321"));
    }
    QString bad = xml;
    // A port of 70000 makes ReadPanelAttributes throw EVantorError, with a message that starts
    // with the panel prefix.
    bad.replace(QStringLiteral("7001"), QStringLiteral("70000"));
    try {
        back.ReadPanelAttributes(ParseRoot(bad));
        ADD_FAILURE();
    } catch (const EVantorError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error loading Kelto Panel "))) << e.what();
    }
}

// Where the two intruder families differ in the plan presentation: the Kelto item's alignSelf leaves the
// caption's visibility, its background and the alarm overlay as they are; the Vostrel zone re-applies them.
TEST(KeltoModel, AlignSelfLeavesCaptionAndOverlayUnlikeTheVostrelZone)
{
    vantor::test::LiveNoticeRecorder notices;
    // The overlay counts as shown while the state indicator is AlarmState.
    auto overlayShown = [](const TPlanItemPresentation& item) {
        return item.Live().getStateIndicator() == TZoneStateEnumerator::AlarmState;
    };
    TKeltoZone kelto(QDomNode(), Search, QString());
    TKeltoSiren siren(QDomNode(), Search, QString());
    TVostrelZone vostrel(QDomNode(), Search, QString());
    // All three start with caption text visible, the caption not shown and the background field
    // set, so alignSelf has the same thing to work on in each.
    for (TPlanItemPresentation* item :
        std::initializer_list<TPlanItemPresentation*> { &kelto, &siren, &vostrel }) {
        item->SetTextLabelVis(true);
        item->SetCaptionShown(false); // hidden by the plan code, not through textVisible
        item->SetHasBackgroundField(true);
    }
    // Delivers and clears the setup notices, so ChangesOf later sees only what the overlay and
    // alignSelf produced.
    notices.Deliver();
    notices.Clear();
    kelto.Live().setStateIndicatorOverlay(TZoneStateEnumerator::AlarmState);
    EXPECT_TRUE(overlayShown(kelto));
    kelto.alignSelf();
    siren.alignSelf();
    vostrel.alignSelf();
    EXPECT_FALSE(kelto.CaptionShown());
    EXPECT_FALSE(siren.CaptionShown());
    EXPECT_TRUE(vostrel.CaptionShown());
    EXPECT_TRUE(overlayShown(kelto));
    notices.Deliver();
    // The zone's recorded changes after the overlay and alignSelf are exactly Overlay and
    // Presentation.
    EXPECT_EQ(notices.ChangesOf(kelto.ID), TLiveChanges(TLiveChange::Overlay) | TLiveChange::Presentation);

    // A hidden caption stays hidden, and in the Kelto item keeps its background flag.
    kelto.SetTextLabelVis(false);
    kelto.SetHasBackgroundField(true);
    kelto.alignSelf();
    EXPECT_FALSE(kelto.CaptionShown());
    EXPECT_FALSE(kelto.textVisible());
    EXPECT_TRUE(kelto.hasBackground());
    kelto.Live().setStateIndicatorOverlay(TZoneStateEnumerator::NormalState);
    EXPECT_FALSE(overlayShown(kelto));
}

// FindPanelByID scans in list order and returns the first panel with the ID, so second, which
// shares first's ID, is found only once first is deleted.
TEST(KeltoModel, MasterFindsTheFirstPanelOfAnID)
{
    TKeltoMaster master;
    TKeltoPanel first, second, other;
    second.ID = first.ID;
    // Panels are listed by pointer to objects on the stack.
    master.KeltoPanels() << &first << &second << &other;
    EXPECT_EQ(master.FindPanelByID(first.ID), &first);
    EXPECT_EQ(master.FindPanelByID(other.ID), &other);
    EXPECT_EQ(master.FindPanelByID(QUuid::createUuid()), nullptr);
    EXPECT_TRUE(master.DeletePanel(&first));
    EXPECT_EQ(master.FindPanelByID(second.ID), &second);
}

// The state-picture rules applied to real Kelto items, where they differ from the Vostrel family: an
// area shows the "disarm" icon itself, a zone or siren in tamper or alarm shows the red circle with the
// overlay, an open zone the orange circle, and a lost siren is selected whatever the caller asks.
TEST(KeltoModel, PriorityPicturesOnKeltoItems)
{
    TKeltoArea area(Search, QDomNode());
    TKeltoZone zone(QDomNode(), Search, QString());
    TKeltoSiren siren(QDomNode(), Search, QString());
    vantor::test::LiveNoticeRecorder notices;
    // Delivers any pending notices, then reports whether the item's recorded changes include
    // Select.
    auto selected = [&notices](const QUuid& id) {
        notices.Deliver();
        return bool(notices.ChangesOf(id) & TLiveChange::Select);
    };

    // The area picks its circle name from the priority: disarm for disarm-ready and stay_arm for
    // stay-arm.
    TResourceImageHelpers::ChangeIndicatorByPriority(
        TEventPriority::VostrelAreaDisarmReady, &area.Live(), false);
    EXPECT_EQ(area.Live().Circle(), QStringLiteral("disarm"));
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::VostrelAreaStayArm, &area.Live(), false);
    EXPECT_EQ(area.Live().Circle(), QStringLiteral("stay_arm"));
    // IndicatorPicture finds an image for the area's current indicator.
    EXPECT_FALSE(
        TResourceImageHelpers::IndicatorPicture(TItemKind::KeltoArea, area.Live().Indicator()).isNull());

    // Zone type 1 makes the open-zone picture name movement.
    zone.ZoneType = QStringLiteral("1");
    QString name;
    TResourceImageHelpers::ExtractIndicatorByPriority(
        TEventPriority::VostrelZoneOpen, &zone.Live(), false, name);
    EXPECT_EQ(name, QStringLiteral("movement"));
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::VostrelZoneOpen, &zone.Live(), false);
    EXPECT_EQ(zone.Live().Circle(), QStringLiteral("orange_circle"));
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::VostrelZoneTamper, &zone.Live(), false);
    EXPECT_EQ(zone.Live().Circle(), QStringLiteral("red_circle"));
    EXPECT_EQ(zone.Live().getStateIndicator(), TZoneStateEnumerator::AlarmState);

    // The Common priority brings the zone back to the green circle and the normal state, clearing
    // the overlay from the tamper step.
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::Common, &zone.Live(), false);
    EXPECT_EQ(zone.Live().Circle(), QStringLiteral("green_circle"));
    EXPECT_EQ(zone.Live().getStateIndicator(), TZoneStateEnumerator::NormalState);

    // None of the calls so far has selected any of the three items.
    EXPECT_FALSE(selected(area.ID) || selected(zone.ID) || selected(siren.ID));
    // With Lost set, the siren's alarm picture is named siren and its state indicator becomes
    // AlarmState.
    siren.Live().SetStatusFlag(TSirenFlags::Lost, true);
    name.clear();
    TResourceImageHelpers::ExtractIndicatorByPriority(
        TEventPriority::VostrelAlarm, &siren.Live(), false, name);
    EXPECT_EQ(name, QStringLiteral("siren"));
    EXPECT_EQ(siren.Live().getStateIndicator(), TZoneStateEnumerator::AlarmState);
    // An area with the burglary alarm flag takes the siren picture for VostrelAlarm. Afterwards
    // the siren and the area are selected, but the zone is not.
    area.Live().SetAlarmFlag(TAlarmFlags::BurglaryAlarm, true);
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::VostrelAlarm, &area.Live(), false);
    EXPECT_EQ(area.Live().Circle(), QStringLiteral("siren"));
    EXPECT_TRUE(selected(siren.ID));
    EXPECT_TRUE(selected(area.ID));
    EXPECT_FALSE(selected(zone.ID));
}
