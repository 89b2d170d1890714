#pragma once
// The two looks of the programs, dark and light: a style sheet each in the shell's resources, applied to
// the whole application so that every open window restyles at once. Widgets name the look they take
// through the "styleLookup" property, which the sheets select on.
#include <QString>

class QWidget;

enum class TStyleBook { Dark, Light };

class TStyleSwitch {
public:
    TStyleSwitch() = delete;

    // "dark" or "light", as stored.
    static QString Name(TStyleBook style);
    // The start-up choice from a stored text: empty or "dark" is dark, "light" is light; any other text
    // keeps the look the windows are designed in, which is dark.
    static TStyleBook FromStored(const QString& stored);
    // The style sheet of a look.
    static QString StyleSheet(TStyleBook style);

    // Applies the look to the application: every window, open or opened later, takes it.
    static void Apply(TStyleBook style);
    // The look applied last (dark before any).
    static TStyleBook Current();

    // Gives a widget a style lookup name (empty: none) and restyles it.
    static void SetStyleLookup(QWidget* widget, const QString& lookup);
    static QString StyleLookup(const QWidget* widget);
};
