#pragma once
// The icon-only buttons of both main windows' bars: auto-raised, in the "ImageButton" look, their
// caption a language key (shown as the button's tip by the window that filters its events).
#include <QList>
#include <QString>

class QObject;
class QToolButton;
class QWidget;

class TIconButton {
public:
    // A button named name with the caption key; iconSize square; filter, when given, watches its events.
    static QToolButton* Make(
        QWidget* parent, const QString& name, const QString& key, int iconSize, QObject* filter = nullptr);
    // The button of that name in buttons; none when no button has it.
    static QToolButton* FindByName(const QList<QToolButton*>& buttons, const QString& name);
};
