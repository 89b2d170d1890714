// A Kelto panel's area, zone and siren bytes as rows, pictures, sounds, mails and model states.
#include "model/services/value_text.h"

#include "result_thread_fixture.h"

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

using P = TEventPriority;

struct TChange {
    const char* what;
    int type; // 0 zones (position 3), 1 areas (position 0), 2 sirens (position 1)
    QList<int> before;
    int after;
    QStringList rows;
    QList<bool> confirms;
    QStringList posts; // "kind:image"
    QList<int> songs;
    QString mailEvent;
};

// The items' indicator texts as "kind:image" (the panel's own, posted with every status reply, left out).
QStringList Posts(const QStringList& texts)
{
    QStringList out;
    for (const QString& t : texts)
        if (!t.startsWith(QLatin1String("panel:")))
            out << t.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':') + t.section(QLatin1Char(':'), 2);
    return out;
}

} // namespace

TEST(KeltoStateChanges, AreasZonesAndSirens)
{
    const TChange changes[] = {
        // No fire sound and no mail for areas.
        { "burglary while disarmed", 1, { 0x01 }, 0x09, { "Burglary alarm", "Area disarmed" },
            { true, false }, { "barea:siren" }, { 5 }, {} },
        { "burglary ends", 1, { 0x01, 0x09 }, 0x01, { "Restore Burglary alarm", "Area disarmed" },
            { true, false }, { "barea:disarm" }, { 5 }, {} },
        { "active tamper clears", 1, { 0x01, 0x21 }, 0x01, { "Area disarmed", "Restore Active tamper" },
            { false, false }, { "barea:disarm" }, {}, {} },
        { "area armed", 1, { 0x01 }, 0x03, { "Area full armed" }, { true }, { "barea:full_arm" }, { 5 }, {} },
        { "zone opens quietly", 0, { 0x01 }, 0x02, {}, {}, {}, {}, {} },
        { "fire alarm in a zone", 0, { 0x01 }, 0x19, { "Fire alarm" }, { true }, { "bzone:siren" }, { 5, 3 },
            "Fire alarm" },
        { "zone tamper", 0, { 0x01 }, 0x03, { "Zone tamperred" }, { true }, { "bzone:tamper" }, { 5, 3 },
            "Zone tamperred" },
        // The restore makes a row but has no picture: the zone shows its state again.
        { "burglary in a zone ends", 0, { 0x01, 0x09 }, 0x01, { "Restore Burglary alarm" }, { true },
            { "bzone:green_circle" }, { 5 }, {} },
        { "fire in a zone ends", 0, { 0x01, 0x19 }, 0x01, { "Restore Fire alarm" }, { true },
            { "bzone:green_circle" }, { 5 }, {} },
        { "zone memory comes and goes", 0, { 0x01, 0x21 }, 0x01, { "Restore Memory" }, { false },
            { "bzone:green_circle" }, {}, {} },
        // A lost siren has no picture of its own; the alarm's shows.
        { "siren lost and active", 2, { 0x01 }, 0x0A, { "Siren lost", "Active" }, { false, true },
            { "bsiren:siren" }, { 5, 3 }, "Active" },
        { "siren memory only", 2, { 0x01 }, 0x20, { "Siren with memory" }, { false }, {}, {}, {} },
        { "siren tamper", 2, { 0x01 }, 0x03, { "Siren tamperred" }, { true }, { "bsiren:tamper" }, { 5, 3 },
            "Siren tamperred" },
    };
    for (const TChange& c : changes) {
        SCOPED_TRACE(c.what);
        TKeltoResults r;
        r.Panel->SetEmailSettings(TIntruderSite::Receivers({ "a@site.test", "b@site.test" }));
        const int position = c.type == 0 ? 3 : c.type == 1 ? 0 : 1;
        for (int b : c.before)
            r.Status(c.type, { { position, b } });
        r.Sink.Clear();
        r.Status(c.type, { { position, c.after } });
        EXPECT_EQ(r.Sink.States(), c.rows);
        QList<bool> confirms;
        for (const TRowCopy& row : r.Sink.Rows())
            confirms << row.Confirm;
        EXPECT_EQ(confirms, c.confirms);
        EXPECT_EQ(Posts(r.Sink.Indicators()), c.posts);
        QList<int> songs;
        for (const TSongCopy& s : r.Sink.Songs())
            songs << s.Song;
        EXPECT_EQ(songs, c.songs);
        const QList<TMailCopy> mails = r.Sink.Mails();
        ASSERT_EQ(mails.size(), c.mailEvent.isEmpty() ? 0 : 2);
        for (const TMailCopy& m : mails)
            EXPECT_TRUE(m.Body.contains(c.mailEvent)) << m.Body.toStdString();
    }
}

// A zone or siren listed in several areas of its panel is one object per area, each on its own plan: one
// change of it makes one set of rows, one sound and one set of mails, and every copy shows the change.
TEST(KeltoStateChanges, OneRowAndOneSetOfMailsHoweverManyCopiesShowTheZoneOrSiren)
{
    struct TCase {
        const char* what;
        int type; // 0 zones (position 3), 2 sirens (position 1)
        int before, after;
        QStringList rows;
        QList<int> songs;
        QString mailEvent;
    };
    const TCase cases[] = {
        { "fire alarm in a zone", 0, 0x01, 0x19, { "Fire alarm" }, { 5, 3 }, "Fire alarm" },
        { "zone memory comes and goes", 0, 0x21, 0x01, { "Restore Memory" }, {}, {} },
        { "siren tamper", 2, 0x01, 0x03, { "Siren tamperred" }, { 5, 3 }, "Siren tamperred" },
    };
    for (const TCase& c : cases)
        for (int copies : { 1, 2, 3 }) {
            SCOPED_TRACE(QStringLiteral("%1, %2 copies").arg(c.what).arg(copies).toStdString());
            TKeltoResults r;
            r.Panel->SetEmailSettings(TIntruderSite::Receivers({ "a@site.test", "b@site.test" }));
            const int position = c.type == 0 ? 3 : 1;
            QList<TKeltoPlanItem*> items;
            QStringList floors;
            for (int i = 0; i < copies; ++i) {
                TKeltoArea* area = i == 0 ? r.Area : r.Site.AddArea(r.Panel, QStringLiteral("A%1").arg(i), i);
                TKeltoPlanItem* item = c.type == 0
                    ? static_cast<TKeltoPlanItem*>(i == 0 ? r.Zone : r.Site.AddZone(area, "Gate", position))
                    : static_cast<TKeltoPlanItem*>(
                        i == 0 ? r.Siren : r.Site.AddSiren(area, "Horn", position));
                floors << QStringLiteral("Floor %1").arg(i);
                item->VZoneID = r.Site.AddPlan(floors.last())->ID();
                items << item;
            }
            r.Status(c.type, { { position, c.before } });
            r.Sink.Clear();
            r.Status(c.type, { { position, c.after } });
            EXPECT_EQ(r.Sink.States(), c.rows);
            for (const TRowCopy& row : r.Sink.Rows())
                EXPECT_EQ(row.Item, items.first()->ID);
            QList<int> songs;
            for (const TSongCopy& s : r.Sink.Songs())
                songs << s.Song;
            EXPECT_EQ(songs, c.songs);
            const QList<TMailCopy> mails = r.Sink.Mails();
            ASSERT_EQ(mails.size(), c.mailEvent.isEmpty() ? 0 : 2);
            for (const TMailCopy& m : mails) {
                EXPECT_TRUE(m.Body.contains(c.mailEvent)) << m.Body.toStdString();
                EXPECT_TRUE(m.Body.contains(floors.join(", "))) << m.Body.toStdString();
            }
            // Every copy shows the change on its plan.
            const QStringList posts = r.Sink.Indicators();
            for (int i = 0; i < copies; ++i) {
                EXPECT_EQ(items[i]->Live().OldRegisterValue(), c.after) << i;
                EXPECT_EQ(items[i]->Live().Values().Priority, items[0]->Live().Values().Priority) << i;
                EXPECT_EQ(posts.filter(TValueText::GuidToText(items[i]->ID)).size(),
                    posts.filter(TValueText::GuidToText(items[0]->ID)).size())
                    << i;
            }
        }
}

TEST(KeltoStateChanges, AZoneWhoseAlarmEndedShowsItsStateWithoutTheAlarm)
{
    struct {
        const char* what;
        int alarm;
        int after;
        QStringList posts;
    } cases[] = {
        { "closed again", 0x09, 0x01, { "bzone:green_circle" } },
        { "left open", 0x0A, 0x02, { "bzone:movement" } },
        { "panic, closed again", 0x11, 0x01, { "bzone:green_circle" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TKeltoResults r;
        r.Status(0, { { 3, 0x01 } });
        r.Status(0, { { 3, c.alarm } });
        ASSERT_TRUE(r.Zone->Live().Values().InAlarmState()) << "the alarm's overlay";
        r.Sink.Clear();
        r.Status(0, { { 3, c.after } });
        EXPECT_EQ(Posts(r.Sink.Indicators()), c.posts);
        EXPECT_FALSE(r.Zone->Live().Values().InAlarmState()) << "the overlay went with the alarm";
        // The same byte again changes nothing more.
        r.Sink.Clear();
        r.Status(0, { { 3, c.after } });
        EXPECT_TRUE(Posts(r.Sink.Indicators()).isEmpty());
    }
}

TEST(KeltoStateChanges, GreyItemsShowTheirKeptStateAgainWhenThePanelAnswers)
{
    TKeltoResults r;
    r.Status(0, { { 3, 0x01 } });
    r.Status(2, { { 1, 0x01 } });
    r.Executor->EditPanelSensorsOff();
    ASSERT_EQ(r.Zone->Live().Circle(), "gray_circle");
    r.Sink.Clear();
    // The panel answers again (its executor shows it at the first reply): the items look as before the
    // loss, and the same quiet bytes produce neither rows nor pictures.
    r.Executor->EditPanelSensorsOn();
    EXPECT_EQ(r.Zone->Live().Circle(), "green_circle");
    EXPECT_EQ(r.Siren->Live().Circle(), "green_circle");
    r.Status(0, { { 3, 0x01 } });
    r.Status(2, { { 1, 0x01 } });
    EXPECT_TRUE(r.Sink.States().isEmpty());
    EXPECT_TRUE(Posts(r.Sink.Indicators()).isEmpty());
    // Rows name the item, with the Kelto labels and the text's own event type.
    r.Sink.Clear();
    r.Status(2, { { 1, 0x03 } });
    const std::vector<TRowCopy> rows = r.Sink.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].L3, "Kelto siren: ");
    EXPECT_EQ(rows[0].R4, "Siren tamperred");
    EXPECT_EQ(rows[0].Zone, "Horn");
    EXPECT_EQ(rows[0].Device, "Horn");
    EXPECT_EQ(rows[0].Color, 0xFFB22222u);
}

TEST(KeltoStateChanges, AlarmTypeFollowsTheLastAlarmText)
{
    TKeltoResults r;
    r.Status(1, { { 0, 0x01 } });
    EXPECT_EQ(r.Area->Live().Values().Messages.PreviousAlarm, "No alarm");
    r.Status(1, { { 0, 0x11 } });
    EXPECT_TRUE(r.Area->Live().Values().isPanicAlarm());
    EXPECT_EQ(r.Area->Live().Values().Messages.PreviousAlarm, "Panic alarm");
    EXPECT_EQ(r.Area->Live().CurrentEventPriority(), P::VostrelAlarm);
    r.Sink.Clear();
    // The panel is lost and answers again: the alarm that still stands keeps its row and is not
    // announced again; the next alarm is.
    r.Executor->EditPanelSensorsOff();
    r.Executor->EditPanelSensorsOn();
    r.Status(1, { { 0, 0x11 } });
    EXPECT_TRUE(r.Sink.States().isEmpty());
    r.Status(1, { { 0, 0x09 } });
    EXPECT_EQ(r.Sink.States(), QStringList({ "Burglary alarm", "Area disarmed" }));
}

// A row reads whole in the language in force when it is written: an alarm raised before a switch to German
// and ended after it is restored in German, the ended alarm's name included, as are the row's labels.
TEST(KeltoStateChanges, ARestoreRowReadsWholeInTheLanguageOfItsTime)
{
    const QHash<QString, QString> german {
        { "log_event_restore", QString::fromUtf8("Wiederherstellung") },
        { "log_event_no_alarm", QString::fromUtf8("Kein Alarm") },
        { "log_event_burglary_alarm", QString::fromUtf8("Einbruchalarm") },
        { "log_event_panic_alarm", QString::fromUtf8("Panikalarm") },
        { "log_event_fire_alarm", QString::fromUtf8("Feueralarm") },
        { "log_event_area_disarmed", QString::fromUtf8("Bereich unscharf") },
        { "log_message_label_panel", QString::fromUtf8("Zentrale") },
        { "log_message_label_state", QString::fromUtf8("Zustand") },
        { "log_message_label_kelto_area", QString::fromUtf8("Kelto-Bereich") },
        { "log_message_label_kelto_zone", QString::fromUtf8("Kelto-Zone") },
    };
    struct TCase {
        const char* what;
        int type; // 0 zones (position 3), 1 areas (position 0)
        int alarm;
        QString raised;
        QString restored;
        QString itemLabel;
    };
    const TCase cases[] = {
        { "burglary in an area", 1, 0x09, "Burglary alarm", "Wiederherstellung Einbruchalarm",
            "Kelto-Bereich" },
        { "panic in an area", 1, 0x11, "Panic alarm", "Wiederherstellung Panikalarm", "Kelto-Bereich" },
        { "fire in an area", 1, 0x19, "Fire alarm", "Wiederherstellung Feueralarm", "Kelto-Bereich" },
        { "burglary in a zone", 0, 0x09, "Burglary alarm", "Wiederherstellung Einbruchalarm", "Kelto-Zone" },
        { "fire in a zone", 0, 0x19, "Fire alarm", "Wiederherstellung Feueralarm", "Kelto-Zone" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TKeltoResults r;
        const int position = c.type == 0 ? 3 : 0;
        r.Status(c.type, { { position, 0x01 } });
        r.Sink.Clear();
        r.Status(c.type, { { position, c.alarm } });
        ASSERT_FALSE(r.Sink.States().isEmpty());
        EXPECT_EQ(r.Sink.States().first(), c.raised);

        // The operator switches to German while the alarm stands; the panel then reports it over.
        r.Sink.Texts = german;
        r.Sink.Clear();
        r.Status(c.type, { { position, 0x01 } });
        ASSERT_FALSE(r.Sink.Rows().empty());
        const TRowCopy restore = r.Sink.Rows().front();
        EXPECT_EQ(restore.State, c.restored);
        EXPECT_EQ(restore.R4, c.restored);
        EXPECT_EQ(QStringList({ restore.L2, restore.L3, restore.L4 }),
            QStringList({ "Zentrale: ", c.itemLabel + ": ", "Zustand: " }));
        // No English word in any row written after the switch.
        for (const QString& state : r.Sink.States())
            for (const char* english : { "Restore", "Burglary", "Panic", "Fire", "No alarm", "Area" })
                EXPECT_FALSE(state.contains(QLatin1String(english))) << state.toStdString();
    }
}
