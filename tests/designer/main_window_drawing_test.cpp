// plandesk's main window as the installer sees it: the tree's buttons with their pictures and their row
// texts beside them, whole plan cards in the strip, a rule of both style sheets for every style name in
// use, the full-text tips of cut captions, the plan edit panel with its picture, the dialogs that fade in
// and out and carry their own titles, and the sub-zone dialogs of the sub-zone editor.
#include "box_answerer.h"
#include "site_fixture.h"
#include "test_support.h"

#include "designer/add_remove_sensor.h"
#include "designer/camera_form.h"
#include "designer/configurator_login_form.h"
#include "designer/designer_email_options_form.h"
#include "designer/designer_tree.h"
#include "designer/designer_tree_delegate.h"
#include "designer/designer_tree_item.h"
#include "designer/item_display_panel.h"
#include "designer/main_window.h"
#include "designer/plan_card.h"
#include "designer/plan_desk.h"
#include "designer/property_editor.h"
#include "designer/sub_zone_name_form.h"
#include "designer/sub_zone_selection_form.h"
#include "designer/subzone_panel.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/vantor_settings.h"
#include "project/project_file_set.h"
#include "project/save_kvp_thread.h"
#include "shell/busy_overlay.h"
#include "shell/custom_tool_tip.h"
#include "shell/language_store.h"
#include "shell/shell_icons.h"
#include "shell/style_switch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace vantor::test;

namespace {

// Opens the designer's main window on a project written to disk and checks what it draws and how
// it follows a change of look or language. Each test writes a fixture site first, then opens the
// window through hooks that log in as admin, keep the camera relay off and record the exit code
// rather than ending the process, and waits until the window reports its animation ready and its
// load progress hidden. Icons are compared as 16×16 images, so two pictures are equal only pixel
// by pixel. Steps inside modal dialogs are queued with a polling timer before the click that opens
// them, because that click blocks until the dialog closes.
void copyLanguageFiles()
{
    // The path is joined at compile time from the source-dir macro and a literal, so it points
    // into the source tree, not the build folder.
    const QDir source(QStringLiteral(VANTOR_SOURCE_DIR "/assets/lang"));
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The target keeps the file's place relative to the source folder, under lang/ in the
        // current directory; for example, sub/a in the source becomes lang/sub/a.
        const QString target = QDir::current().filePath("lang/" + source.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite an existing file, so the old copy is removed first;
        // without this a second run would keep stale language files.
        QFile::remove(target);
        QFile::copy(file, target);
    }
}

// A site with a panel of every family, two plans and items placed and not.
void writeProject()
{
    // One fire panel with two zones of three detectors each, two plans, and one panel of each of
    // the other two families; later tests count on the two plans and the several detectors.
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 2;
    options.DetectorsPerZone = 3;
    options.Plans = 2;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    // The images folder is created relative to the current directory before the project is saved
    // there.
    QDir().mkpath(QStringLiteral("config/images"));
    vantor::fixture::TSite site(options);
    // The worker saves the site's master object and plans under the root file name, synchronously
    // through Execute; Ferr holds an error text and stays empty on success.
    TsaveWorker worker(TProjectFileSet::RootFileName, &site.Master, site.Plans);
    worker.Execute();
    // An ASSERT inside a void helper returns only from the helper, so a failed save is reported
    // but the calling test still goes on to open the window.
    ASSERT_TRUE(worker.Ferr.isEmpty()) << worker.Ferr.toStdString();
}

QImage pictureOf(const QIcon& icon)
{
    // A fixed 16×16 size makes pixmaps of different icons comparable with QImage equality; an
    // empty icon gives a null image, which the tests assert against.
    return icon.pixmap(16, 16).toImage();
}

// Every row of the tree below (and with) the top-level rows.
QList<QTreeWidgetItem*> rowsOf(QTreeWidget* tree)
{
    // QTreeWidgetItemIterator walks the items depth first, parents before children, and it
    // includes children of collapsed rows.
    QList<QTreeWidgetItem*> rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        rows << *it;
    return rows;
}

// Runs step once a modal dialog of type T is up.
template <typename T> void whenModal(std::function<void(T*)> step)
{
    // The timer has no parent and deletes itself once a matching dialog is found; if none appears
    // it keeps polling. It runs inside the nested event loop of the dialog's exec, which is why it
    // must be started before the opening click.
    auto* timer = new QTimer;
    timer->setInterval(20);
    // The lambda holds its own copy of step, so the caller's std::function may go out of scope
    // once whenModal returns.
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        // qobject_cast yields null for a modal of another type, so an unrelated dialog keeps the
        // timer waiting; the visibility test keeps step from running before the dialog is shown.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            dialog && dialog->isVisible()) {
            // Stopping comes before step because step may spin the event loop, for example through
            // waitUntil, and a running 20 ms timer would then call step a second time.
            timer->stop();
            timer->deleteLater();
            step(dialog);
        }
    });
    timer->start();
}

double opacityOf(const QWidget* panel)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(panel->graphicsEffect());
    // No effect means fully opaque, so a reading below 1.0 is possible only while a fade has an
    // opacity effect installed.
    return effect ? effect->opacity() : 1.0;
}

// Each test gets a fresh fixture, so the language files are copied again and a new window is
// opened per test.
class DesignerDrawing : public ::testing::Test {
protected:
    DesignerDrawing()
    {
        // Dialogs and the window close during the tests; this keeps the application from quitting
        // when the last window goes.
        QApplication::setQuitOnLastWindowClosed(false);
        copyLanguageFiles();
    }
    // Members are destroyed in reverse order, which would remove Ended before Window; resetting
    // here destroys the window while Ended, written by its EndProcess hook, still exists.
    ~DesignerDrawing() override { Window.reset(); }

    TMainWindow& Open()
    {
        TMainWindowParts parts;
        // The exit code is stored in Ended, so a request to end the process does not stop the test
        // binary.
        parts.EndProcess = [this](int code) { Ended = code; };
        parts.ShowLogin = [](TConfiguratorLoginForm& form) {
            // The login dialog is answered in code with the settings' initial admin password, so
            // no one has to type.
            return form.LoginAs(QStringLiteral("admin"), TVantorSettings::InitialAdminPassword());
        };
        // Returning false reports that the camera relay was not started.
        parts.StartCamRelay = [] { return false; };
        // Both pauses are cut to 10 ms to keep shutdown quick in tests.
        parts.ShutdownPauseMs = 10;
        parts.FinalPauseMs = 10;
        Window = std::make_unique<TMainWindow>(std::move(parts));
        // A fixed 1300×850 size keeps the layout checks of cards, scroll bar and captions
        // repeatable.
        Window->resize(1300, 850);
        Window->show();
        // An EXPECT, so a window that never loads is reported while the test goes on.
        EXPECT_TRUE(waitUntil([this] { return Loaded(); }));
        Window->StopCameraLink();
        return *Window;
    }

    bool Loaded() const { return Window->AnimationInit() && !Window->PanelHolderLoadProgress()->isVisible(); }

    // ItemOf maps a model object's address to its row in the designer tree.
    TDesignerTreeItem* RowOf(const void* object) const { return Window->DesignerTree()->ItemOf(object); }

    void Click(QTreeWidgetItem* row)
    {
        // setCurrentItem does not emit itemClicked, so the signal is emitted by hand to run the
        // window's click handling without a real mouse event.
        Window->TreeView1()->setCurrentItem(row);
        Q_EMIT Window->TreeView1()->itemClicked(row, 0);
    }

    // The first zone of the first fire panel, which in the written project holds three detectors.
    TzoneObject* FirstZone() const { return Window->master()->Panels().first()->Zones().first(); }

    std::unique_ptr<TMainWindow> Window;
    std::optional<int> Ended;
};

TEST_F(DesignerDrawing, TreeButtonsShowPicturesThatTellPlacedFromUnplaced)
{
    writeProject();
    TMainWindow& window = Open();
    TDesignerTree& tree = *window.DesignerTree();
    // Image(0) is taken as the place picture and Image(1) as the remove picture; the tests need
    // them to differ.
    const QImage place = pictureOf(tree.Image(0));
    const QImage remove = pictureOf(tree.Image(1));
    ASSERT_FALSE(place.isNull());
    ASSERT_FALSE(remove.isNull());
    EXPECT_NE(place, remove);

    int placed = 0;
    int unplaced = 0;
    for (QTreeWidgetItem* row : rowsOf(window.TreeView1())) {
        QPushButton* button = tree.ButtonOf(row);
        if (!button)
            continue;
        SCOPED_TRACE(row->text(0).trimmed().toStdString());
        const QImage shown = pictureOf(button->icon());
        ASSERT_FALSE(shown.isNull()) << "every tree button shows a picture";
        const QString style = TStyleSwitch::StyleLookup(button);
        // An add_btn style marks a row whose item is not placed yet, so its button must show the
        // place picture.
        if (style == QLatin1String("add_btn")) {
            EXPECT_EQ(shown, place);
            ++unplaced;
        } else {
            EXPECT_EQ(style, QStringLiteral("rem_btn"));
            EXPECT_NE(shown, place);
            ++placed;
        }
    }
    // With several detectors and panels per family, more than three rows of each kind are
    // expected.
    EXPECT_GT(placed, 3);
    EXPECT_GT(unplaced, 3);

    // The add-device button: the add picture for a zone, the remove picture for a device.
    QToolButton* addRemove = window.ToolbarButton(QStringLiteral("ShowAddRemoveSensor"));
    // Selecting a zone, then a detector, gives the toolbar button its two roles, and the two
    // pictures taken must differ.
    Click(RowOf(FirstZone()));
    const QImage addRole = pictureOf(addRemove->icon());
    Click(RowOf(FirstZone()->sensors().first()));
    const QImage removeRole = pictureOf(addRemove->icon());
    EXPECT_FALSE(removeRole.isNull());
    EXPECT_NE(addRole, removeRole);
    // It keeps its role's picture over a change of look.
    window.ToggleStyleButtonClick();
    EXPECT_NE(pictureOf(addRemove->icon()),
        pictureOf(TShellIcons::Icon(TShellIcon::AddSensor, window.CurrentStyle())));
}

TEST_F(DesignerDrawing, RowTextsStartAfterTheirButtonsAndPictures)
{
    writeProject();
    TMainWindow& window = Open();
    QTreeWidget* view = window.TreeView1();
    // Expanding every row and then processing events lets the row widgets of child rows be laid
    // out before their geometry is read.
    view->expandAll();
    QApplication::processEvents();
    int checked = 0;
    for (QTreeWidgetItem* row : rowsOf(view)) {
        QWidget* controls = view->itemWidget(row, 0);
        if (!controls || !controls->isVisible())
            continue;
        SCOPED_TRACE(row->text(0).trimmed().toStdString());
        const QRect cell = view->visualItemRect(row);
        // The text is drawn from the end of the controls on, without the blanks that stood for them.
        const int left = cell.left() + row->data(0, TDesignerTreeDelegate::ControlsWidthRole).toInt()
            + TDesignerTreeDelegate::Gap;
        EXPECT_GE(left, controls->geometry().right());
        EXPECT_GE(row->data(0, TDesignerTreeDelegate::ControlsWidthRole).toInt(), controls->width());
        EXPECT_FALSE(row->text(0).trimmed().isEmpty());
        ++checked;
    }
    EXPECT_GT(checked, 10);

    // A detector's row reads from its opening bracket on, its row text unchanged.
    TsensorObject* detector = FirstZone()->sensors().first();
    QTreeWidgetItem* row = RowOf(detector);
    ASSERT_NE(row, nullptr);
    // The stored text reserves room for the controls with 17 leading blanks before the opening
    // bracket.
    EXPECT_TRUE(row->text(0).startsWith(QString(17, QLatin1Char(' ')) + QLatin1Char('[')));
    QModelIndex index;
    // The row's model index is found by an exact, recursive match on its display text, stopping at
    // the first hit.
    for (const QModelIndex& i : view->model()->match(view->model()->index(0, 0), Qt::DisplayRole,
             row->text(0), 1, Qt::MatchExactly | Qt::MatchRecursive))
        index = i;
    ASSERT_TRUE(index.isValid());
    // ShownText leaves the leading blanks out, so the delegate draws the text from the bracket on
    // while the stored text stays unchanged.
    EXPECT_TRUE(TDesignerTreeDelegate::ShownText(index).startsWith(QLatin1Char('[')));
}

TEST_F(DesignerDrawing, PlanCardsAndTheirRemoveButtonsLieWholeAboveTheScrollBar)
{
    writeProject();
    TMainWindow& window = Open();
    const QList<TPlanCard*> cards = window.PlanStrip()->findChildren<TPlanCard*>();
    ASSERT_EQ(cards.size(), 2);
    // The strip is the scroll area's widget; its parent is the viewport, and the viewport's parent
    // is the scroll area.
    auto* scroll = qobject_cast<QScrollArea*>(window.PlanStrip()->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    QWidget* viewport = scroll->viewport();
    for (TPlanCard* card : cards) {
        SCOPED_TRACE(card->Name().toStdString());
        const QRect inViewport(card->mapTo(viewport, QPoint(0, 0)), card->size());
        EXPECT_TRUE(viewport->rect().contains(inViewport))
            << "card " << inViewport.top() << ".." << inViewport.bottom() << " in a viewport of "
            << viewport->height();
        ASSERT_NE(card->RemoveBtn(), nullptr);
        const QRect remove(card->RemoveBtn()->mapTo(viewport, QPoint(0, 0)), card->RemoveBtn()->size());
        EXPECT_TRUE(viewport->rect().contains(remove));
        // The scroll bar is a child of the scroll area, not of the viewport, so both rectangles
        // are mapped to the scroll area before the overlap test.
        const QRect bar(scroll->horizontalScrollBar()->mapTo(scroll, QPoint(0, 0)),
            scroll->horizontalScrollBar()->size());
        EXPECT_FALSE(
            QRect(card->RemoveBtn()->mapTo(scroll, QPoint(0, 0)), card->RemoveBtn()->size()).intersects(bar));
    }
    // The selected plan's card stands out.
    const QSet<QString> styles { TStyleSwitch::StyleLookup(cards[0]), TStyleSwitch::StyleLookup(cards[1]) };
    EXPECT_TRUE(styles.contains(TPlanCard::HighlightedStyle));
    EXPECT_TRUE(styles.contains(TPlanCard::NormalStyle));
}

TEST_F(DesignerDrawing, EveryStyleNameInUseHasARuleInBothSheets)
{
    writeProject();
    TMainWindow& window = Open();
    // Every form of the designer, made as the toolbar makes them.
    QList<QWidget*> roots { &window, window.CameraForm(), window.EmailOptionsFrm(), window.SubZoneNameForm(),
        window.SubZoneSelectionForm() };
    // Selecting a zone first lets the add-device form exist; it is added to the roots only when
    // the window returns one.
    Click(RowOf(FirstZone()));
    if (TaddRemoveSensor* form = window.AddRemoveSensorForm())
        roots << form;
    QSet<QString> names;
    for (QWidget* root : roots)
        for (QWidget* w : root->findChildren<QWidget*>())
            if (const QString name = TStyleSwitch::StyleLookup(w); !name.isEmpty())
                names.insert(name);
    // These names are a minimum that must be in use; every other name found is checked against the
    // sheets too.
    for (const char* expected :
        { "add_btn", "rem_btn", "buttonstylered", "buttonstylegreen", "buttonstyleDarkBlue", "labelYellow",
            "labelStyleWhite", "plon button", "PanelPreviewHighlighted" })
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;
    for (const TStyleBook look : { TStyleBook::Dark, TStyleBook::Light }) {
        const QString sheet = TStyleSwitch::StyleSheet(look);
        // Each name must appear as an attribute selector in both sheets; for example, add_btn
        // needs [styleLookup="add_btn"], and a name with a space is searched as it stands.
        for (const QString& name : std::as_const(names))
            EXPECT_TRUE(sheet.contains(QStringLiteral("[styleLookup=\"%1\"]").arg(name)))
                << TStyleSwitch::Name(look).toStdString() << ": " << name.toStdString();
    }
}

TEST_F(DesignerDrawing, CutCaptionsOfThePanelsShowWholeInTheirTip)
{
    writeProject();
    TMainWindow& window = Open();
    Click(RowOf(FirstZone()->sensors().first()));
    TItemDisplayPanel* panel = window.PropertyEditor()->SensorPanel();
    ASSERT_TRUE(panel->isVisible());
    TFullTextToolTip* tip = window.FullTextTip();
    QList<QWidget*> controls { panel->Bold, panel->Apply, window.VZ_load_image_btn(),
        static_cast<QWidget*>(window.SubzonePanel()->btnApplySubzoneChanges) };
    // Only the first label with text, other than the percent and name labels, is taken, so the
    // list ends with five controls.
    for (QLabel* label : panel->findChildren<QLabel*>())
        if (!label->text().isEmpty() && label != panel->Percent && label != panel->NameLabel) {
            controls << label;
            break;
        }
    ASSERT_EQ(controls.size(), 5);
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        const QString whole = qobject_cast<QAbstractButton*>(control)
            ? qobject_cast<QAbstractButton*>(control)->text()
            : qobject_cast<QLabel*>(control)->text();
        ASSERT_FALSE(whole.isEmpty());
        // A 12-pixel width is too narrow for any caption, so the text is cut and the full-text tip
        // has to appear.
        control->setFixedWidth(12);
        QEvent enter(QEvent::Enter);
        // Enter and Leave are sent straight to the control, which drives the tip without moving a
        // mouse.
        QApplication::sendEvent(control, &enter);
        EXPECT_TRUE(tip->Popup()->isVisible());
        EXPECT_EQ(tip->Label()->text(), whole);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
        EXPECT_FALSE(tip->Popup()->isVisible());
    }

    // The camera editor's own tips: a cut button caption shows whole.
    TCameraForm* editor = window.CameraForm();
    editor->show();
    editor->Apply_btn->setFixedWidth(10);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(editor->Apply_btn, &enter);
    // The camera editor uses its own popup, found by object name, not the window's shared
    // full-text tip.
    QWidget* editorTip = editor->findChild<QWidget*>(QStringLiteral("tooltip_popup"));
    ASSERT_NE(editorTip, nullptr);
    EXPECT_TRUE(editorTip->isVisible());
    EXPECT_EQ(
        editorTip->findChild<QLabel*>(QStringLiteral("tooltip_lbl"))->text(), editor->Apply_btn->text());
    editor->hide();
}

TEST_F(DesignerDrawing, PlanEditPanelShowsThePictureAndAddsOnlyOnceOneIsLoaded)
{
    writeProject();
    TMainWindow& window = Open();
    // A single-colour picture gives the same colour at the centre whatever scaling the preview
    // applies.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(20, 120, 200));
    ASSERT_TRUE(picture.save(QStringLiteral("floor.png")));

    window.addPlanButton()->click();
    ASSERT_TRUE(window.ControlPanelOpen());
    EXPECT_TRUE(window.VirtualZoneControlPanelLayout()->isVisible());
    EXPECT_TRUE(window.VZ_ADD_button()->isVisible());
    EXPECT_FALSE(window.VZ_ADD_button()->isEnabled()) << "no Add before a picture is loaded";
    EXPECT_TRUE(window.VZ_image()->property("placeholder").toBool());
    EXPECT_FALSE(window.VZ_image()->pixmap().isNull()) << "the placeholder shows";

    // A file that is no picture changes nothing.
    QFile text(QStringLiteral("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();
    BoxAnswerer boxes;
    // A file with a picture's extension but no picture data must fail to load and leave the
    // placeholder and the disabled Add as they were.
    EXPECT_FALSE(window.LoadPlanPicture(QStringLiteral("notes.png")));
    EXPECT_FALSE(window.VZ_ADD_button()->isEnabled());
    EXPECT_TRUE(window.VZ_image()->property("placeholder").toBool());

    // Every button it shows has room for its whole caption, inside the plan area, before and after the
    // picture brought more of them.
    const auto wholeCaptions = [&] {
        const QWidget* area = window.VirtualZoneControlPanelLayout()->parentWidget();
        int shown = 0;
        for (QPushButton* b : window.VZ_settings_panel()->findChildren<QPushButton*>()) {
            if (!b->isVisible())
                continue;
            ++shown;
            const QRect inArea(b->mapTo(area, QPoint(0, 0)), b->size());
            if (b->width() < b->sizeHint().width() || !area->rect().contains(inArea))
                return false;
        }
        return shown >= 3;
    };
    // Waited for up to three seconds, since the panel's size and layout settle after it opens and
    // again after a picture loads.
    EXPECT_TRUE(waitUntil(wholeCaptions, std::chrono::seconds(3)));
    ASSERT_TRUE(window.LoadPlanPicture(QStringLiteral("floor.png")));
    EXPECT_TRUE(window.VZ_cancel()->isVisible());
    EXPECT_TRUE(waitUntil(wholeCaptions, std::chrono::seconds(3)));
    EXPECT_TRUE(window.VZ_ADD_button()->isEnabled());
    EXPECT_FALSE(window.VZ_image()->property("placeholder").toBool());
    const QImage preview = window.VZ_image()->pixmap().toImage();
    EXPECT_EQ(preview.pixelColor(preview.width() / 2, preview.height() / 2), QColor(20, 120, 200));

    // Add makes the plan; the panel is back to waiting for a picture.
    window.VZ_name_edit()->setText(QStringLiteral("Cellar"));
    // Plans are counted in the master's virtual zones, so a successful Add raises that count by
    // one.
    const int plans = window.master()->VirtualZones().size();
    window.VZ_ADD_button()->click();
    EXPECT_EQ(window.master()->VirtualZones().size(), plans + 1);
    EXPECT_FALSE(window.VZ_ADD_button()->isEnabled());
    EXPECT_TRUE(window.VZ_image()->property("placeholder").toBool());

    // Closed, the panel shrinks and fades out before it goes.
    window.CloseControlPanel_btn()->click();
    EXPECT_FALSE(window.ControlPanelOpen());
    // Right after closing, the panel is still visible while it shrinks and fades; it is hidden
    // only later.
    EXPECT_TRUE(window.VirtualZoneControlPanelLayout()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !window.VirtualZoneControlPanelLayout()->isVisible(); }));
}

TEST_F(DesignerDrawing, FormsFadeInAndTheirClosingWaitsForTheFadeOut)
{
    writeProject();
    TMainWindow& window = Open();

    // The camera editor: its controls grow in while they fade in; Close shrinks them before it goes.
    bool grewIn = false;
    bool stayedWhileClosing = false;
    // The step is queued before the toolbar click, whose exec blocks; it reads the first fade
    // frame, waits for the fade-in effect to be removed, then clicks Close.
    whenModal<TCameraForm>([&](TCameraForm* editor) {
        grewIn = opacityOf(editor->BackgroundPanel) < 1.0
            && editor->BackgroundPanel->maximumWidth() < editor->width();
        waitUntil([editor] { return editor->BackgroundPanel->graphicsEffect() == nullptr; });
        editor->Close_btn->click();
        // Visible right after Close means the dialog stays up until its fade-out ends.
        stayedWhileClosing = editor->isVisible();
    });
    window.ToolbarButton(QStringLiteral("Camerabtn"))->click();
    EXPECT_TRUE(grewIn);
    EXPECT_TRUE(stayedWhileClosing);
    // When the toolbar click returns, exec has ended, so the editor must be hidden by now.
    EXPECT_FALSE(window.CameraForm()->isVisible());

    // The add-device form: the same after its pause, and Cancel waits for the fade-out.
    Click(RowOf(FirstZone()));
    bool deviceGrewIn = false;
    bool deviceStayed = false;
    whenModal<TaddRemoveSensor>([&](TaddRemoveSensor* form) {
        deviceGrewIn = opacityOf(form->BackgroundPanel) < 1.0;
        form->CancelBtn->click();
        deviceStayed = form->isVisible();
    });
    window.ToolbarButton(QStringLiteral("ShowAddRemoveSensor"))->click();
    EXPECT_TRUE(deviceGrewIn);
    EXPECT_TRUE(deviceStayed);

    // The mail form fades in; Close closes at once.
    bool mailGrewIn = false;
    whenModal<TDesignerEmailOptionsFrm>([&](TDesignerEmailOptionsFrm* form) {
        mailGrewIn
            = opacityOf(form->AnimationPanel) < 1.0 && form->AnimationPanel->maximumWidth() < form->width();
        // Only the fade-in is checked for the mail form; closing it just has to return from the
        // toolbar click.
        form->CancelButton->click();
    });
    window.ToolbarButton(QStringLiteral("EmailOptionsBtn"))->click();
    EXPECT_TRUE(mailGrewIn);
}

TEST_F(DesignerDrawing, DialogsCarryTheirTitlesInEveryLanguage)
{
    writeProject();
    TMainWindow& window = Open();
    Click(RowOf(FirstZone()));
    const struct {
        const char* language;
        const char* cameras;
        const char* device;
        const char* mail;
    } cases[] = {
        { "English", "Cameras", "Add new device", "E-mail options" },
        { "Deutsch", "Kameras", "Neues Gerät hinzufügen", "E-Mail-Einstellungen" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The language combo box is switched by its displayed name, and the dialogs' titles are
        // read at once, with no event processing in between.
        window.ComboBox2()->setCurrentIndex(window.ComboBox2()->findText(QString::fromLatin1(c.language)));
        EXPECT_EQ(window.CameraForm()->windowTitle(), QString::fromUtf8(c.cameras));
        EXPECT_EQ(window.AddRemoveSensorForm()->windowTitle(), QString::fromUtf8(c.device));
        EXPECT_EQ(window.EmailOptionsFrm()->windowTitle(), QString::fromUtf8(c.mail));
        // The archive boxes and the remove buttons' tip speak the language.
        for (const char* key : { "tooltip_remove_panel_from_plan", "label_export_done", "label_export_failed",
                 "label_import_done", "label_import_failed" })
            EXPECT_FALSE(TLanguageStore::Instance().Text(QString::fromLatin1(key)).isEmpty()) << key;
    }
}

TEST_F(DesignerDrawing, CaptionsOfThePanelsAndTheLoginFollowAChangeOfLanguage)
{
    writeProject();
    TMainWindow& window = Open();
    TPropertyEditor& editor = *window.PropertyEditor();
    // Switching to German and back to English tests both directions of the change.
    for (const char* language : { "Deutsch", "English" }) {
        SCOPED_TRACE(language);
        window.ComboBox2()->setCurrentIndex(window.ComboBox2()->findText(QString::fromLatin1(language)));
        const TLanguageStore& store = TLanguageStore::Instance();
        // The plan edit panel's and the sub-zone panel's buttons, and Apply to all of every family.
        EXPECT_EQ(window.VZ_load_image_btn()->text(), store.Text(QStringLiteral("Load image")));
        EXPECT_EQ(window.VZ_ADD_button()->text(), store.Text(QStringLiteral("Add")));
        EXPECT_EQ(window.SubzonePanel()->btnApplySubzoneChanges->text(), store.Text(QStringLiteral("Apply")));
        for (TItemDisplayPanel* panel :
            { editor.SensorPanel(), editor.VostrelItemPanel(), editor.KeltoItemPanel() })
            EXPECT_EQ(panel->ApplyToAll->text(), store.Text(QStringLiteral("apply_to_all")));
        // A login form is built anew in each language, so its title comes from the text current at
        // construction.
        TConfiguratorLoginForm login(window.Db(), window.userList(), &window);
        EXPECT_EQ(login.windowTitle(), store.Text(QStringLiteral("Login")));
    }
}

TEST_F(DesignerDrawing, SubZonesAreNamedAndChosenInTheirOwnDialogs)
{
    writeProject();
    TMainWindow& window = Open();
    TPlanDesk& desk = *window.PlanDesk();
    TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
    ASSERT_NE(plan, nullptr);
    // The fire zone that the plan's sub-zones belong to (any zone when it has none yet).
    TzoneObject* zone = nullptr;
    for (TzoneObject* z : window.master()->Panels().first()->Zones())
        if (!zone || z->ID() == plan->ZoneID)
            zone = z;
    ASSERT_NE(zone, nullptr);
    const std::size_t before = plan->SubZonesList.size();
    Click(RowOf(zone));
    ASSERT_TRUE(desk.StartSubZone(zone));

    // Three corners and a double-click: the name dialog asks; OK without a name keeps it open.
    bool keptOpen = false;
    // Queued before the corners are drawn: OK with an empty name must keep the dialog open, and
    // the second OK with Hall closes it.
    whenModal<TSubZoneNameForm>([&](TSubZoneNameForm* form) {
        form->SetNameBtn->click();
        keptOpen = form->isVisible();
        form->SubZoneNameEdit->setText(QStringLiteral("Hall"));
        form->SetNameBtn->click();
    });
    const QSizeF size = desk.ViewSize();
    // Three corners at 20% and 60% of the view, each pressed and released; the double-click at the
    // fourth corner ends the outline and opens the name dialog.
    for (const QPointF at :
        { QPointF(size.width() * 0.2, size.height() * 0.2), QPointF(size.width() * 0.6, size.height() * 0.2),
            QPointF(size.width() * 0.6, size.height() * 0.6) }) {
        desk.PressAt(at, Qt::LeftButton);
        desk.ReleaseAt(at, Qt::LeftButton);
    }
    desk.DoubleClickAt(QPointF(size.width() * 0.2, size.height() * 0.6));
    EXPECT_TRUE(keptOpen);
    ASSERT_EQ(plan->SubZonesList.size(), before + 1);
    // The new sub-zone is expected at the end of the list.
    TVirtualZoneSubObject* hall = plan->SubZonesList.back().get();
    EXPECT_EQ(hall->Name(), QStringLiteral("Hall"));

    // Placing a detector of the zone asks which sub-zone it goes into.
    TsensorObject* detector = nullptr;
    // The loop keeps overwriting, so it ends on the last detector of the zone that is neither
    // placed nor in the camera group.
    for (TsensorObject* s : zone->sensors())
        if (!s->added() && s->SensorGroup() != QLatin1String("CAMERA"))
            detector = s;
    ASSERT_NE(detector, nullptr);
    desk.SelectPlan(plan);
    QStringList listed;
    whenModal<TSubZoneSelectionForm>([&](TSubZoneSelectionForm* form) {
        for (int i = 0; i < form->ZonesTreeView->topLevelItemCount(); ++i)
            listed << form->ZonesTreeView->topLevelItem(i)->text(0);
        // The last row is chosen, which the check below expects to be Hall.
        form->ZonesTreeView->setCurrentItem(form->ZonesTreeView->topLevelItem(int(listed.size()) - 1));
        form->SelectButton->click();
    });
    // Placing the detector opens the selection dialog; the queued step picks a sub-zone before
    // this call returns.
    desk.TogglePlanSensors({ detector });
    // The dialog lists every sub-zone of the plan, the new one included.
    ASSERT_EQ(listed.size(), int(before + 1));
    EXPECT_EQ(listed.last(), QStringLiteral("Hall"));
    EXPECT_TRUE(detector->added());
    EXPECT_EQ(detector->SubZoneId(), hall->ID);
}

} // namespace
