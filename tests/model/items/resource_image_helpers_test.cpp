#include "model/items/resource_image_helpers.h"

#include "model/items/icon_list.h"
#include "model/items/jorv_image_helpers.h"
#include "model/items/vantor_artwork.h"
#include "model/services/vantor_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

TEST(ResourceImages, EmbeddedPicturesAreDecodedOnceAndShared)
{
    // The cache lives as long as the process: an earlier test may have drawn a picture already, so
    // only a lookup after the first is sure to be a hit.
    for (const QString& n : TVantorArtwork::EmbeddedNames()) {
        const int before = TResourceImageHelpers::DecodeCount();
        const QImage a = TResourceImageHelpers::loadImageFromResource(n);
        const int afterFirst = TResourceImageHelpers::DecodeCount();
        const QImage b = TResourceImageHelpers::loadImageFromResource(n);
        EXPECT_FALSE(a.isNull()) << n.toStdString();
        EXPECT_EQ(a.cacheKey(), b.cacheKey());
        EXPECT_LE(afterFirst - before, 1) << n.toStdString();
        EXPECT_EQ(TResourceImageHelpers::DecodeCount(), afterFirst) << n.toStdString();
    }
    // Looked up without regard to case, cached under the name as given.
    const QImage upper = TResourceImageHelpers::loadImageFromResource("GREEN_CIRCLE");
    EXPECT_EQ(upper, TResourceImageHelpers::loadImageFromResource("green_circle"));
    EXPECT_THROW(TResourceImageHelpers::loadImageFromResource("no_such_picture"), EVantorError);
}

TEST(ResourceImages, CirclesHaveTheirColours)
{
    const struct {
        const char* name;
        int r, g, b;
    } cases[] = { { "gray_circle", 1, 1, 1 }, { "green_circle", 0, 1, 0 }, { "red_circle", 1, 0, 0 } };
    for (const auto& c : cases) {
        const QColor centre = TResourceImageHelpers::loadImageFromResource(c.name).pixelColor(40, 40);
        if (c.r && c.g) {
            EXPECT_NEAR(centre.red(), centre.green(), 5);
        } else if (c.r) {
            EXPECT_GT(centre.red(), centre.green() + 100);
        } else {
            EXPECT_GT(centre.green(), centre.red() + 100);
        }
    }
    const QColor orange = TResourceImageHelpers::loadImageFromResource("orange_circle").pixelColor(40, 40);
    EXPECT_GT(orange.red(), orange.green());
    EXPECT_GT(orange.green(), orange.blue() + 60);
}

TEST(ResourceImages, MissingFilesGiveThePlaceholderOnceAndCorruptOnesRaise)
{
    QDir().mkpath("icons");
    QFile bad("icons/broken.png");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("definitely not a picture");
    bad.close();
    ASSERT_TRUE(TVantorArtwork::DrawIcon("door").save("icons/door.png"));

    const QImage placeholder = TResourceImageHelpers::loadImageFromResource("unknown_img");
    EXPECT_EQ(TResourceImageHelpers::loadImageFromFile("icons", "missing", "png").cacheKey(),
        placeholder.cacheKey());
    // Both programs read pictures by one set of rules and show one placeholder.
    EXPECT_EQ(placeholder, TJorvImageHelpers::loadImageFromFile("icons", "missing", "png"));
    // A file that cannot be decoded raises and is not remembered: once mended it is read.
    EXPECT_THROW(TResourceImageHelpers::loadImageFromFile("icons", "broken", "png"), EVantorError);
    EXPECT_THROW(TJorvImageHelpers::loadImageFromFile("icons", "broken", "png"), EVantorError);
    ASSERT_TRUE(QFile::remove("icons/broken.png"));
    ASSERT_TRUE(TVantorArtwork::DrawIcon("siren").save("icons/broken.png"));
    EXPECT_EQ(TResourceImageHelpers::loadImageFromFile("icons", "broken", "png").size(), QSize(256, 256));
    const QImage door = TResourceImageHelpers::loadImageFromFile("icons", "door", "png");
    EXPECT_EQ(door.size(), QSize(256, 256));

    // The disk is asked once: a file appearing later does not change the cached answer.
    ASSERT_TRUE(TVantorArtwork::DrawIcon("door").save("icons/missing.png"));
    QFile::remove("icons/door.png");
    const int before = TResourceImageHelpers::DecodeCount();
    EXPECT_EQ(TResourceImageHelpers::loadImageFromFile("icons", "missing", "png").cacheKey(),
        placeholder.cacheKey());
    EXPECT_EQ(TResourceImageHelpers::loadImageFromFile("icons", "door", "png").cacheKey(), door.cacheKey());
    EXPECT_EQ(TResourceImageHelpers::DecodeCount(), before);
}

TEST(ResourceImages, EachKeyIsDecodedOnceUnderConcurrentUse)
{
    // Files are cached by their path for the whole process: a folder no other test uses makes every
    // key new here.
    ASSERT_TRUE(TVantorArtwork::WriteIconFolders("concurrent"));
    const QString folder = "concurrent/" + TIconList::FolderOf(TIconList::TKind::VostrelArea);
    const QStringList names = TIconList::NamesOf(TIconList::TKind::VostrelArea);
    const int before = TResourceImageHelpers::DecodeCount();
    std::atomic<bool> go { false };
    std::atomic<int> failures { 0 };
    std::vector<std::unique_ptr<QThread>> threads;
    std::vector<std::vector<qint64>> keys(8);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            while (!go.load())
                QThread::yieldCurrentThread();
            for (int round = 0; round < 20; ++round) {
                for (const QString& n : names) {
                    const QImage img = TResourceImageHelpers::loadImageFromFile(folder, n, "png");
                    if (img.isNull())
                        failures.fetch_add(1);
                    if (round == 0)
                        keys[t].push_back(img.cacheKey());
                }
                const QImage circle = TResourceImageHelpers::loadImageFromResource("red_circle");
                if (round == 0)
                    keys[t].push_back(circle.cacheKey());
            }
        }));
        threads.back()->start();
    }
    go = true;
    for (auto& th : threads)
        th->wait();
    EXPECT_EQ(failures.load(), 0);
    // Every file decoded exactly once, and "red_circle" at most once (an earlier test may have drawn
    // it); every thread saw the very same pictures.
    const int decodes = TResourceImageHelpers::DecodeCount() - before;
    EXPECT_GE(decodes, names.size());
    EXPECT_LE(decodes, names.size() + 1);
    for (int t = 1; t < 8; ++t)
        EXPECT_EQ(keys[t], keys[0]);
}

TEST(IconLists, LoadTheirFoldersAndFallBack)
{
    // The class lists are loaded once per process, from whatever the working folder held then: the
    // loading itself is shown on lists of this test's own, from a folder no other test uses.
    ASSERT_TRUE(TVantorArtwork::WriteIconFolders("fallback"));
    // An icon missing from the folder still gets the placeholder: the list never lacks a name.
    QFile::remove("fallback/JORV/icons/zones/tamper.png");
    const auto load = [](TIconList& list, TIconList::TKind kind) {
        list.init("fallback/" + TIconList::FolderOf(kind), TIconList::NamesOf(kind));
    };
    TIconList zones;
    load(zones, TIconList::TKind::VostrelZone);
    EXPECT_EQ(zones.ListIconCounter(), 8);
    EXPECT_EQ(zones.getBitMapByName("door").size(), QSize(256, 256));
    EXPECT_EQ(zones.getBitMapByName("tamper"),
        TResourceImageHelpers::loadImageFromResource("unknown_img")
            .scaled(256, 256, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    EXPECT_NE(zones.getBitMapByName("door"), zones.getBitMapByName("tamper"));
    EXPECT_TRUE(zones.getBitMapByName("disarm").isNull());
    EXPECT_EQ(zones.getBitMapByName("nomovement"), zones.getBitMapByName("movement"));

    TIconList areas;
    load(areas, TIconList::TKind::KeltoArea);
    EXPECT_EQ(areas.ListIconCounter(), 14);
    EXPECT_FALSE(areas.getBitMapByName("disarm").isNull());
    EXPECT_TRUE(areas.getBitMapByName("nomovement").isNull());

    // One list per class for the whole process, holding every name of its class.
    ASSERT_TRUE(TVantorArtwork::WriteIconFolders("."));
    TIconList& shared = TIconList::ForClass(TIconList::TKind::VostrelZone);
    EXPECT_EQ(&shared, &TIconList::ForClass(TIconList::TKind::VostrelZone));
    EXPECT_NE(&shared, &TIconList::ForClass(TIconList::TKind::KeltoZone));
    EXPECT_EQ(shared.ListIconCounter(), 8);
    EXPECT_EQ(TIconList::ForClass(TIconList::TKind::KeltoArea).ListIconCounter(), 14);
    EXPECT_EQ(TIconList::ForClass(TIconList::TKind::KeltoSirenOverlay).ListIconCounter(), 1);
}

// Every picture the item classes' icon lists and the intruder rows read is written where they read it
// (the demo builder and both programs at start write them into the working folder), decodes, is not
// the placeholder of a missing file, and the state pictures stay apart at the 18 x 18 of a tree row.
TEST(SitePictures, EveryNamedPictureIsWrittenWhereItIsReadAndStaysClearWhenSmall)
{
    ASSERT_TRUE(TVantorArtwork::WriteSitePictures("site"));
    const QImage placeholder = TResourceImageHelpers::ReadEmbeddedPicture("unknown_img");
    const auto small = [](const QImage& picture) {
        return picture.convertToFormat(QImage::Format_ARGB32)
            .scaled(18, 18, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    for (TIconList::TKind kind :
        { TIconList::TKind::VostrelZone, TIconList::TKind::VostrelZoneOverlay, TIconList::TKind::VostrelPGM,
            TIconList::TKind::VostrelArea, TIconList::TKind::KeltoZone, TIconList::TKind::KeltoSiren,
            TIconList::TKind::KeltoArea, TIconList::TKind::VostrelPanel, TIconList::TKind::KeltoPanel }) {
        QList<QImage> seen;
        for (const QString& name : TIconList::NamesOf(kind)) {
            SCOPED_TRACE((TIconList::FolderOf(kind) + "/" + name).toStdString());
            const QImage picture
                = TResourceImageHelpers::ReadPictureFile("site/" + TIconList::FolderOf(kind), name, "png");
            ASSERT_FALSE(picture.isNull());
            EXPECT_NE(small(picture), small(placeholder));
            for (const QImage& other : seen)
                EXPECT_NE(small(picture), other) << "two names of one list look alike";
            seen << small(picture);
        }
    }
    // The intruder items' type pictures, as the monitor (JPEG) and the designer (PNG) read them.
    for (const char* name : { "z01", "z41", "z50", "z99", "Fire", "pgm" })
        for (const char* type : { "jpg", "png" }) {
            SCOPED_TRACE(std::string(name) + "." + type);
            const QImage picture = TResourceImageHelpers::ReadPictureFile("site/JORV/images", name, type);
            ASSERT_FALSE(picture.isNull());
            EXPECT_NE(small(picture), small(placeholder));
        }
    // What exists is left alone.
    QFile own("site/JORV/images/z01.png");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QImage(4, 4, QImage::Format_RGB32).save(&own, "PNG");
    own.close();
    ASSERT_TRUE(TVantorArtwork::WriteSitePictures("site"));
    EXPECT_EQ(QImage("site/JORV/images/z01.png").size(), QSize(4, 4));
}

} // namespace
