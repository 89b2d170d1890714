/*
 * Builds the icon-only bar buttons in one place and finds them again by object name. Make sets the
 * look, the square icon size and the caption key together; FindByName searches a list that the
 * caller keeps.
 */
#include "shell/icon_button.h"

#include "shell/caption_translator.h"
#include "shell/style_switch.h"

#include <QToolButton>

QToolButton* TIconButton::Make(
    QWidget* parent, const QString& name, const QString& key, int iconSize, QObject* filter)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    TStyleSwitch::SetStyleLookup(button, QStringLiteral("ImageButton"));
    // The caption is a language key and is shown as the button's tip.
    TCaptionTranslator::SetKey(button, key);
    // Without a filter nothing watches the button's events, so the window that shows the key's
    // text as a tip has to be passed here.
    if (filter)
        button->installEventFilter(filter);
    return button;
}

QToolButton* TIconButton::FindByName(const QList<QToolButton*>& buttons, const QString& name)
{
    // This is a linear search, and the first button with the name wins.
    for (QToolButton* button : buttons)
        if (button->objectName() == name)
            return button;
    return nullptr;
}
