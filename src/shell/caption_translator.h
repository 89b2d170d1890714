#pragma once
// Captions written as language keys: a widget given a key shows the key's text in the current language,
// or the key itself when the language has none, and shows it anew at every language switch. Widgets that
// show what a user typed (names, messages) never get a key, so they are never translated.
#include <QString>

class QComboBox;
class QWidget;

class TCaptionTranslator {
public:
    TCaptionTranslator() = delete;

    // Gives the widget its key and shows the key's text now. Buttons (their text), labels, group boxes
    // and line edits (their placeholder) have captions; for any other widget the window title is set.
    static void SetKey(QWidget* widget, const QString& key);
    // Gives an entry of a combo box its key and shows the key's text there now, or the entry's own text
    // in a language that lacks the key (the other entries stay as they are: numbers, names).
    static void SetItemKey(QComboBox* box, int index, const QString& key);
    // The key the widget was given; empty when none.
    static QString KeyOf(const QWidget* widget);
    // Shows every keyed caption of root and its descendants in the current language.
    static void Apply(QWidget* root);
    // The same for every window of the application (the language switch).
    static void ApplyToAllWindows();
};
