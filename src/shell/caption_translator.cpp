/*
 * Stores a language key on a widget as a dynamic property and writes the key's text into whichever
 * caption that widget type has. Combo box entries keep a map property from index to key and the
 * entry's original text. Apply reads these properties back for a widget and all its descendants
 * from TLanguageStore. A language switch therefore needs only ApplyToAllWindows.
 */
#include "shell/caption_translator.h"

#include "shell/language_store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace {

const char* const KeyProperty = "vantorCaptionKey";
// A combo box's keyed entries: index to (key, the entry's own text, shown where a language lacks the key).
const char* const ItemKeysProperty = "vantorItemKeys";

void showItems(QComboBox* box)
{
    const QVariantMap keys = box->property(ItemKeysProperty).toMap();
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        const int index = it.key().toInt();
        const QStringList entry = it.value().toStringList();
        // Skipped entries include an index past the box's current count, as after items were
        // removed; their key stays stored but shows nothing.
        if (index < 0 || index >= box->count() || entry.size() != 2)
            continue;
        const QString text = TLanguageStore::Instance().Text(entry.at(0));
        // Unlike captions, an entry with no translation falls back to its original text rather
        // than to the key.
        box->setItemText(index, text.isEmpty() ? entry.at(1) : text);
    }
}

void show(QWidget* widget, const QString& key)
{
    const QString text = TLanguageStore::Instance().TextOrKey(key);
    // Check boxes and radio buttons are buttons too, so they take this branch; a widget of no
    // listed type gets its window title set.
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

void TCaptionTranslator::SetItemKey(QComboBox* box, int index, const QString& key)
{
    QVariantMap keys = box->property(ItemKeysProperty).toMap();
    // A second call for the same index keeps the text saved the first time, since itemText by then
    // holds a translation: entry "Small" shown as "Klein" is still remembered as "Small".
    const QString own = keys.value(QString::number(index)).toStringList().value(1, box->itemText(index));
    keys.insert(QString::number(index), QStringList { key, own });
    box->setProperty(ItemKeysProperty, keys);
    // Refreshes every keyed entry of the box, not only this one.
    showItems(box);
}

QString TCaptionTranslator::KeyOf(const QWidget* widget)
{
    return widget->property(KeyProperty).toString();
}

void TCaptionTranslator::Apply(QWidget* root)
{
    if (root == nullptr)
        return;
    // The root is handled on its own because findChildren returns descendants only.
    const QString own = KeyOf(root);
    if (!own.isEmpty())
        show(root, own);
    if (auto* box = qobject_cast<QComboBox*>(root))
        showItems(box);
    // findChildren searches recursively, so nested widgets are reached too.
    for (QWidget* child : root->findChildren<QWidget*>()) {
        const QString key = KeyOf(child);
        if (!key.isEmpty())
            show(child, key);
        if (auto* box = qobject_cast<QComboBox*>(child))
            showItems(box);
    }
}

void TCaptionTranslator::ApplyToAllWindows()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        Apply(window);
}
