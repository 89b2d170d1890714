// The HTML report: escaping, the report's exact lines, and the private, atomically replaced file.
#include "records/log_report.h"

#include "model/services/vantor_error.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// Each case must come back exactly as given, character for character. Only <, >, " and & become
// named entities, and every character beyond ASCII becomes a decimal numeric reference of its code
// point, for example 0xE9 becomes &#233;. The apostrophe and the SQL-like text pass through
// unchanged, and empty text stays empty.
TEST(LogReport, EscapesMarkupAndEveryCharacterBeyondAscii)
{
    // The texts are QString so that non-ASCII input keeps its code points, while the expected
    // outputs are plain Latin-1, since escaping leaves nothing beyond ASCII.
    const struct {
        QString text;
        const char* expected;
    } cases[] = {
        { "a<b", "a&lt;b" },
        { "x > \"y\" & z", "x &gt; &quot;y&quot; &amp; z" },
        { QString(QChar(1040)), "&#1040;" },
        { QString::fromUtf8("Zone \u00e9"), "Zone &#233;" },
        { QString::fromUtf8("\U0001F525 fire"), "&#128293; fire" }, // one character, not two halves
        { "'); DROP TABLE logs; --", "'); DROP TABLE logs; --" },
        { "", "" },
    };
    // The expected text is streamed into the failure message so that a failing case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(TLogReport::EscapeHtml(c.text), QLatin1String(c.expected)) << c.expected;
}

TEST(LogReport, GridReportLinesAreExact)
{
    // The first list gives the header cells and the second the rows. The third argument appears as
    // the table's border="2" attribute. Header and cell texts go through the same escaping as
    // EscapeHtml, as the numeric reference in the first header shows.
    const QString html = TLogReport::SGridToHtml(
        { QString::fromUtf8("\u2116"), "State", "" }, { { "1", "<b>FIRE</b>", "7" }, { "2", "", "" } }, 2);
    // The comparison is exact, so any change to a tag, its case, the indentation or a newline
    // fails this test. An empty header cell stays <TH></TH>, while an empty data cell becomes
    // &nbsp;.
    const QString expected = QStringLiteral(
        "<html> <HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\"></HEAD>\n"
        "<body>\n"
        "<TABLE border=\"2\" width=\"100%\" height=\"100%\">\n"
        "  <tr>\n"
        "  <TH>&#8470;</TH>\n"
        "  <TH>State</TH>\n"
        "  <TH></TH>\n"
        "  </tr>\n"
        "  <tr>\n"
        "    <td>1</font></td>\n"
        "    <td>&lt;b&gt;FIRE&lt;/b&gt;</font></td>\n"
        "    <td>7</font></td>\n"
        "  </tr>\n"
        "  <tr>\n"
        "    <td>2</font></td>\n"
        "    <td>&nbsp;</font></td>\n"
        "    <td>&nbsp;</font></td>\n"
        "  </tr>\n"
        "  </table><HR>\n"
        "</body>\n"
        "</html>\n");
    EXPECT_EQ(html, expected);
}

TEST(LogReport, WrittenOwnerOnlyAndReplacedWhole)
{
    // The report folder is taken from the cache location, which QStandardPaths reads from
    // XDG_CACHE_HOME on Linux. This keeps the file inside the test's own folder.
    qputenv("XDG_CACHE_HOME", QDir::current().filePath("cache").toUtf8());
    const QString first = TLogReport::Write("<html>one</html>\n");
    EXPECT_TRUE(first.startsWith(QDir::current().filePath("cache")));
    EXPECT_TRUE(first.endsWith("/Morvick/Temp/log.html"));
    const QString second = TLogReport::Write("<html>two</html>\n");
    // Both writes must land on one fixed path; a second write does not pick a new name.
    EXPECT_EQ(first, second);
    QFile f(second);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the second content remains, so a write replaces the file whole rather than appending to
    // it.
    EXPECT_EQ(f.readAll(), "<html>two</html>\n");
    // These are all group and other bits; none of them may be set on the file or on its folder.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    const QFileInfo file(second);
    EXPECT_EQ(int(file.permissions() & others), 0) << "the report is the owner's alone";
    EXPECT_TRUE(file.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner));
    const QFileInfo folder(file.path());
    EXPECT_EQ(int(folder.permissions() & others), 0) << "so is its folder";
    EXPECT_TRUE(folder.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_EQ(QDir(folder.filePath()).entryList(QDir::Files), QStringList { "log.html" })
        << "no temporary left";

    // A report folder that cannot be made: the export raises and writes nothing.
    qputenv("XDG_CACHE_HOME", QDir::current().filePath("blocked").toUtf8());
    // A plain file named Morvick sits where the report's parent folder must be created, so
    // creating the Morvick/Temp path fails.
    QFile blocker(QDir::current().filePath("blocked/Morvick"));
    ASSERT_TRUE(QDir().mkpath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(TLogReport::Write("x"), EVantorError);
    // The variable is cleared so that later tests in the same process use the default cache
    // location.
    qunsetenv("XDG_CACHE_HOME");
}
