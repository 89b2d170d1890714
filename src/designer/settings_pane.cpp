/*
 * Makes the property area's small panes and their child widgets. Each factory gives its widget an
 * object name to be found by. Captions and buttons get a language key instead of text, so
 * TCaptionTranslator supplies their words. Looks are attached by name through TStyleSwitch and are
 * not set here.
 */
#include "designer/settings_pane.h"

#include "shell/caption_translator.h"
#include "shell/style_switch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

TSettingsPane::TSettingsPane(const char* name, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QString::fromLatin1(name));
    TStyleSwitch::SetStyleLookup(this, QStringLiteral("PanelMini"));
    // Starts hidden; the property editor decides when it shows.
    hide();
}

QLineEdit* TSettingsPane::Edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QPushButton* TSettingsPane::Button(QWidget* parent, const char* name, const char* key)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    TCaptionTranslator::SetKey(b, QString::fromLatin1(key));
    TStyleSwitch::SetStyleLookup(b, QStringLiteral("plon button"));
    return b;
}

QLabel* TSettingsPane::Caption(QWidget* parent, const char* key, const char* name)
{
    auto* l = new QLabel(parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    TCaptionTranslator::SetKey(l, QString::fromLatin1(key));
    return l;
}

void TSettingsPane::KeepOnly(QLineEdit* field, const char* pattern)
{
    // The field is the validator's Qt parent, so the validator goes when the field goes; input
    // that can never grow into a match of pattern is refused as it is typed.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), field));
}
