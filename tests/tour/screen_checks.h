#pragma once
// What an operator would see wrong on a window, read from its widgets: the checks of the screen tour,
// usable on any top-level widget of either program (a main window, a dialog, a popup, a message box).
//   - KeyText:     a visible text that is a key of the language files (and not the text of that key in the
//                  language shown; in the journal browser, in any language: its rows keep the language
//                  they were written in), or a key-shaped text ("label_x_y") that no language file knows;
//   - BlankButton: a button or tool button that shows neither a text nor a picture;
//   - Placeholder: a picture shown by a label, a button, a tree or list row or a plan item that is the
//                  placeholder the programs show for a missing picture file;
//   - NoStyleRule: a widget whose style name ("styleLookup") has no rule in the style sheet in force;
//   - CutText:     a label, button or check box narrower or lower than its text needs, or whose text
//                  reaches beyond the edge of a parent (a form too small for what it holds), and a
//                  table's column header narrower than its text; a control that shows its whole text in
//                  a tooltip when hovered (property "fullTextTip" set) may be cut when the text is data
//                  (a name), never when it is a caption of the program's own (a text with a caption key,
//                  TCaptionTranslator);
//   - SmallFont:   a text drawn smaller than the font its widget asks for through the property
//                  "designFontPx" (the pixel size a control is given, which a sheet may override).
// Each finding names the widget by its object names from the top widget down.
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace vantor::tour {

struct TFinding {
    QString Check; // "KeyText", "BlankButton", ...
    QString Where; // the widget's path of object names (class names where it has none)
    QString What; // the text or picture concerned
    QString Line() const { return Check + QStringLiteral(": ") + Where + QStringLiteral(": ") + What; }
};

// Every key of the language files, each with its text in every language: what KeyText compares with.
class TLanguageKeys {
public:
    // Reads "<folder>/<language>/<language>.txt" for each language named in "<folder>/languages.txt".
    static TLanguageKeys Read(const QString& langFolder);
    bool IsKey(const QString& text) const { return FTexts.contains(text); }
    // Whether text is a key whose text reads the same in one of the languages (a text a journal row
    // recorded in that language shows).
    bool IsTextOfSomeLanguage(const QString& text) const;
    // The text of key in that language (empty when that language has none).
    QString Text(const QString& language, const QString& key) const;
    QStringList Languages() const { return FLanguages; }
    QSet<QString> Keys() const;

private:
    QStringList FLanguages;
    QHash<QString, QHash<QString, QString>> FTexts; // key -> language -> text
};

class TScreenChecks {
public:
    // language: the language shown (its texts are fine to show, even where a key reads the same).
    TScreenChecks(const TLanguageKeys& keys, const QString& language);

    // Runs every check on the top widget and its visible descendants.
    QList<TFinding> Check(QWidget* top) const;

    // A text that looks like a language key: lower-case words joined by "_" ("btn_arm_area").
    static bool KeyShaped(const QString& text);
    // Whether a picture is the placeholder for a missing picture file, at any size.
    static bool IsPlaceholder(const QImage& picture);
    // The path of object names from top down to widget.
    static QString PathOf(const QWidget* widget, const QWidget* top);

private:
    void CheckText(const QString& where, const QString& text, QList<TFinding>& findings) const;
    void CheckPicture(const QString& where, const QImage& picture, QList<TFinding>& findings) const;

    const TLanguageKeys& FKeys;
    QString FLanguage;
};

} // namespace vantor::tour
