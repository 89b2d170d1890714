// A Vostrel panel's area, zone and output bytes, and its replies, as rows, pictures, sounds, mails and
// model states.
#include "model/services/value_text.h"
#include "records/event_log_item.h"

#include "result_thread_fixture.h"

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

using P = TEventPriority;

// A case describes one change of one item: the before bytes are sent first to set it up, and the
// after byte is the change whose rows, confirmations, indicators, sounds and mails are checked.
struct TChange {
    const char* what;
    int type; // 0 zones (position 5), 1 areas (position 0), 2 outputs (position 2)
    // These bytes are sent in order, and their output is cleared before the after byte.
    QList<int> before;
    int after;
    QStringList rows;
    // There is one flag per row, in the same order as rows.
    QList<bool> confirms;
    QStringList posts; // "kind:image"
    // The sounds are listed in the order they are played; the cases treat 3 as the one that marks
    // a new alarm.
    QList<int> songs;
    // Each mail body must contain this text, and each of the two receivers gets one mail.
    QString mailEvent; // empty: no mail
};

// "kind:{GUID}:image" as "kind:image", checking the GUID.
QStringList Posts(const QStringList& texts, const QUuid& id)
{
    // Splitting on ':' checks that part 1 is the item's GUID text and keeps parts 0 and 2. value()
    // gives an empty part, not a crash, when a text has fewer parts.
    QStringList out;
    for (const QString& t : texts) {
        const QStringList parts = t.split(QLatin1Char(':'));
        EXPECT_EQ(parts.value(1), TValueText::GuidToText(id)) << t.toStdString();
        out << parts.value(0) + QLatin1Char(':') + parts.value(2);
    }
    return out;
}

} // namespace

TEST(VostrelStateChanges, AreasZonesAndOutputs)
{
    // For example, "burglary in an armed area" sends 0x03 and then 0x0B, which gives an alarm row
    // and an armed row (both to be confirmed), the sounds 5, 5 and 3, and a burglary mail.
    const TChange changes[] = {
        { "area armed", 1, { 0x01 }, 0x03, { "Area full armed" }, { true }, { "earea:full_arm" }, { 5 }, {} },
        { "burglary in an armed area", 1, { 0x03 }, 0x0B, { "Burglary alarm", "Area full armed" },
            { true, true }, { "earea:siren" }, { 5, 5, 3 }, "Burglary alarm" },
        { "burglary ends", 1, { 0x03, 0x0B }, 0x03,
            { "No alarm", "Restore Burglary alarm", "Area full armed" }, { false, false, true },
            { "earea:green_circle", "earea:full_arm" }, { 5 }, {} },
        { "active tamper", 1, { 0x03 }, 0x23, { "Area full armed", "Active tamper" }, { true, true },
            { "earea:full_arm", "earea:trouble" }, { 5, 5, 3 }, "Active tamper" },
        { "active tamper clears", 1, { 0x03, 0x23 }, 0x03, { "Area full armed" }, { true },
            { "earea:full_arm" }, { 5 }, {} },
        { "memory", 1, { 0x01 }, 0x41, { "Area disarmed", "Memory" }, { false, false }, { "earea:disarm" },
            {}, {} },
        { "zone first byte", 0, {}, 0x01, { "No alarm", "Zone closed", "Remote bypass disabled" },
            { false, false, false }, { "ezone:green_circle" }, {}, {} },
        { "zone first byte, remote bypass", 0, {}, 0x81,
            { "No alarm", "Zone closed", "Remote bypass enabled" }, { false, false, false },
            { "ezone:green_circle" }, {}, {} },
        { "zone opens", 0, { 0x01 }, 0x02, { "Zone opened" }, { false }, { "ezone:nomovement" }, {}, {} },
        { "zone tamper", 0, { 0x01 }, 0x03, { "Zone tamperred" }, { true }, { "ezone:tamper" }, { 5, 3 },
            "Zone tamperred" },
        // A standing tamper is not a new alarm: no fire sound, no mail again.
        { "memory under a standing tamper", 0, { 0x01, 0x03 }, 0x23, { "Zone tamperred", "Memory" },
            { true, false }, { "ezone:tamper" }, { 5 }, {} },
        { "tamper clears", 0, { 0x01, 0x03 }, 0x01, { "Zone restored from tamper", "Zone closed" },
            { false, false }, {}, {}, {} },
        { "zone burglary", 0, { 0x01 }, 0x09, { "Burglary alarm", "Zone closed" }, { true, false },
            { "ezone:siren" }, { 5, 3 }, "Burglary alarm" },
        { "zone burglary ends", 0, { 0x01, 0x09 }, 0x01,
            { "No alarm", "Restore Burglary alarm", "Zone closed" }, { false, false, false },
            { "ezone:green_circle" }, {}, {} },
        // The zone state is reported with every new byte, quiet states too.
        { "battery", 0, { 0x01 }, 0x41, { "Zone closed", "Battery low or missing" }, { false, false },
            { "ezone:green_circle", "ezone:orange_circle" }, {}, {} },
        { "zone state without a meaning", 0, { 0x01 }, 0x05, {}, {}, {}, {}, {} },
        { "output active", 2, { 0x01 }, 0x02, { "PGM active" }, { false }, { "epgm:trouble" }, {}, {} },
        { "output in fire mode", 2, { 0x01 }, 0x03, { "PGM in fire mode" }, { true }, { "epgm:siren" }, { 5 },
            {} },
        // The warning follows the last row only, which needs no confirmation here.
        { "output remote control", 2, { 0x01, 0x03 }, 0x83, { "PGM in fire mode", "Remote control enabled" },
            { true, false }, { "epgm:siren", "epgm:green_circle" }, {}, {} },
    };
    for (const TChange& c : changes) {
        SCOPED_TRACE(c.what);
        TVostrelResults r;
        // There are two receivers, so each mail event yields two mails, which is the count checked
        // below.
        r.Panel->SetEmailSettings(TIntruderSite::Receivers({ "a@site.test", "b@site.test" }));
        // Each item type is read at its own position in the status reply: zones at 5, areas at 0,
        // outputs at 2.
        const int position = c.type == 0 ? 5 : c.type == 1 ? 0 : 2;
        for (int b : c.before)
            r.Status(c.type, { { position, b } });
        // Clearing after the setup bytes leaves only the output of the after byte to check.
        r.Sink.Clear();
        r.Status(c.type, { { position, c.after } });
        // The indicator texts must name the GUID of the item that changed.
        const QUuid id = c.type == 0 ? r.Zone->ID : c.type == 1 ? r.Area->ID : r.PGM->ID;
        EXPECT_EQ(r.Sink.States(), c.rows);
        QList<bool> confirms;
        for (const TRowCopy& row : r.Sink.Rows())
            confirms << row.Confirm;
        EXPECT_EQ(confirms, c.confirms);
        EXPECT_EQ(Posts(r.Sink.Indicators(), id), c.posts);
        QList<int> songs;
        for (const TSongCopy& s : r.Sink.Songs())
            songs << s.Song;
        EXPECT_EQ(songs, c.songs);
        const QList<TMailCopy> mails = r.Sink.Mails();
        ASSERT_EQ(mails.size(), c.mailEvent.isEmpty() ? 0 : 2);
        for (const TMailCopy& m : mails)
            EXPECT_TRUE(m.Body.contains(c.mailEvent)) << m.Body.toStdString();
        // A second reply with the same byte changes nothing.
        r.Sink.Clear();
        // Sending the same byte again must add no rows, since nothing has changed.
        r.Status(c.type, { { position, c.after } });
        EXPECT_TRUE(r.Sink.States().isEmpty());
    }
}

TEST(VostrelStateChanges, RowsPrioritiesAndFlags)
{
    TVostrelResults r;
    // The area is first armed and then alarmed, so the alarm is a change from the armed state.
    r.Status(1, { { 0, 0x03 } });
    r.Sink.Clear();
    r.Status(1, { { 0, 0x0B } });
    const std::vector<TRowCopy> rows = r.Sink.Rows();
    // The alarm byte gives two rows, the alarm first and then the armed state.
    ASSERT_EQ(rows.size(), 2u);
    const TRowCopy& row = rows[0];
    EXPECT_EQ(row.L2, "Panel: ");
    EXPECT_EQ(row.R2, "V1");
    EXPECT_EQ(row.L3, "Vostrel area: ");
    EXPECT_EQ(row.R3, "Hall");
    EXPECT_EQ(row.L4, "State: ");
    EXPECT_EQ(row.R4, "Burglary alarm");
    EXPECT_EQ(row.Device, "Hall");
    EXPECT_EQ(row.Zone, "");
    EXPECT_EQ(row.Panel, "V1");
    EXPECT_EQ(row.Color, 0xFFB22222u);
    const TLiveValues area = r.Area->Live().Values();
    // After the alarm the area's live values hold the alarm priority, both the burglary and full
    // armed flags, and 0x0B as the last register value.
    EXPECT_EQ(area.Priority, P::VostrelAlarm);
    EXPECT_TRUE(area.isBurglaryAlarm());
    EXPECT_TRUE(area.isFullArmed());
    EXPECT_EQ(area.Registers.OldRegisterValue, 0x0B);
    EXPECT_TRUE(area.Messages.Status.isEmpty());

    // Zone rows name the zone as their zone; translated texts replace the defaults.
    r.Sink.Texts = { { "log_message_label_vostrel_zone", "Zone" }, { "log_event_zone_opened", "offen" } };
    // The zone gets its first byte here, with no setup; R4 comes from the last row, which reports
    // the remote bypass state.
    r.Status(0, { { 5, 0x02 } });
    const std::vector<TRowCopy> zoneRows = r.Sink.Rows();
    ASSERT_FALSE(zoneRows.empty());
    EXPECT_EQ(zoneRows.back().L3, "Zone: ");
    EXPECT_EQ(zoneRows.back().Zone, "Door");
    EXPECT_EQ(zoneRows.back().R4, "Remote bypass disabled");
    EXPECT_TRUE(r.Sink.States().contains("offen"));
    EXPECT_EQ(r.Zone->Live().Values().Priority, P::VostrelZoneOpen);
}

TEST(VostrelStateChanges, OneRowAndOneSetOfMailsHoweverManyPlansShowTheArea)
{
    // With 0, 1 or 2 extra plans showing the area, the counts of rows, mails, indicators and fire
    // sounds must stay the same.
    for (int plans : { 0, 1, 2 }) {
        SCOPED_TRACE(plans);
        TVostrelResults r;
        r.Panel->SetEmailSettings(TIntruderSite::Receivers({ "a@site.test", "b@site.test" }));
        QList<TVostrelArea*> copies;
        for (int i = 0; i < plans; ++i)
            copies << r.Site.ShowOnPlan(r.Area, r.Site.AddPlan(QStringLiteral("Floor %1").arg(i)));
        r.Status(1, { { 0, 0x03 } });
        r.Sink.Clear();
        // One armed-to-alarm change must give one set of rows, two mails (one per receiver), one
        // indicator and one fire sound.
        r.Status(1, { { 0, 0x0B } });
        EXPECT_EQ(r.Sink.States(), QStringList({ "Burglary alarm", "Area full armed" }));
        EXPECT_EQ(r.Sink.Mails().size(), 2);
        EXPECT_EQ(r.Sink.Indicators().size(), 1);
        int fire = 0;
        for (const TSongCopy& s : r.Sink.Songs())
            fire += s.Song == 3;
        EXPECT_EQ(fire, 1);
        // Every plan's copy shows the area's state.
        for (TVostrelArea* copy : copies) {
            EXPECT_TRUE(copy->Live().Values().isBurglaryAlarm());
            EXPECT_EQ(copy->Live().CurrentEventPriority(), P::VostrelAlarm);
        }
        if (plans > 0) {
            // The mail lists every plan that shows the area, joined by ", ".
            EXPECT_TRUE(r.Sink.Mails().first().Body.contains(plans == 1 ? "Floor 0" : "Floor 0, Floor 1"))
                << r.Sink.Mails().first().Body.toStdString();
        }
    }
}

// A zone or output that the panel's export puts in several areas is one object per area, each shown on
// its own plan (or not drawn): one change of it makes one set of rows, one sound and one set of mails,
// whichever copy is in use, and every copy shows the change.
TEST(VostrelStateChanges, OneRowAndOneSetOfMailsHoweverManyCopiesShowTheZoneOrOutput)
{
    struct TCase {
        const char* what;
        int type; // 0 zones (position 5), 2 outputs (position 2)
        int before, after;
        QStringList rows;
        QList<int> songs;
        QString mailEvent;
    };
    const TCase cases[] = {
        { "zone burglary", 0, 0x01, 0x09, { "Burglary alarm", "Zone closed" }, { 5, 3 }, "Burglary alarm" },
        { "zone bypassed", 0, 0x01, 0x04, { "Zone bypassed" }, {}, {} },
        { "zone closed again", 0, 0x04, 0x01, { "Zone closed" }, {}, {} },
        { "output in fire mode", 2, 0x01, 0x03, { "PGM in fire mode" }, { 5 }, {} },
    };
    // Every case is run with one to three copies and with each copy in turn as the one in use.
    for (const TCase& c : cases)
        for (int copies : { 1, 2, 3 })
            for (int inUse = 0; inUse < copies; ++inUse) {
                SCOPED_TRACE(QStringLiteral("%1, %2 copies, copy %3 in use")
                                 .arg(c.what)
                                 .arg(copies)
                                 .arg(inUse)
                                 .toStdString());
                TVostrelResults r;
                r.Panel->SetEmailSettings(TIntruderSite::Receivers({ "a@site.test", "b@site.test" }));
                const int position = c.type == 0 ? 5 : 2;
                QList<TPlanItemPresentation*> items;
                QList<QUuid> ids;
                for (int i = 0; i < copies; ++i) {
                    // Copy 0 reuses the fixture's area, zone and output, while each further copy
                    // gets a new area "A1", "A2" with index i.
                    TVostrelArea* area
                        = i == 0 ? r.Area : r.Site.AddArea(r.Panel, QStringLiteral("A%1").arg(i), i);
                    TPlanItemPresentation* item = nullptr;
                    if (c.type == 0) {
                        TVostrelZone* zone = i == 0 ? r.Zone : r.Site.AddZone(area, "Door", position);
                        // IsSet marks exactly one copy, the one in use.
                        zone->IsSet = i == inUse;
                        // Each zone copy is shown on its own plan, "Floor i". Outputs get no plan
                        // here, and their case expects no mail.
                        zone->VZoneID = r.Site.AddPlan(QStringLiteral("Floor %1").arg(i))->ID();
                        item = zone;
                        ids << zone->ID;
                    } else {
                        TVostrelPGM* pgm = i == 0 ? r.PGM : r.Site.AddPGM(area, "Light", position);
                        pgm->IsSet = i == inUse;
                        item = pgm;
                        ids << pgm->ID;
                    }
                    items << item;
                }
                // The before byte is sent and its output cleared, so only the after byte is
                // checked.
                r.Status(c.type, { { position, c.before } });
                r.Sink.Clear();
                r.Status(c.type, { { position, c.after } });
                EXPECT_EQ(r.Sink.States(), c.rows);
                for (const TRowCopy& row : r.Sink.Rows())
                    EXPECT_EQ(row.Item, ids.at(inUse)) << "the row names the copy in use";
                QList<int> songs;
                for (const TSongCopy& s : r.Sink.Songs())
                    songs << s.Song;
                EXPECT_EQ(songs, c.songs);
                const QList<TMailCopy> mails = r.Sink.Mails();
                ASSERT_EQ(mails.size(), c.mailEvent.isEmpty() ? 0 : 2);
                // The mails name every plan that shows a copy: the copy in use's first, then the others.
                QStringList floors;
                for (int i = 0; i < copies; ++i)
                    floors << QStringLiteral("Floor %1").arg(i);
                // The in-use copy's plan moves to the front: with 3 copies and copy 2 in use, the
                // list reads "Floor 2, Floor 0, Floor 1".
                floors.move(inUse, 0);
                for (const TMailCopy& m : mails) {
                    EXPECT_TRUE(m.Body.contains(c.mailEvent)) << m.Body.toStdString();
                    EXPECT_TRUE(m.Body.contains(floors.join(", "))) << m.Body.toStdString();
                }
                // Every copy shows the change on its plan.
                const QStringList posts = r.Sink.Indicators();
                for (int i = 0; i < copies; ++i) {
                    // Every copy, not only the one in use, takes the new byte and the same
                    // priority, and gets as many indicator posts as the one in use.
                    EXPECT_EQ(items[i]->Live().OldRegisterValue(), c.after) << i;
                    EXPECT_EQ(items[i]->Live().Values().Priority, items[inUse]->Live().Values().Priority)
                        << i;
                    EXPECT_EQ(posts.filter(TValueText::GuidToText(ids[i])).size(),
                        posts.filter(TValueText::GuidToText(ids[inUse])).size())
                        << i;
                }
            }
}

TEST(VostrelStateChanges, BlocksSkippedZonesAndOtherReplies)
{
    TVostrelResults r;
    // Position 33 lies in block 1, at position 33 - 32 = 1.
    TVostrelZone* far = r.Site.AddZone(r.Area, "Far", 33);
    // The skipped zone is sent 0x03 at position 6 in block 0, but must stay undecoded.
    TVostrelZone* skipped = r.Site.AddZone(r.Area, "Skipped", 6);
    skipped->IsSkipped = true;
    // The second block's status byte stops the decoder after the first block.
    r.Handle(*Reply<TVostrelBulkReply>(
        0, { Block(0x00, 0, { { 5, 0x01 }, { 6, 0x03 } }), Block(0x00, 1, { { 1, 0x01 } }, 0, 0, 0x01) }));
    EXPECT_EQ(r.Zone->Live().OldRegisterValue(), 0x01);
    // 255 stays because block 1 of this reply is never decoded.
    EXPECT_EQ(far->Live().OldRegisterValue(), 255);
    EXPECT_EQ(skipped->Live().OldRegisterValue(), 255) << "a skipped zone is never decoded";
    for (const TRowCopy& row : r.Sink.Rows())
        EXPECT_NE(row.R3, "Skipped");
    // Block 1 holds positions 32 to 63.
    r.Handle(*Reply<TVostrelBulkReply>(0, { Block(0x00, 0, {}), Block(0x00, 1, { { 1, 0x02 } }) }));
    EXPECT_EQ(far->Live().OldRegisterValue(), 0x02);

    // Identification and close replies, and replies to writes, never pass for status replies.
    r.Sink.Clear();
    // Decoded as a status block, this would move the zone from 0x01 to 0x03.
    const QByteArray zones = Block(0x00, 0, { { 5, 0x03 } });
    r.Handle(*Reply<TVostrelBulkReply>(TUDLBulkCommands::Identification, { zones }));
    r.Handle(*Reply<TVostrelBulkReply>(TUDLBulkCommands::CloseSession, { zones }));
    r.Handle(*Reply<TVostrelBulkReply>(TUDLBulkCommands::ZoneBypass, { zones }));
    r.Handle(*Reply<TVostrelBulkReply>(0, { TUDLFrameCodec::IdentReply(0, 1, 2, 3) }));
    // None of the four replies moved the zone from the 0x01 set above or made a row.
    EXPECT_EQ(r.Zone->Live().OldRegisterValue(), 0x01);
    EXPECT_TRUE(r.Sink.States().isEmpty());
}
