/*
 * Holds the program's languages in a single process-wide store. Populate picks the working
 * folder's "lang" or the shipped folder, reads the index through ParseIndex and each language's
 * file through LoadLanguageFile, and then swaps the finished list in under the write lock. Lookups
 * take the read lock and use the current index. Populate and Clear reset that index to none, so
 * SetCurrent must follow a rebuild before any text is found.
 */
#include "shell/language_store.h"

#include "shell/text_file_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QReadLocker>
#include <QWriteLocker>

TLanguageStore& TLanguageStore::Instance()
{
    static TLanguageStore store;
    return store;
}

QList<QPair<QString, QString>> TLanguageStore::ParseIndex(const QStringList& lines)
{
    QList<QPair<QString, QString>> entries;
    // When the reader marks its first line as the error line, the index counts as unreadable and
    // yields no entries.
    if (!lines.isEmpty() && lines.first() == TTextFileReader::ErrorLine)
        return entries;
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Example: "Deutsch=de=old" gives ("Deutsch", "de"). A line "=de" gives an empty name, and
        // this function keeps it.
        entries.append({ line.left(eq), line.mid(eq + 1).section(QLatin1Char('='), 0, 0) });
    }
    return entries;
}

void TLanguageStore::ParseLanguageLines(QHash<QString, QString>& table, const QStringList& lines)
{
    for (const QString& line : lines) {
        // Only lines that begin with a letter count, so blank lines, comments and lines that begin
        // with a digit or a space are dropped.
        if (line.isEmpty() || !line.at(0).isLetter())
            continue;
        const QStringList parts = line.split(QLatin1Char('='));
        // Example: "Ok=Fine=x" stores Ok as Fine, while "Ok=" is dropped because its text is
        // empty.
        if (parts.size() < 2 || parts.at(0).isEmpty() || parts.at(1).isEmpty())
            continue;
        table.insert(parts.at(0), parts.at(1));
    }
}

bool TLanguageStore::LoadLanguageFile(QHash<QString, QString>& table, const QString& pathWithoutExtension)
{
    const QStringList lines = TTextFileReader::ReadTextFileLines(pathWithoutExtension);
    if (!lines.isEmpty() && lines.first() == TTextFileReader::ErrorLine)
        return false;
    ParseLanguageLines(table, lines);
    return true;
}

const QString TLanguageStore::IndexFile = QStringLiteral("languages.txt");

QString TLanguageStore::ShippedFolder(const QString& programFolder)
{
    if (programFolder.isEmpty())
        return {};
    // The programs lie in "bin" of the installed tree and in a folder of their own in a build; the build
    // places the language files as the installation does, "share/vantor/lang" beside that folder.
    const QDir shipped(QDir(programFolder).filePath(QStringLiteral("../share/vantor/lang")));
    // The index file's presence decides. The result is cleaned of "..", so "/opt/x/bin" gives
    // "/opt/x/share/vantor/lang".
    return QFileInfo(shipped.filePath(IndexFile)).isFile() ? QDir::cleanPath(shipped.absolutePath())
                                                           : QString();
}

int TLanguageStore::Populate(const QString& workFolder, const QString& programFolder)
{
    const QDir work(workFolder.isEmpty() ? QDir::currentPath() : workFolder);
    QString langFolder = work.filePath(QStringLiteral("lang"));
    // The working folder's own languages come first; a new working folder has the shipped ones.
    if (!QFileInfo(QDir(langFolder).filePath(IndexFile)).isFile()) {
        // Without a QCoreApplication the program's folder cannot be asked for, so an empty
        // programFolder stays empty and ShippedFolder returns nothing.
        const QString shipped = ShippedFolder(programFolder.isEmpty() && QCoreApplication::instance()
                ? QCoreApplication::applicationDirPath()
                : programFolder);
        if (!shipped.isEmpty())
            langFolder = shipped;
    }
    QList<TLanguage> languages;
    for (const auto& [name, folder] : ParseIndex(
             TTextFileReader::ReadTextFileLines(QDir(langFolder).filePath(QStringLiteral("languages"))))) {
        // A folder that leaves "lang" is not read: the index is a file anyone may edit.
        if (folder.isEmpty() || folder.contains(QLatin1Char('/')) || folder.contains(QLatin1Char('\\'))
            || folder == QLatin1String("..") || folder == QLatin1String("."))
            continue;
        const QString base = QDir(langFolder).filePath(folder + QLatin1Char('/') + folder);
        // A name repeated in the index does not add a second language. Its file is read into the
        // existing entry, where later keys replace earlier ones, and the entry keeps its first
        // folder.
        qsizetype at = -1;
        for (qsizetype i = 0; i < languages.size(); ++i)
            if (languages.at(i).Name == name)
                at = i;
        if (at < 0) {
            languages.append(TLanguage { name, folder, {}, {} });
            at = languages.size() - 1;
        }
        TLanguage& language = languages[at];
        LoadLanguageFile(language.Texts, base);
        const QString flag = base + QStringLiteral(".png");
        // A flag file that is present but fails to load leaves Flag null. A missing file leaves
        // Flag as it was.
        if (QFileInfo(flag).isFile() && !language.Flag.load(flag))
            language.Flag = QImage();
    }
    // The list is built without the lock and swapped in at once, so readers on other threads see
    // either the old store or the new one. The current language is reset because the indices have
    // changed.
    QWriteLocker lock(&FLock);
    FLanguages = std::move(languages);
    FCurrent = -1;
    return static_cast<int>(FLanguages.size());
}

void TLanguageStore::Clear()
{
    QWriteLocker lock(&FLock);
    FLanguages.clear();
    FCurrent = -1;
}

QList<TLanguage> TLanguageStore::Languages() const
{
    QReadLocker lock(&FLock);
    return FLanguages;
}

QStringList TLanguageStore::Names() const
{
    QReadLocker lock(&FLock);
    QStringList names;
    for (const TLanguage& language : FLanguages)
        names << language.Name;
    return names;
}

int TLanguageStore::Count() const
{
    QReadLocker lock(&FLock);
    return static_cast<int>(FLanguages.size());
}

bool TLanguageStore::SetCurrent(const QString& name)
{
    QWriteLocker lock(&FLock);
    for (qsizetype i = 0; i < FLanguages.size(); ++i)
        if (FLanguages.at(i).Name == name) {
            FCurrent = static_cast<int>(i);
            return true;
        }
    return false;
}

QString TLanguageStore::Current() const
{
    QReadLocker lock(&FLock);
    return FCurrent >= 0 ? FLanguages.at(FCurrent).Name : QString();
}

QString TLanguageStore::Text(const QString& key) const
{
    QReadLocker lock(&FLock);
    return FCurrent >= 0 ? FLanguages.at(FCurrent).Texts.value(key) : QString();
}

QString TLanguageStore::TextOrKey(const QString& key) const
{
    const QString text = Text(key);
    // Example: a missing key "BtnOk" returns "BtnOk". The parser never stores an empty text, so an
    // empty result always means the key is missing or no language is chosen.
    return text.isEmpty() ? key : text;
}

bool TLanguageStore::Has(const QString& key) const
{
    return !Text(key).isEmpty();
}

QString translateMessage(const QString& msg)
{
    return TLanguageStore::Instance().Text(msg);
}

QString TranslateOr(const QString& msg, const QString& fallback)
{
    const QString text = translateMessage(msg);
    return text.isEmpty() ? fallback : text;
}
