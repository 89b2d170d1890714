/*
 * Tests saving a site into a folder of files and loading it back through TLoadedSite. The folder
 * holds a root project.kvp, one file per panel, and plan and item pictures under config/images.
 * Each test builds a site with TSite, saves it with the Save helper or a TsaveWorker, reads every
 * file with ReadAll, and compares bytes, XML child names or reloaded objects. Save returns an
 * empty string on success and an error text otherwise, so ASSERT_EQ against QString() is the
 * success check throughout. Two disabled tests measure time and memory, with the load run in a
 * child process of this same binary.
 */
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/messaging.h"
#include "model/services/project_xml_writer.h"
#include "model/services/value_text.h"
#include "model/vostrel/vostrel_panel.h"
#include "project/designer_project_loader.h"
#include "project/felk_panel_file.h"
#include "project/panel_file_readers.h"
#include "project/panel_read_sink.h"
#include "project/project_document_writer.h"
#include "project/project_file_set.h"
#include "project/project_load_sink.h"
#include "project/project_root_file.h"
#include "project/project_save_sink.h"
#include "project/remove_panel_file_data.h"
#include "project/save_kvp_thread.h"
#include "project_test_support.h"
#include "site_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include <map>
#include <memory>
#include <optional>

using vantor::fixture::TSite;
using vantor::fixture::TSiteOptions;

using namespace vantor::test;

namespace {

// Creates config/images inside the working folder, which also creates config. Most tests call it
// before saving; the new-folder test leaves it out so that the save itself must create both
// folders.
void MakeFolders(const QString& work)
{
    QDir().mkpath(QDir(work).filePath(QStringLiteral("config/images")));
}

} // namespace

// Checks the whole round trip: the layout of the root file, that every panel and picture file is
// present, the zones written per panel, the objects a load rebuilds, and that a second save from
// the loaded site reproduces every byte.
TEST(ProjectSave, WritesTheFileSetAndLoadsItBackEqual)
{
    TSite site;
    const QString work = FreshFolder(false);
    MakeFolders(work);
    QList<TPlanSaveData> savedPlans;
    // The last argument collects one TPlanSaveData per plan. The loop below uses these to check
    // each drawn plan's picture name against its GUID.
    ASSERT_EQ(Save(site.Plans, site.Master, work, nullptr, &savedPlans), QString());

    // ReadAll maps each relative path to its bytes. Comparing two such maps checks both which
    // files exist and what each one holds.
    const TFiles files = ReadAll(work);
    const QByteArray root = files.at(QStringLiteral("project.kvp"));
    // Pins the exact opening bytes: the declaration with a newline, the root attributes, two
    // spaces of indent per level, and the first panel entry's PATH under config/.
    EXPECT_TRUE(root.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PROJECT NAME=\"PROJECT\" "
                                "KVP_VERSION=\"2.0\">\n  <PANELS>\n    <Panel_1 PATH=\"config/"));
    const QDomElement project = RootOf(root);
    EXPECT_EQ(ChildNames(project), QStringList({ "PANELS", "VirtualZones" }));
    EXPECT_EQ(ChildNames(project.firstChildElement("PANELS")), QStringList({ "Panel_1", "Panel_2" }));
    // Two drawn plans, then the system plan numbered with the plan count plus one.
    EXPECT_EQ(ChildNames(project.firstChildElement("VirtualZones")),
        QStringList({ "VZONE_1", "VZONE_2", "VZONE_4" }));
    // The system plan is written with VZisSystem true and an empty VZoneImage in the short element
    // form, because it has no picture.
    EXPECT_TRUE(
        root.contains("<PROPERTY ID=\"VZisSystem\" VALUE=\"true\"/>\n      <PROPERTY ID=\"VZoneImage\"/>"));
    // Every panel file, every plan picture and every item icon is there, owner-only.
    for (const TPanelObject* panel : site.Master.Panels())
        EXPECT_TRUE(files.count(TProjectRootFile::PanelFilePath(panel->ID())));
    for (const TPlanSaveData& plan : savedPlans)
        if (!plan.IsSystemVzone) {
            // A drawn plan's picture is named from its GUID text with a .bmp extension. The system
            // plan is skipped because it has no picture file.
            EXPECT_EQ(plan.Filename, "config/images/" + TValueText::GuidToText(plan.ID) + ".bmp");
            EXPECT_TRUE(files.count(plan.Filename));
        }
    // The path is streamed into the failure message so that a wrong file can be named.
    for (const auto& file : files)
        EXPECT_EQ(QFileInfo(QDir(work).filePath(file.first)).permissions() & 0x0777, 0x0600)
            << file.first.toStdString();
    // Zones without items are left out; the empty zone of each panel is not written.
    const QDomElement firePanel
        = RootOf(files.at(TProjectRootFile::PanelFilePath(site.Master.Panels()[0]->ID())));
    EXPECT_EQ(
        ChildNames(firePanel.firstChildElement("ZONES")), QStringList({ "ZONE_1", "ZONE_2", "ZONE_3" }));

    // A clean load posts exactly one message, KvpLoaded. Any warning would add an entry ahead of
    // it.
    TLoadedSite loaded(work);
    EXPECT_EQ(loaded.Posted, QStringList({ TDesignerProjectLoader::KvpLoaded }));
    ASSERT_EQ(loaded.master.Panels().size(), site.Master.Panels().size());
    EXPECT_EQ(loaded.master.AllCameras().size(), site.Master.AllCameras().size());
    // Items are compared index by index, so the load must rebuild them in the same order the site
    // held them.
    const QList<TsensorObject*> before = site.Master.getAllSensorsFromAllZones();
    const QList<TsensorObject*> after = loaded.master.getAllSensorsFromAllZones();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i]->ID(), before[i]->ID());
        EXPECT_EQ(after[i]->CustomName(), before[i]->CustomName());
        EXPECT_EQ(after[i]->PosX(), before[i]->PosX());
        EXPECT_EQ(after[i]->VzoneID(), before[i]->VzoneID());
        EXPECT_EQ(after[i]->SubZoneId(), before[i]->SubZoneId());
        EXPECT_EQ(after[i]->Filename(), before[i]->Filename());
        // Both icons are converted to ARGB32 before comparing, so only their pixels count and not
        // the format the stored file was decoded into.
        EXPECT_EQ(after[i]->Icon().convertToFormat(QImage::Format_ARGB32),
            before[i]->Icon().convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(after[i]->URL(), before[i]->URL());
    }
    ASSERT_EQ(loaded.Plans.size(), site.Plans.size());
    // The first plan's two sub-zones survive the round trip.
    EXPECT_EQ(loaded.Plans[0].SubZones.size(), 2);
    // Placed items are on their plan again, unplaced ones on the system plan.
    EXPECT_FALSE(loaded.master.VirtualZones()[0]->sensors.isEmpty());
    EXPECT_FALSE(loaded.master.VirtualZones().last()->sensors.isEmpty());

    // Save, load, save: the same files, byte for byte.
    ASSERT_EQ(Save(loaded.Plans, loaded.master, work), QString());
    // Saving the loaded site over the same folder must give a map equal to the first one. The load
    // therefore loses nothing that the save writes.
    EXPECT_EQ(ReadAll(work), files);
}

// The first save of a new working folder makes the folders its files need, owner-only, and the site
// loads back from them.
TEST(ProjectSave, ANewWorkingFolderGetsTheFoldersItsFilesNeed)
{
    // One panel of each kind, so that each kind's file needs the new folders.
    TSiteOptions options;
    options.FirePanels = 1;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    TSite site(options);
    const QString work = FreshFolder(false);
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    for (const char* folder : { "config", "config/images" }) {
        const QFileInfo info(QDir(work).filePath(QString::fromLatin1(folder)));
        // Each folder must be a real directory and not a link, with owner-only rights.
        EXPECT_TRUE(info.isDir() && !info.isSymLink()) << folder;
        EXPECT_EQ(info.permissions() & 0x0777, 0x0700) << folder;
    }
    const TFiles files = ReadAll(work);
    // Vostrel and Kelto panels get files of their own, keyed by their ID field rather than an ID()
    // method.
    EXPECT_TRUE(files.count(TProjectRootFile::PanelFilePath(site.VostrelPanels[0]->ID)));
    EXPECT_TRUE(files.count(TProjectRootFile::PanelFilePath(site.KeltoPanels[0]->ID)));
    for (const auto& file : files)
        EXPECT_EQ(QFileInfo(QDir(work).filePath(file.first)).permissions() & 0x0777, 0x0600)
            << file.first.toStdString();
    TLoadedSite loaded(work);
    EXPECT_EQ(loaded.Posted, QStringList({ TDesignerProjectLoader::KvpLoaded }));
    // One panel of each kind comes back, each in its own container of the loaded site.
    EXPECT_EQ(loaded.master.Panels().size(), 1);
    EXPECT_EQ(loaded.vostrel.VostrelPanels().size(), 1);
    EXPECT_EQ(loaded.kelto.KeltoPanels().size(), 1);
}

// Numbers are written with the decimal mark of the locale in force. The test shows that a file
// written under a comma locale loads under a point locale, and that saving it again under a comma
// restores the same bytes.
TEST(ProjectSave, RealsWrittenUnderOneDecimalMarkLoadUnderTheOther)
{
    const QString work = FreshFolder(false);
    MakeFolders(work);
    TFiles first;
    {
        // The guard keeps the comma locale only for this block, so the site is built and saved
        // under it and 12.5 is written as "12,5".
        vantor::test::LocaleGuard comma(vantor::test::commaLocale());
        TSite site;
        ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
        first = ReadAll(work);
        EXPECT_TRUE(first.at(TProjectRootFile::PanelFilePath(site.Master.Panels()[0]->ID()))
                        .contains("VALUE=\"12,5\""));
    }
    vantor::test::LocaleGuard point(vantor::test::pointLocale());
    TLoadedSite loaded(work);
    const QList<TsensorObject*> items = loaded.master.getAllSensorsFromAllZones();
    ASSERT_FALSE(items.isEmpty());
    // Loaded under a point locale, the "12,5" text still reads as 12.5 for both the double
    // position and the float font size.
    EXPECT_EQ(items[0]->PosX(), 12.5);
    EXPECT_EQ(items[0]->FontSize(), 12.5f);
    {
        vantor::test::LocaleGuard comma(vantor::test::commaLocale());
        // The loaded site is saved again under a comma, so the bytes must equal the first save
        // exactly.
        ASSERT_EQ(Save(loaded.Plans, loaded.master, work), QString());
    }
    EXPECT_EQ(ReadAll(work), first);
}

// A failed save must not change any file already in the folder, and must leave queued removals in
// place.
TEST(ProjectSave, AFailedSaveLeavesThePreviousSetAsItWas)
{
    const QString work = FreshFolder(false);
    MakeFolders(work);
    TSite site;
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    const TFiles before = ReadAll(work);

    // Changed everywhere, but a file stands where the pictures folder was: nothing of the new set may land.
    site.Master.Panels()[0]->SetName(QStringLiteral("Renamed"));
    site.Plans[0].Name = QStringLiteral("Renamed plan");
    site.Plans[0].Image.fill(Qt::blue);
    site.Plans[0].Filename.clear();
    // The pictures folder is moved aside and a plain file put at its path, so writing the changed
    // plan picture fails partway through the save.
    ASSERT_TRUE(QDir(work).rename(QStringLiteral("config/images"), QStringLiteral("images_away")));
    QFile blocker(QDir(work).filePath(QStringLiteral("config/images")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Panel 2's file is queued for removal, to show that a failed save also skips removals.
    TRemovePanelFileData remover;
    remover.AddPanel(TProjectRootFile::PanelFilePath(site.Master.Panels()[1]->ID()));
    // The save must report an error rather than succeed partially.
    const QString error = Save(site.Plans, site.Master, work, &remover);
    EXPECT_FALSE(error.isEmpty());
    // The real folder is restored before reading, so the comparison covers the original pictures
    // too.
    ASSERT_TRUE(blocker.remove());
    ASSERT_TRUE(QDir(work).rename(QStringLiteral("images_away"), QStringLiteral("config/images")));
    // Every file equals its earlier bytes: neither the renamed panel, the renamed plan nor the
    // blue picture landed.
    EXPECT_EQ(ReadAll(work), before);
    // The removal waits for a save that succeeds.
    EXPECT_EQ(remover.Panels().size(), 1);
}

// Queued removals are applied only after a successful save. A picture that a remaining item still
// names is kept, and entries pointing outside the project or at the root file are ignored.
TEST(ProjectSave, RemovedPanelFilesGoOnlyAfterTheNewSetAndSharedPicturesStay)
{
    const QString work = FreshFolder(false);
    MakeFolders(work);
    TSite site;
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());

    // Panel 2 is removed; one of its pictures is also used by an item of panel 1.
    TPanelObject* removed = site.Master.Panels()[1];
    // The keeper on panel 1 takes over gone's picture name and icon, so that file is still in use
    // after panel 2 is removed while goneToo's file is not.
    TsensorObject* keeper = site.Master.Panels()[0]->Zones()[0]->sensors()[0];
    TsensorObject* gone = removed->Zones()[0]->sensors()[0];
    TsensorObject* goneToo = removed->Zones()[1]->sensors()[0];
    keeper->SetFilename(gone->Filename());
    keeper->SetIcon(gone->Icon());
    TRemovePanelFileData remover;
    remover.AddPanel(TProjectRootFile::PanelFilePath(removed->ID()));
    remover.AddSensor(gone->Filename());
    remover.AddSensor(goneToo->Filename());
    // Hostile entries are never deleted.
    QFile outside(QDir(work).filePath("outside.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    // Three entries that must survive: a relative path climbing out of config, an absolute path to
    // the same outside file, and the root file itself.
    remover.AddSensor(QStringLiteral("config/../outside.txt"));
    remover.AddSensor(QDir(work).filePath("outside.txt"));
    remover.AddSensor(QStringLiteral("project.kvp"));
    // Both paths are taken before the removal, because the objects they come from may no longer be
    // usable afterwards.
    const QString goneTooPath = goneToo->Filename();
    const QString removedPath = TProjectRootFile::PanelFilePath(removed->ID());
    site.Master.removePanel(removed);
    // Runs any deletions queued with deleteLater by the removal, so the save sees the site without
    // panel 2's objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // After success, the removed panel file and goneToo's picture are gone, while the shared
    // picture, the outside file and the root file remain, and both removal lists are emptied.
    ASSERT_EQ(Save(site.Plans, site.Master, work, &remover), QString());
    EXPECT_FALSE(QFile::exists(QDir(work).filePath(removedPath)));
    EXPECT_FALSE(QFile::exists(QDir(work).filePath(goneTooPath)));
    EXPECT_TRUE(QFile::exists(QDir(work).filePath(keeper->Filename())));
    EXPECT_TRUE(QFile::exists(QDir(work).filePath("outside.txt")));
    EXPECT_TRUE(QFile::exists(QDir(work).filePath("project.kvp")));
    EXPECT_TRUE(remover.Panels().isEmpty());
    EXPECT_TRUE(remover.Sensors().isEmpty());
}

// A panel file the load cannot read is still the project's: the next save lists it again and leaves it as
// it is, so that mending the file brings the panel back instead of it being lost.
TEST(ProjectSave, APanelFileThatCouldNotBeReadIsKeptByTheNextSave)
{
    const QString work = FreshFolder(false);
    MakeFolders(work);
    TSite site;
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    // Damages panel 2's file by keeping only its first half. A 10,000-byte file keeps bytes 0 to
    // 4,999, which cuts the XML short.
    const QString brokenPath = TProjectRootFile::PanelFilePath(site.Master.Panels()[1]->ID());
    QFile broken(QDir(work).filePath(brokenPath));
    ASSERT_TRUE(broken.open(QIODevice::ReadWrite));
    const QByteArray good = broken.readAll();
    const QByteArray damaged = good.left(good.size() / 2);
    // Truncates to zero first so that only the damaged half remains on disk.
    broken.resize(0);
    broken.write(damaged);
    broken.close();

    {
        TLoadedSite loaded(work);
        // The loader skips the unreadable panel, loads the rest, and reports the path it could not
        // read.
        ASSERT_EQ(loaded.master.Panels().size(), site.Master.Panels().size() - 1);
        ASSERT_EQ(loaded.loader.UnreadPanelFiles(), QStringList { brokenPath });
        // A worker is built directly instead of calling Save, so that the unread paths can be
        // handed over as KeptPanelFiles before it runs.
        TsaveWorker worker(TProjectFileSet::RootFileName, &loaded.master, loaded.Plans, work);
        worker.KeptPanelFiles = loaded.loader.UnreadPanelFiles();
        worker.Execute();
        ASSERT_EQ(worker.Ferr, QString());
    }
    QStringList listed;
    const QDomElement panels = RootOf(ReadAll(work).at("project.kvp")).firstChildElement("PANELS");
    for (QDomElement entry = panels.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement())
        listed << entry.attribute("PATH");
    // The root file still lists the damaged panel's path.
    EXPECT_TRUE(listed.contains(brokenPath)) << listed.join(", ").toStdString();
    // The damaged file itself is left byte for byte as it was, not rewritten or removed.
    EXPECT_EQ(ReadAll(work).at(brokenPath), damaged);

    // Mended, the file loads with the others again.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write(good);
    broken.close();
    TLoadedSite again(work);
    EXPECT_EQ(again.master.Panels().size(), site.Master.Panels().size());
    EXPECT_TRUE(again.loader.UnreadPanelFiles().isEmpty());
}

// A changed icon under an unchanged name is written again. An item naming another item's file
// while showing a different picture is moved to its own default name.
TEST(ProjectSave, ChangedPicturesAreRewrittenAndTwoPicturesNeverShareAFile)
{
    const QString work = FreshFolder(false);
    MakeFolders(work);
    TSite site;
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    TsensorObject* a = site.Master.Panels()[0]->Zones()[0]->sensors()[0];
    TsensorObject* b = site.Master.Panels()[0]->Zones()[0]->sensors()[1];
    // a's icon is refilled in cyan, but its file name stays the same.
    QImage changed = a->Icon();
    changed.fill(Qt::cyan);
    a->SetIcon(changed);
    // b now names a's file but shows another picture.
    b->SetFilename(a->Filename());
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    QImage stored(QDir(work).filePath(a->Filename()));
    EXPECT_EQ(stored.convertToFormat(QImage::Format_ARGB32), changed.convertToFormat(QImage::Format_ARGB32));
    // b does not overwrite a's file; it is given its default name and that file holds b's own
    // icon.
    EXPECT_EQ(b->Filename(), b->DefaultFilename());
    QImage storedB(QDir(work).filePath(b->Filename()));
    EXPECT_EQ(
        storedB.convertToFormat(QImage::Format_ARGB32), b->Icon().convertToFormat(QImage::Format_ARGB32));
}

// Three items share one GUID but have different icons. Naming pictures by GUID alone would make
// them collide, so each must end up with a distinct file holding its own picture.
TEST(ProjectSave, TwoItemsWithOneGuidKeepPicturesOfTheirOwn)
{
    const QString work = FreshFolder(false);
    MakeFolders(work);
    TSite site;
    TsensorObject* a = site.Master.Panels()[0]->Zones()[0]->sensors()[0];
    TsensorObject* b = site.Master.Panels()[1]->Zones()[0]->sensors()[0];
    TsensorObject* c = site.Master.Panels()[1]->Zones()[1]->sensors()[0];
    b->SetID(a->ID());
    c->SetID(a->ID());
    QImage blue = b->Icon();
    blue.fill(Qt::blue);
    b->SetIcon(blue);
    QImage green = c->Icon();
    green.fill(Qt::green);
    c->SetIcon(green);
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    const QStringList names = { a->Filename(), b->Filename(), c->Filename() };
    // Putting the names into a set and counting three shows that no two items share a file.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 3) << names.join(' ').toStdString();
    for (const TsensorObject* item : { a, b, c }) {
        const QImage stored(QDir(work).filePath(item->Filename()));
        EXPECT_EQ(stored.convertToFormat(QImage::Format_ARGB32),
            item->Icon().convertToFormat(QImage::Format_ARGB32))
            << item->Filename().toStdString();
    }
    // Saved again, each keeps its file.
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    // A second save keeps every name, so the assignment is stable across saves.
    EXPECT_EQ(QStringList({ a->Filename(), b->Filename(), c->Filename() }), names);
}

TEST(ProjectSave, ASiteWithoutPicturesSavesAndLoadsAgainWithoutComplaint)
{
    // Drawn plans without a picture and items without an icon name no picture file, so the project
    // opens again and nothing is reported missing.
    const QString work = FreshFolder(false);
    MakeFolders(work);
    TSiteOptions options;
    // With pictures off, drawn plans have no image and items have no icon.
    options.Pictures = false;
    TSite site(options);
    // Clears one description, to check how an empty value is written.
    site.Master.Panels()[0]->Zones()[0]->sensors()[0]->SetDescription(QString());
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    const TFiles files = ReadAll(work);
    // No file under config/images is written.
    for (const auto& file : files)
        EXPECT_FALSE(file.first.startsWith("config/images/")) << file.first.toStdString();
    const QByteArray root = files.at(TProjectFileSet::RootFileName);
    // The root file names no picture path either.
    EXPECT_FALSE(root.contains("config/images/"));
    const QByteArray panel = files.at(TProjectRootFile::PanelFilePath(site.Master.Panels()[0]->ID()));
    // An empty value in the short element form.
    EXPECT_TRUE(panel.contains("<PROPERTY ID=\"Description\"/>"));
    // The long empty form is never written for any property.
    EXPECT_FALSE(panel.contains("></PROPERTY>"));

    TLoadedSite loaded(work);
    EXPECT_EQ(loaded.Posted, QStringList({ TDesignerProjectLoader::KvpLoaded }));
    // The recorder lists nothing refused, so no absent picture was reported.
    EXPECT_TRUE(loaded.recorder.Refused.isEmpty()) << loaded.recorder.Refused.join(' ').toStdString();
    EXPECT_EQ(loaded.master.Panels().size(), site.Master.Panels().size());
    ASSERT_EQ(loaded.Plans.size(), site.Plans.size());
    // A plan saved without a picture loads with a null image.
    EXPECT_TRUE(loaded.Plans[0].Image.isNull());
    EXPECT_EQ(loaded.master.getAllSensorsFromAllZones()[0]->Description(), QString());
    ASSERT_EQ(Save(loaded.Plans, loaded.master, work), QString());
    // Saving the loaded site again is compared with the helper ExpectSameFiles instead of plain
    // equality.
    ExpectSameFiles(ReadAll(work), files);
}

// A panel file whose item size is above the allowed range is rejected on load with a message, and
// that panel alone is left out.
TEST(ProjectSave, ItemSizesBeyondThePlanAreRefusedOnLoad)
{
    const QString work = FreshFolder(false);
    MakeFolders(work);
    TSite site;
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    const QString path = QDir(work).filePath(TProjectRootFile::PanelFilePath(site.Master.Panels()[0]->ID()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // Finds the first ImageSize property. The value begins right after its opening quote and ends
    // at the next quote, and those characters are replaced by 2147483647.
    const qsizetype at = bytes.indexOf("<PROPERTY ID=\"ImageSize\" VALUE=\"");
    ASSERT_GE(at, 0);
    const qsizetype value = at + qsizetype(strlen("<PROPERTY ID=\"ImageSize\" VALUE=\""));
    bytes.replace(value, bytes.indexOf('"', value) - value, "2147483647");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    TLoadedSite loaded(work);
    // The load is waited on until KvpLoaded is posted, since the error message comes before it.
    ASSERT_TRUE(waitUntil([&] { return loaded.Posted.contains(TDesignerProjectLoader::KvpLoaded); }));
    // Exactly two messages arrive: the range error, then KvpLoaded.
    ASSERT_EQ(loaded.Posted.size(), 2);
    EXPECT_TRUE(loaded.Posted[0].contains("Image size 2147483647 is out of range (0 to 100 percent)"))
        << loaded.Posted[0].toStdString();
    // Only the panel holding the bad value is dropped; the other panels load.
    EXPECT_EQ(loaded.master.Panels().size(), site.Master.Panels().size() - 1);
}

// Picture and folder paths that point outside the project are neither written to nor read from,
// and a config folder that is a link is never written through.
TEST(ProjectSave, HostilePathsInAProjectWriteAndReadNothingOutside)
{
    // The project sits in a subfolder named site, so that the parent can hold files outside it.
    const QString work = QDir(FreshFolder(false)).filePath("site");
    MakeFolders(work);
    TSite site;
    TsensorObject* item = site.Master.Panels()[0]->Zones()[0]->sensors()[0];
    // The names tried are a relative path climbing out, an absolute path, and the root file's own
    // name.
    item->SetFilename(QStringLiteral("../../escaped.png"));
    site.Plans[0].Filename = QStringLiteral("/tmp/plan.bmp");
    site.Plans[1].Filename = QStringLiteral("project.kvp");
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    // The climbing name is replaced by the item's default name, and nothing is written at the
    // escaped path.
    EXPECT_EQ(item->Filename(), item->DefaultFilename());
    EXPECT_FALSE(QFile::exists(QDir(work).filePath("../../escaped.png")));

    // A panel file naming a picture outside the project: read from nowhere, saved under its own name.
    const QString panelPath
        = QDir(work).filePath(TProjectRootFile::PanelFilePath(site.Master.Panels()[0]->ID()));
    QFile panelFile(panelPath);
    ASSERT_TRUE(panelFile.open(QIODevice::ReadOnly));
    QByteArray bytes = panelFile.readAll();
    panelFile.close();
    // The panel file is edited after the save so that an item names a picture in the parent
    // folder.
    bytes.replace(item->DefaultFilename().toUtf8(), "../secret.png");
    // A picture inside the project that links to a file outside is not read either.
    TsensorObject* linkedItem = site.Master.Panels()[0]->Zones()[0]->sensors()[1];
    // A second item names a link inside config/images that points to the outside picture.
    bytes.replace(linkedItem->DefaultFilename().toUtf8(), "config/images/linked.png");
    ASSERT_TRUE(QFile::link(QDir(QFileInfo(work).absolutePath()).filePath("secret.png"),
        QDir(work).filePath("config/images/linked.png")));
    ASSERT_TRUE(panelFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    panelFile.write(bytes);
    panelFile.close();
    // The outside picture is given a distinct colour, so any icon read from it would show that
    // colour.
    QImage secret(8, 8, QImage::Format_ARGB32);
    secret.fill(Qt::magenta);
    ASSERT_TRUE(secret.save(QDir(QFileInfo(work).absolutePath()).filePath("secret.png")));

    TLoadedSite loaded(work);
    // The climbing name is refused. The item falls back to its default name and its icon does not
    // show the outside picture's colour.
    EXPECT_TRUE(loaded.recorder.Refused.contains("../secret.png"));
    TsensorObject* read = loaded.master.Panels()[0]->Zones()[0]->sensors()[0];
    EXPECT_EQ(read->Filename(), read->DefaultFilename());
    EXPECT_NE(read->Icon().pixel(0, 0), secret.pixel(0, 0));
    // The link is refused too, leaving that item with a null icon.
    EXPECT_TRUE(loaded.recorder.Refused.contains("config/images/linked.png"));
    EXPECT_TRUE(loaded.master.Panels()[0]->Zones()[0]->sensors()[1]->Icon().isNull());

    // A config folder that links elsewhere is never written through.
    const QString linked = QDir(QFileInfo(work).absolutePath()).filePath("linked");
    const QString elsewhere = QDir(QFileInfo(work).absolutePath()).filePath("elsewhere");
    QDir().mkpath(elsewhere + "/images");
    QDir().mkpath(linked);
    // Here config is itself a link to a folder elsewhere, with an images subfolder ready for
    // writing.
    ASSERT_TRUE(QFile::link(elsewhere, QDir(linked).filePath("config")));
    // The save must fail, and no file may appear in the linked folder or its images subfolder.
    EXPECT_FALSE(Save(site.Plans, site.Master, linked).isEmpty());
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(elsewhere + "/images").entryList(QDir::Files).isEmpty());
}

// The older layout kept the panel records inside the root file's PANELS element and stored
// pictures as Base64 text. It must still load and then save in the current layout with the same
// panel and root files.
TEST(ProjectSave, TheOlderSingleFileLayoutWithInlinePicturesLoads)
{
    const QString work = FreshFolder(false);
    MakeFolders(work);
    TSite site;
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    const TFiles files = ReadAll(work);
    // The older layout: the fire panel records inside PANELS, pictures as Base64 text.
    QByteArray panels = "<PANELS>\n";
    for (const TPanelObject* panel : site.Master.Panels())
        panels += InlinePanelElement(files, TProjectRootFile::PanelFilePath(panel->ID()));
    panels += "</PANELS>";
    // WriteOlderLayout writes the single root file and returns the folder it was placed in.
    const QString old = WriteOlderLayout(work, OlderLayoutRoot(files, panels));

    TLoadedSite loaded(old);
    EXPECT_EQ(loaded.Posted, QStringList({ TDesignerProjectLoader::KvpLoaded }));
    const QList<TsensorObject*> before = site.Master.getAllSensorsFromAllZones();
    const QList<TsensorObject*> after = loaded.master.getAllSensorsFromAllZones();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i]->Icon().convertToFormat(QImage::Format_ARGB32),
            before[i]->Icon().convertToFormat(QImage::Format_ARGB32));
    ASSERT_EQ(loaded.Plans.size(), site.Plans.size());
    // The inline picture gives the first plan a non-null image.
    EXPECT_FALSE(loaded.Plans[0].Image.isNull());
    // Saved again, the older site becomes the current layout with the same content.
    ASSERT_EQ(Save(loaded.Plans, loaded.master, old), QString());
    const TFiles again = ReadAll(old);
    for (const auto& file : files) {
        // Only the .kvp files are compared, so picture files are not part of this check.
        if (file.first.endsWith(".kvp")) {
            ASSERT_TRUE(again.count(file.first)) << file.first.toStdString();
            EXPECT_EQ(again.at(file.first), file.second) << file.first.toStdString();
        }
    }
}

// The panel documents are written side by side: each file still holds its own panel, the root file lists
// them in the site's order, and a save rewrites only the files whose bytes changed.
TEST(ProjectSave, EachPanelFileHoldsItsPanelAndOnlyChangedFilesAreWritten)
{
    const QString work = FreshFolder(false);
    MakeFolders(work);
    TSiteOptions options;
    // Eleven panels in all, so that the order of many panel files in the root file is checked.
    options.FirePanels = 9;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    TSite site(options);
    // Each call runs a fresh worker on this thread and returns how many files that save actually
    // wrote.
    auto save = [&] {
        TsaveWorker worker(TProjectFileSet::RootFileName, &site.Master, site.Plans, work);
        worker.Execute();
        EXPECT_EQ(worker.Ferr, QString());
        return worker.Files().WrittenCount();
    };
    const int first = save();
    const TFiles files = ReadAll(work);
    // The first save writes every file it produces, so the count equals the number of files on
    // disk.
    EXPECT_EQ(first, static_cast<int>(files.size()));

    // The expected listing order is Vostrel panels, then Kelto panels, then fire panels in site
    // order.
    QStringList expected;
    for (const TVostrelPanel* panel : site.Vostrel.VostrelPanels())
        expected << TProjectRootFile::PanelFilePath(panel->ID);
    for (const TKeltoPanel* panel : site.Kelto.KeltoPanels())
        expected << TProjectRootFile::PanelFilePath(panel->ID);
    for (const TPanelObject* panel : site.Master.Panels()) {
        const QString path = TProjectRootFile::PanelFilePath(panel->ID());
        expected << path;
        // Each fire panel file's root element carries its panel's GUID as text, so the files are
        // not swapped between panels.
        EXPECT_EQ(RootOf(files.at(path)).attribute("GUID"), TValueText::GuidToText(panel->ID()));
    }
    QStringList listed;
    const QDomElement panels = RootOf(files.at(TProjectFileSet::RootFileName)).firstChildElement("PANELS");
    for (QDomElement e = panels.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        listed << e.attribute("PATH");
    EXPECT_EQ(listed, expected);

    // Nothing changed: nothing is written, and the files stay as they were.
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(ReadAll(work), files);
    // One panel renamed: its file alone is written anew.
    TPanelObject* renamed = site.Master.Panels()[4];
    renamed->SetName(QStringLiteral("Renamed panel"));
    EXPECT_EQ(save(), 1);
    const TFiles after = ReadAll(work);
    for (const auto& file : files)
        if (file.first == TProjectRootFile::PanelFilePath(renamed->ID()))
            EXPECT_EQ(RootOf(after.at(file.first)).attribute("Name"), "Renamed panel");
        else
            EXPECT_EQ(after.at(file.first), file.second) << file.first.toStdString();
}

// The save writes the fire panels' large documents with a writer of its own: byte for byte what the stream
// writer writes, markup, line breaks and characters beyond ASCII included; a character that XML cannot hold
// fails the save as the stream writer's documents do, and nothing of it lands.
TEST(ProjectSave, FirePanelFilesAreTheStreamWritersBytes)
{
    // The direct writer must match the stream writer byte for byte, and a character XML cannot
    // hold must fail the whole save.
    const QString work = FreshFolder(false);
    MakeFolders(work);
    TSite site;
    TPanelObject* panel = site.Master.Panels()[0];
    // The names mix XML markup characters, quotes, a tab, letters beyond ASCII, a character
    // outside the Basic Multilingual Plane and a non-breaking space.
    panel->SetName(QStringLiteral("Hall & <\"East\"> wing"));
    TzoneObject* zone = panel->Zones()[0];
    zone->SetCustomName(QString::fromUtf8("Zóna\t1 \U0001F525"));
    TsensorObject* item = zone->sensors()[0];
    item->SetDescription(QStringLiteral("Line one\r\nLine two & <more>"));
    item->SetModel(QStringLiteral("X>Y \"quoted\""));
    item->SetCustomName(QString::fromUtf8("Détecteur ✓ \u00A0"));
    const QUuid systemPlanId = site.Plans.last().ID;
    // Each panel is written both ways with the same system plan id, and the finished bytes are
    // compared.
    for (TPanelObject* each : site.Master.Panels()) {
        TProjectDocumentWriter streamed;
        TFelkPanelFile::WriteFelkPanelDocument(streamed.Writer(), *each, systemPlanId);
        TProjectXmlWriter direct(TProjectDocumentWriter::Declaration);
        TFelkPanelFile::WriteFelkPanelDocument(direct, *each, systemPlanId);
        EXPECT_EQ(direct.Finish(), streamed.Finish());
    }
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    const TFiles files = ReadAll(work);
    EXPECT_TRUE(files.at(TProjectRootFile::PanelFilePath(panel->ID()))
                    .contains(">Line one\r\nLine two &amp; &lt;more&gt;</PROPERTY>"));

    // The BEL control character is not allowed in XML 1.0. The rename makes sure there is a real
    // change the save would otherwise write.
    item->SetDescription(QStringLiteral("bell ") + QChar(0x07));
    panel->SetName(QStringLiteral("Renamed"));
    EXPECT_EQ(Save(site.Plans, site.Master, work), QStringLiteral("The document could not be written"));
    // The failed save leaves every file as it was, the renamed panel's file included.
    EXPECT_EQ(ReadAll(work), files);
}

namespace {

// Records the file names handed back per plan, in the order PlanSaved is called.
class TRecordingSaveSink : public TProjectSaveSink {
public:
    void PlanSaved(TvirtualZoneObject* plan, const QString& fileName) override { Saved << fileName; }
    QStringList Saved;
};

} // namespace

// A worker started on its own thread posts its outcome through the messaging bridge and hands the
// plan file names back to the sink. It gives no names to a GUI context that was destroyed before
// they could arrive.
TEST(ProjectSave, TheWorkerThreadPostsItsOutcomeAndHandsBackPlanFileNames)
{
    const QString work = FreshFolder(false);
    MakeFolders(work);
    TSite site;
    QObject window;
    TMessagingSystem bridge(&window);
    QStringList posted;
    // Keeps the text of every worker status message, in arrival order.
    bridge.RegisterMessageHandler(TMessagingSystem::WM_WORKER_STATUS, [&](TMessage& m) { posted << m.Text; });
    TRecordingSaveSink sink;

    TsaveWorker worker(TProjectFileSet::RootFileName, &site.Master, site.Plans, work);
    worker.MsgSys = &bridge;
    worker.Sink = &sink;
    worker.GuiContext = &window;
    worker.start();
    ASSERT_TRUE(waitUntil([&] { return !posted.isEmpty(); }));
    EXPECT_EQ(posted, QStringList({ TsaveWorker::KvpSaved }));
    // One name arrives per plan. The system plan's is empty and the first drawn plan's lies under
    // config/images.
    ASSERT_TRUE(waitUntil([&] { return sink.Saved.size() == site.Plans.size(); }));
    EXPECT_EQ(sink.Saved.last(), QString());
    EXPECT_TRUE(sink.Saved.first().startsWith("config/images/"));

    // Without a system plan the save fails and says so.
    posted.clear();
    // Dropping the last plan removes the system plan.
    QList<TPlanSaveData> noSystem = site.Plans;
    noSystem.removeLast();
    TsaveWorker failing(TProjectFileSet::RootFileName, &site.Master, noSystem, work);
    failing.MsgSys = &bridge;
    failing.start();
    ASSERT_TRUE(waitUntil([&] { return !posted.isEmpty(); }));
    // The failure message begins with the KvpException text.
    EXPECT_TRUE(posted.first().startsWith(TsaveWorker::KvpException));

    // A window closed before the plan file names reach it gets none of them.
    sink.Saved.clear();
    // This context object is destroyed after the worker has finished but before events are
    // processed.
    auto closing = std::make_unique<QObject>();
    TsaveWorker late(TProjectFileSet::RootFileName, &site.Master, site.Plans, work);
    late.Sink = &sink;
    late.GuiContext = closing.get();
    late.start();
    ASSERT_TRUE(late.wait(10000)); // not WaitFor: that would hand the names over meanwhile
    closing.reset();
    // The predicate is never true, so this waits the full 100 ms and gives any pending hand-over
    // time to reach the sink.
    waitUntil([]() { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(sink.Saved.isEmpty());
}

namespace {

// Peak resident memory of this process since the last ResetPeakMemory, in MiB (Linux).
double PeakMemoryMiB()
{
    // Reads VmHWM from the kernel's status file. Its value is in kB, so "VmHWM:   204800 kB"
    // yields 204800, which divided by 1024 gives 200 MiB. Returns -1 when the file or line is
    // absent.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Starts the peak anew from what the process holds now; false where the system cannot.
bool ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs asks the Linux kernel to reset the peak resident size to the current
    // one. Success requires the open and a one-byte write.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Resident memory now, parsed in the same way from the VmRSS line, or -1 when unavailable.
double ResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

} // namespace

// The load of the benchmark below, in a process of its own so that its peak memory is the load's alone:
// the project folder comes in the environment.
TEST(ProjectLoadInOwnProcess, DISABLED_LoadsTheFolderNamedInItsEnvironment)
{
    // The parent benchmark passes the project folder in the environment; without it the test
    // skips.
    const QString work = qEnvironmentVariable("VANTOR_BENCH_PROJECT");
    if (work.isEmpty())
        GTEST_SKIP() << "run by the project benchmark";
    const double before = ResidentMiB();
    QElapsedTimer timer;
    timer.start();
    // The load may take up to five minutes for the large site.
    TLoadedSite loaded(work, std::chrono::minutes(5));
    const qint64 loadMs = timer.elapsed();
    EXPECT_EQ(loaded.Posted, QStringList({ TDesignerProjectLoader::KvpLoaded }));
    std::printf("BENCH project load, %s: %.2f s (goal < 1 s)\n",
        qPrintable(qEnvironmentVariable("VANTOR_BENCH_SIZE")), loadMs / 1000.0);
    std::printf(
        "BENCH project load, %s: peak memory of the loading process %.1f MiB (goal < 150 MB; %.1f MiB "
        "before the load)\n",
        qPrintable(qEnvironmentVariable("VANTOR_BENCH_SIZE")), PeakMemoryMiB(), before);
    // The parent reads this line to check that every detector was loaded.
    std::printf("LOADED %lld\n", static_cast<long long>(loaded.master.getAllSensorsFromAllZones().size()));
}

// Figures, not a timed test: scripts/bench runs it. The save's peak is of this process, the site built
// in memory included; the load runs in a process of its own.
TEST(ProjectSaveBenchmark, DISABLED_HundredPanelsTwentyThousandDetectors)
{
    const QString work = FreshFolder(false);
    MakeFolders(work);
    TSiteOptions options;
    // 100 panels of 10 zones with 20 detectors each gives 20,000 detectors.
    options.FirePanels = 100;
    options.ZonesPerPanel = 10;
    options.DetectorsPerZone = 20;
    TSite site(options);
    const QByteArray size = QStringLiteral("%1 fire panels / %2 detectors")
                                .arg(site.Master.Panels().size())
                                .arg(site.DetectorCount())
                                .toUtf8();
    // When the reset fails, the printed peak counts from the process start, and the line says so.
    const bool peaks = ResetPeakMemory();
    const double siteMiB = ResidentMiB();
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    const qint64 saveMs = timer.elapsed();
    const double savePeak = PeakMemoryMiB();
    // A second save finds every picture in place.
    timer.restart();
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    const qint64 resaveMs = timer.elapsed();
    std::printf("BENCH project save, %s: %.2f s (goal < 0.5 s)\n", size.constData(), saveMs / 1000.0);
    std::printf(
        "BENCH project save again over the same files, %s: %.2f s\n", size.constData(), resaveMs / 1000.0);
    std::printf("BENCH project save, %s: peak memory %.1f MiB%s (site in memory %.1f MiB)\n",
        size.constData(), savePeak, peaks ? "" : " since the start", siteMiB);

    // Runs this same binary with only the own-process load test enabled, passing the folder and
    // size text in the environment.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VANTOR_BENCH_PROJECT"), work);
    env.insert(QStringLiteral("VANTOR_BENCH_SIZE"), QString::fromUtf8(size));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=ProjectLoadInOwnProcess.*"),
            QStringLiteral("--gtest_also_run_disabled_tests") });
    // 300,000 ms is five minutes, the same limit the child's load uses.
    ASSERT_TRUE(child.waitForFinished(300000));
    const QByteArray output = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The child must report the same detector count the site was built with.
    EXPECT_TRUE(output.contains("LOADED " + QByteArray::number(site.DetectorCount())))
        << output.toStdString();
    // Only the child's BENCH lines are printed again here, alongside the save figures.
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith("BENCH "))
            std::printf("%s\n", line.constData());
}
