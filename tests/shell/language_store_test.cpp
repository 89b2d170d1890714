/*
 * Checks how the language store reads its index and per-language text files, how lookups follow
 * the current language, how shipped languages are found beside the program, that workers can look
 * up while the language switches, and how the language box fills and selects. The tests write
 * their files under relative paths in the working folder and all share the single store from
 * Instance(), so each Populate replaces what the store held.
 */
#include "shell/language_box.h"
#include "shell/language_store.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Makes any missing parent folders first; the ASSERT only leaves this helper, not the calling
// test.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Two languages in the working folder; the second without a flag.
void writeLanguages()
{
    // The comment line, the line without an equals sign and the blank line are skipped, so
    // Populate finds two languages; the line with a second equals sign still names Deutsch.
    write(QStringLiteral("lang/languages.txt"),
        "# the languages\r\nEnglish=English\r\nno equals sign\r\n\r\nDeutsch=Deutsch=ignored\r\n");
    // The English file starts with the UTF-8 byte order mark; its first key must still read as
    // greeting, which the worker test relies on.
    write(QStringLiteral("lang/English/English.txt"),
        "\xEF\xBB\xBF"
        "greeting=Hello\r\nfarewell=Bye\r\n");
    write(QStringLiteral("lang/Deutsch/Deutsch.txt"), "greeting=Hallo\r\n");
    // Only English gets a flag picture, which is why Languages().at(1).Flag is null below.
    QImage flag(8, 8, QImage::Format_RGB32);
    flag.fill(Qt::blue);
    flag.save(QStringLiteral("lang/English/English.png"));
}

TEST(LanguageStore, LinesOfALanguageFile)
{
    QHash<QString, QString> table;
    // Worked through: plain ends as replaced because the later line wins; two keeps only the text
    // between its first and second equals sign; lines starting with a space, digit or hash, an
    // empty key or an empty text are dropped; a key may hold a space and a colon. That leaves
    // three entries.
    TLanguageStore::ParseLanguageLines(table,
        { "plain=text", "two=equals=signs", " blank=first", "1digit=first", "#comment=no", "=no key",
            "no text=", "plain=replaced", "Plan name:=Planname:" });
    EXPECT_EQ(table.value("plain"), "replaced");
    EXPECT_EQ(table.value("two"), "equals");
    EXPECT_EQ(table.value("Plan name:"), "Planname:");
    EXPECT_EQ(table.size(), 3);
}

TEST(LanguageStore, PopulateReadsTheIndexInOrderAndTranslatesTheCurrentLanguage)
{
    writeLanguages();
    TLanguageStore& store = TLanguageStore::Instance();
    // With no arguments the working folder's lang index is read, and the languages keep its order.
    ASSERT_EQ(store.Populate(), 2);
    EXPECT_EQ(store.Names(), QStringList({ "English", "Deutsch" }));
    EXPECT_FALSE(store.Languages().at(0).Flag.isNull());
    EXPECT_TRUE(store.Languages().at(1).Flag.isNull());

    // Before a language is chosen every lookup is empty; callers give their fallback.
    EXPECT_EQ(translateMessage("greeting"), QString());
    EXPECT_EQ(TranslateOr("greeting", "fallback"), "fallback");
    ASSERT_TRUE(store.SetCurrent("Deutsch"));
    EXPECT_EQ(translateMessage("greeting"), "Hallo");
    // Deutsch has no farewell, and the lookup does not fall back to English; TextOrKey then gives
    // the key itself.
    EXPECT_EQ(translateMessage("farewell"), QString());
    EXPECT_EQ(store.TextOrKey("farewell"), "farewell");
    // An unknown name is refused and leaves the current language as it was.
    EXPECT_FALSE(store.SetCurrent("Klingon"));
    EXPECT_EQ(store.Current(), "Deutsch");
}

TEST(LanguageStore, MissingIndexLeavesNoLanguage)
{
    TLanguageStore& store = TLanguageStore::Instance();
    // Without an index the count is zero and no language is current.
    EXPECT_EQ(store.Populate(), 0);
    EXPECT_EQ(store.Current(), QString());
    EXPECT_EQ(translateMessage("greeting"), QString());
}

// A new working folder has no languages of its own: the ones the program ships are read, found from the
// program's folder as the installed tree lays them out (bin/ beside share/vantor/lang); the working
// folder's own index, once there, comes first.
TEST(LanguageStore, AWorkingFolderWithoutLanguagesTakesTheShippedOnes)
{
    // Copies the source assets into an installed/share/vantor/lang tree so that installed/bin can
    // stand in as the program's folder.
    const QDir source(QStringLiteral(VANTOR_SOURCE_DIR "/assets/lang"));
    const QDir prefix(QDir::current().absoluteFilePath(QStringLiteral("installed")));
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = prefix.filePath("share/vantor/lang/" + source.relativeFilePath(file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
        ASSERT_TRUE(QFile::copy(file, target));
    }
    const QString program = prefix.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("work")));
    // From bin the shipped folder is found through the sibling share tree; from work, which has no
    // such sibling, the result is empty.
    EXPECT_EQ(TLanguageStore::ShippedFolder(program), prefix.filePath(QStringLiteral("share/vantor/lang")));
    EXPECT_EQ(
        TLanguageStore::ShippedFolder(QDir::current().absoluteFilePath(QStringLiteral("work"))), QString());

    TLanguageStore& store = TLanguageStore::Instance();
    ASSERT_EQ(store.Populate(QStringLiteral("work"), program), 2);
    EXPECT_EQ(store.Names(), QStringList({ "English", "Deutsch" }));
    for (const TLanguage& language : store.Languages()) {
        EXPECT_FALSE(language.Flag.isNull()) << language.Name.toStdString();
        EXPECT_GT(language.Texts.size(), 100) << language.Name.toStdString();
    }
    ASSERT_TRUE(store.SetCurrent(QStringLiteral("English")));
    EXPECT_EQ(
        translateMessage(QStringLiteral("label_app_already_running")), "The program is already running.");
    ASSERT_TRUE(store.SetCurrent(QStringLiteral("Deutsch")));
    EXPECT_TRUE(store.Has(QStringLiteral("label_app_already_running")));
    EXPECT_NE(
        translateMessage(QStringLiteral("label_app_already_running")), "The program is already running.");

    // The working folder's own languages (here the test's own two) come before the shipped ones.
    writeLanguages();
    // An empty folder argument reads the current working folder, whose own index now wins; the
    // shipped key is then absent, so the two sources are not merged.
    ASSERT_EQ(store.Populate(QString(), program), 2);
    ASSERT_TRUE(store.SetCurrent(QStringLiteral("Deutsch")));
    EXPECT_EQ(translateMessage(QStringLiteral("greeting")), "Hallo");
    EXPECT_FALSE(store.Has(QStringLiteral("label_app_already_running")));
}

TEST(LanguageStore, WorkersLookUpWhileTheLanguageSwitches)
{
    writeLanguages();
    TLanguageStore& store = TLanguageStore::Instance();
    store.Populate();
    // A language is in force before the worker's first look-up.
    ASSERT_TRUE(store.SetCurrent("English"));
    std::atomic_bool stop { false };
    std::atomic_int odd { 0 };
    std::thread worker([&] {
        while (!stop) {
            const QString text = translateMessage("greeting");
            // Any text other than one of the two whole translations, such as an empty one, counts
            // as a fault.
            if (text != "Hello" && text != "Hallo")
                ++odd;
        }
    });
    for (int i = 0; i < 2000; ++i)
        store.SetCurrent(i % 2 ? "English" : "Deutsch");
    stop = true;
    worker.join();
    EXPECT_EQ(odd.load(), 0);
}

TEST(LanguageBox, SelectionByStoredNameEnglishOrNone)
{
    writeLanguages();
    TLanguageStore::Instance().Populate();
    QComboBox box;
    // Filling adds an entry with the flag's icon per language but selects none, so the index stays
    // -1.
    TLanguageBox::PopulateLanguages(&box, TLanguageStore::Instance());
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_FALSE(box.itemIcon(0).isNull());

    int changes = 0;
    QObject::connect(&box, &QComboBox::currentIndexChanged, [&changes] { ++changes; });
    EXPECT_TRUE(TLanguageBox::SelectLanguage(&box, "Deutsch"));
    EXPECT_EQ(box.currentText(), "Deutsch");
    EXPECT_TRUE(TLanguageBox::SelectLanguage(&box, ""));
    EXPECT_EQ(box.currentText(), "English");
    // Selecting the entry already selected still switches.
    EXPECT_TRUE(TLanguageBox::SelectLanguage(&box, "English"));
    // Three changes: Deutsch, then English for the empty name, then English again.
    EXPECT_EQ(changes, 3);
    // A name nobody lists leaves the selection; the designer's rule takes the first entry.
    EXPECT_FALSE(TLanguageBox::SelectLanguage(&box, "Klingon"));
    EXPECT_EQ(box.currentText(), "English");
    box.setCurrentIndex(1);
    // With the third argument true an unlisted name selects the first entry instead of leaving the
    // selection.
    EXPECT_TRUE(TLanguageBox::SelectLanguage(&box, "Klingon", true));
    EXPECT_EQ(box.currentIndex(), 0);
}

} // namespace
