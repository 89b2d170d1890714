/*
 * Tests the per-plan display settings of placed items, kept as text values under a group named
 * after the plan's GUID in the settings store opened through TVantorSettings. The helpers below
 * read and write that store directly, so each test can compare what TSensorObjectSettings saves
 * and loads with what is actually stored. Values are only read when InitKey is called, and every
 * test works in the one group kGroup.
 */
#include "model/plans/sensor_object_settings.h"

#include "model/services/vantor_settings.h"
#include "test_support.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

// A well-formed GUID in braces and upper case; the group path joins it to a fixed prefix, and
// RegKeyPath is expected to equal that path.
const QString kPlan = QStringLiteral("{6A2F0C11-3B4D-4E5F-8091-A2B3C4D5E6F7}");
const QString kGroup = QStringLiteral("software/Morvick/") + kPlan;

// Lists the value names directly under the plan's group; an empty list means nothing is stored for
// the plan.
QStringList Keys()
{
    auto s = TVantorSettings::Open();
    s->beginGroup(kGroup);
    return s->childKeys();
}

// Reads one stored value as text, which is empty when the value is absent.
QString Stored(const QString& key)
{
    return TVantorSettings::Open()->value(kGroup + "/" + key).toString();
}

// Writes raw text past the class, to set up exactly what InitKey will read.
void Store(const QString& key, const QString& value)
{
    TVantorSettings::SetValue(kGroup + "/" + key, value);
}

// The values a fresh object holds, which every later check of untouched settings compares against.
void ExpectDefaults(const TSensorObjectSettings& s)
{
    EXPECT_EQ(s.TextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(s.FontSize(), 12.0f);
    EXPECT_EQ(s.ImageSizePercent(), 3);
    EXPECT_TRUE(s.HasBackground());
    EXPECT_EQ(s.BackgroundColor(), 0xFF000000u);
    EXPECT_FALSE(s.IsBold());
    EXPECT_TRUE(s.IsTextVisible());
}

TEST(SensorObjectSettings, DefaultsWhateverIsStored)
{
    // The constructor does not read the store: the object still holds the defaults until InitKey
    // is called.
    Store("TextColor", "5");
    TSensorObjectSettings s("Ground floor", kPlan);
    ExpectDefaults(s);
    EXPECT_EQ(s.RegKeyPath(), kGroup);
    // Lower-case GUID text names the same key.
    EXPECT_EQ(TSensorObjectSettings("x", kPlan.toLower()).RegKeyPath(), kGroup);
}

TEST(SensorObjectSettings, SavesExactlySevenTextValuesAndReadsThemBack)
{
    // Run under a point and a comma decimal locale, because the font size is written as localised
    // text.
    for (const QLocale& locale : { vantor::test::pointLocale(), vantor::test::commaLocale() }) {
        vantor::test::LocaleGuard guard(locale);
        TSensorObjectSettings s("Plan", kPlan);
        s.SaveSettings();
        QStringList keys = Keys();
        keys.sort();
        EXPECT_EQ(keys,
            QStringList({ "BackgroundColor", "HasBackground", "ImageSizePercent", "IsBold", "IsTextVisible",
                "TextColor", "TextSize" }));
        // Colours are stored as unsigned decimal text and booleans as -1 and 0.
        EXPECT_EQ(Stored("TextColor"), "4294967295");
        EXPECT_EQ(Stored("BackgroundColor"), "4278190080");
        EXPECT_EQ(Stored("HasBackground"), "-1");
        EXPECT_EQ(Stored("IsBold"), "0");
        EXPECT_EQ(Stored("IsTextVisible"), "-1");
        EXPECT_EQ(Stored("ImageSizePercent"), "3");
        EXPECT_EQ(Stored("TextSize"), "12");

        s.SetTextColor(0x80FF0000u);
        s.SetFontSize(12.5f);
        s.SetImageSizePercent(7);
        s.SetHasBackground(false);
        s.SetBackgroundColor(0x00000001u);
        s.SetIsBold(true);
        s.SetIsTextVisible(false);
        s.SaveSettings();
        // The current locale decides the separator of the stored size, and the reader below
        // accepts it under the same locale.
        EXPECT_EQ(Stored("TextSize"), locale == vantor::test::commaLocale() ? "12,5" : "12.5");
        EXPECT_EQ(Stored("TextColor"), "2164195328");
        EXPECT_EQ(Stored("IsBold"), "-1");

        TSensorObjectSettings r("Plan", kPlan);
        EXPECT_TRUE(r.InitKey());
        EXPECT_EQ(r.TextColor(), 0x80FF0000u);
        EXPECT_EQ(r.FontSize(), 12.5f);
        EXPECT_EQ(r.ImageSizePercent(), 7);
        EXPECT_FALSE(r.HasBackground());
        EXPECT_EQ(r.BackgroundColor(), 1u);
        EXPECT_TRUE(r.IsBold());
        EXPECT_FALSE(r.IsTextVisible());
        // Deleting removes the whole group, so the next locale pass starts with no stored keys.
        EXPECT_TRUE(r.DeleteRegistryKey());
        EXPECT_TRUE(Keys().isEmpty());
    }
}

TEST(SensorObjectSettings, ReadingStopsAtTheFirstBadValue)
{
    // With nothing stored InitKey fails, the defaults stay, and there is no key to delete.
    TSensorObjectSettings missing("Plan", kPlan);
    EXPECT_FALSE(missing.InitKey());
    ExpectDefaults(missing);
    EXPECT_FALSE(missing.DeleteRegistryKey());

    Store("TextColor", "-1");
    Store("TextSize", "14");
    Store("HasBackground", "0");
    Store("BackgroundColor", "1");
    Store("IsBold", "TRUE");
    Store("IsTextVisible", "false");
    TSensorObjectSettings s("Plan", kPlan);
    // This 7 is overwritten: the stored -1 is read as a colour with all bits set, and the size 14
    // is read next. With ImageSizePercent missing, InitKey fails there, and the values stored
    // after it, such as HasBackground and BackgroundColor, are not applied.
    s.SetTextColor(7);
    EXPECT_FALSE(s.InitKey()); // no ImageSizePercent
    EXPECT_EQ(s.TextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(s.FontSize(), 14.0f);
    EXPECT_EQ(s.ImageSizePercent(), 3);
    EXPECT_TRUE(s.HasBackground());
    EXPECT_EQ(s.BackgroundColor(), 0xFF000000u);

    // Once the missing value is stored, everything is read, and the booleans accept TRUE and false
    // written as words.
    Store("ImageSizePercent", "5");
    TSensorObjectSettings t("Plan", kPlan);
    EXPECT_TRUE(t.InitKey());
    EXPECT_TRUE(t.IsBold());
    EXPECT_FALSE(t.IsTextVisible());
    EXPECT_FALSE(t.HasBackground());
}

TEST(SensorObjectSettings, OnlyAValidGuidNamesAKey)
{
    // Each id here fails to name a key: HasKey is false, saving writes nothing, single writes,
    // reads and deletes all fail, and the defaults stay; afterwards the store holds no keys at
    // all.
    for (const QString& id : { QString(), QStringLiteral("{}"), QStringLiteral("../../security"),
             QStringLiteral("security"), QStringLiteral("{00000000-0000-0000-0000-000000000000}"),
             QStringLiteral("{6A2F0C11-3B4D-4E5F-8091-A2B3C4D5E6F7}/x") }) {
        TSensorObjectSettings s("Plan", id);
        EXPECT_FALSE(s.HasKey()) << id.toStdString();
        s.SaveSettings();
        EXPECT_FALSE(s.saveToRegistry("TextColor", "1"));
        EXPECT_FALSE(s.InitKey());
        EXPECT_FALSE(s.DeleteRegistryKey());
        ExpectDefaults(s);
    }
    EXPECT_TRUE(TVantorSettings::Open()->allKeys().isEmpty());
}

} // namespace
