// The sub-zone dialogs: the name dialog closes only with a name, by its OK button or Enter, starts empty
// at every showing and gives no name after Cancel; the selection dialog lists the plan's sub-zones in
// order and gives the row chosen, or none when OK is pressed with no row chosen or Cancel. Every button
// has one click handler and the look its style name gives it.
#include "test_support.h"

#include "designer/sub_zone_name_form.h"
#include "designer/sub_zone_selection_form.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "shell/caption_translator.h"
#include "shell/style_switch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vantor::test;

namespace {

// Runs step once the dialog is up, then lets it go on. The dialog must close exactly once: a button with
// two click handlers would close it twice.
int execWith(QDialog& dialog, const std::function<void()>& step)
{
    int closings = 0;
    const auto counting = QObject::connect(&dialog, &QDialog::finished, [&closings] { ++closings; });
    QTimer::singleShot(0, &dialog, [&dialog, step] {
        waitUntil([&dialog] { return dialog.isVisible(); });
        step();
    });
    const int result = dialog.exec();
    QApplication::processEvents();
    QObject::disconnect(counting);
    EXPECT_EQ(closings, 1);
    return result;
}

TEST(SubZoneNameForm, ClosesOnlyWithANameAndStartsEmpty)
{
    TSubZoneNameForm form;
    EXPECT_EQ(TCaptionTranslator::KeyOf(form.SubZoneNameLabel), QStringLiteral("dialog_subzone_subzone"));
    EXPECT_EQ(TCaptionTranslator::KeyOf(form.SetNameBtn), QStringLiteral("cmd_button_ok"));
    EXPECT_EQ(TCaptionTranslator::KeyOf(form.CancelBtn), QStringLiteral("cmd_button_cancel"));
    EXPECT_EQ(TStyleSwitch::StyleLookup(form.SetNameBtn), QStringLiteral("buttonstylegreen"));
    EXPECT_EQ(TStyleSwitch::StyleLookup(form.CancelBtn), QStringLiteral("buttonstylered"));

    // OK with an empty field keeps the dialog open; a name and OK close it with that name.
    bool stayedOpen = false;
    EXPECT_EQ(execWith(form,
                  [&] {
                      form.SetNameBtn->click();
                      stayedOpen = form.isVisible();
                      form.SubZoneNameEdit->setText(QStringLiteral("Hall"));
                      form.SetNameBtn->click();
                  }),
        QDialog::Accepted);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(form.SubZoneName(), QStringLiteral("Hall"));

    // Shown again it starts empty; Enter in the field is OK.
    bool startedEmpty = false;
    EXPECT_EQ(execWith(form,
                  [&] {
                      startedEmpty = form.SubZoneNameEdit->text().isEmpty();
                      form.SubZoneNameEdit->setText(QStringLiteral("Stairs"));
                      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                      QApplication::sendEvent(form.SubZoneNameEdit, &enter);
                  }),
        QDialog::Accepted);
    EXPECT_TRUE(startedEmpty);
    EXPECT_EQ(form.SubZoneName(), QStringLiteral("Stairs"));

    // Escape is Cancel: no name.
    EXPECT_EQ(execWith(form,
                  [&] {
                      form.SubZoneNameEdit->setText(QStringLiteral("Gone"));
                      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                      QApplication::sendEvent(form.SubZoneNameEdit, &escape);
                  }),
        QDialog::Rejected);
    EXPECT_TRUE(form.SubZoneName().isEmpty());
}

TEST(SubZoneSelectionForm, ListsThePlansSubZonesAndGivesTheOneChosen)
{
    TvirtualZoneObject plan(QString(), QImage(), QStringLiteral("Ground floor"), true, false);
    for (const char* name : { "Hall", "Kitchen", "Stairs" }) {
        auto sub = std::make_unique<TVirtualZoneSubObject>();
        sub->SetName(QString::fromLatin1(name));
        plan.SubZonesList.push_back(std::move(sub));
    }
    TSubZoneSelectionForm form;
    EXPECT_EQ(TCaptionTranslator::KeyOf(&form), QStringLiteral("Select Area"));
    EXPECT_EQ(TStyleSwitch::StyleLookup(form.SelectButton), QStringLiteral("buttonstylegreen"));
    EXPECT_EQ(TStyleSwitch::StyleLookup(form.CancelButton), QStringLiteral("buttonstylered"));

    const struct {
        const char* name;
        int row; // -1: none chosen
        bool ok;
        TVirtualZoneSubObject* expected;
    } cases[] = {
        { "second row and OK", 1, true, plan.SubZonesList[1].get() },
        { "OK with no row chosen, then Cancel", -1, true, nullptr },
        { "a row and Cancel", 2, false, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.FormShow(plan);
        ASSERT_EQ(form.ZonesTreeView->topLevelItemCount(), 3);
        EXPECT_EQ(form.ZonesTreeView->topLevelItem(0)->text(0), QStringLiteral("Hall"));
        EXPECT_EQ(form.ZonesTreeView->topLevelItem(2)->text(0), QStringLiteral("Stairs"));
        bool stayedOpen = false;
        const int result = execWith(form, [&] {
            if (c.row >= 0)
                form.ZonesTreeView->setCurrentItem(form.ZonesTreeView->topLevelItem(c.row));
            (c.ok ? form.SelectButton : form.CancelButton)->click();
            if (form.isVisible()) {
                // OK without a choice does nothing: the dialog waits for a row or Cancel.
                stayedOpen = true;
                form.CancelButton->click();
            }
        });
        EXPECT_EQ(stayedOpen, c.row < 0);
        EXPECT_EQ(result, c.ok && c.row >= 0 ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(form.SubZone, c.ok ? c.expected : nullptr);
        EXPECT_EQ(form.ID, c.ok && c.expected ? c.expected->ID : QUuid());
    }
}

// What the list highlights is what OK takes: the dialog opens with no row highlighted and OK off, even
// once the list has the keyboard's focus; the row moved to with the keys or clicked is the chosen one, at
// every showing.
TEST(SubZoneSelectionForm, TheHighlightedRowIsTheOneOkTakes)
{
    TvirtualZoneObject plan(QString(), QImage(), QStringLiteral("Ground floor"), true, false);
    for (const char* name : { "Hall", "Kitchen", "Stairs" }) {
        auto sub = std::make_unique<TVirtualZoneSubObject>();
        sub->SetName(QString::fromLatin1(name));
        plan.SubZonesList.push_back(std::move(sub));
    }
    TSubZoneSelectionForm form;
    QTreeWidget* list = form.ZonesTreeView;
    // The highlighted rows: the selected ones, and the current one (drawn with the focus' mark).
    const auto highlighted = [list] {
        QList<QTreeWidgetItem*> rows = list->selectedItems();
        if (list->currentItem() && !rows.contains(list->currentItem()))
            rows << list->currentItem();
        return rows;
    };
    const auto key = [list](int code) {
        for (const QEvent::Type type : { QEvent::KeyPress, QEvent::KeyRelease }) {
            QKeyEvent event(type, code, Qt::NoModifier);
            QApplication::sendEvent(list, &event);
        }
    };

    const struct {
        const char* name;
        std::function<void()> choose;
        int expected;
    } cases[] = {
        { "Down onto the first row", [&] { key(Qt::Key_Down); }, 0 },
        { "Down twice", [&] { key(Qt::Key_Down), key(Qt::Key_Down); }, 1 },
        { "a click on the last row",
            [&] {
                const QRect rect = list->visualItemRect(list->topLevelItem(2));
                for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
                    QMouseEvent event(type, QPointF(rect.center()),
                        list->viewport()->mapToGlobal(rect.center()), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(list->viewport(), &event);
                }
            },
            2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.FormShow(plan);
        QList<QTreeWidgetItem*> atOpen { nullptr };
        bool okAtOpen = true;
        QList<QTreeWidgetItem*> atChoice;
        bool okAtChoice = false;
        const int result = execWith(form, [&] {
            form.activateWindow();
            list->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            atOpen = highlighted();
            okAtOpen = form.SelectButton->isEnabled();
            c.choose();
            atChoice = highlighted();
            okAtChoice = form.SelectButton->isEnabled();
            form.SelectButton->click();
            if (form.isVisible())
                form.CancelButton->click();
        });
        EXPECT_TRUE(atOpen.isEmpty()) << "a row stands out before one is chosen";
        EXPECT_FALSE(okAtOpen);
        ASSERT_EQ(atChoice.size(), 1);
        EXPECT_EQ(atChoice.first(), list->topLevelItem(c.expected));
        EXPECT_TRUE(okAtChoice);
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(form.SubZone, plan.SubZonesList[c.expected].get()) << "OK takes the highlighted row";
    }
}

} // namespace
