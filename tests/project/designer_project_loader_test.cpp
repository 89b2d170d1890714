/*
 * Runs the designer's project loading against real files in the working folder: a root project.kvp
 * that lists plans and panel file paths, and panel files that background loaders read.
 * TLoadFixture connects a TDesignerProjectLoader to a TMasterObject and its Vostrel and Kelto
 * masters. It adds a TFakeProjectSink that logs window calls in order, and fake panel readers that
 * log each panel they are handed into Read. A test calls ReadFileChunk, then WaitForEnd serves
 * events until the bridge's worker-status handler has collected "KVP LOADED". Assertions then
 * check Posted, Read, the site's plans and panels, and the exact sink call order. Helpers build
 * root and panel XML in memory for each scenario.
 */
#include "model/fire/panel_object.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/messaging.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "project/config_archive.h"
#include "project/config_archive_sink.h"
#include "project/designer_project_loader.h"
#include "project/project_load_sink.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QThread>

#include <memory>
#include <vector>

using vantor::test::waitUntil;

// Lets gtest print QString values as quoted UTF-8 in failure messages instead of raw object bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Records the window work the loading asks for.
class TFakeProjectSink : public TProjectLoadSink {
public:
    // Logs "card:<plan name>@<slot>"; tests compare these strings exactly, so the slot each drawn
    // plan gets is part of what they check.
    void PlanAppended(TvirtualZoneObject* plan, int slot) override
    {
        Calls << QStringLiteral("card:%1@%2").arg(plan->Name).arg(slot);
    }
    void BuildVostrelTree() override { Calls << QStringLiteral("BuildVostrelTree"); }
    void SetUpWQF_UI() override { Calls << QStringLiteral("SetUpWQF_UI"); }
    void AttachSubzoneItems() override { Calls << QStringLiteral("AttachSubzoneItems"); }
    void BuildKeltoTree() override { Calls << QStringLiteral("BuildKeltoTree"); }
    // Logged as "select:<name>"; the tests expect it last, naming the first drawn plan.
    void VZ_pnl_click(TvirtualZoneObject* plan) override
    {
        Calls << QStringLiteral("select:%1").arg(plan->Name);
    }

    // Every entry and its order are compared as a whole list, so any extra or reordered window
    // call fails a test.
    QStringList Calls;
};

// A site root with its family masters, the loading and fake panel readers that note what they read.
struct TLoadFixture {
    // The loader takes the sink and the readers built here; the readers' lambdas capture this and
    // only touch master, vostrel and kelto later, once loading runs.
    TLoadFixture()
        : master(TProgramMode::Designer)
        , loader(sink, Readers(), QString())
    {
        // The family masters are attached before any load so the Vostrel and Kelto readers have
        // lists to append to.
        master.SetVostrelMaster(&vostrel);
        master.SetKeltoMaster(&kelto);
        loader.SetMaster(&master);
        // Every worker status text lands in Posted in arrival order; this is how tests see both
        // "KVP LOADED" and each named panel failure.
        bridge.RegisterMessageHandler(
            TMessagingSystem::WM_WORKER_STATUS, [this](TMessage& m) { Posted << m.Text; });
        loader.SetMsgSys(&bridge);
    }
    // The plans belong to the site, which the designer frees.
    ~TLoadFixture() { qDeleteAll(master.VirtualZones()); }
    // Copying is barred because the readers capture this: a copy's loader would still log into,
    // and add panels to, the original fixture.
    TLoadFixture(const TLoadFixture&) = delete;
    TLoadFixture& operator=(const TLoadFixture&) = delete;

    // Each reader logs "family:name/version" before doing anything else. A file therefore shows in
    // Read once a reader was given it, even if that reader then throws. The Kelto reader gets no
    // version, so its entry has no slash.
    TDesignerProjectLoader::TPanelReaders Readers()
    {
        TDesignerProjectLoader::TPanelReaders readers;
        readers.LoadFelkPanelNode = [this](const QDomElement& panel, const QString& version) {
            Read << QStringLiteral("fire:") + panel.attribute("Name") + QLatin1Char('/') + version;
            // A panel named "explodes" is logged and then throws, so the failure path runs after
            // the reader was reached and before AddPanel; the message text is what the failure
            // test looks for in Posted.
            if (panel.attribute("Name") == QLatin1String("explodes"))
                throw EVantorError(QStringLiteral("Error reading fire panel"));
            // The master takes the new fire panel from the unique_ptr, so only fire panels ever
            // show in master.Panels().
            TPanelObject* fire = master.AddPanel(std::make_unique<TPanelObject>(TProgramMode::Designer));
            fire->SetName(panel.attribute("Name"));
        };
        readers.ProcessVostrelPanelNode = [this](const QDomElement& panel, const QString& version) {
            Read << QStringLiteral("vostrel:") + panel.attribute("Name") + QLatin1Char('/') + version;
            // Vostrel and Kelto panels stay owned by the fixture's vectors; their masters only
            // receive raw pointers.
            OwnedVostrel.push_back(std::make_unique<TVostrelPanel>(TProgramMode::Designer));
            vostrel.VostrelPanels().append(OwnedVostrel.back().get());
        };
        readers.ProcessKeltoPanelNode = [this](const QDomElement& panel) {
            Read << QStringLiteral("kelto:") + panel.attribute("Name");
            OwnedKelto.push_back(std::make_unique<TKeltoPanel>(TProgramMode::Designer));
            kelto.KeltoPanels().append(OwnedKelto.back().get());
        };
        return readers;
    }

    // Waits until the load ended and every posted text arrived.
    void WaitForEnd()
    {
        // A load that never posts "KVP LOADED" fails here rather than hanging, since waitUntil
        // gives up when its time runs out.
        EXPECT_TRUE(waitUntil([this]() { return Posted.contains(TDesignerProjectLoader::KvpLoaded); }));
        // Anything still on its way (a second "KVP LOADED" would be) arrives meanwhile.
        waitUntil([]() { return false; }, std::chrono::milliseconds(150));
    }

    // Declared before loader so the reference the loader is built with already points at a
    // constructed sink.
    TFakeProjectSink sink;
    // The intruder panels belong to the designer's tree; here to the fixture.
    std::vector<std::unique_ptr<TVostrelPanel>> OwnedVostrel;
    std::vector<std::unique_ptr<TKeltoPanel>> OwnedKelto;
    // Declared after the Owned vectors, so members are destroyed in reverse and these masters,
    // with their raw pointer lists, go before the panels they point at.
    TVostrelMaster vostrel;
    TKeltoMaster kelto;
    TMasterObject master;
    TDesignerProjectLoader loader;
    // The main window's message bridge; the window here is a plain object on the GUI thread.
    QObject window;
    // Built after window, which it is given as its parent object.
    TMessagingSystem bridge { &window };
    // Worker status texts in arrival order; tests check both its contents and how many entries it
    // holds.
    QStringList Posted;
    // Reader log entries in call order; tests that use loaders running in parallel sort it first.
    QStringList Read;
};

// Parent folders are made first, so paths like config/images/a.bmp work in an empty folder. An
// ASSERT failure here returns only from this helper.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Encodes a 4 by 3 red picture in the given format in memory; tests expect each loaded plan image
// to be QSize(4, 3).
QByteArray PictureBytes(const char* format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Tests turn parsed IDs back into text with GuidToText and compare with these strings, so each
// must come back exactly as written here.
const char* const KPlanA = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";
const char* const KPlanB = "{11111111-2222-3333-4444-555555555555}";
const char* const KSystem = "{99999999-8888-7777-6666-555555555555}";
const char* const KZone = "{ABCDEF01-2345-6789-ABCD-EF0123456789}";

// Builds one VZONE_n record. The image argument is raw text put straight after the VZoneImage ID
// attribute. A caller passes ` VALUE="path"/>` for a picture file, "/>" for none, or
// ">base64</PROPERTY>" for an inline picture.
QByteArray PlanRecord(int n, const char* name, const char* id, const QByteArray& image, bool system,
    const char* zone, int subZones)
{
    QByteArray xml = "    <VZONE_" + QByteArray::number(n) + ">\n      <PROPERTY ID=\"VZoneName\" VALUE=\""
        + name + "\"/>\n      <PROPERTY ID=\"VzoneGUID\" VALUE=\"" + id + "\"/>\n";
    // A null zone leaves out the ZoneID property altogether.
    if (zone)
        xml += "      <PROPERTY ID=\"ZoneID\" VALUE=\"" + QByteArray(zone) + "\"/>\n";
    xml += "      <PROPERTY ID=\"VZisSystem\" VALUE=\"" + QByteArray(system ? "true" : "false") + "\"/>\n";
    xml += "      <PROPERTY ID=\"VZoneImage\"" + image + "\n";
    // Zero gives no SUBZONES element. For 2 it writes SUBZONE_1 and SUBZONE_2, named "Room 1" and
    // "Room 2". Each has the points "10;20|31;20|31;41|", whose trailing separator still yields
    // three points in the first test.
    if (subZones) {
        xml += "      <SUBZONES>\n";
        for (int k = 1; k <= subZones; ++k)
            xml += "        <SUBZONE_" + QByteArray::number(k)
                + ">\n          <PROPERTY ID=\"ID\" VALUE=\"{0000000" + QByteArray::number(k)
                + "-0000-0000-0000-000000000000}\"/>\n          <PROPERTY ID=\"Name\" VALUE=\"Room "
                + QByteArray::number(k)
                + "\"/>\n          <PROPERTY ID=\"LineColor\" VALUE=\"4278215680\"/>\n          <PROPERTY "
                  "ID=\"LineWidth\" VALUE=\"5\"/>\n          <PROPERTY ID=\"Points\" "
                  "VALUE=\"10;20|31;20|31;41|\"/>\n          <PROPERTY ID=\"LabelPosition\" "
                  "VALUE=\"15;25\"/>\n        </SUBZONE_"
                + QByteArray::number(k) + ">\n";
        xml += "      </SUBZONES>\n";
    }
    return xml + "    </VZONE_" + QByteArray::number(n) + ">\n";
}

// The current layout: two drawn plans and the system plan, and the given panel file paths.
QByteArray RootFile(const QList<QByteArray>& panelPaths)
{
    // The KVP_VERSION "2.0" here reaches the fire and Vostrel readers as their version argument,
    // giving Read entries such as "fire:fire/2.0".
    QByteArray xml
        = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PROJECT NAME=\"PROJECT\" KVP_VERSION=\"2.0\">\n";
    // An empty list writes a self-closing PANELS, the case where the load can end during
    // ReadFileChunk itself.
    if (panelPaths.isEmpty()) {
        xml += "  <PANELS/>\n";
    } else {
        xml += "  <PANELS>\n";
        for (int i = 0; i < panelPaths.size(); ++i)
            xml += "    <Panel_" + QByteArray::number(i + 1) + " PATH=\"" + panelPaths[i] + "\"/>\n";
        xml += "  </PANELS>\n";
    }
    xml += "  <VirtualZones>\n";
    xml += PlanRecord(
        1, "Ground floor \xc3\xa9", KPlanA, " VALUE=\"config/images/a.bmp\"/>", false, KZone, 2);
    xml += PlanRecord(2, "Roof", KPlanB, " VALUE=\"config/images/b.png\"/>", false,
        "{00000000-0000-0000-0000-000000000000}", 0);
    // The system plan has no picture and no zone; the sink log shows it gets no card and is never
    // selected.
    xml += PlanRecord(4, "PlonSystemZone_007", KSystem, "/>", true, nullptr, 0);
    return xml + "  </VirtualZones>\n</PROJECT>\n";
}

// Both pictures are written because RootFile always refers to a.bmp and b.png, in two different
// formats.
void WritePictures()
{
    WriteFile("config/images/a.bmp", PictureBytes("BMP"));
    WriteFile("config/images/b.png", PictureBytes("PNG"));
}

// The Type attribute decides which reader gets the file. In the first test FELK8 goes to the fire
// reader, VOSTREL16_VOSTREL to Vostrel and KELTO_KELTO to Kelto. An empty type is used for the
// untyped failure.
QByteArray PanelFile(const char* type, const char* name)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PANEL Type=\"" + QByteArray(type) + "\" Name=\""
        + name + "\"/>\n";
}

// A panel file of many detector records: big enough that its loader is still parsing it a while after
// it started.
QByteArray LargePanelFile(const char* name, int records)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PANEL Type=\"FELK8\" Name=\""
        + QByteArray(name) + "\">\n";
    // Each record is a little under 90 bytes, so 25000 records make a file of about 2 MB, reserved
    // once instead of grown bit by bit.
    xml.reserve(records * 90);
    for (int i = 0; i < records; ++i)
        xml += "  <DETECTOR_" + QByteArray::number(i) + "><PROPERTY ID=\"NAME\" VALUE=\"Detector "
            + QByteArray::number(i) + "\"/></DETECTOR_" + QByteArray::number(i) + ">\n";
    return xml + "</PANEL>\n";
}

} // namespace

TEST(DesignerProjectLoading, LoadsPlansAndEveryPanelFileAndPostsKvpLoadedOnce)
{
    WritePictures();
    WriteFile("config/{F1}.kvp", PanelFile("FELK8", "fire"));
    WriteFile("config/{V1}.kvp", PanelFile("VOSTREL16_VOSTREL", "vostrel"));
    WriteFile("config/{K1}.kvp", PanelFile("KELTO_KELTO", "kelto"));
    // Paths are listed in an order unlike the families', and the fire path uses a backslash
    // separator, which the test still expects to be read.
    WriteFile("project.kvp", RootFile({ "config/{V1}.kvp", "config/{K1}.kvp", "config\\{F1}.kvp" }));

    TLoadFixture f;
    f.loader.ReadFileChunk();
    // Panel files are read by their loaders: nothing is finished before control returns to the loop.
    EXPECT_EQ(f.loader.AllPanelsCounter(), 3);
    EXPECT_FALSE(f.loader.LoadFinished());
    f.WaitForEnd();

    // Exactly one status message: a load with no failures posts nothing but its end marker.
    EXPECT_EQ(f.Posted, QStringList({ "KVP LOADED" }));
    EXPECT_EQ(f.loader.ProcessedPanelsCounter(), 3);
    EXPECT_TRUE(f.loader.FailedPanelFiles().isEmpty());
    QStringList read = f.Read;
    // Sorted because the three loaders can finish in any order.
    read.sort();
    EXPECT_EQ(read, QStringList({ "fire:fire/2.0", "kelto:kelto", "vostrel:vostrel/2.0" }));
    ASSERT_EQ(f.master.Panels().size(), 1);
    EXPECT_EQ(f.master.Panels()[0]->Name(), "fire");

    // Plans keep file order, with the system plan, numbered VZONE_4, last.
    ASSERT_EQ(f.master.VirtualZones().size(), 3);
    const TvirtualZoneObject& a = *f.master.VirtualZones()[0];
    EXPECT_EQ(a.Name, QStringLiteral("Ground floor \u00e9"));
    EXPECT_EQ(TValueText::GuidToText(a.ID()), KPlanA);
    EXPECT_EQ(TValueText::GuidToText(a.ZoneID), KZone);
    EXPECT_FALSE(a.IsSystemVzone);
    EXPECT_EQ(a.Filename, "config/images/a.bmp");
    EXPECT_EQ(a.Image.size(), QSize(4, 3));
    ASSERT_EQ(a.SubZonesList.size(), 2u);
    // Sub-zones keep their record order, so index 1 is the second record.
    EXPECT_EQ(a.SubZonesList[1]->Name(), "Room 2");
    EXPECT_EQ(a.SubZonesList[1]->Points.size(), 3u);
    ASSERT_NE(a.CurrentSettings(), nullptr);
    const TvirtualZoneObject& b = *f.master.VirtualZones()[1];
    EXPECT_EQ(b.Filename, "config/images/b.png");
    EXPECT_TRUE(b.ZoneID.isNull());
    // A record with no SUBZONES element leaves the list empty.
    EXPECT_TRUE(b.SubZonesList.empty());
    const TvirtualZoneObject& system = *f.master.VirtualZones()[2];
    EXPECT_TRUE(system.IsSystemVzone);
    EXPECT_EQ(TValueText::GuidToText(system.ID()), KSystem);
    EXPECT_TRUE(system.ZoneID.isNull());
    EXPECT_TRUE(system.Filename.isEmpty());
    EXPECT_TRUE(system.Image.isNull());

    // Cards go only to the two drawn plans, in slots 0 and 1. Tree and UI building come next, in
    // this fixed order, and selecting the first drawn plan comes last.
    EXPECT_EQ(f.sink.Calls,
        QStringList({ "card:Ground floor \u00e9@0", "card:Roof@1", "BuildVostrelTree", "SetUpWQF_UI",
            "AttachSubzoneItems", "BuildKeltoTree", "select:Ground floor \u00e9" }));
}

TEST(DesignerProjectLoading, AFreshFolderOrASiteWithoutPanelsEndsAtOnce)
{
    {
        SCOPED_TRACE("no project.kvp");
        TLoadFixture f;
        f.loader.ReadFileChunk();
        EXPECT_TRUE(f.loader.LoadFinished());
        f.WaitForEnd();
        EXPECT_EQ(f.Posted, QStringList({ "KVP LOADED" }));
        EXPECT_TRUE(f.master.VirtualZones().isEmpty());
        // With no root file there are no cards, no Vostrel tree and no selection; only three
        // window steps still run.
        EXPECT_EQ(f.sink.Calls, QStringList({ "SetUpWQF_UI", "AttachSubzoneItems", "BuildKeltoTree" }));
    }
    WritePictures();
    // Root files around the read block size load whole (the padding is a trailing comment).
    const QByteArray root = RootFile({});
    // Sizes sit on and just past 2048 and 4096 bytes, so the file ends just before, exactly on or
    // just after such a boundary.
    for (const int size : { 2048, 2049, 2050, 4098, 4099 }) {
        SCOPED_TRACE(size);
        // Seven is the length of "<!--" plus "-->". For size 2049 the padding holds 2049 -
        // root.size() - 7 x characters, so the file is exactly 2049 bytes.
        ASSERT_LT(root.size() + 7, size);
        WriteFile("project.kvp", root + "<!--" + QByteArray(size - root.size() - 7, 'x') + "-->");
        ASSERT_EQ(QFileInfo("project.kvp").size(), size);
        TLoadFixture f;
        f.loader.ReadFileChunk();
        // With no panel files the load is already finished when ReadFileChunk returns.
        EXPECT_TRUE(f.loader.LoadFinished());
        f.WaitForEnd();
        EXPECT_EQ(f.Posted, QStringList({ "KVP LOADED" }));
        EXPECT_EQ(f.master.VirtualZones().size(), 3);
        EXPECT_EQ(f.sink.Calls.last(), QStringLiteral("select:Ground floor \u00e9"));
    }
}

TEST(DesignerProjectLoading, FailedPanelFilesAreNamedAndTheLoadStillEnds)
{
    WritePictures();
    WriteFile("config/{F1}.kvp", PanelFile("FELK8", "fire"));
    // An unclosed element that cannot be parsed.
    WriteFile("config/bad.kvp", "<PANEL Type=\"FELK8\">");
    WriteFile("config/untyped.kvp", PanelFile("", "untyped"));
    // Its name makes the fake fire reader throw.
    WriteFile("config/explodes.kvp", PanelFile("FELK4", "explodes"));
    // Lies in the project folder itself, and is listed below as config/../escaped.kvp.
    WriteFile("escaped.kvp", PanelFile("FELK8", "outside"));
    // A link inside config/ that leads out of the project folder.
    WriteFile("../" + QDir::current().dirName() + "_outside.kvp", PanelFile("FELK8", "linked"));
    // Removes a link left from an earlier run, because QFile::link does not replace an existing
    // file.
    QFile::remove("config/linked.kvp");
    ASSERT_TRUE(
        QFile::link(QDir::current().absoluteFilePath("../" + QDir::current().dirName() + "_outside.kvp"),
            "config/linked.kvp"));
    // A file far over the size cap (sparse: nothing is written) and one nested far too deep.
    {
        QFile huge("config/huge.kvp");
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 50 * 1024 * 1024 is 52428800 bytes, the size the expected failure message quotes.
        ASSERT_TRUE(huge.resize(50 * 1024 * 1024));
    }
    // Twenty thousand nested A elements, well past the depth of 256 named in the expected message.
    WriteFile("config/deep.kvp",
        "<PANEL Type=\"FELK8\" Name=\"deep\">" + QByteArray("<A>").repeated(20000)
            + QByteArray("</A>").repeated(20000) + "</PANEL>");
    WriteFile("project.kvp",
        RootFile({ "config/missing.kvp", "config/bad.kvp", "config/untyped.kvp", "config/{F1}.kvp",
            "config/../escaped.kvp", "config/explodes.kvp", "config/linked.kvp", "config/huge.kvp",
            "config/deep.kvp" }));

    TLoadFixture f;
    QElapsedTimer timer;
    timer.start();
    f.loader.ReadFileChunk();
    f.WaitForEnd();
    // Bounds the whole load, huge and deep files included, to ten seconds.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(f.Posted.count("KVP LOADED"), 1);
    EXPECT_EQ(f.Posted.last(), "KVP LOADED");
    // Of the nine listed files only config/{F1}.kvp loads, so eight failure messages come before
    // "KVP LOADED".
    EXPECT_EQ(f.Posted.size(), 9)
        << f.Posted.join('\n').toStdString(); // eight failures, each posted and named
    for (const char* named :
        { "missing.kvp", "bad.kvp", "untyped.kvp", "escaped.kvp", "Error reading fire panel", "linked.kvp\"",
            "huge.kvp\" is too large (52428800 bytes", "deep.kvp: elements are nested deeper than 256" })
        EXPECT_EQ(f.Posted.filter(QString::fromLatin1(named)).size(), 1) << named;
    // Failed files count as processed too: one loaded plus eight failed gives 9.
    EXPECT_EQ(f.loader.ProcessedPanelsCounter(), 9);
    QStringList failed = f.loader.FailedPanelFiles();
    failed.sort();
    // Failures are named by the path as written in the root file, "config/../escaped.kvp"
    // included, not by a resolved path.
    EXPECT_EQ(failed,
        QStringList({ "config/../escaped.kvp", "config/bad.kvp", "config/deep.kvp", "config/explodes.kvp",
            "config/huge.kvp", "config/linked.kvp", "config/missing.kvp", "config/untyped.kvp" }));
    // The files outside the project folder were never read.
    EXPECT_FALSE(f.Read.contains("fire:outside/2.0"));
    EXPECT_FALSE(f.Read.contains("fire:linked/2.0"));
    // Only {F1}'s fire panel is added; the exploding reader threw before AddPanel.
    EXPECT_EQ(f.master.Panels().size(), 1);
}

TEST(DesignerProjectLoading, TheOlderSingleFileLayoutLoadsInline)
{
    // The older layout has no KVP_VERSION, so readers get an empty version and log a trailing "/".
    // Panels are named inline, and the Vostrel panels sit in a section list.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PROJECT NAME=\"PROJECT\">\n  <PANELS>\n"
                     "    <Panel_1 Name=\"first\"/>\n    <Panel_2 Name=\"second\"/>\n  </PANELS>\n"
                     "  <SECTIONS><SECTION ID=\"VOSTREL_JORV_SECTION\"><LIST ID=\"VOSTREL_PANELS\">"
                     "<VPANEL Name=\"v\"/></LIST></SECTION></SECTIONS>\n  <VirtualZones>\n";
    xml += PlanRecord(
        1, "Old plan", KPlanA, ">" + PictureBytes("PNG").toBase64() + "</PROPERTY>", false, nullptr, 1);
    xml += PlanRecord(2, "PlonSystemZone_007", KSystem, "/>", true, nullptr, 0);
    xml += "  </VirtualZones>\n</PROJECT>\n";
    WriteFile("project.kvp", xml);

    TLoadFixture f;
    f.loader.ReadFileChunk();
    // Everything is read inline, so the load is finished when ReadFileChunk returns.
    EXPECT_TRUE(f.loader.LoadFinished());
    f.WaitForEnd();
    EXPECT_EQ(f.Posted, QStringList({ "KVP LOADED" }));
    // Compared unsorted: the Vostrel section's reader runs before both fire panels even though the
    // section follows PANELS in the file.
    EXPECT_EQ(f.Read, QStringList({ "vostrel:v/", "fire:first/", "fire:second/" }));
    EXPECT_EQ(f.master.Panels().size(), 2);
    ASSERT_EQ(f.master.VirtualZones().size(), 2);
    const TvirtualZoneObject& plan = *f.master.VirtualZones()[0];
    EXPECT_EQ(plan.Image.size(), QSize(4, 3));
    // An inline picture leaves the plan with no file name.
    EXPECT_TRUE(plan.Filename.isEmpty());
    EXPECT_EQ(plan.SubZonesList.size(), 1u);
    EXPECT_EQ(f.sink.Calls,
        QStringList({ "card:Old plan@0", "BuildVostrelTree", "SetUpWQF_UI", "AttachSubzoneItems",
            "BuildKeltoTree", "select:Old plan" }));
}

TEST(DesignerProjectLoading, BadRootFilesRaiseToTheCaller)
{
    WritePictures();
    struct Case {
        const char* what;
        QByteArray root;
        const char* message;
    };
    // A plan ID that cannot be parsed as a GUID.
    QByteArray badGuid = RootFile({});
    badGuid.replace(KPlanB, "{not-a-guid}");
    // The element names S, L and P differ from the inline test's, yet the expected message shows
    // the Vostrel reader was called. The section and list are therefore picked by their ID
    // attributes.
    QByteArray olderVostrel
        = "<PROJECT><S ID=\"VOSTREL_JORV_SECTION\"><L ID=\"VOSTREL_PANELS\"><P Name=\"x\"/>"
          "</L></S></PROJECT>";
    // Each message is a required prefix of the thrown text; an empty prefix accepts any message.
    const std::vector<Case> cases = {
        { "not well-formed", "<PROJECT KVP_VERSION=\"2.0\"><PANELS>", "project.kvp: " },
        { "malformed plan GUID", badGuid, "" },
        { "no root element", "<?xml version=\"1.0\"?>", "project.kvp: " },
        { "older Vostrel section failing", olderVostrel,
            "Error Loading Vostrel KVP - vostrel reader failed" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("project.kvp", c.root);
        TLoadFixture f;
        TDesignerProjectLoader::TPanelReaders readers = f.Readers();
        // This reader always throws, so only the older-layout case can reach it.
        readers.ProcessVostrelPanelNode = [](const QDomElement&, const QString&) {
            throw EVantorError(QStringLiteral("vostrel reader failed"));
        };
        TDesignerProjectLoader loader(f.sink, readers);
        loader.SetMaster(&f.master);
        try {
            loader.ReadFileChunk();
            // Every case must leave ReadFileChunk by an exception.
            ADD_FAILURE() << "no exception";
        } catch (const EVantorError& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
        // A thrown load is never marked finished.
        EXPECT_FALSE(loader.LoadFinished());
    }
}

TEST(DesignerProjectLoading, APlanWhosePictureCannotBeLoadedOpensWithoutIt)
{
    // Missing, leaving the folder, or not a picture: the plan is read without a picture and the rest of
    // the project opens.
    WritePictures();
    WriteFile("config/images/garbage.png", "not a picture");
    // A missing file, a path leading out of the folder, and a file that is not a picture.
    for (const char* stored : { "config/images/gone.png", "../../etc/b.png", "config/images/garbage.png" }) {
        SCOPED_TRACE(stored);
        QByteArray root = RootFile({ "config/{F1}.kvp" });
        // Only the Roof plan's picture path is swapped; the first plan keeps a.bmp.
        root.replace("config/images/b.png", stored);
        WriteFile("config/{F1}.kvp", PanelFile("FELK8", "fire"));
        WriteFile("project.kvp", root);
        TLoadFixture f;
        f.loader.ReadFileChunk();
        f.WaitForEnd();
        EXPECT_EQ(f.Posted, QStringList({ "KVP LOADED" }));
        EXPECT_EQ(f.master.Panels().size(), 1);
        ASSERT_EQ(f.master.VirtualZones().size(), 3);
        const TvirtualZoneObject& roof = *f.master.VirtualZones()[1];
        EXPECT_EQ(roof.Name, "Roof");
        EXPECT_TRUE(roof.Image.isNull());
        // The stored path is dropped along with the picture.
        EXPECT_TRUE(roof.Filename.isEmpty());
        // The other plan's picture still loads, so one bad picture affects only its own plan.
        EXPECT_EQ(f.master.VirtualZones()[0]->Image.size(), QSize(4, 3));
    }
}

TEST(DesignerProjectLoading, AReloadIgnoresLoadersOfTheLoadItReplaced)
{
    WritePictures();
    WriteFile("config/{F1}.kvp", PanelFile("FELK8", "fire"));
    WriteFile("config/{K1}.kvp", PanelFile("KELTO_KELTO", "kelto"));
    WriteFile("project.kvp", RootFile({ "config/{F1}.kvp", "config/{K1}.kvp" }));

    TLoadFixture f;
    f.loader.ReadFileChunk();
    // The configuration import reloads at once: the first load's handlers have not run yet.
    f.loader.ReadFileChunk();
    f.WaitForEnd();
    EXPECT_EQ(f.Posted, QStringList({ "KVP LOADED" }));
    // Two reads, not four: the replaced load's loaders hand nothing to the readers.
    EXPECT_EQ(f.Read.size(), 2);
    // The counter reflects only the second load's two files.
    EXPECT_EQ(f.loader.ProcessedPanelsCounter(), 2);
}

namespace {
// The designer's side of the configuration import, reloading through the real project loading.
class TReloadingArchiveSink : public TConfigArchiveSink {
public:
    explicit TReloadingArchiveSink(TLoadFixture& fixture)
        : F(fixture)
    {
    }
    // Returns the key unchanged, so Shown holds keys such as "label_import_done".
    QString translateMessage(const QString& key) override { return key; }
    void ShowCustomInformationMessage(const QString& text) override { Shown << text; }
    void ShowCustomErrorMessage(const QString& text) override { Shown << text; }
    void ArchiveWorkStarted() override { }
    void ArchiveWorkEnded() override { }
    // Empties the logs and the site so that only the reload's work is seen afterwards.
    void TearDownSite() override
    {
        F.sink.Calls.clear();
        F.Read.clear();
        F.Posted.clear();
        F.master.ClearPanels();
        // The plans are deleted and the list then cleared; otherwise the fixture's destructor
        // would free them a second time.
        qDeleteAll(F.master.VirtualZones());
        F.master.VirtualZones().clear();
    }
    // Reloads through the fixture's own loader, the one that loaded the previous site.
    void ReloadProject() override { F.loader.ReadFileChunk(); }

    TLoadFixture& F;
    QStringList Shown;
};
} // namespace

TEST(DesignerProjectLoading, AnImportWhoseProjectFailsToLoadLeavesThePreviousSiteLoaded)
{
    WritePictures();
    WriteFile("config/{F1}.kvp", PanelFile("FELK8", "previous fire"));
    WriteFile("project.kvp", RootFile({ "config/{F1}.kvp" }));
    TLoadFixture f;
    f.loader.ReadFileChunk();
    f.WaitForEnd();
    ASSERT_EQ(f.Read, QStringList({ "fire:previous fire/2.0" }));

    // An archive whose root file holds a plan of a malformed GUID.
    WriteFile("other/project.kvp", RootFile({ "config/{F2}.kvp" }).replace(KPlanA, "{gone}"));
    WriteFile("other/config/{F2}.kvp", PanelFile("FELK8", "new fire"));
    TReloadingArchiveSink archiveSink(f);
    const QString written = TConfigArchive(archiveSink, "other").ExportBtnClick(QDate(2026, 3, 5));
    ASSERT_FALSE(written.isEmpty());
    // Drops the export's messages so only the import's are compared below.
    archiveSink.Shown.clear();
    TConfigArchive archive(archiveSink);
    // The failed load makes Import return false, and its error text names the bad ID.
    EXPECT_FALSE(archive.Import(written));
    EXPECT_TRUE(archive.LastError().contains("{gone}")) << archive.LastError().toStdString();
    f.WaitForEnd();
    // Both messages are shown, done before failed.
    EXPECT_EQ(archiveSink.Shown, QStringList({ "label_import_done", "label_import_failed" }));
    // The previous files are back and are what is loaded.
    EXPECT_EQ(f.Read, QStringList({ "fire:previous fire/2.0" }));
    EXPECT_EQ(f.Posted, QStringList({ "KVP LOADED" }));
    ASSERT_EQ(f.master.Panels().size(), 1);
    EXPECT_EQ(f.master.Panels()[0]->Name(), "previous fire");
    // The restore keeps the previous panel file, and the imported one is not left behind.
    EXPECT_TRUE(QFile::exists("config/{F1}.kvp"));
    EXPECT_FALSE(QFile::exists("config/{F2}.kvp"));
}

TEST(DesignerProjectLoading, FreeingTheLoadingWhilePanelFilesLoadStopsEveryLoaderAndNothingArrivesLate)
{
    WritePictures();
    // The second file is small: its loader soon waits for its handler, which is queued to this thread
    // when the loading is freed; the large ones are still being parsed then.
    constexpr int panelFiles = 6;
    QList<QByteArray> paths;
    for (int i = 0; i < panelFiles; ++i) {
        paths << "config/{F" + QByteArray::number(i) + "}.kvp";
        // File 1 holds 10 records and the rest 25000 each.
        WriteFile(QString::fromLatin1(paths.last()), LargePanelFile("fire", i == 1 ? 10 : 25000));
    }
    WriteFile("project.kvp", RootFile(paths));

    TLoadFixture f;
    // A loader of its own on the heap, so it can be freed mid-load while the fixture's loader is
    // never started.
    auto loader = std::make_unique<TDesignerProjectLoader>(f.sink, f.Readers());
    loader->SetMaster(&f.master);
    loader->SetMsgSys(&f.bridge);
    loader->ReadFileChunk();
    // No event is served meanwhile, so nothing can have been handed over yet.
    QElapsedTimer started;
    started.start();
    // Polls for up to 30 seconds until at least two loaders run.
    while (TmyWorker::ActiveCount() < 2 && started.elapsed() < 30000)
        QThread::msleep(1);
    QThread::msleep(100);
    ASSERT_GE(TmyWorker::ActiveCount(), 2);

    // Snapshot of the window calls made so far; nothing further may be added after the loading is
    // freed.
    const QStringList calls = f.sink.Calls;
    // Freeing the loading must stop and wait for every loader before it returns, as the next check
    // shows.
    loader.reset();
    // Every loader has ended by the time the loading is gone, and none handed its file over.
    EXPECT_EQ(TmyWorker::ActiveCount(), 0);
    EXPECT_TRUE(f.Read.isEmpty());

    // Whatever the loaders had queued or posted is served now: none of it reaches a reader, the window or
    // the message bridge.
    waitUntil([]() { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(f.Read.isEmpty());
    EXPECT_EQ(f.sink.Calls, calls);
    EXPECT_TRUE(f.Posted.isEmpty()) << f.Posted.join(", ").toStdString();
    // No fire panel was ever added, since no reader ran.
    EXPECT_TRUE(f.master.Panels().isEmpty());
}
