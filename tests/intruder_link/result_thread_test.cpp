// The result threads' handling of whole replies: panel error bytes, command errors, identification,
// the panel trouble registers and the return of a panel that was offline.
#include "model/services/value_text.h"
#include "records/event_type_manager.h"
#include "records/scoped_connection.h"
#include "records/vantor_database.h"

#include "result_thread_fixture.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QThread>

using namespace vantor::test;

namespace {

using P = TEventPriority;

template <class TReply>
std::unique_ptr<TReply> ErrorReply(
    std::int32_t type, std::int32_t code, const QString& msg, bool report = true)
{
    auto reply = std::make_unique<TReply>();
    reply->CommandType = type;
    reply->Error = std::make_unique<TUDLCommandError>();
    reply->Error->Code = code;
    reply->Error->Msg = msg;
    reply->Error->report = report;
    return reply;
}

QList<int> Songs(const TRecordingSink& sink)
{
    QList<int> songs;
    for (const TSongCopy& s : sink.Songs())
        songs << s.Song;
    return songs;
}

std::int32_t Status(const TLiveState& live)
{
    return live.Read([](const TLiveValues& v) { return v.Link.Status; });
}

void MarkOffline(TLiveState& live)
{
    live.Update([](TLiveValues& v) {
        v.Link.Status = 4;
        v.Link.PreviousStatus = 4;
    });
}

} // namespace

TEST(ResultThread, PanelErrorBytes)
{
    TVostrelResults r;
    r.Sink.Texts = { { "vostrel_error_21", "Zone not ready" } };
    struct TCase {
        int status;
        QString text;
        bool confirm;
    };
    const TCase cases[] = { { 0x21, "Zone not ready", false }, { 0x52, "vostrel_error_51", true },
        { 0x02, "Error code: 2", false } };
    for (const TCase& c : cases) {
        r.Sink.Clear();
        r.Handle(*Reply<TVostrelBulkReply>(0, { Block(0x00, 0, { { 5, 0x03 } }, 0, 0, c.status) }));
        const std::vector<TRowCopy> rows = r.Sink.Rows();
        ASSERT_EQ(rows.size(), 1u) << c.status;
        EXPECT_EQ(rows[0].L2, "Error: ");
        EXPECT_EQ(rows[0].R2, c.text);
        EXPECT_EQ(rows[0].L3, "Panel: ");
        EXPECT_EQ(rows[0].R3, "V1");
        EXPECT_EQ(rows[0].State, "Error: " + c.text);
        EXPECT_EQ(rows[0].Panel, "V1");
        EXPECT_EQ(rows[0].Confirm, c.confirm);
        EXPECT_EQ(r.Zone->Live().OldRegisterValue(), 255) << "no states are read from it";
    }

    // The same byte again within the fold window is counted, not shown; its count follows in one row
    // once the window has passed (or at once when asked). Another byte is shown at once, as a run of
    // its own.
    TVostrelResultThread defaults(&r.Site.Master, r.Executor.get(), &r.Sink);
    r.Sink.Clear();
    const auto error
        = [](int status) { return Reply<TVostrelBulkReply>(1, { Block(0x20, 0, {}, 0, 0, status) }); };
    for (int i = 0; i < 5; ++i)
        defaults.HandleReply(*error(0x21));
    defaults.FlushErrorRun(false);
    EXPECT_EQ(r.Sink.Rows().size(), 1u) << "10 minutes have not passed";
    defaults.HandleReply(*error(0x22));
    ASSERT_EQ(r.Sink.Rows().size(), 2u);
    defaults.FlushErrorRun(true);
    const std::vector<TRowCopy> rows = r.Sink.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].R2, "Zone not ready");
    EXPECT_EQ(rows[1].R2, "vostrel_error_22");
    EXPECT_EQ(rows[2].R2, QStringLiteral("Zone not ready (5\u00D7)")) << "five failed reads";
    EXPECT_EQ(rows[2].State, QStringLiteral("Error: Zone not ready (5\u00D7)"));
    defaults.FlushErrorRun(true);
    EXPECT_EQ(r.Sink.Rows().size(), 3u) << "nothing folded since";
    // Status 0x51 with an error message goes to the command error step.
    r.Sink.Clear();
    auto refused = ErrorReply<TVostrelBulkReply>(0, -4, "Can't send command");
    auto result = std::make_unique<TUDLResult>();
    result->rwValue = Block(0x00, 0, {}, 0, 0, 0x51);
    refused->AddResult(std::move(result));
    r.Handle(*refused);
    EXPECT_EQ(r.Sink.States(), QStringList { "Error: Error code: -4" });
    EXPECT_EQ(r.Sink.Rows()[0].R2, "Error code: -4");
    EXPECT_EQ(r.Sink.Rows()[0].R3, "V1") << "every error row names its panel";
    EXPECT_EQ(r.Sink.Rows()[0].Panel, "V1");
}

namespace {

// Identical error rows of a panel's own reads are folded: one row when the error starts, at most one row
// with the count of its failures so far per fold window while it lasts, one when it ends (the reads that
// failed read well again, or the error has not come again for a whole window). Each error is a run of its
// own, so alternating errors fold too; an operator command's error is always shown.
template <class TResults, class TReply, class TThread> void FoldsErrorRows()
{
    TResults r;
    TIntruderLinkTimings t = QuickTimings();
    t.ErrorFoldMs = 400;
    t.ErrorEndMs = 0; // an error ends at the first good read of its reads here; the end time has its test
    r.Results = std::make_unique<TThread>(&r.Site.Master, r.Executor.get(), &r.Sink, t);
    const auto readError
        = [] { return ErrorReply<TReply>(TUDLBulkCommands::ZoneStatus, -4, "Can't send command"); };
    const auto errorByte = [](std::int32_t type, int status) {
        return Reply<TReply>(type, { Block(type == 1 ? 0x20 : 0x00, 0, {}, 0, 0, status) });
    };
    const auto rows = [&r] {
        QStringList list;
        for (const TRowCopy& row : r.Sink.Rows())
            list << row.L2 + "|" + row.R2;
        return list;
    };
    const QString times = QStringLiteral("\u00D7");

    for (int i = 0; i < 5; ++i)
        r.Handle(*readError());
    r.Results->FlushErrorRun(false);
    EXPECT_EQ(rows(), QStringList { "Error: |Error code: -4" });

    // Alternating error bytes, one of them from two kinds of reads: one row each; each ends once all the
    // reads it came from read well again.
    r.Sink.Clear();
    for (int i = 0; i < 6; ++i)
        r.Handle(*errorByte(2, i % 2 ? 0x22 : 0x21));
    r.Handle(*errorByte(1, 0x21));
    EXPECT_EQ(rows(), QStringList({ "Error: |vostrel_error_21", "Error: |vostrel_error_22" }));
    r.Status(1, {});
    EXPECT_EQ(rows().size(), 2) << "the output reads still fail";
    r.Status(2, {});
    QStringList all = rows();
    all.sort();
    EXPECT_EQ(all,
        QStringList({ "Error ended: |vostrel_error_21 (4" + times + ")",
            "Error ended: |vostrel_error_22 (3" + times + ")", "Error: |vostrel_error_21",
            "Error: |vostrel_error_22" }));

    // An operator command's error answers the operator: never folded.
    r.Sink.Clear();
    for (int i = 0; i < 2; ++i)
        r.Handle(*ErrorReply<TReply>(TUDLBulkCommands::ZoneBypass, -102, "vostrel_error_30"));
    EXPECT_EQ(rows(), QStringList({ "Error: |Error code: -102", "Error: |Error code: -102" }));
    EXPECT_EQ(r.Sink.Errors().size(), 2);

    // The read error goes on: its count follows once a window has passed since its row.
    r.Sink.Clear();
    QThread::msleep(250);
    r.Handle(*readError());
    r.Results->FlushErrorRun(false);
    EXPECT_TRUE(rows().isEmpty());
    QThread::msleep(200);
    r.Results->FlushErrorRun(false);
    EXPECT_EQ(rows(), QStringList { "Error: |Error code: -4 (6" + times + ")" }) << "its failures so far";
    EXPECT_EQ(r.Sink.Rows().back().State, "Error: Error code: -4 (6" + times + ")")
        << "the row names the error";
    r.Handle(*readError());
    r.Handle(*readError());
    r.Results->FlushErrorRun(false);
    EXPECT_EQ(rows().size(), 1) << "at most one row with the count per window";
    // The reads that failed read well again: the error ends, with its failures in all.
    r.Status(0, {});
    ASSERT_EQ(rows().size(), 2);
    const TRowCopy ended = r.Sink.Rows().back();
    EXPECT_EQ(ended.L2, "Error ended: ");
    EXPECT_EQ(ended.R2, "Error code: -4 (8" + times + ")");
    EXPECT_EQ(ended.State, "Error ended: Error code: -4 (8" + times + ")");
    EXPECT_EQ(ended.R3, r.Panel->PanelName) << "the row names its panel";
    EXPECT_FALSE(ended.Confirm);
    r.Handle(*readError());
    EXPECT_EQ(rows().size(), 3) << "once ended, the error starts anew";
    EXPECT_EQ(rows().back(), "Error: |Error code: -4");

    // An error that does not come again for a whole window has ended.
    r.Sink.Clear();
    QThread::msleep(430);
    r.Results->FlushErrorRun(false);
    EXPECT_EQ(rows(), QStringList { "Error ended: |Error code: -4" });
    r.Results->FlushErrorRun(true);
    EXPECT_EQ(rows().size(), 1);
}

} // namespace

TEST(ResultThread, RepeatedVostrelErrorRowsAreFolded)
{
    FoldsErrorRows<TVostrelResults, TVostrelBulkReply, TVostrelResultThread>();
}

TEST(ResultThread, RepeatedKeltoErrorRowsAreFolded)
{
    FoldsErrorRows<TKeltoResults, TKeltoBulkReply, TKeltoResultThread>();
}

namespace {

// An error that comes back between good reads (a line that spoils every other poll) goes on as one run:
// one row when it starts, at most one row with its count per fold window, and its end only once its
// reads have read well for the end time, counted from its last return.
template <class TResults, class TReply, class TThread> void ErrorComingBackBetweenGoodReadsGoesOn()
{
    TResults r;
    TIntruderLinkTimings t = QuickTimings();
    t.ErrorFoldMs = 3000;
    t.ErrorEndMs = 2000;
    r.Results = std::make_unique<TThread>(&r.Site.Master, r.Executor.get(), &r.Sink, t);
    const auto failedRead
        = [&r] { r.Handle(*ErrorReply<TReply>(TUDLBulkCommands::ZoneStatus, -4, "Can't send command")); };
    const auto rows = [&r] {
        QStringList list;
        for (const TRowCopy& row : r.Sink.Rows())
            list << row.L2 + "|" + row.R2;
        return list;
    };
    const QString times = QStringLiteral("\u00D7");

    for (int i = 0; i < 6; ++i) {
        failedRead();
        r.Status(0, {});
        r.Status(1, {});
    }
    r.Results->FlushErrorRun(false);
    EXPECT_EQ(rows(), QStringList { "Error: |Error code: -4" }) << "a good read between two does not end it";

    // It comes back every 0.7 s: 2.1 s after its reads first read well again, longer than the end time,
    // it goes on, for the end time counts from its last return.
    for (int i = 0; i < 3; ++i) {
        QThread::msleep(700);
        r.Results->FlushErrorRun(false);
        failedRead();
        r.Status(0, {});
    }
    r.Results->FlushErrorRun(false);
    EXPECT_EQ(rows().size(), 1) << "within its fold window, and it came back 0 s ago";

    // A whole fold window after its row: the row with its count (its nine failures so far).
    QThread::msleep(1000);
    r.Results->FlushErrorRun(false);
    EXPECT_EQ(rows(), QStringList({ "Error: |Error code: -4", "Error: |Error code: -4 (9" + times + ")" }));

    // Its reads read well for the end time: it ends, with its count.
    QThread::msleep(2100);
    r.Results->FlushErrorRun(false);
    ASSERT_EQ(rows().size(), 3);
    EXPECT_EQ(rows().back(), "Error ended: |Error code: -4 (9" + times + ")");
    r.Status(0, {});
    failedRead();
    EXPECT_EQ(rows().size(), 4) << "once ended, the error starts anew";
    EXPECT_EQ(rows().back(), "Error: |Error code: -4");
}

} // namespace

TEST(ResultThread, VostrelErrorComingBackBetweenGoodReadsGoesOn)
{
    ErrorComingBackBetweenGoodReadsGoesOn<TVostrelResults, TVostrelBulkReply, TVostrelResultThread>();
}

TEST(ResultThread, KeltoErrorComingBackBetweenGoodReadsGoesOn)
{
    ErrorComingBackBetweenGoodReadsGoesOn<TKeltoResults, TKeltoBulkReply, TKeltoResultThread>();
}

TEST(ResultThread, CommandErrorsAndRefusals)
{
    TVostrelResults r;
    // In German: every row's labels in the language shown, each followed by ": ".
    r.Sink.Texts = { { "vostrel_error_30", "Wrong code" }, { "vostrel_error_51", "Refused" },
        { "log_message_label_error", "Fehler" }, { "log_message_label_panel", "Zentrale" } };
    r.Handle(*ErrorReply<TVostrelBulkReply>(TUDLBulkCommands::ZoneBypass, -102, "vostrel_error_30"));
    ASSERT_EQ(r.Sink.Errors().size(), 1);
    EXPECT_EQ(r.Sink.Errors()[0], TValueText::GuidToText(r.Panel->ID) + "|vostrel_error_30");
    r.Handle(*ErrorReply<TVostrelBulkReply>(TUDLBulkCommands::ZoneStatus, -4, "Can't send command"));
    EXPECT_EQ(r.Sink.Errors().size(), 1) << "a read job's error is not shown at the panel";

    // A refusal with a translated key: one row, which names it and waits for the operator.
    r.Sink.Clear();
    r.Handle(*ErrorReply<TVostrelBulkReply>(TUDLBulkCommands::AreaSet, -103, "vostrel_error_51"));
    const std::vector<TRowCopy> rows = r.Sink.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].Confirm);
    EXPECT_EQ(rows[0].L2, "Fehler: ");
    EXPECT_EQ(rows[0].R2, "Refused");
    EXPECT_EQ(rows[0].State, "Fehler: Refused");
    EXPECT_EQ(rows[0].L3, "Zentrale: ");
    EXPECT_EQ(rows[0].R3, "V1");
    EXPECT_EQ(rows[0].Panel, "V1");
    // Without report, or without a text, the row needs no confirmation.
    r.Sink.Clear();
    r.Handle(*ErrorReply<TVostrelBulkReply>(TUDLBulkCommands::AreaSet, -103, "vostrel_error_51", false));
    ASSERT_EQ(r.Sink.Rows().size(), 1u);
    EXPECT_FALSE(r.Sink.Rows()[0].Confirm);
    EXPECT_EQ(r.Sink.Rows()[0].State, "Fehler: Refused");
}

// The event types are read once per process, at the first lookup: the test needs a process whose
// first lookup is its own.
TEST(ResultThread, CommandErrorEventTypes)
{
    if (!vantor::test::InOwnProcess())
        return;
    {
        TScopedConnection con(QStringLiteral("types"));
        QSqlQuery q(con.Database());
        TVantorDatabase::Exec(q,
            "CREATE TABLE EventType (etId INTEGER, etDescription TEXT, etLogRowColor INTEGER, "
            "etLogRowTextColor INTEGER)");
        for (const QVariantList& row :
            { QVariantList { 4, "error", 0, 0 }, QVariantList { 7, "vostrel_error_35", 0, 0 } })
            TVantorDatabase::Exec(q, "INSERT INTO EventType VALUES (?, ?, ?, ?)", row);
    }
    TVostrelResults vostrel;
    vostrel.Handle(*ErrorReply<TVostrelBulkReply>(TUDLBulkCommands::ZoneBypass, -102, "vostrel_error_35"));
    ASSERT_EQ(vostrel.Sink.Rows().size(), 1u);
    EXPECT_EQ(vostrel.Sink.Rows()[0].Type, 4);
    TKeltoResults kelto;
    kelto.Handle(*ErrorReply<TKeltoBulkReply>(TUDLBulkCommands::ZoneBypass, -102, "vostrel_error_35"));
    ASSERT_EQ(kelto.Sink.Rows().size(), 1u);
    EXPECT_EQ(kelto.Sink.Rows()[0].Type, 7) << "a Kelto command error row takes its key's event type";
}

TEST(ResultThread, Identification)
{
    TVostrelResults vostrel;
    vostrel.Handle(*Reply<TVostrelBulkReply>(5, { TUDLFrameCodec::IdentReply(0, 8, 40, 65) }));
    const TLiveLink link = vostrel.Panel->Live().Read([](const TLiveValues& v) { return v.Link; });
    EXPECT_EQ(link.AreaCounter, 8);
    EXPECT_EQ(link.ZoneCounter, 40);
    EXPECT_EQ(link.PGMCounter, 65);
    EXPECT_EQ(vostrel.Executor->ZoneCount, 1);
    EXPECT_EQ(vostrel.Executor->PGMCount, 2);
    vostrel.Handle(*Reply<TVostrelBulkReply>(5, { TUDLFrameCodec::IdentReply(0, 8, 32, 0) }));
    EXPECT_EQ(vostrel.Executor->ZoneCount, 0);
    // Busy, another reply code, or too short: nothing changes.
    for (const QByteArray& ignored :
        { TUDLFrameCodec::IdentReply(0x52, 1, 99, 1), TUDLFrameCodec::StatusReply(0, 0, 0, 0, 0, {}),
            TUDLFrameCodec::Reply(0xF1, 0, QByteArray(5, '\x07')) })
        vostrel.Handle(*Reply<TVostrelBulkReply>(5, { ignored }));
    EXPECT_EQ(vostrel.Panel->Live().Read([](const TLiveValues& v) { return v.Link.ZoneCounter; }), 32);

    TKeltoResults kelto;
    // A Kelto reply needs no output count: it ends after the zone count.
    kelto.Handle(
        *Reply<TKeltoBulkReply>(5, { TUDLFrameCodec::Reply(0xF1, 0, QByteArray::fromHex("00000000040f")) }));
    const TLiveLink k = kelto.Panel->Live().Read([](const TLiveValues& v) { return v.Link; });
    EXPECT_EQ(k.AreaCounter, 4);
    EXPECT_EQ(k.ZoneCounter, 15);
    EXPECT_EQ(kelto.Executor->ZoneCount, 0);
    kelto.Handle(
        *Reply<TKeltoBulkReply>(5, { TUDLFrameCodec::Reply(0xF1, 0, QByteArray::fromHex("0000000004")) }));
    EXPECT_EQ(kelto.Panel->Live().Read([](const TLiveValues& v) { return v.Link.ZoneCounter; }), 15);
}

TEST(ResultThread, VostrelPanelTroubles)
{
    TVostrelResults r;
    r.Panel->SetEmailSettings(TIntruderSite::Receivers({ "a@site.test", "b@site.test" }));
    struct TStep {
        int low, high;
        QStringList rows;
        QList<int> songs;
        int mails;
        QString picture; // the panel's picture afterwards
    };
    const TStep steps[] = {
        { 0x01, 0, { "AC Loss" }, { 5 }, 0, "orange_circle" },
        { 0x11, 0, { "Tamper" }, { 5, 3 }, 2, "red_circle" },
        { 0x11, 0, {}, {}, 0, "red_circle" },
        // Low clears: both remembered values are forgotten, then register 1's trouble is new.
        { 0x00, 0x02, { "WL dev error" }, { 5 }, 0, "orange_circle" },
        { 0x00, 0x00, {}, {}, 0, "green_circle" },
        // A trouble that cleared and comes back is reported again.
        { 0x00, 0x02, { "WL dev error" }, { 5 }, 0, "orange_circle" },
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(s.low).arg(s.high).toStdString());
        r.Sink.Clear();
        r.Status(0, {}, s.low, s.high);
        EXPECT_EQ(r.Sink.States(), s.rows);
        EXPECT_EQ(Songs(r.Sink), s.songs);
        EXPECT_EQ(r.Sink.Mails().size(), s.mails);
        EXPECT_EQ(r.Panel->Live().Indicator().Picture, s.picture);
    }
    // Panel trouble rows: three lines, the trouble's colour, its own event type.
    r.Sink.Clear();
    r.Status(0, {}, 0x40, 0);
    const std::vector<TRowCopy> rows = r.Sink.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].L2, "Panel: ");
    EXPECT_EQ(rows[0].R3, "Fireline error");
    EXPECT_EQ(rows[0].L4, "");
    EXPECT_EQ(rows[0].Color, 0xFFB22222u);
    EXPECT_TRUE(r.Sink.Mails().first().Body.contains("Fireline error")) << "the mail names the alarm";
    // The alarm sounds come with the alarm button.
    for (const TSongCopy& s : r.Sink.Songs())
        EXPECT_TRUE(s.Button);

    // No mail list: the fire sound still plays.
    TVostrelResults noMail;
    noMail.Status(0, {}, 0x10, 0);
    EXPECT_TRUE(noMail.Sink.Mails().isEmpty());
    EXPECT_TRUE(Songs(noMail.Sink).contains(3));
}

TEST(ResultThread, KeltoPanelTroubles)
{
    TKeltoResults r;
    r.Panel->SetEmailSettings(TIntruderSite::Receivers({ "a@site.test" }));
    r.Status(1, {}, 0x10, 0x01);
    EXPECT_EQ(r.Sink.States(), QStringList({ "Tamper", "Clock lost" }));
    QStringList panelPosts;
    for (const QString& t : r.Sink.Indicators())
        if (t.startsWith("panel:"))
            panelPosts << t;
    EXPECT_EQ(panelPosts, QStringList { "panel:" + TValueText::GuidToText(r.Panel->ID) + ":red_circle" });
    EXPECT_EQ(r.Sink.Mails().size(), 1);
    EXPECT_TRUE(Songs(r.Sink).contains(3));

    // Register 1 is compared with its own remembered value.
    TKeltoResults second;
    second.Status(1, {}, 0x02, 0);
    second.Sink.Clear();
    second.Status(1, {}, 0x02, 0x02);
    EXPECT_EQ(second.Sink.States(), QStringList { "WL dev error" });

    // Troubles that stand when a lost panel answers again are reported; with no trouble the overlay shows.
    TKeltoResults lost;
    lost.Status(1, {}, 0x01, 0);
    lost.Executor->EditPanelSensorsOff();
    lost.Sink.Clear();
    lost.Status(1, {}, 0x01, 0);
    EXPECT_EQ(lost.Sink.States(), QStringList { "AC Loss" });
    EXPECT_TRUE(lost.Sink.ProgressShown().contains(true));
    lost.Sink.Clear();
    lost.Status(1, {}, 0, 0);
    EXPECT_TRUE(
        lost.Sink.Indicators().contains("panel:" + TValueText::GuidToText(lost.Panel->ID) + ":green_circle"));
    EXPECT_EQ(lost.Sink.ProgressShown(), QList<bool> { true });
}

// A Kelto panel without trouble that shows green already gets no picture posted for each status reply:
// on a large site those posts woke the screen dozens of times a second for nothing. A panel that shows
// something else is posted green as before.
TEST(ResultThread, KeltoPanelShownGreenIsNotPostedAgain)
{
    TKeltoResults r;
    r.Panel->Live().Update([](TLiveValues& v) { v.Link.Status = 1; });
    const QString green = "panel:" + TValueText::GuidToText(r.Panel->ID) + ":green_circle";
    const auto panelPosts = [&r] { return r.Sink.Indicators().filter("panel:"); };

    r.Panel->Live().SetImageIndicatorResourceByName("gray_circle");
    r.Status(0, {});
    EXPECT_EQ(panelPosts(), QStringList { green });

    r.Sink.Clear();
    r.Panel->Live().SetImageIndicatorResourceByName("green_circle");
    for (int type : { 0, 1, 2 })
        r.Status(type, {});
    EXPECT_TRUE(panelPosts().isEmpty());
}

TEST(ResultThread, BackOnlineAfterThreeStatusReplies)
{
    TVostrelResults r;
    MarkOffline(r.Panel->Live());
    r.Status(0, { { 5, 0x01 } });
    r.Status(1, { { 0, 0x01 } });
    EXPECT_EQ(Status(r.Panel->Live()), 4);
    EXPECT_GT(r.Sink.ProgressSteps(), 0) << "the items of a returning panel step the load progress";
    r.Status(2, { { 2, 0x01 } });
    EXPECT_EQ(Status(r.Panel->Live()), 1);
    EXPECT_EQ(r.Panel->Live().Read([](const TLiveValues& v) { return v.Link.PreviousStatus; }), 1);
    EXPECT_EQ(r.Sink.ProgressShown(), QList<bool> { false });
    EXPECT_EQ(r.Results->newStatesAfterOfflineCnt(), 0);

    // Told to stop during the pause: a Vostrel panel stays offline, a Kelto panel comes online all the same.
    TVostrelResults stopped;
    MarkOffline(stopped.Panel->Live());
    TIntruderLinkTimings longPause = QuickTimings();
    longPause.BackOnlinePauseMs = 5000;
    stopped.Results = std::make_unique<TVostrelResultThread>(
        &stopped.Site.Master, stopped.Executor.get(), &stopped.Sink, longPause);
    stopped.Results->Terminate();
    for (int type : { 0, 1, 2 })
        stopped.Status(type, {});
    EXPECT_EQ(Status(stopped.Panel->Live()), 4);

    TKeltoResults kelto;
    MarkOffline(kelto.Panel->Live());
    kelto.Results = std::make_unique<TKeltoResultThread>(
        &kelto.Site.Master, kelto.Executor.get(), &kelto.Sink, longPause);
    kelto.Results->Terminate();
    for (int type : { 0, 1, 2 })
        kelto.Status(type, {});
    EXPECT_EQ(Status(kelto.Panel->Live()), 1);
}
