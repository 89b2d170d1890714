/*
 * Tests that the config archive exports the stored project (project.kvp plus the config folder)
 * into a dated zip and imports such zips back. Each test works in the current folder and drives a
 * TConfigArchive against TFakeArchiveSink, which logs every callback, so the expectations pin both
 * the outcome and the order of the calls. Snapshot turns a folder into a map of relative names to
 * content, so two folders, or one folder before and after, compare with a single equality. MakeZip
 * builds outer and nested config.zip archives entry by entry, including names and links a normal
 * writer would refuse.
 */
#include "project/config_archive.h"
#include "project/config_archive_sink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

// Lets gtest show QString values in failure messages as quoted text; it is found by
// argument-dependent lookup because QString lives in the global namespace.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Records what the archive asks of the main window.
class TFakeArchiveSink : public TConfigArchiveSink {
public:
    // Returning the key unchanged makes the log hold message keys such as label_export_done, which
    // the expectations compare against.
    QString translateMessage(const QString& key) override { return key; }
    // Each callback appends a tagged line, so one list comparison checks which calls were made and
    // in what order.
    void ShowCustomInformationMessage(const QString& text) override { Log << QStringLiteral("info:") + text; }
    void ShowCustomErrorMessage(const QString& text) override { Log << QStringLiteral("error:") + text; }
    void ArchiveWorkStarted() override { Log << QStringLiteral("started"); }
    void ArchiveWorkEnded() override { Log << QStringLiteral("ended"); }
    void TearDownSite() override { Log << QStringLiteral("teardown"); }
    // Logs the root file found in Folder at the moment of the reload, so a test sees whether the
    // new or the restored project was in place; OnReload runs after the log line, so a hook that
    // throws still leaves its reload recorded.
    void ReloadProject() override
    {
        QFile project(QDir(Folder).filePath(QStringLiteral("project.kvp")));
        project.open(QIODevice::ReadOnly);
        Log << QStringLiteral("reload:") + QString::fromUtf8(project.readAll());
        if (OnReload)
            OnReload();
    }

    // Taken when the sink is built; tests that import into another folder set it so the reload
    // reads that folder's root file.
    QString Folder = QDir::currentPath();
    QStringList Log;
    std::function<void()> OnReload;
};

// Creates missing parent folders and truncates any old content; an ASSERT here only returns from
// this helper, not from the calling test.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Gives an empty array when the file cannot be opened, which the expectations then see as a
// content mismatch.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Everything below a folder: relative path -> kind and content ("F:" bytes, "D", "L:" link target).
std::map<QString, QByteArray> Snapshot(const QString& folder)
{
    // Names are relative to the folder, so snapshots of two different folders holding the same
    // tree compare equal.
    std::map<QString, QByteArray> result;
    const QDir base(folder);
    // Hidden and System entries are included so dot folders left by an import and broken links
    // still show up.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = base.relativeFilePath(info.filePath());
        // Checked before isDir because QFileInfo follows links, so a link to a folder would
        // otherwise be recorded as a plain folder.
        if (info.isSymLink())
            result[name] = "L:" + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            result[name] = "D";
        else
            result[name] = "F:" + ReadFile(info.filePath());
    }
    return result;
}

// Name is raw bytes so traversal, backslash and absolute names reach libzip unchanged; for a Link,
// Data is the link target.
struct TTestEntry {
    QByteArray Name;
    QByteArray Data;
    enum { File, Folder, Link } Kind = File;
};

// Writes a zip with libzip exactly as listed (names are not checked: hostile archives are the point).
QByteArray MakeZip(const std::vector<TTestEntry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    // The archive is written into an in-memory buffer; zip_source_keep stops zip_close from
    // freeing that buffer, so its bytes can still be read afterwards.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_keep(buffer);
    for (const TTestEntry& e : entries) {
        zip_int64_t index;
        if (e.Kind == TTestEntry::Folder) {
            index = zip_dir_add(archive, e.Name.constData(), 0);
        } else {
            // libzip reads e.Data without copying it, which works because the caller's entries
            // outlive zip_close.
            zip_source_t* data = zip_source_buffer(archive, e.Data.constData(), e.Data.size(), 0);
            index = zip_file_add(archive, e.Name.constData(), data, 0);
        }
        EXPECT_GE(index, 0) << e.Name.constData();
        // A Unix mode with the symlink type bits in the high 16 bits of the external attributes is
        // what marks an entry as a link.
        if (e.Kind == TTestEntry::Link)
            zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    EXPECT_EQ(zip_close(archive), 0);
    // The closed archive is read back from the kept buffer: stat gives the final size, and exactly
    // that many bytes are copied out.
    zip_source_open(buffer);
    zip_stat_t stat;
    zip_source_stat(buffer, &stat);
    QByteArray bytes(static_cast<qsizetype>(stat.size), '\0');
    zip_source_read(buffer, bytes.data(), stat.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    return bytes;
}

const QByteArray KPanelGuid = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";

// A stored project: root file, two panel files, images and an empty folder.
void MakeProject(const QString& folder, const QByteArray& tag)
{
    // The tag goes into the root file, one panel file and the bitmap, so projects written with
    // different tags differ in content.
    WriteFile(
        folder + "/project.kvp", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PROJECT " + tag + "/>\n");
    WriteFile(folder + "/config/" + KPanelGuid + ".kvp", "<PANEL Type=\"FELK8\"/>\n" + tag);
    WriteFile(folder + "/config/{11111111-2222-3333-4444-555555555555}.kvp", "<PANEL Type=\"KELTO\"/>\n");
    // A 70000-byte varying pattern, so a round trip that dropped or reordered bytes shows up in
    // the snapshot comparison.
    QByteArray picture(70000, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>((i * 7919) >> 3);
    WriteFile(folder + "/config/images/" + KPanelGuid + ".png", picture);
    // A name with a non-ASCII character (UTF-8 bytes), to check that such names survive export and
    // import.
    WriteFile(folder + "/config/images/plan \xc3\xa9.bmp", "BM" + tag);
    // An empty folder has no file entries, so this checks that folders themselves travel in the
    // archive.
    QDir().mkpath(folder + "/config/empty");
}

// A well-formed inner config.zip with a panel file, an explicit folder entry and a file inside
// that folder.
QByteArray ValidInner()
{
    return MakeZip({ { "a.kvp", "<PANEL Type=\"FELK8\"/>" }, { "images/", {}, TTestEntry::Folder },
        { "images/b.png", "png" } });
}

// Expected modes after import: owner read and write, plus execute for folders, nothing for group
// or other.
QFileDevice::Permissions Owner(bool folder)
{
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (folder)
        p |= QFileDevice::ExeOwner;
    return p;
}

QFileDevice::Permissions PermissionBits(const QString& path)
{
    // ReadUser/WriteUser/ExeUser mirror the owner bits for the owner; compare only the POSIX bits.
    return QFileInfo(path).permissions()
        & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
            | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

} // namespace

TEST(ConfigArchive, ExportThenImportIntoAnEmptyFolderReproducesTheFileSet)
{
    const QString site = QDir::current().absoluteFilePath("site");
    const QString other = QDir::current().absoluteFilePath("other");
    QDir().mkpath(other);
    MakeProject(site, "old");
    const auto before = Snapshot(site);

    TFakeArchiveSink sink;
    TConfigArchive exporter(sink, site);
    // The archive is named from the given date and written into the site folder; LastError
    // explains an empty result.
    const QString archive = exporter.ExportBtnClick(QDate(2026, 3, 5));
    ASSERT_EQ(archive, site + "/vantor_config2026-03-05.zip") << exporter.LastError().toStdString();
    EXPECT_EQ(
        sink.Log, QStringList({ "started", "info:label_export_done vantor_config2026-03-05.zip", "ended" }));
    // The written archive is readable and writable by its owner only.
    EXPECT_EQ(PermissionBits(archive), Owner(false));
    // The working folder only gained the archive (no "config.zip" is left behind).
    auto after = Snapshot(site);
    after.erase("vantor_config2026-03-05.zip");
    EXPECT_EQ(after, before);

    // Exporting again on the same day replaces the archive.
    WriteFile(site + "/project.kvp", "<PROJECT new/>");
    // A second export on the same date writes to the same name; the reload of <PROJECT new/>
    // further down proves that the second export replaced the first.
    ASSERT_EQ(exporter.ExportBtnClick(QDate(2026, 3, 5)), archive);

    // The archive is copied so the import reads it from a different folder than the one it was
    // written in.
    ASSERT_TRUE(QFile::copy(archive, other + "/in.zip"));
    TFakeArchiveSink importSink;
    importSink.Folder = other;
    TConfigArchive importer(importSink, other);
    ASSERT_TRUE(importer.Import(other + "/in.zip")) << importer.LastError().toStdString();
    // The success message is shown before the site is torn down and reloaded, and the reload
    // already sees the imported root file.
    EXPECT_EQ(importSink.Log, QStringList({ "info:label_import_done", "teardown", "reload:<PROJECT new/>" }));

    auto imported = Snapshot(other);
    imported.erase("in.zip");
    auto expected = Snapshot(site);
    expected.erase("vantor_config2026-03-05.zip");
    EXPECT_EQ(imported, expected);
    // Every imported entry gets owner-only modes, folders with execute added.
    for (const auto& [name, content] : imported)
        EXPECT_EQ(PermissionBits(other + "/" + name), Owner(content == "D")) << name.toStdString();
}

TEST(ConfigArchive, ImportKeepsTheReplacedProjectAndASecondImportReplacesThoseBackups)
{
    const QString site = QDir::currentPath();
    MakeProject(site, "first");
    const auto first = Snapshot(site + "/config");
    // The outer archive holds the root file and the config folder as a nested config.zip.
    WriteFile("one.zip", MakeZip({ { "project.kvp", "<PROJECT second/>" }, { "config.zip", ValidInner() } }));
    WriteFile("two.zip",
        MakeZip({ { "project.kvp", "<PROJECT third/>" }, { "config.zip", MakeZip({ { "c.kvp", "c" } }) } }));

    TFakeArchiveSink sink;
    TConfigArchive archive(sink);
    ASSERT_TRUE(archive.Import(site + "/one.zip")) << archive.LastError().toStdString();
    // The first import keeps the replaced files beside the new ones as project.kvp.orig and
    // config.orig.
    EXPECT_EQ(ReadFile("project.kvp.orig").contains("first"), true);
    EXPECT_EQ(Snapshot(site + "/config.orig"), first);
    EXPECT_EQ(ReadFile("config/images/b.png"), "png");

    ASSERT_TRUE(archive.Import(site + "/two.zip")) << archive.LastError().toStdString();
    // The second import overwrites the backups with what the first import brought in, so only one
    // generation of backups is kept.
    EXPECT_EQ(ReadFile("project.kvp.orig"), "<PROJECT second/>");
    EXPECT_EQ(ReadFile("project.kvp"), "<PROJECT third/>");
    EXPECT_EQ(Snapshot(site + "/config.orig"),
        (std::map<QString, QByteArray> {
            { "a.kvp", "F:<PANEL Type=\"FELK8\"/>" }, { "images", "D" }, { "images/b.png", "F:png" } }));
    EXPECT_EQ(Snapshot(site + "/config"), (std::map<QString, QByteArray> { { "c.kvp", "F:c" } }));
    // No staging folder is left behind.
    EXPECT_TRUE(QDir(site).entryList({ ".vantor_import_*" }, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST(ConfigArchive, HostileArchivesChangeNothingAndLeaveThePreviousProject)
{
    // The site sits one level down so that anything escaping it shows up in the snapshot of the parent.
    const QString top = QDir::currentPath();
    const QString site = top + "/site";
    MakeProject(site, "previous");
    // An absolute target inside top, so an entry that escaped the site would appear in
    // Snapshot(top).
    const QByteArray absolute = (top + "/escaped_abs.txt").toUtf8();
    const QByteArray valid = MakeZip({ { "project.kvp", "<PROJECT new/>" }, { "config.zip", ValidInner() } });

    struct Case {
        const char* what;
        QByteArray archive;
        TConfigArchive::TLimits limits = {};
    };
    // Caps each entry at 1000 bytes, below the 5000-byte project.kvp of the size case; few allows
    // two entries where the outer archive has three.
    TConfigArchive::TLimits small;
    small.MaxEntrySize = 1000;
    TConfigArchive::TLimits few;
    few.MaxEntries = 2;
    const std::vector<Case> cases = {
        { "outer traversal",
            MakeZip({ { "project.kvp", "x" }, { "config.zip", ValidInner() }, { "../escaped.txt", "x" } }) },
        { "outer absolute",
            MakeZip({ { "project.kvp", "x" }, { "config.zip", ValidInner() }, { absolute, "x" } }) },
        { "inner traversal",
            MakeZip({ { "project.kvp", "x" },
                { "config.zip", MakeZip({ { "a.kvp", "a" }, { "../../escaped.txt", "x" } }) } }) },
        { "inner traversal with backslashes",
            MakeZip({ { "project.kvp", "x" },
                { "config.zip", MakeZip({ { "images\\..\\..\\..\\escaped.txt", "x" } }) } }) },
        { "inner traversal inside a folder name",
            MakeZip({ { "project.kvp", "x" },
                { "config.zip", MakeZip({ { "images/../../escaped/", {}, TTestEntry::Folder } }) } }) },
        { "inner absolute",
            MakeZip({ { "project.kvp", "x" },
                { "config.zip", MakeZip({ { "a.kvp", "a" }, { absolute, "x" } }) } }) },
        { "inner link",
            MakeZip({ { "project.kvp", "x" },
                { "config.zip", MakeZip({ { "images/b.png", top.toUtf8(), TTestEntry::Link } }) } }) },
        { "outer link",
            MakeZip({ { "project.kvp", "/etc/passwd", TTestEntry::Link }, { "config.zip", ValidInner() } }) },
        { "no config.zip", MakeZip({ { "project.kvp", "x" } }) },
        { "no project.kvp", MakeZip({ { "config.zip", ValidInner() } }) },
        { "truncated archive", valid.left(valid.size() / 2) },
        { "truncated inner archive",
            MakeZip({ { "project.kvp", "x" }, { "config.zip", ValidInner().chopped(30) } }) },
        { "inner archive is no zip",
            MakeZip({ { "project.kvp", "x" }, { "config.zip", "not a zip at all" } }) },
        { "empty file", QByteArray() },
        { "entry over the size cap",
            MakeZip({ { "project.kvp", QByteArray(5000, 'x') }, { "config.zip", ValidInner() } }), small },
        { "too many entries",
            MakeZip({ { "project.kvp", "x" }, { "config.zip", ValidInner() }, { "c", "c" } }), few },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(top + "/hostile.zip", c.archive);
        // hostile.zip is written before the snapshot, so the comparison catches any file the
        // import adds, moves or removes.
        const auto before = Snapshot(top);
        TFakeArchiveSink sink;
        sink.Folder = site;
        TConfigArchive archive(sink, site);
        archive.SetLimits(c.limits);
        EXPECT_FALSE(archive.Import(top + "/hostile.zip"));
        EXPECT_FALSE(archive.LastError().isEmpty());
        EXPECT_EQ(Snapshot(top), before);
        // Refused before anything was moved: the site in memory was never touched either.
        EXPECT_EQ(sink.Log, QStringList({ "info:label_import_failed" }));
    }
    // None of the traversal targets named escaped* appeared anywhere under top.
    EXPECT_TRUE(
        QDir(top).entryList({ "escaped*" }, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty());
}

TEST(ConfigArchive, AFailedReloadRestoresTheFilesAndLoadsThePreviousSiteAgain)
{
    const QString site = QDir::current().absoluteFilePath("site");
    MakeProject(site, "previous");
    const auto before = Snapshot(site);
    WriteFile(
        "bad_reload.zip", MakeZip({ { "project.kvp", "<PROJECT broken" }, { "config.zip", ValidInner() } }));

    TFakeArchiveSink sink;
    sink.Folder = site;
    int reloads = 0;
    // Only the first reload throws: the import loads the broken root file, fails, restores the
    // files, then tears down and reloads again, which succeeds.
    sink.OnReload = [&reloads]() {
        if (++reloads == 1)
            throw std::runtime_error("root file is not well-formed");
    };
    TConfigArchive archive(sink, site);
    EXPECT_FALSE(archive.Import("bad_reload.zip"));
    // The full order is: success message, teardown, reload of the broken file, teardown, reload of
    // the restored file, and finally the failure message.
    EXPECT_EQ(sink.Log,
        QStringList({ "info:label_import_done", "teardown", "reload:<PROJECT broken", "teardown",
            "reload:" + QString::fromUtf8(ReadFile(site + "/project.kvp")), "info:label_import_failed" }));
    EXPECT_TRUE(ReadFile(site + "/project.kvp").contains("previous"));
    // The restored site matches the original exactly, with no .orig copies or other files left
    // behind.
    EXPECT_EQ(Snapshot(site), before);
}

namespace {
// Makes one move of the import fail, as a folder that cannot be renamed would.
class TFailingMoveArchive : public TConfigArchive {
public:
    TFailingMoveArchive(TConfigArchiveSink& sink, const QString& folder, QString failFrom)
        : TConfigArchive(sink, folder)
        , FFailFrom(std::move(failFrom))
    {
    }

protected:
    // Fails only the move whose source has the chosen file name, filling in the error text; every
    // other move goes through the real one.
    bool Move(const QString& from, const QString& to, QString* error) override
    {
        if (QFileInfo(from).fileName() == FFailFrom) {
            *error = QStringLiteral("Permission denied");
            return false;
        }
        return TConfigArchive::Move(from, to, error);
    }

private:
    QString FFailFrom;
};
} // namespace

TEST(ConfigArchive, AFailedMoveUndoesOnlyTheMovesThatHappened)
{
    const QString site = QDir::current().absoluteFilePath("site");
    MakeProject(site, "previous");
    WriteFile("new.zip", MakeZip({ { "project.kvp", "<PROJECT new/>" }, { "config.zip", ValidInner() } }));
    const auto before = Snapshot(site);

    // Moving "config" aside fails after "project.kvp" went aside: the live "config" is never deleted
    // and the root file comes back.
    for (const char* failing : { "config", "project.kvp" }) {
        SCOPED_TRACE(failing);
        TFakeArchiveSink sink;
        // One run per failing move: the first move of the import, and a later one after
        // project.kvp was already set aside.
        TFailingMoveArchive archive(sink, site, QString::fromLatin1(failing));
        EXPECT_FALSE(archive.Import("new.zip"));
        EXPECT_EQ(Snapshot(site), before);
        // Only the failure message is logged, with no teardown or reload, so the loaded site was
        // never touched.
        EXPECT_EQ(sink.Log, QStringList({ "info:label_import_failed" }));
    }
}

TEST(ConfigArchive, ExportNeedsTheStoredProjectAndCopesWithAnEmptyConfigFolder)
{
    TFakeArchiveSink sink;
    TConfigArchive archive(sink);
    // Without project.kvp there is nothing to export, and the result is an empty path.
    EXPECT_TRUE(archive.ExportBtnClick(QDate(2026, 3, 5)).isEmpty());
    WriteFile("project.kvp", "<PROJECT/>");
    EXPECT_TRUE(archive.ExportBtnClick(QDate(2026, 3, 5)).isEmpty()); // no "config" folder
    // Each failed export still logs started and ended around its error, so the sink always gets a
    // matched pair.
    EXPECT_EQ(sink.Log,
        QStringList({ "started", "error:label_export_failed", "ended", "started", "error:label_export_failed",
            "ended" }));
    EXPECT_FALSE(QFile::exists("vantor_config2026-03-05.zip"));

    // An empty "config" folder still makes an archive that imports.
    QDir().mkdir("config");
    const QString written = archive.ExportBtnClick(QDate(2026, 3, 5));
    ASSERT_FALSE(written.isEmpty()) << archive.LastError().toStdString();
    QDir().mkdir("other");
    TFakeArchiveSink other;
    other.Folder = QDir::current().absoluteFilePath("other");
    TConfigArchive importer(other, other.Folder);
    EXPECT_TRUE(importer.Import(written)) << importer.LastError().toStdString();
    // The empty config folder comes back as a folder after import.
    EXPECT_TRUE(QFileInfo("other/config").isDir());
    EXPECT_EQ(ReadFile("other/project.kvp"), "<PROJECT/>");
}
