#pragma once
// The language box of a program's window: one entry per language of the store, with its flag, in index
// order; choosing an entry is the language switch (the box's currentIndexChanged).
#include <QString>

class QComboBox;
class TLanguageStore;

class TLanguageBox {
public:
    TLanguageBox() = delete;

    // Side of the square each flag is drawn in.
    static constexpr int FlagSize = 256;

    // Empties the box and adds one entry per language: its name as text (white), its flag as icon (an
    // empty picture when it has none). No entry ends up selected and no change is signalled.
    static void PopulateLanguages(QComboBox* box, const TLanguageStore& store);
    // Selects the entry whose text is name (the last one when several are); with an empty name the one
    // whose text is "English". When none matches the selection stays, unless firstWhenNone, which then
    // selects the first entry. Selecting signals the change. Returns whether an entry was selected.
    static bool SelectLanguage(QComboBox* box, const QString& name, bool firstWhenNone = false);
};
