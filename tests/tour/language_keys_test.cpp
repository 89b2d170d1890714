// Every language key the code of both programs looks up has a text in every shipped language file. The
// keys are read from the sources: the literal given to a lookup (translateMessage, TranslateOr, SetKey,
// a form's Text or Caption, a link's Tr ...), the literal given to a helper of a source file that hands
// its "key" parameter to such a lookup, the literals named like keys ("label_...", "btn_...") held in
// tables, and the keys the code builds from a table of its own (the panel error codes).
#include "screen_checks.h"

#include "intruder_link/jorv_error_map.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace vantor::tour;

namespace {

// The lookups of the code, by name, with the position of the key among their arguments.
const QMap<QString, int>& Lookups()
{
    static const QMap<QString, int> lookups {
        { "translateMessage", 0 },
        { "TranslateOr", 0 },
        { "TextOrKey", 0 },
        { "SetKey", 1 },
        { "SetItemKey", 2 },
        { "Text", 0 },
        { "Caption", 0 },
        { "Tr", 0 },
        { "Translate", 0 },
        { "L", 0 },
        { "AddFooterButton", 1 },
        { "NewKeyedButton", 2 },
        { "DropOperatorCommand", 2 },
        { "AddPanelRow", 3 },
        { "UpdateLoadLabelNoProgress", 0 },
    };
    return lookups;
}

QString WithoutComments(QString text)
{
    static const QRegularExpression line(QStringLiteral("//[^\n]*"));
    static const QRegularExpression block(
        QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    text.remove(block);
    text.remove(line);
    return text;
}

// The arguments of a call whose "(" ends just before at, split at the top-level commas.
QStringList ArgumentsAt(const QString& text, qsizetype at)
{
    QStringList arguments;
    QString current;
    int depth = 0;
    for (qsizetype i = at; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < text.size() && text.at(j) != QLatin1Char('"'))
                j += text.at(j) == QLatin1Char('\\') ? 2 : 1;
            current += text.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
            ++depth;
        if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            if (depth == 0) {
                arguments << current.trimmed();
                return arguments;
            }
            --depth;
        }
        if (c == QLatin1Char(',') && depth == 0) {
            arguments << current.trimmed();
            current.clear();
        } else
            current += c;
    }
    return arguments;
}

// The text of an argument that is a string literal (bare or wrapped); empty otherwise.
QString LiteralOf(const QString& argument)
{
    static const QRegularExpression literal(QStringLiteral(
        R"re(^(?:QStringLiteral\(|QLatin1String\(|QString::fromLatin1\(|QString::fromUtf8\(|u)?\s*"((?:[^"\\]|\\.)*)"\s*\)?$)re"));
    const auto match = literal.match(argument);
    return match.hasMatch() ? match.captured(1) : QString();
}

struct TCodeKeys {
    QMap<QString, QStringList> Keys; // key -> where it is looked up
};

TCodeKeys ReadCodeKeys(const QString& sourceRoot)
{
    QMap<QString, QString> files;
    for (const char* folder : { "src", "apps" }) {
        QDirIterator it(QDir(sourceRoot).filePath(QLatin1String(folder)), { "*.cpp", "*.h" }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                files.insert(QDir(sourceRoot).relativeFilePath(file.fileName()),
                    WithoutComments(QString::fromUtf8(file.readAll())));
        }
    }
    // Object names are not keys, however they are spelled.
    QSet<QString> objectNames;
    static const QRegularExpression objectName(
        QStringLiteral(R"re(setObjectName\(\s*(?:QStringLiteral\()?\s*"([^"]+)")re"));
    for (const QString& text : files)
        for (const auto& m : objectName.globalMatch(text))
            objectNames.insert(m.captured(1));

    TCodeKeys found;
    const auto add = [&found](const QString& key, const QString& where) {
        if (!key.isEmpty() && !found.Keys[key].contains(where))
            found.Keys[key] << where;
    };
    // A function or lambda with a parameter named "key": (name, parameters, where its body starts).
    static const QRegularExpression definition(QStringLiteral(
        R"(\b([A-Za-z_]\w*)\s*=?\s*(?:\[[^\]]*\]\s*)?\(([^()]*\bkey\b[^()]*)\)\s*(?:const\s*)?(?:->\s*[\w:<>*& ]+)?\{)"));
    static const QRegularExpression lookupCall(QStringLiteral(
        R"(\b(?:SetKey|translateMessage|TranslateOr|TextOrKey|Text|Caption|Tr|Translate)\s*\()"));
    static const QRegularExpression keyNamed(QStringLiteral(
        R"re("\|?((?:label|btn|txt|tooltip|cmd|err|log|msg|wrong|invalid|confirm|closing|db|progress_loader|vostrel_cmd|vostrel_error|kelto)_[a-z0-9_]+)")re"));

    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const QString& text = file.value();
        QMap<QString, int> lookups = Lookups();
        // The file's own helpers that hand their key on to a lookup.
        for (const auto& m : definition.globalMatch(text)) {
            const QStringList parameters = m.captured(2).split(QLatin1Char(','));
            int index = -1;
            for (int i = 0; i < parameters.size(); ++i)
                if (QRegularExpression(QStringLiteral(R"(\bkey\b)")).match(parameters.at(i)).hasMatch())
                    index = i;
            const QString body = text.mid(m.capturedEnd(), 600);
            const qsizetype end = body.indexOf(QLatin1String("\n}"));
            if (index >= 0 && lookupCall.match(end < 0 ? body : body.left(end)).hasMatch())
                lookups.insert(m.captured(1), index);
        }
        for (auto lookup = lookups.cbegin(); lookup != lookups.cend(); ++lookup) {
            const QRegularExpression call(
                QStringLiteral(R"((?<![\w])%1\s*\()").arg(QRegularExpression::escape(lookup.key())));
            for (const auto& m : call.globalMatch(text)) {
                const QStringList arguments = ArgumentsAt(text, m.capturedEnd());
                if (lookup.value() < arguments.size())
                    add(LiteralOf(arguments.at(lookup.value())),
                        file.key() + QLatin1Char(' ') + lookup.key());
            }
        }
        for (const auto& m : keyNamed.globalMatch(text))
            if (!objectNames.contains(m.captured(1)))
                add(m.captured(1), file.key());
    }
    // Tables of keys that the code walks (file, array): every text in the array's braces is a key.
    const struct {
        const char* File;
        const char* Array;
    } keyTables[] = { { "src/monitor/big_log_form.cpp", "Headers" },
        { "src/monitor/sens_values_form.cpp", "Headers" } };
    for (const auto& table : keyTables) {
        const QString text = files.value(QString::fromLatin1(table.File));
        const qsizetype at = text.indexOf(QLatin1String(table.Array) + QLatin1Char('['));
        const qsizetype open = text.indexOf(QLatin1Char('{'), at);
        const qsizetype close = text.indexOf(QLatin1Char('}'), open);
        if (at < 0 || open < 0 || close < 0) {
            add(QStringLiteral("<no table %1 in %2>")
                    .arg(QLatin1String(table.Array), QLatin1String(table.File)),
                QLatin1String(table.File));
            continue;
        }
        static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)+)")re"));
        for (const auto& m : literal.globalMatch(text.mid(open, close - open)))
            // A key begins with a letter (the language files hold no other).
            if (m.captured(1).at(0).isLetter())
                add(m.captured(1), QLatin1String(table.File) + QLatin1Char(' ') + QLatin1String(table.Array));
    }
    // Built from the panel error table.
    for (int byte = 0; byte < 256; ++byte)
        add(TJorvErrorMap::GetError(byte), QStringLiteral("TJorvErrorMap"));
    return found;
}

TEST(LanguageKeys, EveryKeyTheProgramsLookUpHasATextInEveryLanguage)
{
    const TLanguageKeys languages = TLanguageKeys::Read(QStringLiteral(VANTOR_SOURCE_DIR "/assets/lang"));
    ASSERT_EQ(languages.Languages(), (QStringList { "English", "Deutsch" }));
    const TCodeKeys code = ReadCodeKeys(QStringLiteral(VANTOR_SOURCE_DIR));

    // The reading finds each kind of lookup.
    for (const char* key : { "confirm_exit", "btn_arm_area", "Camera editor", "Font size:", "cmd_button_yes",
             "log_event_command_reset", "vostrel_error_51", "tooltip_send_message", "label_export_done",
             "Confirmed by User" })
        EXPECT_TRUE(code.Keys.contains(QString::fromLatin1(key))) << key;
    EXPECT_GT(code.Keys.size(), 200);
    // Settings names and object names are not taken for keys.
    for (const char* notKey : { "TextColor", "tooltip_popup", "styleLookup" })
        EXPECT_FALSE(code.Keys.contains(QString::fromLatin1(notKey))) << notKey;

    for (const QString& language : languages.Languages()) {
        QStringList missing;
        for (auto it = code.Keys.cbegin(); it != code.Keys.cend(); ++it)
            if (languages.Text(language, it.key()).isEmpty())
                missing << it.key() + QStringLiteral("  (") + it.value().join(QStringLiteral(", "))
                        + QLatin1Char(')');
        EXPECT_EQ(missing.join(QLatin1Char('\n')).toStdString(), "") << language.toStdString();
    }
}

// Both files hold the same keys, so a text added to one is not forgotten in the other.
TEST(LanguageKeys, BothLanguageFilesHoldTheSameKeys)
{
    const QString folder = QStringLiteral(VANTOR_SOURCE_DIR "/assets/lang");
    const TLanguageKeys languages = TLanguageKeys::Read(folder);
    QStringList onlyInOne;
    for (const QString& key : languages.Keys())
        for (const QString& language : languages.Languages())
            if (languages.Text(language, key).isEmpty())
                onlyInOne << language + QStringLiteral(" lacks ") + key;
    onlyInOne.sort();
    EXPECT_EQ(onlyInOne.join(QLatin1Char('\n')).toStdString(), "");
}

} // namespace
