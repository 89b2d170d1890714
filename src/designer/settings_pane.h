#pragma once
// A small settings pane of the property area (a fire zone's or an area's name, a panel's connection):
// a frame of the "PanelMini" look, hidden until the property editor shows it, and the makings of its
// fields, captions and buttons, whose texts are language keys. GUI thread only.
#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

class TSettingsPane : public QFrame {
public:
    // name: the pane's object name, by which the editor shows it.
    TSettingsPane(const char* name, QWidget* parent);

    static QLineEdit* Edit(QWidget* parent, const char* name);
    static QPushButton* Button(QWidget* parent, const char* name, const char* key);
    static QLabel* Caption(QWidget* parent, const char* key, const char* name = nullptr);
    // The character rules of a field: what cannot be typed never reaches it.
    static void KeepOnly(QLineEdit* field, const char* pattern);
};
