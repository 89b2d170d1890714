/*
 * Checks that TProjectPictures gives the same names and stages the same files whether or not
 * Prepare has first gone through the whole request list. Each run uses a fresh file set over the
 * same folder and commits nothing, so both runs start from the two files saved here. The plain
 * run's results are then checked to show that each request really hit its case.
 */
#include "project/project_file_set.h"
#include "project/project_pictures.h"
#include "project_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

using namespace vantor::test;

namespace {

QImage Filled(int size, QRgb colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

// Working out the pictures side by side beforehand changes none of the names Place gives nor any file it
// stages: names asked for twice, a format that cannot be written, a file already holding the picture, a
// file holding another one, a refused path, no picture at all.
TEST(ProjectPictures, PreparedPicturesArePlacedAsUnpreparedOnes)
{
    const QString work = FreshFolder(true);
    const QImage red = Filled(8, qRgb(255, 0, 0));
    const QImage blue = Filled(8, qRgb(0, 0, 255));
    const QImage green = Filled(6, qRgb(0, 255, 0));
    // Both files hold red, so A's red is already in place while B's blue must replace the bytes of
    // other.png.
    ASSERT_TRUE(red.save(QDir(work).filePath("config/images/there.png")));
    ASSERT_TRUE(red.save(QDir(work).filePath("config/images/other.png")));
    const std::vector<TProjectPictures::TRequest> requests = {
        { "config/images/there.png", "config/images/A.png", red },
        { "config/images/other.png", "config/images/B.png", blue },
        { "config/images/shared.png", "config/images/C.png", green },
        { "config/images/shared.png", "config/images/D.png", red },
        { "config/images/shared.png", "config/images/E.png", green },
        { "config/images/F.png", "config/images/F.png", blue },
        { QString(), "config/images/F.png", red },
        { "config/images/odd.xyz", "config/images/G.png", blue },
        { "../outside.png", "config/images/H.png", green },
        { "config/images/none.png", "config/images/I.png", QImage() },
        { "config/images/there.png", "config/images/J.png", QImage() },
    };
    // A new set and pictures per run keep anything staged in one run from being seen by the other.
    auto place = [&](bool prepared) {
        TProjectFileSet files(work);
        TProjectPictures pictures(files);
        if (prepared)
            pictures.Prepare(requests);
        QStringList names;
        for (const auto& request : requests)
            names << pictures.Place(request.Current, request.DefaultName, request.Image);
        return std::make_pair(names, files.Files());
    };
    const auto plain = place(false);
    const auto prepared = place(true);
    EXPECT_EQ(prepared.first, plain.first);
    EXPECT_EQ(prepared.second, plain.second);
    // The cases did what they stand for.
    auto staged = [&](const QString& name) {
        for (const auto& file : plain.second)
            if (file.first == name)
                return true;
        return false;
    };
    // Index 0 keeps there.png unstaged because the file already holds red; index 1 keeps its name
    // but stages new bytes.
    EXPECT_EQ(plain.first[0], "config/images/there.png");
    EXPECT_FALSE(staged("config/images/there.png"));
    EXPECT_EQ(plain.first[1], "config/images/other.png");
    EXPECT_TRUE(staged("config/images/other.png"));
    // D, a different picture from C at shared.png, gets its default name, while E, the same green
    // as C, gets shared.png.
    EXPECT_EQ(plain.first[3], "config/images/D.png");
    EXPECT_EQ(plain.first[4], "config/images/shared.png");
    // Index 6 has no current name and asks for F.png, which index 5 already took for blue, so it
    // gets F_2.png.
    EXPECT_EQ(plain.first[6], "config/images/F_2.png");
    EXPECT_EQ(plain.first[7], "config/images/G.png");
    EXPECT_EQ(plain.first[8], "config/images/H.png");
    // With no image the name is empty, unless the request has a current name, which is kept.
    EXPECT_EQ(plain.first[9], QString());
    EXPECT_EQ(plain.first[10], "config/images/there.png");
}
