// The pictures of a load: each name decoded once, failures remembered, and a picture whose decoded size
// would pass the limit refused before it takes the memory.
#include "project/picture_cache.h"
#include "project_test_support.h"

#include <QBuffer>
#include <QDir>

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

} // namespace
