// The screen tour of plandesk: on a fresh demo site (tools/demosite; the designer talks to no panel), the
// designer is logged in as its program logs in, and every window, panel, dialog and box it shows is opened
// in English and German, dark and light, with the window at its smallest size: the main window with each
// plan, the property panel of every kind of tree row of each family with its colour panel (and the Kelto
// size bar moved), a detector placed into a sub-zone from its tree row, the sub-zone panel, the plan edit
// panel adding and editing, the icon tip over the window, the camera editor with its colour panel, the
// add-device form with its type list open, the mail form, the sub-zone dialogs, the login form (alone and
// over the window), the about box and the boxes (the file dialogs are Qt's own, which the programs do not
// translate). Each is checked by the screen checks (screen_checks.h) and, under scripts/tour, saved as a
// picture into tour/plandesk/. The test fails on any finding; its message lists them all.
//
// Extending the tour: a panel shown beside the tree or over the plan is shot with tour.Shot(&window,
// "name") once it is up (wait out its fade with Settle); a modal form or box with tour.ShotModal("name",
// [&] { what opens it; }, [](QWidget*) { Settle(ms); }), which shoots it and closes it with its cancel
// or escape answer. A kind of tree row the site gains is shot as "panel-<kind>" once RowsOfEachKind
// names it.
#include "screen_tour.h"

#include "designer/add_remove_sensor.h"
#include "designer/camera_form.h"
#include "designer/color_panel.h"
#include "designer/configurator_login_form.h"
#include "designer/designer_email_options_form.h"
#include "designer/designer_tree.h"
#include "designer/designer_tree_item.h"
#include "designer/item_display_panel.h"
#include "designer/main_window.h"
#include "designer/plan_card.h"
#include "designer/plan_desk.h"
#include "designer/plandesk_program.h"
#include "designer/property_editor.h"
#include "designer/sub_zone_name_form.h"
#include "designer/sub_zone_selection_form.h"
#include "model/fire/sensor_object.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/vantor_settings.h"
#include "records/mail_receiver_store.h"
#include "shell/busy_overlay.h"
#include "shell/custom_tool_tip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <map>

#if defined(VANTOR_DEMOSITE)

using namespace vantor::tour;

namespace {

// The first tree row of each kind of object, named after it ("fire-panel", "vostrel-zone", ...): devices
// split into fire detectors, fire cameras and the cameras of Vostrel and Kelto areas.
std::map<QString, TDesignerTreeItem*> RowsOfEachKind(QTreeWidget& view)
{
    static const char* const kinds[]
        = { "", "fire-panel", "fire-zone", "fire-device", "subzone", "vostrel-panel", "vostrel-area",
              "vostrel-zone", "vostrel-output", "kelto-panel", "kelto-area", "kelto-zone", "kelto-siren" };
    std::map<QString, TDesignerTreeItem*> rows;
    for (QTreeWidgetItemIterator it(&view); *it; ++it) {
        if ((*it)->type() != TDesignerTreeItem::ItemType)
            continue;
        auto* row = static_cast<TDesignerTreeItem*>(*it);
        QString kind = QString::fromLatin1(kinds[row->Object().index()]);
        if (TsensorObject* device = row->As<TsensorObject>(); device && device->IsCamera()) {
            const auto* area = dynamic_cast<TDesignerTreeItem*>(row->parent());
            kind = area && area->As<TVostrelArea>() ? QStringLiteral("vostrel-camera")
                : area && area->As<TKeltoArea>()    ? QStringLiteral("kelto-camera")
                                                    : QStringLiteral("fire-camera");
        }
        if (!kind.isEmpty() && !rows.count(kind))
            rows[kind] = row;
    }
    return rows;
}

class PlandeskTour : public ::testing::Test {
protected:
    PlandeskTour() { QApplication::setQuitOnLastWindowClosed(false); }
};

TEST_F(PlandeskTour, EveryScreenInEveryLanguageAndLookShowsTextsPicturesAndStyles)
{
    // The designer reaches no panel: the demo's ports are never used.
    ASSERT_EQ(WriteDemoSite(VANTOR_DEMOSITE, { 1 }, { 1 }, { 1 }).toStdString(), "");
    ASSERT_TRUE(TPlandeskProgram::WritePictures(QDir::currentPath()));

    TScreenTour tour(QDir::current().filePath("lang"));
    {
        TMainWindowParts parts;
        int ended = -1;
        parts.EndProcess = [&ended](int code) { ended = code; };
        // As the program logs in on a screenshot run: the first account with the first password.
        parts.ShowLogin = [](TConfiguratorLoginForm& login) {
            return login.username_combo->count() > 0
                && login.LoginAs(login.username_combo->itemText(0), TVantorSettings::InitialAdminPassword());
        };
        parts.StartCamRelay = [] { return false; };
        parts.ShutdownPauseMs = 10;
        parts.FinalPauseMs = 10;
        TMainWindow window(std::move(parts));
        window.setGeometry(0, 0, 1600, 900);
        window.show();
        ASSERT_TRUE(WaitFor(
            [&] {
                return ended >= 0
                    || (window.AnimationInit() && !window.PanelHolderLoadProgress()->isVisible());
            },
            30000));
        ASSERT_LT(ended, 0);
        window.StopCameraLink();
        Settle(800); // the work area's reveal

        QTreeWidget& view = *window.TreeView1();
        view.expandAll();
        const std::map<QString, TDesignerTreeItem*> rows = RowsOfEachKind(view);
        for (const char* kind : { "fire-panel", "fire-zone", "fire-device", "fire-camera", "subzone",
                 "vostrel-panel", "vostrel-area", "vostrel-zone", "vostrel-output", "vostrel-camera",
                 "kelto-panel", "kelto-area", "kelto-zone", "kelto-siren", "kelto-camera" })
            EXPECT_TRUE(rows.count(QString::fromLatin1(kind))) << "the demo has a row of kind " << kind;
        // Every screen at the window's smallest size, where captions have the least room: the size its
        // layout allows with what it shows now (a panel shown may need more).
        const auto smallest = [&] {
            window.resize(window.minimumSizeHint());
            Settle(50);
        };
        const auto click = [&](TDesignerTreeItem* row) {
            view.setCurrentItem(row);
            Q_EMIT view.itemClicked(row, 0);
            smallest();
            view.scrollToItem(row);
            Settle(20);
        };
        const auto rowOf = [&](const char* kind) {
            const auto it = rows.find(QString::fromLatin1(kind));
            return it == rows.end() ? nullptr : it->second;
        };
        // Receivers for the mail form's grid.
        for (const char* name : { "Site manager", "Night watch", "Service" })
            TMailReceiverStore::Add(window.Db(), QString::fromLatin1(name),
                QString::fromLatin1(name).toLower().remove(QLatin1Char(' '))
                    + QStringLiteral("@example.com"));
        const QList<TPlanCard*> cards = window.PlanStrip()->findChildren<TPlanCard*>();
        ASSERT_FALSE(cards.isEmpty());

        for (const TTourVariant& variant : TScreenTour::Variants()) {
            tour.Begin(variant);
            window.ComboBox2()->setCurrentIndex(window.ComboBox2()->findText(variant.Language));
            window.ChangeStyle(variant.Style);
            smallest();
            Settle(100);
            tour.Shot(&window, QStringLiteral("main-window"));

            // Every plan, as its card selects it.
            int n = 0;
            for (TPlanCard* card : cards) {
                Q_EMIT card->Clicked(card->PlanID());
                smallest();
                tour.Shot(&window, QStringLiteral("plan-%1").arg(++n));
            }
            Q_EMIT cards.first()->Clicked(cards.first()->PlanID());

            // The property panel of every kind of row, and the colour panel of the item panels.
            for (const auto& [kind, row] : rows) {
                click(row);
                tour.Shot(&window, QStringLiteral("panel-") + kind);
            }
            // The Kelto size bar moved: its label reads the bar before Apply.
            if (TDesignerTreeItem* row = rowOf("kelto-zone")) {
                click(row);
                TItemDisplayPanel* kelto = window.PropertyEditor()->KeltoItemPanel();
                kelto->SizeBar->setValue(kelto->SizeBar->value() == 6 ? 7 : 6);
                tour.Shot(&window, QStringLiteral("panel-kelto-zone-size-moved"));
            }
            // The item panels of the three families are one panel: its colour panel is shot on one.
            for (const char* kind : { "fire-device" }) {
                TDesignerTreeItem* row = rowOf(kind);
                if (!row)
                    continue;
                click(row);
                auto* panel = qobject_cast<TItemDisplayPanel*>(window.PropertyEditor()->ShownPanel());
                if (!panel) {
                    tour.AddFinding(QString::fromLatin1(kind), QStringLiteral("NoWindow"),
                        QStringLiteral("no item panel shown"));
                    continue;
                }
                panel->RectClicked(panel->ForeColor);
                Settle(TColorPanel::FadeMs + 100);
                tour.Shot(&window, QStringLiteral("colour-panel-") + QString::fromLatin1(kind));
                panel->ClosePicker();
                Settle(TColorPanel::FadeMs + 100);
            }

            // An icon button's tip: a tree row's place button.
            if (TDesignerTreeItem* row = rowOf("fire-device"))
                if (QPushButton* button = window.DesignerTree()->ButtonOf(row)) {
                    window.ToggleEventsBtnMouseEnter(*button);
                    Settle(100);
                    if (window.helptooltip() && window.helptooltip()->isVisible())
                        tour.Shot(window.helptooltip(), QStringLiteral("icon-tip"), &window);
                    else
                        tour.AddFinding(QStringLiteral("icon-tip"), QStringLiteral("NoWindow"),
                            QStringLiteral("no icon tip came up"));
                    window.ToggleEventsBtnMouseLeave(*button);
                }

            // A detector placed into a sub-zone with its row's button: its row, moved below the sub-zone,
            // is the highlighted one, beside the detector's panel. It is taken off the plan again after.
            if (TDesignerTreeItem* subRow = rowOf("subzone")) {
                TVirtualZoneSubObject* sub = subRow->As<TVirtualZoneSubObject>();
                TDesignerTreeItem* detectorRow = nullptr;
                for (QTreeWidgetItemIterator it(&view); *it && !detectorRow; ++it)
                    if (auto* row = dynamic_cast<TDesignerTreeItem*>(*it))
                        if (TsensorObject* s = row->As<TsensorObject>(); s && !s->IsCamera() && !s->added())
                            detectorRow = row;
                TPlanCard* card = nullptr;
                for (TvirtualZoneObject* plan : window.master()->VirtualZones())
                    for (const auto& planSub : plan->SubZonesList)
                        if (planSub.get() == sub)
                            for (TPlanCard* c : cards)
                                card = c->PlanID() == plan->ID() ? c : card;
                if (!detectorRow || !card) {
                    tour.AddFinding(QStringLiteral("device-placed-in-subzone"), QStringLiteral("NoWindow"),
                        QStringLiteral("no unplaced detector, or no plan card of the sub-zone"));
                } else {
                    Q_EMIT card->Clicked(card->PlanID());
                    auto choose = window.PlanDesk()->Hooks.ChooseSubZone;
                    window.PlanDesk()->Hooks.ChooseSubZone = [sub](TvirtualZoneObject&) { return sub; };
                    window.DesignerTree()->ButtonOf(detectorRow)->click();
                    smallest();
                    view.scrollToItem(detectorRow);
                    Settle(100);
                    if (view.currentItem() != detectorRow || !detectorRow->isSelected())
                        tour.AddFinding(QStringLiteral("device-placed-in-subzone"),
                            QStringLiteral("NoWindow"),
                            QStringLiteral("the placed detector's row is not the highlighted one"));
                    tour.Shot(&window, QStringLiteral("device-placed-in-subzone"));
                    window.DesignerTree()->ButtonOf(detectorRow)->click();
                    window.PlanDesk()->Hooks.ChooseSubZone = std::move(choose);
                    Q_EMIT cards.first()->Clicked(cards.first()->PlanID());
                    Settle(50);
                }
            }

            // The plan edit panel, adding a plan and editing the selected one (a double-click on its card,
            // whose first click chose the plan).
            window.addPlanButton()->click();
            Settle(900);
            smallest();
            tour.Shot(&window, QStringLiteral("plan-edit-add"));
            window.CloseControlPanel_btn()->click();
            WaitFor([&] { return !window.VirtualZoneControlPanelLayout()->isVisible(); });
            Q_EMIT cards.first()->Clicked(cards.first()->PlanID());
            Q_EMIT cards.first()->DoubleClicked(cards.first()->PlanID());
            Settle(900);
            smallest();
            if (!window.VZ_Apply_button()->isVisible())
                tour.AddFinding(QStringLiteral("plan-edit-plan"), QStringLiteral("NoWindow"),
                    QStringLiteral("the plan edit panel is not in its edit mode"));
            tour.Shot(&window, QStringLiteral("plan-edit-plan"));
            window.CloseControlPanel_btn()->click();
            WaitFor([&] { return !window.VirtualZoneControlPanelLayout()->isVisible(); });

            // The forms of the toolbar; the camera editor opens on the camera selected in the tree.
            click(rowOf("fire-camera"));
            tour.ShotModal(
                QStringLiteral("camera-editor"),
                [&] { window.ToolbarButton(QStringLiteral("Camerabtn"))->click(); },
                [&](QWidget* form) {
                    Settle(800);
                    auto* editor = qobject_cast<TCameraForm*>(form);
                    if (!editor)
                        return;
                    editor->Rectangle1Click();
                    Settle(TColorPanel::FadeMs + 100);
                    tour.Shot(editor, QStringLiteral("camera-editor-colour-panel"));
                    editor->ColorPanelCamera->FadeOut();
                    Settle(TColorPanel::FadeMs + 100);
                });
            click(rowOf("fire-zone"));
            tour.ShotModal(
                QStringLiteral("add-device-form"),
                [&] { window.ToolbarButton(QStringLiteral("ShowAddRemoveSensor"))->click(); },
                [&](QWidget* form) {
                    Settle(1200);
                    // Its type list opened: 15 rows.
                    auto* types = form->findChild<QComboBox*>(QStringLiteral("sensorTypesCombo"));
                    if (!types)
                        return;
                    types->showPopup();
                    Settle(300);
                    tour.Shot(types->view()->window(), QStringLiteral("add-device-type-list"));
                    types->hidePopup();
                    Settle(100);
                    // With the field at the screen's middle, less room than fifteen rows: whole rows still.
                    const QPoint place = form->pos();
                    const QRect screen = form->screen()->availableGeometry();
                    form->move(
                        form->x(), screen.top() + screen.height() / 2 - types->mapTo(form, QPoint()).y());
                    Settle(100);
                    types->showPopup();
                    Settle(300);
                    tour.Shot(types->view()->window(), QStringLiteral("add-device-type-list-short-screen"));
                    types->hidePopup();
                    form->move(place);
                    Settle(100);
                });
            click(rowOf("fire-device"));
            tour.ShotModal(QStringLiteral("box-remove-device"),
                [&] { window.ToolbarButton(QStringLiteral("ShowAddRemoveSensor"))->click(); });
            tour.ShotModal(
                QStringLiteral("mail-form"),
                [&] { window.ToolbarButton(QStringLiteral("EmailOptionsBtn"))->click(); },
                [](QWidget*) { Settle(800); });

            // The sub-zone dialogs, as the sub-zone editor opens them.
            tour.ShotModal(QStringLiteral("subzone-name-form"), [&] { window.SubZoneNameForm()->exec(); });
            tour.ShotModal(QStringLiteral("subzone-selection-form"), [&] {
                TSubZoneSelectionForm* form = window.SubZoneSelectionForm();
                form->FormShow(*window.GlblVirtualZoneObject());
                form->exec();
            });

            // The header's about box, and the login form as the start shows it.
            tour.ShotModal(
                QStringLiteral("about-box"), [&] { window.AboutBtnClick(); }, [](QWidget*) { Settle(1000); });
            tour.ShotModal(
                QStringLiteral("login-form"),
                [&] {
                    TConfiguratorLoginForm login(window.Db(), window.userList(), &window);
                    login.exec();
                },
                [&](QWidget* login) {
                    Settle(1200);
                    // Where it stands: in the middle of the window.
                    tour.Shot(login, QStringLiteral("login-form-over-window"), &window);
                });

            // The export, with a detector's panel up before: the window while it runs and once it ended
            // (no item panel shown, the plan settings back).
            click(rowOf("fire-device"));
            Settle(400);
            tour.ShotModal(
                QStringLiteral("export-running"),
                [&] { window.ToolbarButton(QStringLiteral("ExportBtn"))->click(); },
                [&](QWidget* box) { tour.Shot(box, QStringLiteral("export-running-window"), &window); });
            Settle(300);
            tour.Shot(&window, QStringLiteral("export-ended"));

            // The boxes: removing a panel, the archive's, an error, the exit question.
            tour.ShotModal(QStringLiteral("box-remove-panel"), [&] {
                if (TPanelObject* panel = rowOf("fire-panel")->As<TPanelObject>())
                    window.remPanel(*panel);
                Settle(300);
            });
            for (const char* key : { "label_export_done", "label_import_failed" })
                tour.ShotModal(QStringLiteral("box-") + QString::fromLatin1(key), [&] {
                    window.ShowCustomInformationMessage(
                        window.translateMessage(QString::fromLatin1(key)), true);
                });
            tour.ShotModal(QStringLiteral("box-error"), [&] {
                window.ShowCustomErrorMessage(window.translateMessage(QStringLiteral("err_0004")), true);
            });
            tour.ShotModal(QStringLiteral("box-exit-question"), [&] { window.close(); });
        }
        EXPECT_FALSE(window.master()->Panels().isEmpty()) << "the tour removed nothing";
    }

    EXPECT_GT(tour.ShotNames().size(), 100);
    EXPECT_EQ(tour.Report().toStdString(), "") << tour.Findings().size() << " findings";
}

} // namespace

#endif
