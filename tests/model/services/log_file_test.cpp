/*
 * Exercises a log writer that stamps each message with a locale-formatted time and appends it as a
 * UTF-8 line ending in CR LF to a file under a "log" folder in the current directory. SetMsg hands
 * lines to a writer thread; Terminate followed by wait stops that thread, and destroying the log
 * writes whatever is still queued. The helpers read the file back whole, split it into lines and
 * strip the stamp, so every test checks the bytes on disk rather than the writer's own state.
 */
#include "model/services/log_file.h"
#include "model/services/vantor_error.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <memory>
#include <thread>
#include <vector>

using vantor::test::LocaleGuard;
using vantor::test::waitUntil;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, so a size assertion fails instead of the
    // test reading garbage.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QByteArray> linesOf(const QString& path)
{
    // Lines end in "\r\n", so splitting on '\n' leaves each '\r' in place and an empty piece after
    // the last newline, which is dropped: "a\r\nb\r\n" gives "a\r" and "b\r".
    QList<QByteArray> lines = readAll(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The text after "<stamp>: ".
QString textOf(const QByteArray& line)
{
    // The stamp holds ':' only without a following blank ("14:03:07.045"), so the first ": " is
    // the one after the stamp even when the text itself contains ": ".
    const int at = line.indexOf(": ");
    return at < 0 ? QString() : QString::fromUtf8(line.mid(at + 2)).chopped(line.endsWith('\r') ? 1 : 0);
}

} // namespace

TEST(LogFile, TimeStampUsesTheLocalesMonthNamesAndSeparators)
{
    struct Case {
        QLocale locale;
        QDateTime moment;
        const char* text;
    };
    // The 45 ms here and the 5 ms and 999 ms below show that milliseconds are always padded to
    // three digits (045, 005, 999).
    const QDateTime december(QDate(2026, 12, 5), QTime(14, 3, 7, 45));
    const Case cases[] = {
        { vantor::test::pointLocale(), december, "05/December/2026 14:03:07.045" },
        { vantor::test::pointLocale(), QDateTime(QDate(2027, 1, 9), QTime(0, 0, 0, 5)),
            "09/January/2027 00:00:00.005" },
        { vantor::test::commaLocale(), QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59, 999)),
            "31.März.2026 23:59:59.999" },
        // Formats with blanks only ("d MMM yyyy") have no date separator: "/" stands.
        { QLocale::c(), december, "05/December/2026 14:03:07.045" },
        { QLocale(QLocale::Swedish, QLocale::Sweden), december, "05-december-2026 14:03:07.045" },
        { QLocale(QLocale::Finnish, QLocale::Finland), december, "05.joulukuuta.2026 14.03.07.045" },
        // Writing-direction marks around the separator are not part of it.
        { QLocale(QLocale::Arabic, QLocale::Egypt), december, "05/ديسمبر/2026 14:03:07.045" },
        // Blanks before the separator ("AP h.mm") and quoted text ("HH 'h' mm") are not separators.
        { QLocale(QLocale::Assamese, QLocale::India), december, "05-ডিচেম্বৰ-2026 14.03.07.045" },
        { QLocale(QLocale::French, QLocale::Canada), december, "05-décembre-2026 14:03:07.045" },
    };
    // The locale's name is streamed on failure so a wrong case can be told apart from the others.
    for (const Case& c : cases)
        EXPECT_EQ(TLogFile::FormatTimeStamp(c.moment, c.locale), QString::fromUtf8(c.text))
            << c.locale.name().toStdString();
}

TEST(LogFile, UnderTheCLocaleLinesStillCarrySeparators)
{
    LocaleGuard c(QLocale::c());
    {
        // The inner scope destroys the log before the file is read, so its single line is on disk.
        TLogFile log(QStringLiteral("c.log"), true);
        log.SetMsg(QStringLiteral("Starting ..."));
    }
    const QList<QByteArray> lines = linesOf(QStringLiteral("log/c.log"));
    ASSERT_EQ(lines.size(), 1);
    // Under the C locale the stamp must still have the day/Month/year form with ':' and '.'
    // separators, and the "\r$" requires the CR LF ending.
    const QRegularExpression format(
        QStringLiteral("^\\d\\d/[A-Z][a-z]+/\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}: Starting \\.\\.\\.\r$"));
    EXPECT_TRUE(format.match(QString::fromUtf8(lines[0])).hasMatch()) << lines[0].constData();
}

TEST(LogFile, WritesStampedUtf8LinesIntoTheLogFolderAndAppends)
{
    LocaleGuard english(vantor::test::pointLocale());
    // The test starts without a log folder, so the writer itself has to create it.
    ASSERT_FALSE(QDir(QStringLiteral("log")).exists());
    // Each stamp must fall between this moment (less 1 ms of slack) and the time the file is
    // checked.
    const QDateTime before = QDateTime::currentDateTime();
    {
        TLogFile log(QStringLiteral("VantorLog.txt"), true);
        EXPECT_EQ(log.FileName(), QDir::current().filePath(QStringLiteral("log/VantorLog.txt")));
        EXPECT_TRUE(log.Logging());
        log.SetMsg(QStringLiteral("Starting ..."));
        log.SetMsg(QStringLiteral("Zóna č. 5 – €"));
        EXPECT_EQ(log.Msg(), QStringLiteral("Zóna č. 5 – €"));
        // Both lines must reach the file before a second log opens the same name.
        log.Terminate();
        log.wait();
    }
    {
        TLogFile again(QStringLiteral("VantorLog.txt"), true);
        // The second log appends instead of truncating, giving three lines, and "%s" is written
        // literally rather than taken as a format.
        again.SetMsg(QStringLiteral("Closing  -  %s"));
    }
    const QByteArray all = readAll(QStringLiteral("log/VantorLog.txt"));
    const QList<QByteArray> lines = linesOf(QStringLiteral("log/VantorLog.txt"));
    ASSERT_EQ(lines.size(), 3) << all.constData();
    // Counting CR LF pairs shows that every line ends with one, not only the last.
    EXPECT_EQ(all.count("\r\n"), 3);

    const QRegularExpression format(QStringLiteral(
        "^(\\d\\d)/(January|February|March|April|May|June|July|August|September|October|November|December)/"
        "(\\d{4}) (\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d{3}): (.*)\r$"));
    const char* texts[] = { "Starting ...", "Zóna č. 5 – €", "Closing  -  %s" };
    for (int i = 0; i < 3; ++i) {
        const QRegularExpressionMatch m = format.match(QString::fromUtf8(lines[i]));
        ASSERT_TRUE(m.hasMatch()) << lines[i].constData();
        EXPECT_EQ(m.captured(8), QString::fromUtf8(texts[i]));
        const QString stamp = lines[i].left(lines[i].indexOf(": "));
        // The stamp is parsed back with US English month names, which matches the English months
        // the regex above demands under this locale.
        const QDateTime written = QLocale(QLocale::English, QLocale::UnitedStates)
                                      .toDateTime(stamp, QStringLiteral("dd/MMMM/yyyy HH:mm:ss.zzz"));
        ASSERT_TRUE(written.isValid()) << stamp.toStdString();
        EXPECT_GE(written, before.addMSecs(-1));
        EXPECT_LE(written, QDateTime::currentDateTime());
    }
}

TEST(LogFile, AFileOver20MiBIsStartedAnew)
{
    struct Case {
        qint64 size;
        bool survives;
    };
    const Case cases[]
        = { { 0, true }, { TLogFile::MaxLogFileSize, true }, { TLogFile::MaxLogFileSize + 1, false } };
    // 20 × 1024 × 1024 = 20971520 bytes. A file of exactly that size is kept and appended to; one
    // byte more and it is started anew.
    ASSERT_EQ(TLogFile::MaxLogFileSize, 20971520);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("log")));
    for (const Case& c : cases) {
        const QString name = QStringLiteral("size%1.log").arg(c.size);
        {
            QFile old(QStringLiteral("log/") + name);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            ASSERT_TRUE(old.resize(c.size));
        }
        {
            TLogFile log(name, true);
            log.SetMsg(QStringLiteral("x"));
        }
        // For a kept file the old size is subtracted, leaving only the new line's size. For a
        // restarted file the whole file is that line, so a wrongly kept 20 MiB file fails the
        // bound of 60.
        const qint64 lineSize = QFile(QStringLiteral("log/") + name).size() - (c.survives ? c.size : 0);
        // "dd/Month/yyyy hh:nn:ss.zzz: x\r\n" is at least 29 bytes whatever the month.
        EXPECT_GE(lineSize, 29) << c.size;
        EXPECT_LT(lineSize, 60) << c.size;
        QFile::remove(QStringLiteral("log/") + name);
    }
}

TEST(LogFile, LinesOfManyThreadsAllArriveInOrderPerThread)
{
    constexpr int threads = 8;
    constexpr int total = 10000;
    TLogFile log(QStringLiteral("burst.log"), true);
    std::vector<std::thread> producers;
    for (int t = 0; t < threads; ++t)
        producers.emplace_back([&log, t]() {
            // Thread t logs n = t, t + 8, t + 16 … below 10000, so across all threads every number
            // from 0 to 9999 is logged exactly once.
            for (int n = t; n < total; n += threads)
                log.SetMsg(QStringLiteral("T%1 %2").arg(t).arg(n));
        });
    for (std::thread& p : producers)
        p.join();
    // Without terminating: the writer drains the whole queue on each pass.
    ASSERT_TRUE(waitUntil([&]() { return readAll(log.FileName()).count('\n') >= total; }));

    std::map<int, int> last;
    int count = 0;
    for (const QByteArray& line : linesOf(log.FileName())) {
        const QStringList parts = textOf(line).split(u' ');
        ASSERT_EQ(parts.size(), 2) << line.constData();
        const int t = parts[0].mid(1).toInt();
        const int n = parts[1].toInt();
        // The first number seen for thread t must be t, and each later one the previous plus 8
        // (thread 3: 3, 11, 19 …). A lost, repeated or reordered line breaks this chain.
        EXPECT_EQ(n, last.count(t) ? last[t] + threads : t) << line.constData();
        last[t] = n;
        ++count;
    }
    // The count must match exactly, which rules out extra lines that the chain check alone would
    // miss.
    EXPECT_EQ(count, total);
}

TEST(LogFile, TerminatingWritesEveryQueuedLine)
{
    auto log = std::make_unique<TLogFile>(QStringLiteral("stop.log"), true);
    for (int n = 0; n < 2000; ++n)
        log->SetMsg(QStringLiteral("line %1").arg(n));
    log->Terminate();
    // The wait is bounded at 5 seconds so a writer that never ends fails the test instead of
    // hanging it.
    ASSERT_TRUE(log->wait(5000));
    QList<QByteArray> lines = linesOf(log->FileName());
    ASSERT_EQ(lines.size(), 2000);
    for (int n = 0; n < 2000; ++n)
        EXPECT_EQ(textOf(lines[n]), QStringLiteral("line %1").arg(n));

    // A line queued after the writer ended is written when the log is freed.
    log->SetMsg(QStringLiteral("late"));
    // The path is taken before reset destroys the log, and that destruction is what writes the
    // late line.
    const QString path = log->FileName();
    log.reset();
    lines = linesOf(path);
    ASSERT_EQ(lines.size(), 2001);
    EXPECT_EQ(textOf(lines.last()), QStringLiteral("late"));
}

TEST(LogFile, SwitchedOffWritesNothing)
{
    {
        TLogFile log(QStringLiteral("quiet.log"), false);
        EXPECT_FALSE(log.Logging());
        // With logging off the file is still created, but left empty, and Msg still reports the
        // last text.
        log.SetMsg(QStringLiteral("dropped"));
        EXPECT_EQ(log.Msg(), QStringLiteral("dropped"));
    }
    EXPECT_TRUE(QFile::exists(QStringLiteral("log/quiet.log")));
    EXPECT_EQ(QFile(QStringLiteral("log/quiet.log")).size(), 0);
}

TEST(LogFile, OpenFailuresRaiseAndNamesStayInTheLogFolder)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("log/adir")));
    // A name that is a folder inside log cannot be opened as a file, so construction throws.
    EXPECT_THROW(TLogFile(QStringLiteral("adir"), true), EVantorError);

    {
        // An address read from a project cannot move a log out of the folder.
        TLogFile log(QStringLiteral("commExectuioner_PanelIP_../../x_Port_1.log"), true);
        // Only the folder part of the resulting path is compared, so "../" in a name must not lead
        // out of log.
        EXPECT_EQ(QFileInfo(log.FileName()).dir().absolutePath(),
            QDir::current().absoluteFilePath(QStringLiteral("log")));
    }

    QDir(QStringLiteral("log")).removeRecursively();
    {
        // A plain file called "log" stands where the folder must be created, so opening any log
        // throws.
        QFile blocker(QStringLiteral("log"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_THROW(TLogFile(QStringLiteral("VantorLog.txt"), true), EVantorError);
}
