/*
 * Tests TmyWorker, the thread that loads a project or panel file. It reads and parses the file off
 * the GUI thread, hands the document to a TLoaderSink handler that must run on the GUI thread, and
 * reports failures through the sink and through texts posted to a TMessagingSystem.
 * TFakeLoaderSink records handler calls, failures and posted texts in one ordered list, and notes
 * whether a handler ran off the GUI thread or overlapped another one. RunLoader starts one worker
 * and waits until it has freed itself and the expected events have arrived.
 */
#include "model/services/log_file.h"
#include "model/services/messaging.h"
#include "model/services/vantor_error.h"
#include "project/load_kvp_thread.h"
#include "project/loader_sink.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <atomic>
#include <vector>

using vantor::test::waitUntil;

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Records what reaches the GUI thread: handler calls, failures and the posted texts, in order.
class TFakeLoaderSink : public QObject, public TLoaderSink {
public:
    void LoadWqfDocument(const QDomDocument& document, const QString& fileName) override
    {
        Handle(QStringLiteral("WQF"), document, fileName);
    }
    void LoadKvpDocument(const QDomDocument& document, const QString& fileName) override
    {
        Handle(QStringLiteral("KVP"), document, fileName);
    }
    void loadXMLKvpPanel(const QDomDocument& document, const QString& fileName) override
    {
        Handle(QStringLiteral("PKVP"), document, fileName);
    }
    void loadOldVantorXML(const QDomDocument& document, const QString& fileName) override
    {
        Handle(QStringLiteral("XML"), document, fileName);
    }
    // Failures of a panel file record only the file name; a project file failure also keeps the
    // message, since the monitor cases compare it.
    void PanelFileFailed(const QString& fileName, const QString& message) override
    {
        Events << QStringLiteral("failed:") + fileName;
    }
    void ProjectFileFailed(const QString& fileName, const QString& message) override
    {
        Events << QStringLiteral("project failed:") + fileName + QStringLiteral(": ") + message;
    }

    // The window's message bridge: posted texts reach the GUI thread later, in post order.
    TMessagingSystem* Poster()
    {
        // The bridge is made on first use and kept, so every loader started with this sink posts
        // through one bridge and its texts join Events in post order.
        if (!FBridge) {
            FBridge = new TMessagingSystem(this);
            FBridge->RegisterMessageHandler(TMessagingSystem::WM_WORKER_STATUS,
                [this](TMessage& m) { Events << QStringLiteral("post:") + m.Text; });
        }
        return FBridge;
    }

    QStringList Events;
    QStringList Roots;
    bool Throw = false;
    bool OffGuiThread = false;
    // Counts handlers running at the same time; it is atomic so the count stays correct even if
    // handlers did run on several threads.
    std::atomic_int Inside { 0 };
    bool Overlapped = false;
    TMessagingSystem* FBridge = nullptr;

private:
    void Handle(const QString& kind, const QDomDocument& document, const QString& fileName)
    {
        // Compares with the application's thread, which is the GUI thread.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            OffGuiThread = true;
        // The increment, the short sleep and the decrement widen the window in which a second
        // handler running at once would see Inside above one.
        if (++Inside > 1)
            Overlapped = true;
        QThread::msleep(2);
        --Inside;
        Events << kind + QLatin1Char(':') + fileName;
        // Root records the root tag and its text, so a test can check the document as parsed,
        // including decoded non-ASCII text.
        Roots << document.documentElement().tagName() + QLatin1Char('|') + document.documentElement().text();
        // Throwing after recording lets a test see that the handler ran before the loader reported
        // its failure.
        if (Throw)
            throw EVantorError(QStringLiteral("reader failed"));
    }
};

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // An ASSERT in a void helper ends only this helper, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Runs one loader to its end and waits for what it posted.
void RunLoader(TFakeLoaderSink& sink, const QString& file, const QString& kind, TProgramMode mode,
    qsizetype expectedEvents, QString* ferr = nullptr)
{
    auto* worker = new TmyWorker(file, kind, mode, sink, &sink);
    worker->MsgSys = sink.Poster();
    // The QPointer becomes null once the worker deletes itself, and the wait below watches for
    // that.
    QPointer<TmyWorker> alive(worker);
    // Reading Ferr requires the worker to outlive its run, so it is not freed on ending. Instead
    // it is read on finished, delivered in the sink's thread, and then deleted later.
    if (ferr) {
        worker->SetFreeOnTerminate(false);
        QObject::connect(worker, &QThread::finished, &sink, [worker, ferr]() {
            *ferr = worker->Ferr;
            worker->deleteLater();
        });
    }
    worker->start();
    // The loader frees itself once it ended.
    EXPECT_TRUE(waitUntil([&]() { return alive.isNull() && sink.Events.size() >= expectedEvents; }));
    // Delivers events that were still queued when the wait ended.
    QCoreApplication::processEvents();
}

} // namespace

TEST(LoaderThread, HandsTheParsedDocumentToItsHandlerOnTheGuiThread)
{
    // The é is written as UTF-8 bytes, so the expected root text shows that the declared encoding
    // was used to decode the file.
    WriteFile(
        "panel.kvp", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PANEL Type=\"FELK8\">\xc3\xa9</PANEL>\n");
    struct Case {
        const char* kind;
        TProgramMode mode;
        QStringList events;
    };
    // Each case lists the events expected in order; in the designer, a WQF loader posts WQF LOADED
    // after its handler runs.
    const std::vector<Case> cases = {
        { "PKVP", TProgramMode::Designer, { "PKVP:panel.kvp" } },
        { "PKVP", TProgramMode::Monitor, { "PKVP:panel.kvp" } },
        { "KVP", TProgramMode::Monitor, { "KVP:panel.kvp" } },
        { "WQF", TProgramMode::Designer, { "WQF:panel.kvp", "post:WQF LOADED" } },
        // The designer reads its root file itself: a "KVP" loader there hands nothing over.
        { "KVP", TProgramMode::Designer, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TFakeLoaderSink sink;
        RunLoader(sink, "panel.kvp", QString::fromLatin1(c.kind), c.mode, c.events.size());
        EXPECT_EQ(sink.Events, c.events);
        // Roots are checked only when a handler was expected to run.
        if (!c.events.isEmpty()) {
            EXPECT_EQ(sink.Roots, QStringList({ QStringLiteral("PANEL|\u00e9") }));
        }
        EXPECT_FALSE(sink.OffGuiThread);
    }
}

TEST(LoaderThread, FailuresArePostedAndAFailedPanelFileIsNamed)
{
    // broken.kvp leaves AREA unclosed, so the parser reports a tag mismatch.
    WriteFile("broken.kvp", "<PANEL Type=\"FELK8\"><AREA></PANEL>");
    // dtd.kvp declares an external entity; it is refused for the declaration itself, before any
    // entity is used.
    WriteFile("dtd.kvp",
        "<?xml version=\"1.0\"?><!DOCTYPE PANEL [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<PANEL>&x;</PANEL>");
    // good.kvp parses, so failures in its cases come from a reader that throws.
    WriteFile("good.kvp", "<PANEL Type=\"FELK8\"/>");
    struct Case {
        const char* what;
        const char* file;
        const char* kind;
        TProgramMode mode;
        bool readerThrows;
        QStringList events;
        const char* ferr;
    };
    // In the designer, each failure posts KVP EXCEPTION with a message and then names a failed
    // panel file, leaving Ferr empty. In the monitor, only KVP ERROR is posted and Ferr becomes
    // err_0004.
    const std::vector<Case> cases = {
        { "missing panel file", "missing.kvp", "PKVP", TProgramMode::Designer, false,
            { "post:KVP EXCEPTION|Cannot open file \"missing.kvp\". No such file or directory",
                "failed:missing.kvp" },
            "" },
        { "malformed panel file", "broken.kvp", "PKVP", TProgramMode::Designer, false,
            { "post:KVP EXCEPTION|broken.kvp: Opening and ending tag mismatch. (line 1, column 34)",
                "failed:broken.kvp" },
            "" },
        { "document type declaration", "dtd.kvp", "PKVP", TProgramMode::Designer, false,
            { "post:KVP EXCEPTION|dtd.kvp: Document type declarations are not allowed (line 1, column 79)",
                "failed:dtd.kvp" },
            "" },
        { "failing reader", "good.kvp", "PKVP", TProgramMode::Designer, true,
            { "PKVP:good.kvp", "post:KVP EXCEPTION|good.kvp: reader failed", "failed:good.kvp" }, "" },
        { "malformed export still ends with WQF LOADED", "broken.kvp", "WQF", TProgramMode::Designer, false,
            { "post:KVP EXCEPTION|broken.kvp: Opening and ending tag mismatch. (line 1, column 34)",
                "post:WQF LOADED" },
            "" },
        // The monitor's window hears of a root file's failure, with the file and the reason, before the
        // "KVP ERROR" that shows it.
        { "monitor: missing root file", "missing.kvp", "KVP", TProgramMode::Monitor, false,
            { "project failed:missing.kvp: No such file or directory", "post:KVP ERROR" }, "err_0004" },
        { "monitor: malformed root file", "broken.kvp", "KVP", TProgramMode::Monitor, false,
            { "project failed:broken.kvp: Opening and ending tag mismatch. (line 1, column 34)",
                "post:KVP ERROR" },
            "err_0004" },
        { "monitor: failing reader", "good.kvp", "PKVP", TProgramMode::Monitor, true,
            { "PKVP:good.kvp", "post:KVP ERROR", "failed:good.kvp" }, "err_0004" },
        { "monitor: missing panel file", "missing.kvp", "PKVP", TProgramMode::Monitor, false,
            { "post:KVP ERROR", "failed:missing.kvp" }, "err_0004" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFakeLoaderSink sink;
        sink.Throw = c.readerThrows;
        // Starting from "unset" shows that Ferr was really copied, even in the cases that expect
        // it to be empty.
        QString ferr = QStringLiteral("unset");
        RunLoader(
            sink, QString::fromLatin1(c.file), QString::fromLatin1(c.kind), c.mode, c.events.size(), &ferr);
        EXPECT_EQ(sink.Events, c.events);
        EXPECT_EQ(ferr, QString::fromLatin1(c.ferr));
    }
}

TEST(LoaderThread, FailuresAreWrittenToTheProgramLog)
{
    QString logName;
    {
        // The log is scoped so that it is terminated and waited for before its file is read.
        TLogFile log(QStringLiteral("VantorLog.txt"), true);
        log.start();
        logName = log.FileName();
        TFakeLoaderSink sink;
        // StartLoad is given the log, and a failure is written to it with the Loader: prefix.
        auto* worker = TmyWorker::StartLoad(
            "missing.kvp", "PKVP", TProgramMode::Designer, sink, &sink, sink.Poster(), &log);
        QPointer<TmyWorker> alive(worker);
        EXPECT_TRUE(waitUntil([&]() { return alive.isNull(); }));
        log.Terminate();
        log.wait();
    }
    QFile file(logName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Loader: Cannot open file \"missing.kvp\"."));
}

TEST(LoaderThread, OlderXmlExportsAreReducedToPrintableAscii)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* text;
    };
    // Builds UTF-16 bytes by hand in both byte orders; the if skips the literal's terminating
    // zero.
    QByteArray utf16le("\xFF\xFE", 2);
    for (const char16_t c : u"<A>x\u00e9\u0416y</A>\r\n")
        if (c)
            utf16le.append(static_cast<char>(c & 0xFF)).append(static_cast<char>(c >> 8));
    QByteArray utf16be("\xFE\xFF", 2);
    for (const char16_t c : u"<A>\u20ACz</A>")
        if (c)
            utf16be.append(static_cast<char>(c >> 8)).append(static_cast<char>(c & 0xFF));
    // Non-ASCII characters and tabs are dropped, while CR, LF and 0x7F are kept; the signature
    // picks the decoding, and without one the bytes are read as Windows-1252.
    const std::vector<Case> cases = {
        { "UTF-16 LE with signature", utf16le, "<A>xy</A>\r\n" },
        { "UTF-16 BE with signature", utf16be, "<A>z</A>" },
        { "UTF-8 with signature", "\xEF\xBB\xBF<A>\xC3\xA9q</A>", "<A>q</A>" },
        { "no signature: Windows-1252", "<A b=\"1\"\tc=\"2\">\xE9\x80\x7F</A>\n",
            "<A b=\"1\"c=\"2\">\x7F</A>\n" },
        { "empty", "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TmyWorker::DecodeOldXml(c.bytes), QString::fromLatin1(c.text)) << c.what;

    // A tab between attributes is dropped: they then run together and the export does not parse.
    WriteFile("old.xml", "<A b=\"1\"\tc=\"2\"/>");
    TFakeLoaderSink sink;
    RunLoader(sink, "old.xml", "XML", TProgramMode::Designer, 1);
    ASSERT_EQ(sink.Events.size(), 1);
    EXPECT_TRUE(sink.Events[0].startsWith("post:KVP EXCEPTION|old.xml: ")) << sink.Events[0].toStdString();
    // The UTF-16 export parses once reduced, and the é and the Cyrillic letter are missing from
    // the root text.
    WriteFile("old.xml", utf16le);
    TFakeLoaderSink good;
    RunLoader(good, "old.xml", "XML", TProgramMode::Designer, 1);
    EXPECT_EQ(good.Events, QStringList({ "XML:old.xml" }));
    EXPECT_EQ(good.Roots, QStringList({ "A|xy" }));
}

TEST(LoaderThread, ManyLoadersAtOnceHandOverOneAtATime)
{
    TFakeLoaderSink sink;
    // All loaders share one sink, and each reads its own file with a different number, so every
    // root text differs.
    constexpr int count = 24;
    for (int i = 0; i < count; ++i) {
        WriteFile(
            QStringLiteral("p%1.kvp").arg(i), QByteArray("<PANEL>") + QByteArray::number(i) + "</PANEL>");
        TmyWorker::StartLoad(
            QStringLiteral("p%1.kvp").arg(i), "PKVP", TProgramMode::Designer, sink, &sink, sink.Poster());
    }
    // Every loader must hand over exactly once.
    EXPECT_TRUE(waitUntil([&]() { return sink.Events.size() == count; }));
    // No two handlers ever ran at once, and every handler ran on the GUI thread.
    EXPECT_FALSE(sink.Overlapped);
    EXPECT_FALSE(sink.OffGuiThread);
    sink.Roots.sort();
    EXPECT_EQ(sink.Roots.size(), count);
    // removeDuplicates returns how many entries it removed, so zero means no file was handed over
    // twice.
    EXPECT_EQ(sink.Roots.removeDuplicates(), 0);
    // The loaders free themselves once they have handed over: none outlives the test.
    EXPECT_TRUE(waitUntil([]() { return TmyWorker::ActiveCount() == 0; }));
}

TEST(LoaderThread, DeletingARunningLoaderOnTheGuiThreadStopsItAndHandsNothingOver)
{
    // Loaders of an earlier test in this process may still be ending.
    ASSERT_TRUE(waitUntil([]() { return TmyWorker::ActiveCount() == 0; }));
    WriteFile("panel.kvp", "<PANEL/>");
    TFakeLoaderSink sink;
    auto* worker = new TmyWorker("panel.kvp", "PKVP", TProgramMode::Designer, sink, &sink);
    worker->MsgSys = sink.Poster();
    // The test owns this worker and deletes it itself.
    worker->SetFreeOnTerminate(false);
    worker->start();
    // The loader soon waits for its handler on this thread; deleting it must still end, and the handler
    // it was waiting for never runs.
    QThread::msleep(50);
    delete worker;
    // Deleting the worker brings the count of active loaders to zero at once.
    EXPECT_EQ(TmyWorker::ActiveCount(), 0);
    // waitUntil's condition never holds, so this spends 100 ms, giving any late hand-over time to
    // arrive before the check.
    waitUntil([]() { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(sink.Events.isEmpty()) << sink.Events.join(", ").toStdString();
}
