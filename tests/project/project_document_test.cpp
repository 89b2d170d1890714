/*
 * Tests the document reader's guards. Element nesting is capped at MaxDepth whether the text
 * arrives as UTF-8 bytes, UTF-16 bytes or decoded text, and however much element-like markup
 * surrounds it. Files or byte arrays over a size cap are refused with a message that names the
 * file. Nested builds documents of a chosen depth, and Failure turns a parse into its error text
 * so each case compares only the start of a message.
 */
#include "model/services/vantor_error.h"
#include "project/project_document.h"
#include "project_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>

namespace {

// Builds a document exactly levels elements deep, ROOT included: Nested(3) is
// <ROOT><A><A></A></A></ROOT>.
QByteArray Nested(int levels)
{
    return "<?xml version=\"1.0\"?>\n<ROOT>" + QByteArray("<A>").repeated(levels - 1)
        + QByteArray("</A>").repeated(levels - 1) + "</ROOT>";
}

// Gives the parser's message, or an empty string when the bytes parse; only EVantorError is
// caught, so any other exception still fails the test.
QString Failure(const QByteArray& bytes)
{
    try {
        TProjectDocument::Parse(bytes, QStringLiteral("config/x.kvp"));
    } catch (const EVantorError& e) {
        return e.Message();
    }
    return {};
}

} // namespace

TEST(ProjectDocument, NestingIsCappedWhateverTheMarkupAroundIt)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* failure; // empty: parses
    };
    // Since Nested counts ROOT as a level, deepest reaches the cap exactly and tooDeep passes it
    // by one.
    const QByteArray deepest = Nested(TProjectDocument::MaxDepth);
    const QByteArray tooDeep = Nested(TProjectDocument::MaxDepth + 1);
    // Markup that looks like elements but opens none: comments, CDATA, instructions, attribute values,
    // empty elements.
    const QByteArray lookalikes = "<ROOT a=\"B>\" b='/>'><!-- <C><C><C> --><![CDATA[<D><D>]]><?pi <E>?>"
        + QByteArray("<F/><G x=\"/>\"/>").repeated(1000) + "</ROOT>";
    QByteArray deepInsideLookalikes = lookalikes;
    // The deep chain goes just before the closing ROOT tag, after every look-alike, so the count
    // must have stayed right through all of them for it to be caught.
    deepInsideLookalikes.insert(deepInsideLookalikes.indexOf("</ROOT>"),
        QByteArray("<A>").repeated(TProjectDocument::MaxDepth)
            + QByteArray("</A>").repeated(TProjectDocument::MaxDepth));
    const std::vector<Case> cases = {
        { "at the cap", deepest, "" },
        { "one level more", tooDeep, "config/x.kvp: elements are nested deeper than 256 levels (line 2)" },
        { "twenty thousand levels", Nested(20000),
            "config/x.kvp: elements are nested deeper than 256 levels" },
        { "look-alikes open nothing", lookalikes, "" },
        { "nesting inside look-alikes still counts", deepInsideLookalikes,
            "config/x.kvp: elements are nested deeper" },
        { "a DTD is still refused", "<!DOCTYPE R [<!ENTITY e \"x\">]><R>&e;</R>",
            "config/x.kvp: Document type declarations are not allowed" },
        { "malformed markup is the parser's to report", "<ROOT><A></ROOT>", "config/x.kvp: " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer timer;
        timer.start();
        const QString failure = Failure(c.bytes);
        // Every case, twenty thousand levels included, has to finish within two seconds.
        EXPECT_LT(timer.elapsed(), 2000);
        if (*c.failure == 0)
            EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        else
            EXPECT_TRUE(failure.startsWith(QString::fromUtf8(c.failure))) << failure.toStdString();
    }
    // UTF-16 files and decoded text are held to the same cap.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // Nested(300) is 44 levels past the cap, written as UTF-16LE with a byte-order mark, so the
    // cap is checked on a file that is not UTF-8.
    const QByteArray wide = utf16.encode(QString::fromLatin1(Nested(300)));
    EXPECT_TRUE(Failure(wide).contains(QLatin1String("nested deeper than 256")))
        << Failure(wide).toStdString();
    EXPECT_THROW(
        TProjectDocument::ParseText(QString::fromLatin1(tooDeep), QStringLiteral("old.xml")), EVantorError);
    EXPECT_NO_THROW(TProjectDocument::ParseText(QString::fromLatin1(deepest), QStringLiteral("old.xml")));
}

TEST(ProjectDocument, FilesOverTheSizeCapAreRefusedBeforeTheyAreRead)
{
    const QString work = vantor::test::FreshFolder(false);
    const QString path = QDir(work).filePath(QStringLiteral("huge.kvp"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // resize makes a 50 MB file without writing its bytes; the expected message gives 16777216
        // bytes as the default cap.
        ASSERT_TRUE(file.resize(50 * 1024 * 1024)); // sparse
    }
    try {
        TProjectDocument::ReadFile(path, QStringLiteral("config/huge.kvp"));
        ADD_FAILURE() << "no exception";
    } catch (const EVantorError& e) {
        EXPECT_EQ(e.Message(),
            "File \"config/huge.kvp\" is too large (52428800 bytes; at most 16777216 bytes are read)");
    }
    // A larger cap lets the same file through; a missing file names itself.
    EXPECT_EQ(
        TProjectDocument::ReadFile(path, path, TProjectDocument::MaxRootFileBytes).size(), 50 * 1024 * 1024);
    // The appended x names no file, which must still raise EVantorError.
    EXPECT_THROW(TProjectDocument::ReadFile(path + "x", path), EVantorError);
    // Bytes already in memory are held to the cap as well.
    EXPECT_THROW(
        TProjectDocument::Parse(QByteArray(100, ' ') + "<R/>", QStringLiteral("m.kvp"), 64), EVantorError);
    EXPECT_NO_THROW(TProjectDocument::Parse("<R/>", QStringLiteral("m.kvp"), 64));
}
