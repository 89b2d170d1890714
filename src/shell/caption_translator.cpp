#include "shell/caption_translator.h"

#include "shell/language_store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace {

const char* const KeyProperty = "vantorCaptionKey";

void show(QWidget* widget, const QString& key)
{
    const QString text = TLanguageStore::Instance().TextOrKey(key);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setPlaceholderText(text);
    else
        widget->setWindowTitle(text);
}

} // namespace

void TCaptionTranslator::SetKey(QWidget* widget, const QString& key)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        // Our own texts, shown as written: never rich text.
        label->setTextFormat(Qt::PlainText);
    widget->setProperty(KeyProperty, key);
    show(widget, key);
}

QString TCaptionTranslator::KeyOf(const QWidget* widget)
{
    return widget->property(KeyProperty).toString();
}

void TCaptionTranslator::Apply(QWidget* root)
{
    if (root == nullptr)
        return;
    const QString own = KeyOf(root);
    if (!own.isEmpty())
        show(root, own);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        const QString key = KeyOf(child);
        if (!key.isEmpty())
            show(child, key);
    }
}

void TCaptionTranslator::ApplyToAllWindows()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        Apply(window);
}
