// The pictures of a load: each name decoded once, failures remembered, a picture whose decoded size
// would pass the limit refused before it takes the memory, and pictures of every depth within it read.
#include "project/picture_cache.h"
#include "project_test_support.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

TEST(PictureCache, DecodesEachNameOnceAndRefusesHugePictures)
{
    const QString work = FreshFolder();
    QImage small(8, 8, QImage::Format_ARGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(QDir(work).filePath("small.png")));
    // 5000 x 4000 pixels take 80 MB decoded: more than the limit, though the file is small.
    QImage huge(5000, 4000, QImage::Format_RGB32);
    huge.fill(Qt::white);
    ASSERT_TRUE(huge.save(QDir(work).filePath("huge.png")));

    TPictureCache cache;
    int resolved = 0;
    const auto resolve = [&](const QString& name) {
        return [&, name] {
            ++resolved;
            return QFile::exists(QDir(work).filePath(name)) ? QDir(work).filePath(name) : QString();
        };
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cache.Load("small.png", resolve("small.png")).pixel(0, 0), QColor(Qt::red).rgba());
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(cache.DecodeCount(), 1);

    QString failure;
    EXPECT_TRUE(cache.Load("missing.png", resolve("missing.png"), &failure).isNull());
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_TRUE(cache.Load("huge.png", resolve("huge.png"), &failure).isNull());
    EXPECT_TRUE(failure.contains("too large")) << failure.toStdString();
    cache.Load("huge.png", resolve("huge.png"));
    EXPECT_EQ(cache.DecodeCount(), 3);

    // Inline picture bytes go under the same limit.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(huge.save(&buffer, "PNG"));
    EXPECT_TRUE(TPictureCache::DecodeLimited(bytes).isNull());
    bytes.clear();
    buffer.seek(0);
    ASSERT_TRUE(small.save(&buffer, "PNG"));
    EXPECT_FALSE(TPictureCache::DecodeLimited(buffer.data()).isNull());
}

// Files of the same pixels (every detector of a site may name its own copy of one picture) give one
// image, so what is made of it for the screen is made once; files of other pixels keep their own.
TEST(PictureCache, FilesOfTheSamePixelsShareOneImage)
{
    const QString work = FreshFolder();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage blue = red;
    blue.setPixel(3, 3, qRgb(0, 0, 255));
    for (const char* name : { "a.png", "b.png" })
        ASSERT_TRUE(red.save(QDir(work).filePath(name)));
    ASSERT_TRUE(blue.save(QDir(work).filePath("c.png")));

    TPictureCache cache;
    const QImage a = cache.Load(QDir(work).filePath("a.png"));
    const QImage b = cache.Load(QStringLiteral("b"), [&] { return QDir(work).filePath("b.png"); });
    const QImage c = cache.Load(QDir(work).filePath("c.png"));
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_NE(a.cacheKey(), c.cacheKey());
    EXPECT_EQ(c.pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_EQ(cache.DecodeCount(), 3);
}

TEST(PictureCache, PicturesOfEveryDepthWithinTheLimitLoadAsThirtyTwoBitPixels)
{
    // 4200 x 2000 pixels are 34 MB at 32 bits, within the limit; at 16 bits a channel a decoder holds
    // twice that while it reads them, more than the limit itself.
    const QString work = FreshFolder();
    const QColor colour(0x40, 0x80, 0xC0);
    const QColor grey(0x80, 0x80, 0x80);
    const struct {
        const char* name;
        QImage::Format format;
        QColor colour;
    } cases[] = {
        { "8-bit RGB", QImage::Format_RGB32, colour },
        { "16-bit RGBA", QImage::Format_RGBA64, colour },
        { "16-bit grey", QImage::Format_Grayscale16, grey },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture(4200, 2000, c.format);
        picture.fill(c.colour);
        const QString file = QDir(work).filePath(QString::fromLatin1(c.name) + QStringLiteral(".png"));
        ASSERT_TRUE(picture.save(file, "PNG"));

        QString failure;
        const QImage read = TPictureCache::ReadLimited(file, &failure);
        ASSERT_FALSE(read.isNull()) << failure.toStdString();
        EXPECT_TRUE(failure.isEmpty());
        EXPECT_EQ(read.size(), QSize(4200, 2000));
        EXPECT_LE(read.depth(), 32);
        const QColor seen = read.pixelColor(2100, 1000);
        EXPECT_NEAR(seen.red(), c.colour.red(), 2);
        EXPECT_NEAR(seen.green(), c.colour.green(), 2);
        EXPECT_NEAR(seen.blue(), c.colour.blue(), 2);
        // The reader's limit is the process's: a plain reader after this one reads the picture too.
        if (c.format == QImage::Format_RGBA64) {
            EXPECT_FALSE(QImageReader(file).read().isNull());
        }
    }
}

} // namespace
