#pragma once
// The frames both main windows are built of: a named panel with its style lookup, a caption over a
// pane, and the window's central panel with its column of no margins.
#include <QString>

class QFrame;
class QLabel;
class QMainWindow;
class QVBoxLayout;
class QWidget;

class TPaneFrame {
public:
    // A frame named name; lookup, when given, is its style lookup.
    static QFrame* Panel(const QString& name, QWidget* parent, const QString& lookup = QString());
    // A pane's caption: the language key's text in the "labelHeader" look.
    static QLabel* Header(const QString& key, QWidget* parent);
    // The window's central panel ("panelmainbackground") and, in column, its column: no margins, no
    // spacing.
    static QFrame* CentralColumn(QMainWindow* window, QVBoxLayout*& column);
};
