#include "model/services/vantor_error.h"
#include "project/project_file_set.h"
#include "project_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace vantor::test;

namespace {

ino_t InodeOf(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

void WriteFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_TRUE(file.setPermissions(permissions));
}

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A set whose one large file the disk stops taking part of the way through: the failure names that
// file and gives the system's reason, and no temporary file stays.
void ExpectTheLargeFileNamedWith(const QString& work, const QString& reason)
{
    TProjectFileSet files(work);
    // First in the set's order: whichever files the full disk refuses, the first failure is reported.
    files.AddFile(QStringLiteral("config/images/large.png"), QByteArray(1 << 20, 'x'));
    files.AddFile(QStringLiteral("config/images/small.png"), "small");
    files.AddFile(TProjectFileSet::RootFileName, "root");
    try {
        files.Commit();
        ADD_FAILURE() << "the set was written";
    } catch (const EVantorError& e) {
        EXPECT_EQ(ErrorMessage(e), "Cannot write file \"config/images/large.png\". " + reason);
    }
    const TFiles left = ReadAll(work);
    for (const auto& file : left)
        EXPECT_FALSE(file.first.endsWith(QLatin1String(".saving"))) << file.first.toStdString();
    EXPECT_FALSE(left.count(TProjectFileSet::RootFileName));
}

// A small file system of its own on the folder, unmounted at the end.
class TSmallFileSystem {
public:
    explicit TSmallFileSystem(const QString& folder)
        : FFolder(QFile::encodeName(folder))
    {
        if (::mount("tmpfs", FFolder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0)
            FMounted = true;
        else
            FError = errno;
    }
    ~TSmallFileSystem()
    {
        if (FMounted)
            ::umount2(FFolder.constData(), MNT_DETACH);
    }
    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;
    bool Mounted() const { return FMounted; }
    int Error() const { return FError; }

private:
    QByteArray FFolder;
    bool FMounted = false;
    int FError = 0;
};

// A limit on the size of the files this process writes, lifted at the end.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &FPrevious);
        // Over the limit a write is refused with a reason; the signal would end the process instead.
        FPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FPrevious;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FPrevious);
        std::signal(SIGXFSZ, FPreviousHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FPrevious {};
    void (*FPreviousHandler)(int) = SIG_DFL;
};

} // namespace

// A target that already holds the new bytes is left in place; anything else about it has it replaced.
TEST(ProjectFileSet, OnlyTargetsThatAlreadyHoldTheirBytesAreLeftInPlace)
{
    const QString work = FreshFolder(true);
    const QByteArray bytes = "<PANEL/>\n";
    const QString outside = QDir(work).filePath("outside.txt");
    WriteFile(outside, bytes, OwnerOnly);

    struct TCase {
        const char* name;
        // Puts the target's earlier state in place; absent when it does nothing.
        std::function<void(const QString&)> prepare;
        bool left;
    };
    const std::vector<TCase> cases = {
        { "absent", nullptr, false },
        { "same bytes, owner-only", [&](const QString& p) { WriteFile(p, bytes, OwnerOnly); }, true },
        { "same bytes, readable by all",
            [&](const QString& p) {
                WriteFile(p, bytes, OwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
            },
            false },
        { "other bytes of the same length", [&](const QString& p) { WriteFile(p, "<PANEL/>x", OwnerOnly); },
            false },
        { "longer", [&](const QString& p) { WriteFile(p, bytes + "\n", OwnerOnly); }, false },
        { "empty", [&](const QString& p) { WriteFile(p, QByteArray(), OwnerOnly); }, false },
        { "a link to a file with the same bytes",
            [&](const QString& p) { ASSERT_TRUE(QFile::link(outside, p)); }, false },
        { "a second name of a file with the same bytes",
            [&](const QString& p) {
                WriteFile(p, bytes, OwnerOnly);
                ASSERT_EQ(
                    ::link(QFile::encodeName(p).constData(), QFile::encodeName(p + ".other").constData()), 0);
            },
            false },
    };
    TProjectFileSet files(work);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QString relative = QStringLiteral("config/case_%1.xml").arg(i);
        if (cases[i].prepare)
            cases[i].prepare(files.AbsolutePath(relative));
        files.AddFile(relative, bytes);
    }
    std::vector<ino_t> before;
    for (std::size_t i = 0; i < cases.size(); ++i)
        before.push_back(InodeOf(files.AbsolutePath(QStringLiteral("config/case_%1.xml").arg(i))));
    files.Commit();

    int replaced = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString target = files.AbsolutePath(QStringLiteral("config/case_%1.xml").arg(i));
        const QFileInfo info(target);
        EXPECT_FALSE(info.isSymLink());
        EXPECT_EQ(info.permissions() & 0x0777, 0x0600);
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        EXPECT_EQ(InodeOf(target) == before[i], cases[i].left);
        replaced += cases[i].left ? 0 : 1;
    }
    EXPECT_EQ(files.WrittenCount(), replaced);
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
    EXPECT_TRUE(QDir(work).entryList({ "*.saving" }, QDir::Files).isEmpty());

    // Committed again, the set finds every file in place and writes none.
    files.Commit();
    EXPECT_EQ(files.WrittenCount(), 0);
}

// Files are written side by side, but a failing set reports the first failure in its order, every time,
// and leaves the earlier files and no temporary file behind.
TEST(ProjectFileSet, AFailingSetReportsItsFirstFailureAndLeavesTheEarlierFiles)
{
    const QString work = FreshFolder(true);
    // Files stand where two folders would go.
    for (const char* blocker : { "config/gone_a", "config/gone_b" })
        WriteFile(QDir(work).filePath(QString::fromLatin1(blocker)), "not a folder", OwnerOnly);
    TProjectFileSet previous(work);
    for (int i = 0; i < 300; ++i)
        previous.AddFile(QStringLiteral("config/images/p%1.png").arg(i), "old " + QByteArray::number(i));
    previous.AddFile(TProjectFileSet::RootFileName, "old root");
    previous.Commit();
    const TFiles before = ReadAll(work);

    for (int round = 0; round < 10; ++round) {
        TProjectFileSet files(work);
        for (int i = 0; i < 300; ++i) {
            // Two files go to folders that cannot be made, the later one listed first.
            if (i == 90)
                files.AddFile(QStringLiteral("config/gone_b/late.png"), "x");
            if (i == 250)
                files.AddFile(QStringLiteral("config/gone_a/early.png"), "x");
            files.AddFile(QStringLiteral("config/images/p%1.png").arg(i), "new " + QByteArray::number(i));
        }
        files.AddFile(TProjectFileSet::RootFileName, "new root");
        try {
            files.Commit();
            FAIL() << "the set was written";
        } catch (const EVantorError& e) {
            EXPECT_EQ(ErrorMessage(e), "Cannot create file \"config/gone_b/late.png\". Not a directory");
        }
        ASSERT_EQ(ReadAll(work), before) << "round " << round;
    }
}

// A new working folder has no config folder: the set makes the folders its files go into, owner-only
// whatever the file mode mask, and never through a link that leads out of the project.
TEST(ProjectFileSet, TheFoldersOfItsFilesAreMadeOwnerOnlyAndNeverThroughALink)
{
    const QString outside = FreshFolder(false) + QStringLiteral("_outside");
    QDir(outside).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(outside));
    const mode_t mask = ::umask(022);
    const auto modeOf = [](const QString& path) {
        struct stat st { };
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    const QString longName(300, QLatin1Char('n'));
    const struct {
        const char* name;
        // Puts the folder's earlier state in place; absent when it does nothing.
        std::function<void(const QString&)> prepare;
        const char* failure; // the start of the message; none when the set is written
        bool configMade = false;
    } cases[] = {
        { "a new working folder", nullptr, nullptr, true },
        // A folder that is there is left as it is.
        { "config there, its pictures folder not",
            [](const QString& work) { ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/config"))); },
            nullptr },
        { "config a link out of the project",
            [&](const QString& work) { ASSERT_TRUE(QFile::link(outside, work + QStringLiteral("/config"))); },
            "Cannot create file \"config/" },
        { "the pictures folder a link out of the project",
            [&](const QString& work) {
                ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/config")));
                ASSERT_TRUE(QFile::link(outside, work + QStringLiteral("/config/images")));
            },
            "Cannot create file \"config/images/" },
        { "a folder name the system refuses", [](const QString&) {},
            "Cannot create folder \"config/images/nnnn" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString work = FreshFolder(false);
        if (c.prepare)
            c.prepare(work);
        TProjectFileSet files(work);
        files.AddFile(QStringLiteral("config/{5A17E000-1D2C-4B3A-8F01-020304050607}.kvp"), "<PANEL/>");
        files.AddFile(QStringLiteral("config/images/plan.bmp"), "plan");
        if (QString::fromLatin1(c.name) == QLatin1String("a folder name the system refuses"))
            files.AddFile(QStringLiteral("config/images/") + longName + QStringLiteral("/x.png"), "x");
        files.AddFile(TProjectFileSet::RootFileName, "root");
        if (!c.failure) {
            files.Commit();
            EXPECT_EQ(modeOf(QDir(work).filePath(QStringLiteral("config"))), c.configMade ? 0700u : 0755u);
            EXPECT_EQ(modeOf(QDir(work).filePath(QStringLiteral("config/images"))), 0700u);
            const TFiles written = ReadAll(work);
            EXPECT_EQ(written.size(), 3u);
            for (const auto& file : written)
                EXPECT_EQ(modeOf(QDir(work).filePath(file.first)), 0600u) << file.first.toStdString();
            continue;
        }
        try {
            files.Commit();
            ADD_FAILURE() << "the set was written";
        } catch (const EVantorError& e) {
            EXPECT_TRUE(ErrorMessage(e).startsWith(QLatin1String(c.failure)))
                << ErrorMessage(e).toStdString();
        }
        EXPECT_FALSE(QFile::exists(QDir(work).filePath(TProjectFileSet::RootFileName)));
        EXPECT_TRUE(QDir(outside).isEmpty()) << "something was made outside the project";
    }
    ::umask(mask);
}

// The disk fills up in the middle of a file: the failure gives the system's reason, not an unknown
// error, and names the file.
TEST(ProjectFileSet, AFullDiskNamesTheFileAndTheSystemsReason)
{
    const QString work = FreshFolder(false);
    TSmallFileSystem disk(work);
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system could be mounted here: " << std::strerror(disk.Error());
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/config/images")));
    ExpectTheLargeFileNamedWith(work, QStringLiteral("No space left on device"));
}

// The same where the process may not write files that large: wherever the system stops a write part of
// the way, its reason is given.
TEST(ProjectFileSet, AFileOverTheSizeLimitNamesTheFileAndTheSystemsReason)
{
    const QString work = FreshFolder(true);
    TFileSizeLimit limit(64 * 1024);
    ExpectTheLargeFileNamedWith(work, QStringLiteral("File too large"));
}
