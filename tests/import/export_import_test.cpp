/*
 * Covers the export import entry points: choosing a loader by file extension, finding the panel
 * type ID in an export tree, dispatching an opened document to the fire, Vostrel or Kelto
 * importer, and the threaded loader that reads a file and hands its document to the import. Each
 * test uses a TImportSite, whose master, vostrel and kelto models receive panels, together with a
 * recording sink that lists calls in order, so whole call sequences are compared. The loader test
 * runs its steps one after another on a single site in the current directory. A disabled benchmark
 * builds a 2000-detector export in memory and times parsing and import.
 */
#include "import/export_import.h"
#include "import_test_support.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/services/messaging.h"
#include "project/load_kvp_thread.h"
#include "project/project_document.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vantor::test;

// Only the file name's last extension counts, and case does not matter. ".wqf.txt" and a ".wqf"
// directory give no kind, and ".Xml" maps to XML.
TEST(ExportImport, LoaderKindByTheFileNamesEnd)
{
    const struct {
        const char* file;
        const char* kind;
    } cases[] = {
        { "/exports/site.wqf", "WQF" },
        { "/exports/SITE.WQF", "WQF" },
        { "/exports/old.Xml", "XML" },
        { "/exports/site.wqf.txt", "" },
        { "/exports.wqf/site", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TExportImport::LoaderKindOf(QString::fromLatin1(c.file)), QString::fromLatin1(c.kind))
            << c.file;
}

// IDs are matched exactly and case-sensitively against element ID attributes only. A lower-case
// ID, a longer ID and text inside a comment all give no match.
TEST(ExportImport, PanelTypeDetectionDepthFirst)
{
    const struct {
        const char* xml;
        const char* id;
    } cases[] = {
        { "<R><A ID='X'><B><C><D ID='FELK4_PANEL'/></C></B></A></R>", "FELK4_PANEL" },
        { "<R><A ID='KELTO_KELTO'/><B ID='FELK8_PANEL'/></R>", "KELTO_KELTO" },
        // A match deep inside the first part, then a part that is itself one: that part wins.
        { "<R><A><B ID='TARVO_PANEL'/></A><C ID='VOSTREL_VOSTREL'/></R>", "VOSTREL_VOSTREL" },
        // A match deep inside, then a leaf and a part with children: the first match stands.
        { "<R><A><B ID='TARVO_PANEL'/></A><L/><C><D ID='FELK_PANEL'/></C></R>", "TARVO_PANEL" },
        { "<R><A ID='felk8_panel'/><B ID='FELK8_PANELS'/></R>", "" },
        { "<R><!-- FELK8_PANEL --><A/></R>", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TExportImport::FindPanelTypeId(Document(QString::fromLatin1(c.xml)).documentElement()),
            QString::fromLatin1(c.id))
            << c.xml;
    EXPECT_EQ(TExportImport::PanelTypeIds().size(), 9);
}

// Each case opens a parsed document, then checks the sink's call list and how many panels each
// model received. Felk and Tarvo exports reach the fire model through SetUpWQF_UI; Vostrel and
// Kelto exports build their own trees. A root with one or three parts ends the import without an
// error and without importing anything.
TEST(ExportImport, OpeningAnExportDispatchesOnItsPanelType)
{
    struct Case {
        const char* what;
        QDomDocument document;
        QStringList calls;
        int fire = 0;
        int vostrel = 0;
        int kelto = 0;
    };
    const QList<Case> cases {
        { "Felk8", ExportDocument(QStringLiteral("felk8_main_hall.wqf")),
            { QStringLiteral("SetUpWQF_UI"), QStringLiteral("ImportEnded") }, 1 },
        { "Tarvo", ExportDocument(QStringLiteral("tarvo_east_wing.wqf")),
            { QStringLiteral("SetUpWQF_UI"), QStringLiteral("ImportEnded") }, 1 },
        { "Vostrel16", ExportDocument(QStringLiteral("vostrel16_site.wqf")),
            { QStringLiteral("BuildVostrelTree"), QStringLiteral("ImportEnded") }, 0, 1 },
        { "Vostrel8", ExportDocument(QStringLiteral("vostrel8_site.wqf")),
            { QStringLiteral("BuildVostrelTree"), QStringLiteral("ImportEnded") }, 0, 1 },
        { "Kelto", ExportDocument(QStringLiteral("kelto_house.wqf")),
            { QStringLiteral("BuildKeltoTree"), QStringLiteral("ImportEnded") }, 0, 0, 1 },
        { "one part", Document(QStringLiteral("<WQF><C><P ID='FELK8_PANEL'/></C></WQF>")),
            { QStringLiteral("ImportEnded") } },
        { "three parts", Document(QStringLiteral("<WQF><I/><C><P ID='FELK8_PANEL'/></C><X/></WQF>")),
            { QStringLiteral("ImportEnded") } },
        { "no panel type", Document(QStringLiteral("<WQF><I/><C><P ID='OTHER_PANEL'/></C></WQF>")),
            { QStringLiteral("error:tr:invalid_wqf"), QStringLiteral("ImportEnded") } },
        { "importer failure", Document(QStringLiteral("<WQF><I/><C><P ID='FELK8_PANEL'/></C></WQF>")),
            { QStringLiteral("error:Error Parsing FELK 8 WQF: \rError setting FELK IP No FELK8_NETWORK"),
                QStringLiteral("ImportEnded") } },
    };
    for (const Case& c : cases) {
        TImportSite site;
        TRecordingSink sink;
        TExportImport import(site.master, sink);
        import.XMLDocument1AfterOpen(c.document);
        // ImportEnded closes every case, including both error cases.
        EXPECT_EQ(sink.Calls, c.calls) << c.what;
        EXPECT_EQ(site.master.Panels().size(), c.fire) << c.what;
        EXPECT_EQ(site.vostrel.VostrelPanels().size(), c.vostrel) << c.what;
        EXPECT_EQ(site.kelto.KeltoPanels().size(), c.kelto) << c.what;
    }
}

namespace {

// The designer window as far as the loader is concerned: its message bridge and what was posted there.
struct TLoaderWindow {
    // The bridge is parented to Window, so it lives as long as this struct. The text of every
    // WM_WORKER_STATUS message is appended to Posted.
    TLoaderWindow()
    {
        Bridge = new TMessagingSystem(&Window);
        Bridge->RegisterMessageHandler(
            TMessagingSystem::WM_WORKER_STATUS, [this](TMessage& m) { Posted << m.Text; });
    }

    // The import dialog's choice; returns whether a loader ran.
    bool Load(TExportImport& import, const QString& file)
    {
        // A null worker means no loader started. Otherwise the test waits until the QPointer goes
        // null, which happens when the worker is destroyed, then processes events so that status
        // messages posted to the bridge are delivered.
        QPointer<TmyWorker> worker = import.LoadWQFNew(file, &Window, Bridge);
        if (!worker)
            return false;
        EXPECT_TRUE(waitUntil([&] { return worker.isNull(); }));
        QCoreApplication::processEvents();
        return true;
    }

    QObject Window;
    TMessagingSystem* Bridge = nullptr;
    QStringList Posted;
};

// Writes a data file under a new name relative to the current directory. The ASSERT here only
// returns from this helper; the calling test keeps running.
void CopyData(const QString& name, const QString& to)
{
    QFile out(to);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(DataFile(name));
}

} // namespace

// The steps share one site, one import and one window, so later checks on panel counts and on
// Posted follow from everything loaded before them.
TEST(ExportImport, TheLoaderHandsItsFilesToTheImport)
{
    TImportSite site;
    TRecordingSink sink;
    TExportImport import(site.master, sink);
    TLoaderWindow window;

    // A UTF-16 export with a byte-order mark and an upper-case extension.
    CopyData(QStringLiteral("felk4_kiosk_utf16.wqf"), QStringLiteral("KIOSK.WQF"));
    const QString kiosk = QDir::current().absoluteFilePath(QStringLiteral("KIOSK.WQF"));
    ASSERT_TRUE(window.Load(import, kiosk));
    EXPECT_EQ(import.FselectedWQFFileName(), kiosk);
    ASSERT_EQ(site.master.Panels().size(), 1);
    EXPECT_EQ(site.master.Panels().first()->Name(), QStringLiteral("Kiosk."));
    // A successful load posts exactly one completion message.
    EXPECT_EQ(window.Posted, QStringList { QStringLiteral("WQF LOADED") });
    EXPECT_EQ(sink.Calls,
        (QStringList { QStringLiteral("label:progress_loader_file_loading"),
            QStringLiteral("DisableToolbarButtons"), QStringLiteral("SetUpWQF_UI"),
            QStringLiteral("ImportEnded") }));

    // No file chosen: nothing happens. A file of another kind starts no loader and leaves nothing
    // locked: the window says why and gives the toolbar back.
    sink.Calls.clear();
    EXPECT_FALSE(window.Load(import, QString()));
    EXPECT_TRUE(sink.Calls.isEmpty());
    CopyData(QStringLiteral("felk8_main_hall.wqf"), QStringLiteral("hall.wqf.txt"));
    EXPECT_FALSE(window.Load(import, QDir::current().absoluteFilePath(QStringLiteral("hall.wqf.txt"))));
    EXPECT_EQ(sink.Calls,
        (QStringList { QStringLiteral("label:progress_loader_file_loading"),
            QStringLiteral("DisableToolbarButtons"), QStringLiteral("error:tr:invalid_wqf"),
            QStringLiteral("ImportEnded"), QStringLiteral("EnableToolbarButtons") }));
    // The refused file adds nothing: still one panel and one posted message.
    EXPECT_EQ(site.master.Panels().size(), 1);
    EXPECT_EQ(window.Posted.size(), 1);

    // An older site file: Windows code page bytes, carriage returns; no completion message.
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("old/cfg")));
    CopyData(QStringLiteral("legacy_site.xml"), QStringLiteral("old/cfg/site.xml"));
    ASSERT_TRUE(window.Load(import, QDir::current().absoluteFilePath(QStringLiteral("old/cfg/site.xml"))));
    EXPECT_EQ(site.master.Panels().size(), 4);
    EXPECT_EQ(site.master.Panels()[1]->Name(), QStringLiteral("Old hall"));
    EXPECT_EQ(site.master.VirtualZones().size(), 3);
    EXPECT_EQ(window.Posted, QStringList { QStringLiteral("WQF LOADED") });

    // A document type declaration is refused before anything is imported.
    QFile dtd(QStringLiteral("dtd.wqf"));
    ASSERT_TRUE(dtd.open(QIODevice::WriteOnly));
    dtd.write("<?xml version=\"1.0\"?>\n<!DOCTYPE WQF [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
              "<WQF><I/><C><P ID=\"FELK8_PANEL\">&x;</P></C></WQF>");
    dtd.close();
    // Load still reports that a loader ran. The refusal shows as a message starting with
    // KvpException, followed by the usual "WQF LOADED", and the panel count is unchanged.
    ASSERT_TRUE(window.Load(import, QDir::current().absoluteFilePath(QStringLiteral("dtd.wqf"))));
    EXPECT_EQ(site.master.Panels().size(), 4);
    ASSERT_EQ(window.Posted.size(), 3);
    EXPECT_TRUE(window.Posted[1].startsWith(TmyWorker::KvpException)) << window.Posted[1].toStdString();
    EXPECT_EQ(window.Posted[2], QStringLiteral("WQF LOADED"));
}

namespace {

// A Felk8 export of 8 loops of 250 detectors spread over 64 zones.
QByteArray LargeExport()
{
    // Property values are hex texts, as the importer reads them. Each detector's ZONE is (d % 64)
    // + 1 written in hex, so d = 70 gives "7" and d = 63 gives "40", and the 250 detectors of a
    // loop cycle through all 64 zones.
    QByteArray xml
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<WQF>\n <INFO ID=\"WQF_INFO\"/>\n <CONFIG ID=\"C\">\n"
          "  <PANEL ID=\"FELK8_PANEL\">\n"
          "   <ITEM ID=\"FELK8_NETWORK\"><PROPERTY ID=\"Name\" VALUE=\"420069006700\"/>"
          "<PROPERTY ID=\"HostIP\" VALUE=\"0A000001\"/><PROPERTY ID=\"Port\" VALUE=\"581B\"/></ITEM>\n"
          "   <ITEM ID=\"FELK8_ZONES\">\n";
    for (int z = 0; z < 64; ++z)
        xml += "    <ITEM ID=\"FELK8_ZONE\"><PROPERTY ID=\"ZONENAME\" VALUE=\"5A006F006E006500\"/></ITEM>\n";
    xml += "   </ITEM>\n   <ITEM ID=\"FELK8_LOOPDEVICES\">\n";
    for (int loop = 1; loop <= 8; ++loop) {
        xml += "    <ITEM ID=\"FELK8_LNKLOOP" + QByteArray::number(loop)
            + "\"><PROPERTY ID=\"MODE\" VALUE=\"1\"/><ELEMENTS>\n";
        for (int d = 0; d < 250; ++d)
            xml += "     <ITEM ID=\"FELK8_OT200\"><PROPERTY ID=\"ZONE\" VALUE=\""
                + QByteArray::number((d % 64) + 1, 16)
                + "\"/><PROPERTY ID=\"NAME\" VALUE=\"4400650074006500630074006F007200\"/>"
                  "<PROPERTY ID=\"MODEL\" VALUE=\"FELK8_VT-OT200\"/><PROPERTY ID=\"TYPE\" "
                  "VALUE=\"41\"/></ITEM>\n";
        xml += "    </ELEMENTS></ITEM>\n";
    }
    xml += "   </ITEM>\n  </PANEL>\n </CONFIG>\n</WQF>\n";
    return xml;
}

} // namespace

// The DISABLED_ prefix keeps it out of normal runs. There are five runs, each with a fresh site
// and sink, and after sorting, element 2 of each vector is the median that gets printed.
TEST(ExportImport, DISABLED_BenchmarkImportOfTwoThousandDetectors)
{
    const QByteArray bytes = LargeExport();
    std::vector<double> parse;
    std::vector<double> whole;
    for (int run = 0; run < 5; ++run) {
        TImportSite site;
        TImportSink sink;
        TExportImport import(site.master, sink);
        QElapsedTimer timer;
        timer.start();
        const QDomDocument document = TProjectDocument::Parse(bytes, QStringLiteral("large.wqf"));
        // nsecsElapsed / 1e6 gives milliseconds. The timer is never restarted, so "whole" includes
        // the parse time.
        parse.push_back(timer.nsecsElapsed() / 1e6);
        import.XMLDocument1AfterOpen(document);
        whole.push_back(timer.nsecsElapsed() / 1e6);
        ASSERT_EQ(site.master.Panels().size(), 1);
        ASSERT_EQ(site.master.Panels().first()->getAllSensors().size(), 2000);
    }
    std::sort(parse.begin(), parse.end());
    std::sort(whole.begin(), whole.end());
    std::printf(
        "BENCH export import, Felk8 with 8 loops of 250 detectors (%lld KiB), parse: %.1f ms (median of 5)\n",
        static_cast<long long>(bytes.size() / 1024), parse[2]);
    std::printf(
        "BENCH export import, Felk8 with 8 loops of 250 detectors, parse and import into the model: %.1f ms "
        "(median of 5; goal < 200 ms)\n",
        whole[2]);
}
