/*
 * Checks TJorvImageHelpers on four jobs. It finds embedded pictures by name regardless of case or
 * a ".png" suffix. It reads files from a folder, giving a fresh placeholder for names that are
 * missing or lead outside the folder and raising an error for files it cannot decode. It rounds a
 * size taken as a percentage of a width. It encodes a picture as PNG Base64 text broken into
 * 76-character lines. The file tests write under JORV/icons/zones in the working folder.
 */
#include "model/items/jorv_image_helpers.h"
#include "model/items/vantor_artwork.h"
#include "model/services/vantor_error.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(JorvImageHelpers, EmbeddedPicturesByNameIgnoringCase)
{
    const QImage a = TJorvImageHelpers::loadImageFromResource(QStringLiteral("unknown_img"));
    ASSERT_FALSE(a.isNull());
    const QImage b = TJorvImageHelpers::loadImageFromResource(QStringLiteral("UNKNOWN_Img"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(TJorvImageHelpers::loadImageFromResource(QStringLiteral("unknown_img.png")), a);
    // An unknown embedded name raises EVantorError instead of giving the placeholder, unlike a
    // missing file.
    EXPECT_THROW(TJorvImageHelpers::loadImageFromResource(QStringLiteral("no_such_picture")), EVantorError);
    // The drawn state pictures are found by name as well.
    const QImage red = TJorvImageHelpers::loadImageFromResource(QStringLiteral("Red_Circle"));
    ASSERT_FALSE(red.isNull());
    EXPECT_EQ(red, TVantorArtwork::Draw(QStringLiteral("red_circle")));
    // The designer's placeholders (one per look) and default camera icon.
    const QImage dark = TJorvImageHelpers::loadImageFromResource(QStringLiteral("no_image_dark"));
    const QImage light = TJorvImageHelpers::loadImageFromResource(QStringLiteral("No_Image_Light"));
    ASSERT_FALSE(dark.isNull());
    ASSERT_FALSE(light.isNull());
    EXPECT_NE(dark, light);
    EXPECT_FALSE(TJorvImageHelpers::loadImageFromResource(QStringLiteral("camdefault")).isNull());
}

TEST(JorvImageHelpers, FilesOrThePlaceholder)
{
    const QImage unknown = TJorvImageHelpers::loadImageFromResource(QStringLiteral("unknown_img"));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("JORV/icons/zones")));
    QImage red(12, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // A 12 x 8 red file lets the size and a pixel prove the file was read, not the placeholder.
    ASSERT_TRUE(red.save(QStringLiteral("JORV/icons/zones/door.png")));

    const QImage door = TJorvImageHelpers::loadImageFromFile(
        QStringLiteral("JORV/icons/zones"), QStringLiteral("door"), QStringLiteral("png"));
    EXPECT_EQ(door.size(), QSize(12, 8));
    EXPECT_EQ(door.pixelColor(3, 3), QColor(Qt::red));
    // Backslashes in the folder are read as "/".
    EXPECT_EQ(TJorvImageHelpers::loadImageFromFile(
                  QStringLiteral("JORV\\icons\\zones"), QStringLiteral("door"), QStringLiteral("png"))
                  .size(),
        QSize(12, 8));

    // A missing file gives a new copy of the placeholder each time: changing one leaves the next intact.
    QImage first = TJorvImageHelpers::loadImageFromFile(
        QStringLiteral("JORV/icons/zones"), QStringLiteral("window"), QStringLiteral("png"));
    // A missing "window" gives the placeholder. Filling that copy blue must not change what the
    // next load returns.
    EXPECT_EQ(first, unknown);
    first.fill(Qt::blue);
    EXPECT_EQ(TJorvImageHelpers::loadImageFromFile(
                  QStringLiteral("JORV/icons/zones"), QStringLiteral("window"), QStringLiteral("png")),
        unknown);
    // Names that would leave the folder are not followed.
    EXPECT_EQ(TJorvImageHelpers::loadImageFromFile(
                  QStringLiteral("JORV/icons"), QStringLiteral("zones/door"), QStringLiteral("png")),
        unknown);
    // Both names lead to the real door.png written above, so getting the placeholder shows the
    // name was refused rather than not found.
    EXPECT_EQ(TJorvImageHelpers::loadImageFromFile(
                  QStringLiteral("JORV/icons/state"), QStringLiteral("../zones/door"), QStringLiteral("png")),
        unknown);

    // The file exists but holds text, so loading it must raise. The message must end with the
    // fixed suffix and carry more text before it.
    QFile broken(QStringLiteral("JORV/icons/zones/broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    try {
        TJorvImageHelpers::loadImageFromFile(
            QStringLiteral("JORV/icons/zones"), QStringLiteral("broken"), QStringLiteral("png"));
        FAIL() << "an undecodable file must raise";
    } catch (const EVantorError& e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" In load image from recource"))) << e.what();
        EXPECT_GT(e.Message().size(), QStringLiteral(" In load image from recource").size());
    }
}

TEST(JorvImageHelpers, CalcImageSizeRoundsHalvesToEven)
{
    struct Case {
        double width;
        int percent;
        float size;
    };
    // Examples: 81 at 50% is 40.5 and rounds to 40; 83 at 50% is 41.5 and rounds to 42; 803 at 5%
    // is 40.15 and gives 40; a zero width gives 0.
    const Case cases[] = {
        { 803, 5, 40 }, // 40.15
        { 81, 50, 40 }, // 40.5 -> even
        { 83, 50, 42 }, // 41.5 -> even
        { 1000, 7, 70 },
        { 999, 10, 100 }, // 99.9
        { 0, 50, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TJorvImageHelpers::calcImageSize(c.width, c.percent), c.size)
            << c.width << " " << c.percent;
}

TEST(JorvImageHelpers, Base64FromBitmapBreaksLinesAfter76)
{
    // Varied pixel colours keep the PNG long enough to span several Base64 lines.
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 37) % 256, (y * 91) % 256, (x * y) % 256));
    const QString text = TJorvImageHelpers::Base64FromBitmap_old(image);

    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 2);
    // Every line but the last is exactly 76 characters.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 76) << i;
    EXPECT_LT(lines.last().size(), 76); // empty when the last line was complete
    // Any LF without a CR before it would match, so lines must end only in CR LF.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));

    QString joined = text;
    joined.remove(QStringLiteral("\r\n"));
    // AbortOnBase64DecodingErrors makes any stray character fail the decode. The PNG signature and
    // round-trip checks then show the text is the image's PNG.
    const QByteArray png = QByteArray::fromBase64(joined.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32), image);

    // A null image raises EVantorError instead of giving empty text.
    EXPECT_THROW(TJorvImageHelpers::Base64FromBitmap_old(QImage()), EVantorError);
}

TEST(JorvImageHelpers, Base64OfACompleteLastLineEndsInCrLf)
{
    // Find a picture whose PNG Base64 length is a multiple of 76: the text then ends with CR LF.
    for (int w = 1; w < 400; ++w) {
        QImage image(w, 2, QImage::Format_ARGB32);
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, 0, qRgba((x * 73) % 256, (x * 151) % 256, (x * 29) % 256, 255));
            image.setPixel(x, 1, qRgba((x * 11) % 256, (x * 199) % 256, (x * 57) % 256, 200));
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        if (png.toBase64().size() % 76 != 0)
            continue;
        const QString text = TJorvImageHelpers::Base64FromBitmap_old(image);
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        // Each full line adds CR LF. For example, a 152-character encoding makes two lines, so the
        // expected text is 156 characters long and ends in CR LF.
        EXPECT_EQ(text.size(), png.toBase64().size() + png.toBase64().size() / 76 * 2);
        return;
    }
    GTEST_SKIP() << "no picture with a Base64 length that is a multiple of 76";
}
