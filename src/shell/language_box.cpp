/*
 * Fills a language combo box from a copy of the store's languages and selects one entry by its
 * text. Filling is silent, so the first selection made through SelectLanguage is what starts the
 * language switch.
 */
#include "shell/language_box.h"

#include "shell/language_store.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>

void TLanguageBox::PopulateLanguages(QComboBox* box, const TLanguageStore& store)
{
    // The blocker keeps clear() and addItem from signalling a language change while the box is
    // rebuilt.
    const QSignalBlocker quiet(box);
    box->clear();
    for (const TLanguage& language : store.Languages()) {
        // The picture starts transparent, so an entry without a usable flag still gets an icon of
        // FlagSize.
        QPixmap flag(FlagSize, FlagSize);
        flag.fill(Qt::transparent);
        if (!language.Flag.isNull())
            flag = QPixmap::fromImage(
                language.Flag.scaled(FlagSize, FlagSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        box->addItem(QIcon(flag), language.Name);
        box->setItemData(box->count() - 1, QColor(Qt::white), Qt::ForegroundRole);
    }
    box->setCurrentIndex(-1);
}

bool TLanguageBox::SelectLanguage(QComboBox* box, const QString& name, bool firstWhenNone)
{
    const QString wanted = name.isEmpty() ? QStringLiteral("English") : name;
    int found = -1;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == wanted)
            found = i;
    if (found < 0 && firstWhenNone && box->count() > 0)
        found = 0;
    if (found < 0)
        return false;
    // setCurrentIndex does not signal when the index stays the same, hence the explicit emit.
    if (box->currentIndex() == found)
        // Selecting the entry already selected still switches, as a first selection does.
        Q_EMIT box->currentIndexChanged(found);
    else
        box->setCurrentIndex(found);
    return true;
}
