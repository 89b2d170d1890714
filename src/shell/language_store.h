#pragma once
// The languages of a program: the index "lang/languages.txt" and one text file (and flag picture) per
// language under "lang/<folder>/" of the working folder, or of the files the program ships when the
// working folder has none, read once at start into a process-wide store. translateMessage reads
// the current language's table from any thread; only the GUI thread fills the store and switches the
// language.
#include <QHash>
#include <QImage>
#include <QList>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

struct TLanguage {
    // The name the language box shows (the left side of its index line).
    QString Name;
    // Its folder under "lang" (the right side).
    QString Folder;
    // Null when the flag file is missing or unreadable.
    QImage Flag;
    QHash<QString, QString> Texts;
};

class TLanguageStore {
public:
    static TLanguageStore& Instance();

    TLanguageStore(const TLanguageStore&) = delete;
    TLanguageStore& operator=(const TLanguageStore&) = delete;

    // GUI thread: forgets every language and the current one, then reads the index "lang/languages.txt"
    // under workFolder (the working folder when empty) and each language it lists, in index order. A
    // working folder without that index takes the languages the program ships (ShippedFolder of
    // programFolder, the program's own folder when empty); with neither the store stays empty. Returns
    // the number of languages.
    int Populate(const QString& workFolder = QString(), const QString& programFolder = QString());
    // The folder of the language files a program in programFolder ships, holding their index: in a build
    // and when installed alike, "../share/vantor/lang" from the program's folder. Empty when there is
    // none.
    static QString ShippedFolder(const QString& programFolder);
    // The index's name in a language folder.
    static const QString IndexFile; // "languages.txt"
    // GUI thread: forgets everything (no language, every lookup empty).
    void Clear();

    // The index lines that name a language: (name, folder) in file order. Lines that begin with "#",
    // empty lines and lines without "=" are skipped; the folder ends at a further "=".
    static QList<QPair<QString, QString>> ParseIndex(const QStringList& lines);
    // The key = text entries of a language file's lines into table (a later key replaces an earlier one).
    // A line counts when its first character is a letter and both its key and its text are not empty; the
    // text ends at a further "=". Returns false when the file could not be read.
    static bool LoadLanguageFile(QHash<QString, QString>& table, const QString& pathWithoutExtension);
    static void ParseLanguageLines(QHash<QString, QString>& table, const QStringList& lines);

    // Copies: the store may be rebuilt meanwhile.
    QList<TLanguage> Languages() const;
    QStringList Names() const;
    int Count() const;

    // GUI thread: makes the language of that name the current one; false (nothing changes) when the
    // store has no such language.
    bool SetCurrent(const QString& name);
    // The current language's name; empty while none is chosen.
    QString Current() const;

    // Any thread: the text of key in the current language; empty when the key is missing or no
    // language is chosen.
    QString Text(const QString& key) const;
    // The text, or the key itself when the current language has none.
    QString TextOrKey(const QString& key) const;
    bool Has(const QString& key) const;

private:
    TLanguageStore() = default;

    mutable QReadWriteLock FLock;
    QList<TLanguage> FLanguages; // under FLock
    int FCurrent = -1; // under FLock
};

// The text of the language key msg in the current language, empty when the key is missing; every caller
// supplies its own fallback. Any thread.
QString translateMessage(const QString& msg);
// translateMessage, or fallback when that is empty.
QString TranslateOr(const QString& msg, const QString& fallback);
