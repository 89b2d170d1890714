/*
 * Exports the working folder's project file and its config folder as one outer zip. The outer zip
 * holds the project file and an inner zip of the config folder, both built in memory and written
 * with one rename. Import unpacks such an archive into a hidden staging folder, checking every
 * entry's name, type, count and size, then swaps the new files in and keeps the old ones under
 * ".orig" names. Failures inside the steps are thrown as EVantorError and caught by the two public
 * entry points, which keep the text in FLastError and report through the sink. A failed import
 * moves back exactly what it moved and, if the site was already torn down, reloads the restored
 * project.
 */
#include "project/config_archive.h"

#include "model/services/project_file_names.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "project/config_archive_sink.h"
#include "project/system_file.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

// Translation keys passed to the sink's translateMessage for the four outcome boxes.
const QString TConfigArchive::KeyExportDone = QStringLiteral("label_export_done");
const QString TConfigArchive::KeyExportFailed = QStringLiteral("label_export_failed");
const QString TConfigArchive::KeyImportDone = QStringLiteral("label_import_done");
const QString TConfigArchive::KeyImportFailed = QStringLiteral("label_import_failed");

namespace {

// The project file, config folder and inner archive names come from TProjectFileNames, so export,
// import and the rest of the program agree on them.
const QString& KProjectFile = TProjectFileNames::RootFile;
const QString& KConfigFolder = TProjectFileNames::ConfigFolder;
const QString& KInnerArchive = TProjectFileNames::ConfigArchive;
// What an import keeps of the files it replaces: their names with ".orig" added.
const QString KProjectBackup = TProjectFileNames::RootFile + QStringLiteral(".orig");
const QString KConfigBackup = TProjectFileNames::ConfigFolder + QStringLiteral(".orig");

// Owner read and write for files; folders also need the owner's execute bit to be entered. The
// files and folders this code creates get these.
constexpr QFileDevice::Permissions KOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions KOwnerFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Every failure below goes through here as an EVantorError; ExportBtnClick and Import catch it and
// keep its text in FLastError.
[[noreturn]] void Fail(const QString& text)
{
    throw EVantorError(text);
}

// Turns a libzip error into text in the local encoding; the overload below reads an archive's last
// error.
QString ZipErrorText(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

QString ZipErrorText(zip_t* archive)
{
    return ZipErrorText(zip_get_error(archive));
}

// One entry of an archive being written: a folder ("images/") or a file with its bytes.
struct TZipEntry {
    QString Name;
    QByteArray Data;
    // Folder entries carry no Data; CollectConfig gives their Name a trailing "/".
    bool IsFolder = false;
    // Left invalid when unknown; the entry then keeps libzip's own time.
    QDateTime Modified;
};

// Builds a deflated zip archive in memory.
QByteArray BuildZip(const std::vector<TZipEntry>& entries)
{
    // libzip writes nothing at all for an archive without entries: an empty zip is its end record alone.
    if (entries.empty())
        return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    zip_error_t error;
    zip_error_init(&error);
    // A growable memory buffer backs the archive. zip_source_keep below adds a reference so the
    // buffer survives zip_close, which releases the archive's reference, and can be read back
    // afterwards.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        Fail(QStringLiteral("Cannot create archive buffer: ") + ZipErrorText(&error));
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        const QString text = ZipErrorText(&error);
        // A failed open did not take the source over, so it is freed here.
        zip_source_free(buffer);
        zip_error_fini(&error);
        Fail(QStringLiteral("Cannot create archive: ") + text);
    }
    zip_error_fini(&error);
    zip_source_keep(buffer);

    // For any failure after the open: zip_discard drops the archive without writing it, then the
    // kept reference to the buffer is released.
    auto abandon = [&](const QString& text) {
        zip_discard(archive);
        zip_source_free(buffer);
        Fail(text);
    };
    for (const TZipEntry& entry : entries) {
        const QByteArray name = entry.Name.toUtf8();
        zip_int64_t index;
        if (entry.IsFolder) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The entry's bytes stay alive in `entries` until the archive is closed below.
            zip_source_t* data = zip_source_buffer(archive, entry.Data.constData(), entry.Data.size(), 0);
            if (!data)
                abandon(QStringLiteral("Cannot add ") + entry.Name + QStringLiteral(": ")
                    + ZipErrorText(archive));
            // ZIP_FL_OVERWRITE replaces an earlier entry of the same name instead of failing. A
            // source the add refused still belongs to the caller, hence the free below.
            index = zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) {
                zip_source_free(data);
            } else if (zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, 0) < 0) {
                // A failed compression setting joins the common failure below; that data source
                // already belongs to the archive and goes with zip_discard.
                index = -1;
            }
        }
        if (index < 0)
            abandon(
                QStringLiteral("Cannot add ") + entry.Name + QStringLiteral(": ") + ZipErrorText(archive));
        // The Unix mode sits in the high 16 bits of the external attributes, for example
        // S_IFREG|0600 for a file. TZipReader::Name reads the type back from the same bits.
        const zip_uint32_t mode = entry.IsFolder ? (S_IFDIR | 0700) : (S_IFREG | 0600);
        zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, mode << 16);
        if (entry.Modified.isValid())
            zip_file_set_mtime(archive, index, static_cast<time_t>(entry.Modified.toSecsSinceEpoch()), 0);
    }
    // Closing is what writes the finished archive into the buffer.
    if (zip_close(archive) < 0)
        abandon(QStringLiteral("Cannot write archive: ") + ZipErrorText(archive));

    QByteArray bytes;
    zip_stat_t stat;
    // The bytes are read back by the size stat reports; a short read empties the result, so the
    // check below fails.
    if (zip_source_open(buffer) < 0) {
        zip_source_free(buffer);
        Fail(QStringLiteral("Cannot read archive buffer"));
    }
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
        bytes.resize(static_cast<qsizetype>(stat.size));
        if (zip_source_read(buffer, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
            bytes.clear();
    }
    zip_source_close(buffer);
    zip_source_free(buffer);
    if (bytes.isEmpty())
        Fail(QStringLiteral("Cannot read archive buffer"));
    return bytes;
}

// Writes the whole file under a temporary name (created owner-only) and renames it over the target.
void WriteOwnerOnlyFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    // The temporary lies in the target's folder, hidden by its leading dot, so the rename stays
    // within one file system. The target then holds either its old content or all of the new.
    QTemporaryFile temporary(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        Fail(QStringLiteral("Cannot create ") + path + QStringLiteral(": ") + temporary.errorString());
    // Through the system's own calls, so that a disk that fills up part of the way gives its reason.
    QString error = TSystemFile::WriteAll(temporary.handle(), bytes);
    // The data reaches the disk before the final name points at it.
    if (error.isEmpty() && ::fsync(temporary.handle()) != 0)
        error = TSystemFile::Reason();
    if (!error.isEmpty())
        Fail(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + error);
    temporary.setPermissions(KOwnerFile);
    std::error_code code;
    std::filesystem::rename(temporary.fileName().toStdString(), path.toStdString(), code);
    if (code)
        Fail(QStringLiteral("Cannot write ") + path + QStringLiteral(": ")
            + QString::fromStdString(code.message()));
    // After the rename the temporary's name is gone; switching off auto-removal keeps the
    // destructor from deleting by that name.
    temporary.setAutoRemove(false);
}

// Creates a new file, owner-only from its first byte; an existing file is an error.
void CreateOwnerOnlyFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // NewOnly refuses an existing name, so a name listed twice in the archive, or a file where a
    // folder was made, stops the import instead of overwriting. The permissions apply from
    // creation.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, KOwnerFile))
        Fail(QStringLiteral("Cannot create ") + path + QStringLiteral(": ") + file.errorString());
    const QString error = TSystemFile::WriteAll(file.handle(), bytes);
    if (!error.isEmpty())
        Fail(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + error);
}

void MakeOwnerOnlyFolder(const QString& path)
{
    const QFileInfo info(path);
    // An existing real folder is accepted as it is, so several files can share their parents. A
    // link to a folder is not accepted, and mkdir then fails on the taken name.
    if (info.isDir() && !info.isSymLink())
        return;
    if (!QDir().mkdir(path, KOwnerFolder))
        Fail(QStringLiteral("Cannot create folder ") + path);
}

bool Exists(const QString& path)
{
    // A dangling link exists too: it must be moved or removed like anything else.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Removes a file, a link or a folder with its contents; a link is removed itself, never followed.
bool RemovePath(const QString& path)
{
    std::error_code code;
    std::filesystem::remove_all(path.toStdString(), code);
    // Success also requires the path to be gone afterwards, not just the absence of an error code.
    return !code && !Exists(path);
}

bool MovePath(const QString& from, const QString& to, QString* error)
{
    std::error_code code;
    // A plain rename: it moves nothing across file systems, and the callers report its failure
    // through error.
    std::filesystem::rename(from.toStdString(), to.toStdString(), code);
    if (code && error)
        *error = QStringLiteral("Cannot move ") + from + QStringLiteral(" to ") + to + QStringLiteral(": ")
            + QString::fromStdString(code.message());
    return !code;
}

// An entry name of an archive as a relative path below the target folder: "\" is read as "/",
// and absolute names, drive letters, "..", ".", empty segments and control characters are refused.
QString SafeEntryName(const QString& raw, int maxDepth, bool* isFolder)
{
    QString name = raw;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    *isFolder = name.endsWith(QLatin1Char('/'));
    if (*isFolder)
        name.chop(1);
    auto refuse = [&raw]() { Fail(QStringLiteral("Archive entry refused: ") + raw); };
    // "/etc" is refused by its first character and "C:/x" by its second. Below, "a/../b" is
    // refused by its ".." segment and "a//b" by its empty one.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/'))
        || (name.size() >= 2 && name[1] == QLatin1Char(':')))
        refuse();
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            refuse();
    const QStringList segments = name.split(QLatin1Char('/'));
    // maxDepth counts segments: with a limit of 3, "a/b/c" passes and "a/b/c/d" is refused.
    if (segments.size() > maxDepth)
        refuse();
    for (const QString& segment : segments)
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            refuse();
    return name;
}

// Reads an archive that came from outside, entry by entry, with every check an import needs.
class TZipReader {
public:
    // The running total is held by reference, so the outer archive and the inner one opened later
    // count their bytes together against MaxTotalSize.
    TZipReader(const TConfigArchive::TLimits& limits, std::int64_t& total)
        : FLimits(limits)
        , FTotal(total)
    {
    }
    ~TZipReader()
    {
        if (FArchive)
            zip_discard(FArchive);
    }
    TZipReader(const TZipReader&) = delete;
    TZipReader& operator=(const TZipReader&) = delete;

    void OpenFile(const QString& path)
    {
        int code = 0;
        const QByteArray name = QFile::encodeName(path);
        // ZIP_CHECKCONS has libzip check the archive's consistency on open; CheckCount then caps
        // the number of entries before any is read.
        FArchive = zip_open(name.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (!FArchive) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            const QString text = ZipErrorText(&error);
            zip_error_fini(&error);
            Fail(QStringLiteral("Cannot open archive ") + path + QStringLiteral(": ") + text);
        }
        CheckCount();
    }

    void OpenBuffer(const QByteArray& bytes)
    {
        // The archive reads straight from FBytes, so the copy lives as long as the reader.
        FBytes = bytes;
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(FBytes.constData(), FBytes.size(), 0, &error);
        // On success the archive owns the source; it is freed here only when the open fails.
        if (source)
            FArchive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!FArchive) {
            const QString text = ZipErrorText(&error);
            if (source)
                zip_source_free(source);
            zip_error_fini(&error);
            Fail(QStringLiteral("Cannot open inner archive: ") + text);
        }
        zip_error_fini(&error);
        CheckCount();
    }

    zip_int64_t Count() const { return zip_get_num_entries(FArchive, 0); }

    // The checked name of entry i (see SafeEntryName); refuses links, devices and encrypted entries.
    QString Name(zip_int64_t i, bool* isFolder)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(FArchive, static_cast<zip_uint64_t>(i), 0, &stat) < 0
            || !(stat.valid & ZIP_STAT_NAME))
            Fail(QStringLiteral("Unreadable archive entry: ") + ZipErrorText(FArchive));
        const QString raw = QString::fromUtf8(stat.name);
        const QString name = SafeEntryName(raw, FLimits.MaxDepth, isFolder);
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            Fail(QStringLiteral("Encrypted archive entry refused: ") + raw);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(FArchive, static_cast<zip_uint64_t>(i), 0, &system, &attributes)
            < 0)
            Fail(QStringLiteral("Unreadable archive entry: ") + raw);
        // Only Unix attributes carry a type. A directory type marks a folder even without a
        // trailing "/", and links, devices and other types are refused. A regular file whose name
        // ends in "/" is also refused. A type of 0, or another system's attributes, leave the
        // name's own verdict.
        if (system == ZIP_OPSYS_UNIX) {
            const zip_uint32_t type = (attributes >> 16) & S_IFMT;
            if (type == S_IFDIR)
                *isFolder = true;
            else if (type != 0 && type != S_IFREG)
                Fail(QStringLiteral("Archive entry is not a regular file: ") + raw);
            else if (type == S_IFREG && *isFolder)
                Fail(QStringLiteral("Archive entry refused: ") + raw);
        }
        return name;
    }

    // The bytes of entry i, within the size caps; a damaged entry (bad CRC, short data) fails.
    QByteArray Read(zip_int64_t i, const QString& name)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(FArchive, static_cast<zip_uint64_t>(i), 0, &stat) < 0)
            Fail(QStringLiteral("Unreadable archive entry: ") + name);
        // The declared size comes from the archive itself. It is checked before inflating, and the
        // bytes actually read are counted again below.
        if ((stat.valid & ZIP_STAT_SIZE) && static_cast<std::int64_t>(stat.size) > FLimits.MaxEntrySize)
            Fail(QStringLiteral("Archive entry too large: ") + name);
        zip_file_t* file = zip_fopen_index(FArchive, static_cast<zip_uint64_t>(i), 0);
        if (!file)
            Fail(QStringLiteral("Cannot read archive entry ") + name + QStringLiteral(": ")
                + ZipErrorText(FArchive));
        QByteArray bytes;
        char chunk[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
            if (n < 0) {
                const QString text = ZipErrorText(zip_file_get_error(file));
                zip_fclose(file);
                Fail(QStringLiteral("Cannot read archive entry ") + name + QStringLiteral(": ") + text);
            }
            if (n == 0)
                break;
            // FTotal grows before the checks, so the chunk that crosses MaxTotalSize fails at
            // once, even across entries and archives.
            FTotal += n;
            if (bytes.size() + n > FLimits.MaxEntrySize || FTotal > FLimits.MaxTotalSize) {
                zip_fclose(file);
                Fail(QStringLiteral("Archive entry too large: ") + name);
            }
            bytes.append(chunk, static_cast<qsizetype>(n));
        }
        zip_fclose(file);
        // Data that ends short of, or runs past, the declared size counts as damaged.
        if ((stat.valid & ZIP_STAT_SIZE) && static_cast<zip_uint64_t>(bytes.size()) != stat.size)
            Fail(QStringLiteral("Archive entry damaged: ") + name);
        return bytes;
    }

private:
    void CheckCount()
    {
        const zip_int64_t count = Count();
        // A negative count is libzip's error value.
        if (count < 0 || count > FLimits.MaxEntries)
            Fail(QStringLiteral("Archive has too many entries"));
    }

    const TConfigArchive::TLimits& FLimits;
    std::int64_t& FTotal;
    QByteArray FBytes; // backs an archive opened from memory
    zip_t* FArchive = nullptr;
};

// Unpacks the configuration archive into the (empty) staging folder: staging/project.kvp and
// staging/config/... Only "project.kvp" and "config.zip" are taken from the outer archive, both must be
// there; from the inner one only folders and regular files. Any refused entry fails the whole import.
void UnpackIntoStaging(
    const QString& archivePath, const QString& staging, const TConfigArchive::TLimits& limits)
{
    std::int64_t total = 0;
    QByteArray project;
    QByteArray inner;
    bool hasProject = false;
    bool hasInner = false;
    {
        // The outer reader is scoped, so its archive is released before the inner one opens. Every
        // entry's name is checked, but only the two wanted entries are read; the rest are skipped.
        TZipReader outer(limits, total);
        outer.OpenFile(archivePath);
        for (zip_int64_t i = 0; i < outer.Count(); ++i) {
            bool isFolder = false;
            const QString name = outer.Name(i, &isFolder);
            if (isFolder)
                continue;
            if (name == KProjectFile || name == KInnerArchive) {
                // Each wanted name may appear once; a second copy fails instead of replacing the
                // first.
                bool& seen = name == KProjectFile ? hasProject : hasInner;
                if (seen)
                    Fail(QStringLiteral("Archive entry twice: ") + name);
                seen = true;
                (name == KProjectFile ? project : inner) = outer.Read(i, name);
            }
        }
    }
    if (!hasProject)
        Fail(QStringLiteral("Archive holds no ") + KProjectFile);
    if (!hasInner)
        Fail(QStringLiteral("Archive holds no ") + KInnerArchive);

    const QString config = staging + QLatin1Char('/') + KConfigFolder;
    MakeOwnerOnlyFolder(config);
    {
        TZipReader reader(limits, total);
        // The inner archive is read from memory and never written to disk.
        reader.OpenBuffer(inner);
        for (zip_int64_t i = 0; i < reader.Count(); ++i) {
            bool isFolder = false;
            const QString name = reader.Name(i, &isFolder);
            // Parent folders first, whether or not the archive lists them; a file and a folder of one
            // name, or a name twice, fail on creation.
            const QStringList segments = name.split(QLatin1Char('/'));
            QString folder = config;
            // For a file, the last segment is its own name and not a folder. For example,
            // "a/b/c.txt" makes config/a and config/a/b and then the file, while the folder "a/b/"
            // makes both folders.
            for (qsizetype s = 0; s + (isFolder ? 0 : 1) < segments.size(); ++s) {
                folder += QLatin1Char('/') + segments[s];
                MakeOwnerOnlyFolder(folder);
            }
            if (!isFolder)
                CreateOwnerOnlyFile(config + QLatin1Char('/') + name, reader.Read(i, name));
        }
    }
    // The project file goes last, beside config at the staging folder's root.
    CreateOwnerOnlyFile(staging + QLatin1Char('/') + KProjectFile, project);
}

// Gathers the "config" folder as archive entries: folders and regular files, links not followed.
std::vector<TZipEntry> CollectConfig(const QString& config)
{
    const QFileInfo root(config);
    // The root must be a real folder, not a link to one.
    if (!root.isDir() || root.isSymLink())
        Fail(QStringLiteral("No folder ") + config);
    std::vector<TZipEntry> entries;
    const QDir base(config);
    QDirIterator it(config, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Links are left out. Below, anything that is neither folder nor regular file is left out
        // too.
        if (info.isSymLink())
            continue;
        TZipEntry entry;
        // Names are relative to the config folder, such as "images/logo.png"; folders get a
        // trailing "/".
        entry.Name = base.relativeFilePath(info.filePath());
        entry.Modified = info.lastModified();
        if (info.isDir()) {
            entry.IsFolder = true;
            entry.Name += QLatin1Char('/');
        } else if (info.isFile()) {
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly))
                Fail(QStringLiteral("Cannot read ") + info.filePath() + QStringLiteral(": ")
                    + file.errorString());
            entry.Data = file.readAll();
        } else {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    // A folder's name is a prefix of its contents' names, so sorting puts each folder before what
    // it holds and gives a fixed order for the same tree.
    std::sort(entries.begin(), entries.end(),
        [](const TZipEntry& a, const TZipEntry& b) { return a.Name < b.Name; });
    return entries;
}

} // namespace

// An empty work folder means the current one. Either way it is made absolute, so a later change of
// the current folder does not move where the archive works.
TConfigArchive::TConfigArchive(TConfigArchiveSink& sink, const QString& workFolder)
    : FSink(sink)
    , FWorkFolder(QDir(workFolder.isEmpty() ? QDir::currentPath() : workFolder).absolutePath())
{
}

QString TConfigArchive::ArchiveName(const QDate& date)
{
    // The yyyy-MM-dd date follows the prefix with no separator, then ".zip".
    return QStringLiteral("vantor_config") + date.toString(QStringLiteral("yyyy-MM-dd"))
        + QStringLiteral(".zip");
}

// Runs a sink call whose failure must not escape. The failure is logged and appended to FLastError
// after the error already there, instead of replacing it.
void TConfigArchive::Guarded(const std::function<void()>& step)
{
    // The archive runs inside the window's handlers: nothing it calls may throw out of them.
    try {
        step();
    } catch (const std::exception& e) {
        TVantorLog::Caught("TConfigArchive: window step");
        FLastError += QStringLiteral("; ") + QString::fromUtf8(e.what());
    } catch (...) {
        TVantorLog::Caught("TConfigArchive: window step");
        FLastError += QStringLiteral("; unknown failure");
    }
}

// Every move of Import goes through here, including those that undo a failed import.
bool TConfigArchive::Move(const QString& from, const QString& to, QString* error)
{
    return MovePath(from, to, error);
}

QString TConfigArchive::Path(const QString& name) const
{
    return FWorkFolder + QLatin1Char('/') + name;
}

// Returns the written archive's full path, or empty on failure with the reason in FLastError.
// ArchiveWorkEnded is called after every attempt, whether it succeeded or failed.
QString TConfigArchive::ExportBtnClick(const QDate& date)
{
    FLastError.clear();
    QString result;
    try {
        FSink.ArchiveWorkStarted();
        const QString name = ArchiveName(date);
        QFile project(Path(KProjectFile));
        if (!project.open(QIODevice::ReadOnly))
            Fail(QStringLiteral("Cannot read ") + project.fileName() + QStringLiteral(": ")
                + project.errorString());
        std::vector<TZipEntry> outer(2);
        outer[0].Name = KProjectFile;
        outer[0].Data = project.readAll();
        outer[0].Modified = QFileInfo(project).lastModified();
        // The inner archive is built in memory: the working folder only ever gains the archive itself.
        outer[1].Name = KInnerArchive;
        outer[1].Data = BuildZip(CollectConfig(Path(KConfigFolder)));
        outer[1].Modified = QDateTime::currentDateTime();
        // An archive already written under that day's name is replaced by the rename.
        WriteOwnerOnlyFile(Path(name), BuildZip(outer));
        result = Path(name);
        FSink.ShowCustomInformationMessage(FSink.translateMessage(KeyExportDone) + QLatin1Char(' ') + name);
    } catch (const std::exception& e) {
        TVantorLog::Caught("TConfigArchive: export");
        result.clear();
        FLastError = QString::fromUtf8(e.what());
        // The error box is guarded, so a failing box cannot skip ArchiveWorkEnded below.
        Guarded([this]() { FSink.ShowCustomErrorMessage(FSink.translateMessage(KeyExportFailed)); });
    }
    Guarded([this]() { FSink.ArchiveWorkEnded(); });
    return result;
}

// Returns true once the new files are in place and reloaded; on false FLastError holds the reason
// plus any trouble undoing. The flags record which moves happened, and tornDown records that the
// sink has already dropped the loaded site.
bool TConfigArchive::Import(const QString& archivePath)
{
    FLastError.clear();
    bool projectAside = false;
    bool configAside = false;
    bool projectIn = false;
    bool configIn = false;
    bool tornDown = false;
    try {
        {
            // Staging lies inside the working folder, so the moves below are renames within one
            // file system. It is deleted with whatever is left in it when this block ends.
            QTemporaryDir staging(Path(QStringLiteral(".vantor_import_XXXXXX")));
            if (!staging.isValid())
                Fail(QStringLiteral("Cannot create staging folder: ") + staging.errorString());
            // Unpacking completes before the working folder is touched, so a refused entry leaves
            // the live project as it was.
            UnpackIntoStaging(archivePath, staging.path(), FLimits);

            // Everything unpacked: keep the stored project as the backup, then move the new one in.
            QString error;
            // Backups from an earlier import are removed first, so the renames below find their
            // names free.
            if (Exists(Path(KProjectBackup)) && !RemovePath(Path(KProjectBackup)))
                Fail(QStringLiteral("Cannot remove ") + KProjectBackup);
            if (Exists(Path(KConfigBackup)) && !RemovePath(Path(KConfigBackup)))
                Fail(QStringLiteral("Cannot remove ") + KConfigBackup);
            if (Exists(Path(KProjectFile))) {
                if (!Move(Path(KProjectFile), Path(KProjectBackup), &error))
                    Fail(error);
                projectAside = true;
            }
            if (Exists(Path(KConfigFolder))) {
                if (!Move(Path(KConfigFolder), Path(KConfigBackup), &error))
                    Fail(error);
                configAside = true;
            }
            // From here a failure leaves a mix of old and new files, which the recovery below
            // unwinds by the flags.
            if (!Move(staging.path() + QLatin1Char('/') + KProjectFile, Path(KProjectFile), &error))
                Fail(error);
            projectIn = true;
            if (!Move(staging.path() + QLatin1Char('/') + KConfigFolder, Path(KConfigFolder), &error))
                Fail(error);
            configIn = true;
        }
        FSink.ShowCustomInformationMessage(FSink.translateMessage(KeyImportDone));
        // A throw from TearDownSite or ReloadProject reaches the recovery with tornDown set, so
        // the old files are restored and loaded again.
        tornDown = true;
        FSink.TearDownSite();
        FSink.ReloadProject();
        return true;
    } catch (const std::exception& e) {
        TVantorLog::Caught("TConfigArchive: import");
        FLastError = QString::fromUtf8(e.what());
    } catch (...) {
        TVantorLog::Caught("TConfigArchive: import");
        FLastError = QStringLiteral("Unknown failure");
    }

    // Undo exactly the moves that happened: the live files are deleted only when they are the ones this
    // import moved in, and backups go back only when they were made by this import.
    auto note = [this](const QString& text) { FLastError += QStringLiteral("; ") + text; };
    QString error;
    // The new files are removed first, freeing the names the backups move back to.
    if (projectIn && !RemovePath(Path(KProjectFile)))
        note(QStringLiteral("cannot remove ") + KProjectFile);
    if (configIn && !RemovePath(Path(KConfigFolder)))
        note(QStringLiteral("cannot remove ") + KConfigFolder);
    if (projectAside && !Move(Path(KProjectBackup), Path(KProjectFile), &error))
        note(error);
    if (configAside && !Move(Path(KConfigBackup), Path(KConfigFolder), &error))
        note(error);
    if (tornDown) {
        // The site in memory was thrown away for the new files: load the restored ones again.
        try {
            FSink.TearDownSite();
            FSink.ReloadProject();
        } catch (const std::exception& e) {
            TVantorLog::Caught("TConfigArchive: reload of the previous project");
            note(QStringLiteral("reload of the previous project failed: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            TVantorLog::Caught("TConfigArchive: reload of the previous project");
            note(QStringLiteral("reload of the previous project failed"));
        }
    }
    // Guarded so that a failing box still returns false with FLastError kept.
    Guarded([this]() { FSink.ShowCustomInformationMessage(FSink.translateMessage(KeyImportFailed)); });
    return false;
}
