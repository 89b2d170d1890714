// The designer's main window: start-up on an empty folder and on a saved project, what the worker
// messages do, the progress line, the save with its system plan, the close question, the language and
// style kept over a restart, and the database failure and cancelled login that end the program.
#include "designer_test_support.h"
#include "designer_window_fixture.h"

#include "designer/configurator_login_form.h"
#include "designer/main_window.h"
#include "designer/plan_card.h"
#include "designer/plan_desk.h"
#include "designer/property_editor.h"
#include "designer/subzone_panel.h"
#include "model/fire/sensor_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/plans/sensor_object_settings.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/messaging.h"
#include "model/services/value_text.h"
#include "model/services/vantor_settings.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "project/project_file_set.h"
#include "project/project_root_file.h"
#include "project/save_kvp_thread.h"
#include "shell/busy_overlay.h"
#include "shell/custom_tool_tip.h"
#include "shell/language_store.h"
#include "shell/registry_strings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>

using namespace vantor::test;

namespace {

TEST_F(DesignerWindow, StartsOnAnEmptyFolderAndOnASavedProjectWithTheToolbarOn)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 2;
    options.Plans = 2;
    options.VostrelPanels = 1;
    // Each case names the folder it runs in. The first case has no project file. The second saves
    // one with two plans, so it expects two plan cards, the same count as options.Plans.
    const struct {
        const char* name;
        bool project;
        int cards;
    } cases[] = { { "no project.kvp", false, 0 }, { "a saved project", true, 2 } };
    const QString top = QDir::currentPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works in a fresh folder of its own under the start folder, so the database
        // file and project one case leaves cannot be seen by the other.
        const QString folder = QDir(top).filePath(QString::fromLatin1(c.name));
        QDir().mkpath(folder);
        QDir::setCurrent(folder);
        copyLanguageFiles();
        // The relay counter is reset per case, so the check of exactly one start counts only this
        // window's start-up.
        RelayStarts = 0;
        if (c.project)
            writeProject(options);

        TMainWindow& window = Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        EXPECT_FALSE(Ended.has_value());
        EXPECT_EQ(RelayStarts, 1);
        EXPECT_EQ(window.windowTitle(), "Morvick Vantor Configurator [ v. 2.5.4 ] - admin");
        EXPECT_TRUE(window.HolderButtonsLoutNew()->isVisible());
        EXPECT_TRUE(window.ToolbarButton("SaveProject_new_btn")->isEnabled());
        EXPECT_TRUE(window.TreeView1()->isEnabled());
        EXPECT_TRUE(window.TreeviewHolder()->isVisible());
        EXPECT_TRUE(window.PlanArea()->isVisible());
        // The database file is looked for relative to the current folder, which is this case's
        // folder.
        EXPECT_TRUE(QFile::exists(QStringLiteral("morvickVantor_db.dat")));
        EXPECT_EQ(PlanCards(), c.cards);
        if (c.project) {
            // The tree holds the panels; the first plan is shown.
            EXPECT_EQ(window.TreeView1()->topLevelItemCount(), 2);
            ASSERT_NE(window.GlblVirtualZoneObject(), nullptr);
            EXPECT_FALSE(window.GlblVirtualZoneObject()->IsSystemVzone);
        }
        // The window is destroyed while its own folder is still current. Going back to the start
        // folder afterwards lets the next case make its folder beside this one instead of inside
        // it.
        Window.reset();
        QDir::setCurrent(top);
    }
}

TEST_F(DesignerWindow, WorkerMessagesGiveTheControlsBackAndRevealTheWorkAreaOnce)
{
    // The answerer records each message box the window raises, in order, with its text, title and
    // buttons, so the test can read what was shown.
    BoxAnswerer boxes;
    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));

    // A save in flight: toolbar hidden, plan edit buttons and tree off.
    window.DisableToolbarButtons(window.VZ_edit_holder());
    window.DisableToolbarButtons(window.HolderButtonsLoutNew());
    window.VZ_ADD_button()->setEnabled(false);
    window.VZ_name_edit()->setEnabled(false);
    // In this form the text between the first two bars is the failure's text, and it becomes the
    // box's text, as the next check expects.
    Post(QStringLiteral("KVP EXCEPTION|the disk is full|"));
    ASSERT_TRUE(waitUntil([&] { return !boxes.Seen.isEmpty(); }));
    EXPECT_EQ(boxes.Seen.first().Text, "the disk is full");
    EXPECT_EQ(boxes.Seen.first().Title, "Morvick Vantor Configurator");
    EXPECT_TRUE(window.HolderButtonsLoutNew()->isVisible());
    EXPECT_TRUE(window.ToolbarButton("SaveProject_new_btn")->isEnabled());
    EXPECT_TRUE(window.TreeView1()->isEnabled());
    // These four plan edit buttons are expected back on, while the add button and the name edit
    // below stay as they were set.
    for (QPushButton* b : { window.VZ_load_image_btn(), window.VZ_Apply_button(), window.VZ_cancel(),
             window.CloseControlPanel_btn() })
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // The add button follows the plan edit panel's mode, the name edit is not a button.
    EXPECT_FALSE(window.VZ_ADD_button()->isEnabled());
    EXPECT_FALSE(window.VZ_name_edit()->isEnabled());
}

TEST_F(DesignerWindow, AnyFirstMessageRevealsTheWorkArea)
{
    // A site whose root file cannot be read: no "KVP LOADED" comes, the failure's text reveals all.
    QFile bad(QStringLiteral("project.kvp"));
    // A root file with an unclosed element makes the load fail, so the first worker message is a
    // failure text instead of a load report.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<PROJECT><unclosed>");
    bad.close();
    BoxAnswerer boxes;
    TMainWindow& window = Open();
    // The loading animation has to have started before any message can reveal the work area, so
    // the test waits for it first.
    ASSERT_TRUE(waitUntil([&] { return window.AnimationInit(); }));
    ASSERT_TRUE(waitUntil([&] { return !boxes.Seen.isEmpty(); }));
    EXPECT_FALSE(window.PanelHolderLoadProgress()->isVisible());
    EXPECT_TRUE(window.HolderButtonsLoutNew()->isVisible());
    EXPECT_TRUE(window.TreeviewHolder()->isVisible());

    // Revealed once: a later text that matches nothing changes nothing.
    window.TreeviewHolder()->hide();
    Post(QStringLiteral("TH START ended"));
    EXPECT_FALSE(window.TreeviewHolder()->isVisible());
}

TEST_F(DesignerWindow, CameraReportsNameACameraOfTheSiteByIndex)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 2;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 1;
    // Two fire panels with cameras turned on give the two cameras that the assert below counts, so
    // valid indexes are 0 and 1.
    options.Cameras = true;
    writeProject(options);
    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    ASSERT_EQ(window.master()->AllCameras().size(), 2);
    // The camera link runs against no relay at all; its own reports are not part of this test.
    window.StopCameraLink();
    QApplication::processEvents();

    // With two cameras, index 2, a negative index, a non-number and a missing index are all
    // dropped. Only a text that starts with one of the two prefixes is read as a report.
    const struct {
        const char* text;
        int index; // -1: dropped
    } cases[] = {
        { "UPDATE|1|Camera 2| ended ", 1 },
        { "ERRORSOCK|Socket Error|0| ended", 0 },
        { "UPDATE|2|beyond the list| ended ", -1 },
        { "UPDATE|-1|negative| ended ", -1 },
        { "ERRORSOCK|Socket Error|x| ended", -1 },
        { "UPDATE|", -1 },
        // Not a report of the camera thread: the words are prefixes, not anywhere in the text.
        { "KVP SAVED UPDATE|0|", -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QList<int> reported;
        // A fresh connection per case, cut right after Post, keeps each case's list to its own
        // signals. The check relies on the signal having been emitted before Post returns.
        const auto connection = QObject::connect(
            &window, &TMainWindow::CameraStatusChanged, [&reported](int index) { reported << index; });
        Post(QString::fromLatin1(c.text));
        QObject::disconnect(connection);
        EXPECT_EQ(reported, c.index < 0 ? QList<int>() : QList<int>({ c.index }));
    }
}

TEST_F(DesignerWindow, ProgressLineUsesTheLanguagesWordsOrItsOwn)
{
    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    // Every case reports step 3 of 10. Empty zone or sensor names are left out of the line, as the
    // German case and the two cases without keys show.
    const struct {
        const char* name;
        const char* language;
        bool build;
        QString panel, zone, sensor, line;
    } cases[] = {
        { "English", "English", false, "P1", "Z2", "S7", "Loading panel P1 zone Z2 sensor S7" },
        { "German", "Deutsch", true, "P1", "", "", "Aufbau Zentrale P1" },
        { "no keys", "none", false, "P1", "", "S7", "Loading panel P1 sensor S7" },
        { "no keys, build", "none", true, "", "", "", "Building" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the store takes away every translated word, so the window must fall back on its
        // own English words. Both "none" cases run last, so no later case depends on the cleared
        // store.
        if (QLatin1String(c.language) == QLatin1String("none"))
            TLanguageStore::Instance().Clear();
        else
            window.SelectLanguage(QString::fromLatin1(c.language));
        // The first argument picks the build wording over the loading wording. The next two
        // arguments are the progress bar's value and maximum, checked below.
        window.UpdateLoadProgress(c.build, 3, 10, c.panel, c.zone, c.sensor);
        EXPECT_EQ(window.PanelHolderLoadProgress()->Label()->text(), c.line);
        EXPECT_EQ(window.PanelHolderLoadProgress()->ProgressBar()->maximum(), 10);
        EXPECT_EQ(window.PanelHolderLoadProgress()->ProgressBar()->value(), 3);
    }
}

TEST_F(DesignerWindow, SaveGivesTheSiteOneSystemPlanAndWritesTheProject)
{
    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    // A plan counts only when it is both flagged as the system plan and carries the system plan's
    // name.
    const auto systemPlans = [&] {
        int n = 0;
        for (const TvirtualZoneObject* plan : window.master()->VirtualZones())
            n += plan->IsSystemVzone && plan->Name == TProjectRootFile::SystemPlanName ? 1 : 0;
        return n;
    };
    ASSERT_EQ(systemPlans(), 0);
    // Two saves in a row: the first adds the system plan, and the second must find it and not add
    // another, so the count stays at one.
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        int saved = 0;
        // The counter is connected again each round and disconnected after the outcome, so each
        // round waits for its own save only.
        const auto connection = QObject::connect(&window, &TMainWindow::ProjectSaved, [&saved] { ++saved; });
        window.SaveToSingleKvp();
        // Editing is off until the outcome arrives.
        EXPECT_FALSE(window.TreeView1()->isEnabled());
        EXPECT_FALSE(window.HolderButtonsLoutNew()->isVisible());
        ASSERT_TRUE(waitUntil([&] { return saved == 1; }));
        QObject::disconnect(connection);
        EXPECT_EQ(systemPlans(), 1);
        EXPECT_TRUE(QFile::exists(QStringLiteral("project.kvp")));
        EXPECT_TRUE(window.TreeView1()->isEnabled());
        EXPECT_TRUE(window.HolderButtonsLoutNew()->isVisible());
    }
}

// The project's files, by path: the root file and everything below config/.
std::map<QString, QByteArray> projectFiles()
{
    std::map<QString, QByteArray> files;
    // The paths are relative to the current folder. The root file comes first, then every file
    // found anywhere under config.
    QStringList paths { TProjectFileSet::RootFileName };
    QDirIterator it(QStringLiteral("config"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : paths) {
        QFile file(path);
        // A file that cannot be opened is left out of the map, so when two maps are compared it
        // shows up as not written.
        if (file.open(QIODevice::ReadOnly))
            files[path] = file.readAll();
    }
    return files;
}

// A site as the demo has it, saved by plandesk, loaded and saved again: the second save writes what the
// first wrote, and what the installer placed or saved is in both: a Kelto area holding only cameras (one
// placed), an empty Vostrel area, a Vostrel zone of type "00" that lies on no plan, an output the panel
// does not use.
TEST_F(DesignerWindow, ASaveLoadSaveWritesTheSameFilesAndKeepsWhatWasPlacedOrSaved)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 2;
    options.ZonesPerPanel = 2;
    options.DetectorsPerZone = 3;
    options.Plans = 2;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    options.SpreadOverPlans = true;
    // The GUID texts of objects a save might drop because nothing on a plan refers to them. Both
    // saves must still write each of them into a panel file.
    QStringList kept; // GUID texts that every save must write
    QString keltoFile, vostrelFile;
    {
        QDir().mkpath(QStringLiteral("config/images"));
        vantor::fixture::TSite site(options);
        const TVostrelPanel& vostrel = *site.VostrelPanels[0];
        TVostrelArea& first = *vostrel.VostrelAreas()[0];
        // The second zone of the first area is asserted to be on no plan. It is then given type
        // "00".
        TVostrelZone& unplaced = *first.VostrelZones()[1];
        ASSERT_FALSE(unplaced.Added);
        unplaced.ZoneType = QStringLiteral("00");
        // The first output of the third area gets device and terminal "00", which is the output
        // the panel does not use.
        TVostrelPGM& unused = *vostrel.VostrelAreas()[2]->VostrelPGMs()[0];
        unused.AttDeviceNumber = QStringLiteral("00");
        unused.AttTerminalNumber = QStringLiteral("00");
        const TVostrelArea& empty = *vostrel.VostrelAreas()[1];
        ASSERT_TRUE(
            empty.VostrelZones().isEmpty() && empty.VostrelPGMs().isEmpty() && empty.Sensors().IsEmpty());
        const TKeltoArea& cameras = *site.KeltoPanels[0]->KeltoAreas()[2];
        ASSERT_EQ(cameras.Sensors().size(), 2u);
        ASSERT_TRUE(cameras.KeltoZones()->empty() && cameras.KeltoSirens()->empty());
        // Each camera's GUID is kept as well as the area's, so dropping one camera but not the
        // area still fails.
        kept << TValueText::GuidToText(unplaced.ID) << TValueText::GuidToText(unused.ID)
             << TValueText::GuidToText(empty.ID) << TValueText::GuidToText(cameras.ID);
        for (const auto& camera : cameras.Sensors())
            kept << TValueText::GuidToText(camera->ID());
        // The panel file paths are derived from the panel IDs, so the kept GUIDs can be searched
        // only in the two files where they belong.
        vostrelFile = TProjectRootFile::PanelFilePath(vostrel.ID);
        keltoFile = TProjectRootFile::PanelFilePath(site.KeltoPanels[0]->ID);
        TsaveWorker worker(TProjectFileSet::RootFileName, &site.Master, site.Plans);
        worker.Execute();
        ASSERT_TRUE(worker.Ferr.isEmpty()) << worker.Ferr.toStdString();
    }
    std::map<QString, QByteArray> saves[2];
    // Each round opens the project, waits for the load, saves through the window and closes it.
    // Only then are the files read, so the second round loads what the first round wrote.
    for (auto& files : saves) {
        Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        ASSERT_TRUE(Save());
        Window.reset();
        files = projectFiles();
        // Joining both panel files lets one search find a GUID in either of them.
        const QByteArray panels = files[vostrelFile] + files[keltoFile];
        for (const QString& id : std::as_const(kept))
            EXPECT_TRUE(panels.contains(id.toLatin1())) << "left out: " << id.toStdString();
    }
    // Every file of the first save must exist after the second and match it byte for byte. The
    // size check after the loop catches files that only the second save wrote.
    for (const auto& [path, bytes] : saves[0]) {
        const auto again = saves[1].find(path);
        if (again == saves[1].end())
            ADD_FAILURE() << "not written again: " << path.toStdString();
        else
            EXPECT_TRUE(again->second == bytes) << "written differently: " << path.toStdString();
    }
    EXPECT_EQ(saves[1].size(), saves[0].size());
}

TEST_F(DesignerWindow, CloseQuestionDecidesWhetherTheWindowGoesAndAFailedSaveKeepsIt)
{
    // "No" and "Yes" close the window and send two shutdown commands. "Cancel" and a failed save
    // keep the window and send none.
    const struct {
        const char* name;
        const char* answer;
        bool configBlocked; // the save cannot write its files
        bool closes;
        bool saved;
        int shutdowns;
    } cases[] = {
        { "cancel", "Cancel", false, false, false, 0 },
        { "no", "No", false, true, false, 2 },
        { "yes", "Yes", false, true, true, 2 },
        { "yes, the save fails", "Yes", true, false, false, 0 },
    };
    const QString top = QDir::currentPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QDir(top).filePath(QString::fromLatin1(c.name));
        QDir().mkpath(folder);
        QDir::setCurrent(folder);
        copyLanguageFiles();
        TMainWindow& window = Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        if (c.configBlocked) {
            // A file where the save's folder must be.
            QFile blocker(QStringLiteral("config"));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        QStringList commands;
        // Camera commands are captured by a handler on the window's messaging system, so the test
        // can read the shutdown commands the close sends.
        window.MsgSys()->RegisterMessageHandler(
            TMessagingSystem::WM_CAMERA_COMMAND, [&commands](TMessage& m) { commands << m.Text; });
        BoxAnswerer boxes;
        // Every box the window shows gets this answer, the close question included.
        boxes.Answer(QString::fromLatin1(c.answer));
        window.close();
        QApplication::processEvents();
        // When the save fails a second box, the failure, follows the question. The wait's result
        // is not checked here, because the box count is asserted just below.
        waitUntil([&] { return boxes.Seen.size() >= (c.configBlocked ? 2 : 1); }, std::chrono::seconds(5));
        ASSERT_GE(boxes.Seen.size(), 1);
        // The buttons are sorted because only which buttons are offered is checked, not their
        // order.
        QStringList buttons = boxes.Seen.first().Buttons;
        buttons.sort();
        EXPECT_EQ(buttons, QStringList({ "Cancel", "No", "Yes" }));
        EXPECT_EQ(window.isVisible(), !c.closes);
        EXPECT_EQ(QFile::exists(QStringLiteral("project.kvp")), c.saved);
        if (c.configBlocked) {
            // The failure was shown: nothing is lost silently.
            ASSERT_EQ(boxes.Seen.size(), 2);
            EXPECT_FALSE(boxes.Seen[1].Text.isEmpty());
        }
        // For the cases that expect no commands, the wait ends at once, since any list has at
        // least zero entries.
        waitUntil([&] { return commands.size() >= c.shutdowns; }, std::chrono::seconds(2));
        if (c.shutdowns)
            EXPECT_EQ(commands, QStringList({ "CMD WRITE|shutdown|0|ended ", "CMD WRITE|shutdown|0" }));
        else
            EXPECT_TRUE(commands.isEmpty());
        Window.reset();
        QDir::setCurrent(top);
    }
}

TEST_F(DesignerWindow, OneIconTipAtATimeShowingTheTranslatedKey)
{
    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    // Posted events and deferred deletes are handled before counting, so a tip already closed with
    // a deferred delete no longer counts as open.
    const auto openTips = [&] {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<TCustomToolTip*> open;
        for (TCustomToolTip* tip : window.findChildren<TCustomToolTip*>())
            if (tip->isVisible())
                open << tip;
        return open;
    };
    // Straight from one button to the next: the second tip replaces the first.
    for (const char* name : { "SaveProject_new_btn", "LoadWQFNew_btn" }) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(window.ToolbarButton(QString::fromLatin1(name)), &enter);
    }
    const QList<TCustomToolTip*> tips = openTips();
    ASSERT_EQ(tips.size(), 1);
    // The tip shows the translated text of the second button's key.
    EXPECT_EQ(tips.first()->Label()->text(), "Import a panel export");
    EXPECT_EQ(tips.first()->Target(), window.ToolbarButton("LoadWQFNew_btn"));
    // A leave on the tip's own button must close it, leaving no tip open.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window.ToolbarButton("LoadWQFNew_btn"), &leave);
    EXPECT_TRUE(openTips().isEmpty());
}

TEST_F(DesignerWindow, LanguageAndStyleSurviveARestart)
{
    {
        TMainWindow& window = Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        // First start: English and the dark look, both stored.
        EXPECT_EQ(window.ComboBox2()->currentText(), "English");
        // The first start writes both values to the registry. The second start reads them back.
        EXPECT_EQ(TRegistryStrings::ReadRegistryString("AppStyle"), "dark");
        EXPECT_EQ(TRegistryStrings::ReadRegistryString("lang"), "English");
        // The language is changed through the combo box, as a user would, and the window's
        // translations follow at once.
        window.ComboBox2()->setCurrentIndex(window.ComboBox2()->findText("Deutsch"));
        EXPECT_EQ(window.translateMessage("txt_save_confirm"), "Projekt vor dem Schließen speichern?");
        window.ToggleStyleButtonClick();
        EXPECT_EQ(window.CurrentStyle(), TStyleBook::Light);
        // The first window ends here, so the second open below starts from what was stored.
        Window.reset();
    }
    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    EXPECT_EQ(window.ComboBox2()->currentText(), "Deutsch");
    EXPECT_EQ(window.CurrentStyle(), TStyleBook::Light);
    EXPECT_EQ(window.ToolbarButton("SaveProject_new_btn")->text(), "Projekt speichern");
    // The zoom box's entries are translated too: entry 0 is the fit choice and entry 4 the 100 %
    // step.
    EXPECT_EQ(window.PlanDesk()->ZoomBox()->itemText(0), "Einpassen");
    EXPECT_EQ(window.PlanDesk()->ZoomBox()->itemText(4), "100 %");
    // Pressed twice, the toggle comes back to where it was and stores that.
    window.ToggleStyleButtonClick();
    window.ToggleStyleButtonClick();
    EXPECT_EQ(TRegistryStrings::ReadRegistryString("AppStyle"), "light");
}

// The zoom box's text room: the width of its text field against the width of its text.
bool ZoomTextFits(const QComboBox& box)
{
    // The option is built the same way the box's style paints it, with the current text, so the
    // edit field rect is the one actually drawn.
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.currentText = box.currentText();
    const QRect field
        = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    // The text fits when its advance is not wider than the field. For example, a field 60 pixels
    // wide fails a text 72 pixels wide.
    return field.width() >= box.fontMetrics().horizontalAdvance(box.currentText());
}

TEST_F(DesignerWindow, TheZoomBoxReadsWholeInTheLanguageChosenAtRunTime)
{
    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    // The window is shown so layouts give the zoom box a real width. Index 0 is the fit choice,
    // the longest entry.
    window.show();
    QComboBox* zoom = window.PlanDesk()->ZoomBox();
    zoom->setCurrentIndex(0);
    QApplication::processEvents();
    ASSERT_TRUE(zoom->isVisible());
    EXPECT_TRUE(ZoomTextFits(*zoom)) << zoom->currentText().toStdString();
    // Switching German, English, German checks that the box is resized on each change, not only on
    // the first one.
    for (const char* language : { "Deutsch", "English", "Deutsch" }) {
        SCOPED_TRACE(language);
        window.ComboBox2()->setCurrentIndex(window.ComboBox2()->findText(QString::fromLatin1(language)));
        QApplication::processEvents();
        EXPECT_TRUE(ZoomTextFits(*zoom))
            << zoom->currentText().toStdString() << " in a box " << zoom->width() << " wide";
    }
    // The selected entry is kept through the switches and is shown in the last language chosen.
    EXPECT_EQ(zoom->currentText(), "Einpassen");
}

TEST_F(DesignerWindow, UnknownStoredLookStartsDarkAndIsReplaced)
{
    // Only exact lower-case names are known. "LIGHT", the empty text and "blue" must each start
    // dark and write "dark" back over the stored value.
    for (const char* stored : { "LIGHT", "", "blue" }) {
        SCOPED_TRACE(stored);
        TRegistryStrings::WriteRegistryString("AppStyle", QString::fromLatin1(stored));
        TMainWindow& window = Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        EXPECT_EQ(window.CurrentStyle(), TStyleBook::Dark);
        EXPECT_EQ(TRegistryStrings::ReadRegistryString("AppStyle"), "dark");
        Window.reset();
    }
}

TEST_F(DesignerWindow, DatabaseFailureAndCancelledLoginEndTheProgram)
{
    {
        // A folder where the database file must be.
        QDir().mkpath(QStringLiteral("morvickVantor_db.dat"));
        BoxAnswerer boxes;
        TMainWindow& window = Open();
        ASSERT_TRUE(waitUntil([&] { return Ended.has_value(); }));
        // An end code of 1 is the database failure. Exactly one box is shown, with the key's text
        // or the key itself.
        EXPECT_EQ(*Ended, 1);
        ASSERT_EQ(boxes.Seen.size(), 1);
        EXPECT_EQ(boxes.Seen.first().Text, TLanguageStore::Instance().TextOrKey("db_corrupt"));
        // The start ends before the loading animation begins.
        EXPECT_FALSE(window.AnimationInit());
        Window.reset();
        // The folder is removed only after the window is destroyed, so the next open can make the
        // real database file.
        QDir().rmdir(QStringLiteral("morvickVantor_db.dat"));
    }
    // The end code is cleared so the wait below sees only the second window's end.
    Ended.reset();
    // A login hook that returns false stands for a cancelled login, and it ends the program with
    // code 0.
    TMainWindow& window = Open([](TConfiguratorLoginForm&) { return false; });
    ASSERT_TRUE(waitUntil([&] { return Ended.has_value(); }));
    EXPECT_EQ(*Ended, 0);
    EXPECT_FALSE(window.AnimationInit());
}

} // namespace

namespace {

// Walks panels, areas and zones in order and returns the first zone the pick accepts. It returns
// nullptr when none matches or there are no panels.
TVostrelZone* FirstVostrelZone(TVostrelMaster& master, const std::function<bool(TVostrelZone&)>& pick)
{
    for (TVostrelPanel* panel : master.VostrelPanels())
        for (const auto& area : panel->VostrelAreas())
            for (TVostrelZone* zone : area->VostrelZones())
                if (pick(*zone))
                    return zone;
    return nullptr;
}

TEST_F(DesignerWindow, PlacedItemsDraggedPositionsAndAReplacedPlanPictureSurviveSaveAndReload)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 3;
    options.Plans = 2;
    options.VostrelPanels = 1;
    writeProject(options);

    // IDs are kept instead of pointers because the first window's objects are gone after it
    // closes. The reload rebuilds them and they are looked up again by ID.
    QUuid planId, sensorId, zoneId;
    QString pictureFile, oldPictureFile;
    QPointF stored;
    {
        TMainWindow& window = Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        TPlanDesk* desk = window.PlanDesk();
        // The fixture's plans have sub-zones: the choice is cancelled, so items go on the plan itself.
        desk->Hooks.ChooseSubZone = [](TvirtualZoneObject&) -> TVirtualZoneSubObject* { return nullptr; };
        TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
        ASSERT_NE(plan, nullptr);
        planId = plan->ID();
        desk->SelectPlan(plan);
        // A fixed view size ties the drag's view points to the same plan pixels on every run.
        window.PlanLayout()->SetHolderSize(QSizeF(700, 400));

        TsensorObject* sensor = nullptr;
        // The first sensor that is not yet placed and has a tree row. A sensor with no row could
        // not be placed through the tree.
        for (TsensorObject* s : window.master()->getAllSensorsFromAllZones())
            if (!sensor && !s->added() && window.DesignerTree()->ItemOf(s))
                sensor = s;
        ASSERT_NE(sensor, nullptr);
        sensorId = sensor->ID();
        desk->TogglePlanSensors({ sensor });
        ASSERT_TRUE(sensor->added());
        // The press lands 5 pixels inside the icon's top-left corner, so it hits the icon and
        // starts a drag rather than a click on the plan.
        const QPointF grab = window.DesignerTree()->GraphicOf(sensor)->IconRect().topLeft() + QPointF(5, 5);
        desk->PressAt(grab, Qt::LeftButton);
        desk->MoveTo(QPointF(145, 85));
        desk->ReleaseAt(QPointF(145, 85), Qt::LeftButton);
        stored = QPointF(sensor->PosX(), sensor->PosY());
        // The position is stored in plan pixels, not view pixels. Dropping at view point 145, 85
        // is expected to give 20, 20.
        EXPECT_EQ(stored, QPointF(20, 20));

        TVostrelZone* zone = FirstVostrelZone(*window.VostrelMasterObject(),
            [&](TVostrelZone& z) { return !z.Added && !z.hasCopies && window.DesignerTree()->ItemOf(&z); });
        ASSERT_NE(zone, nullptr);
        zoneId = zone->ID;
        desk->ToggleIntruderItem(*zone);
        ASSERT_TRUE(zone->Added);

        oldPictureFile = plan->Filename;
        QImage replaced(321, 123, QImage::Format_RGB32);
        replaced.fill(Qt::darkGreen);
        // Editing the plan with a new name and picture must store the picture under a new file
        // name, which is checked right after.
        ASSERT_TRUE(desk->ApplyPlanEdit(QStringLiteral("Renamed"), replaced));
        pictureFile = plan->Filename;
        ASSERT_NE(pictureFile, oldPictureFile);

        int saved = 0;
        // The connection is not cut by hand. Qt removes it when the window, its sender, is
        // destroyed just below.
        QObject::connect(&window, &TMainWindow::ProjectSaved, [&saved] { ++saved; });
        window.SaveToSingleKvp();
        ASSERT_TRUE(waitUntil([&] { return saved == 1; }));
        Window.reset();
    }

    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    TvirtualZoneObject* plan = window.master()->FindVirtZoneByID(planId);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->Name, QStringLiteral("Renamed"));
    EXPECT_EQ(plan->Filename, pictureFile);
    EXPECT_EQ(plan->Image.size(), QSize(321, 123));
    EXPECT_TRUE(QFile::exists(pictureFile));
    // When the picture was replaced under a new name, the old picture file must be gone after the
    // save.
    if (oldPictureFile != pictureFile && !oldPictureFile.isEmpty()) {
        EXPECT_FALSE(QFile::exists(oldPictureFile));
    }

    TsensorObject* sensor = nullptr;
    for (TsensorObject* s : window.master()->getAllSensorsFromAllZones())
        if (s->ID() == sensorId)
            sensor = s;
    ASSERT_NE(sensor, nullptr);
    EXPECT_TRUE(sensor->added());
    EXPECT_EQ(sensor->VzoneID(), planId);
    // The stored plan position, not a view position, must come back unchanged.
    EXPECT_EQ(QPointF(sensor->PosX(), sensor->PosY()), stored);
    EXPECT_TRUE(plan->sensors.contains(sensor));

    TVostrelZone* zone
        = FirstVostrelZone(*window.VostrelMasterObject(), [&](TVostrelZone& z) { return z.ID == zoneId; });
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->Added);
    EXPECT_EQ(zone->VZoneID, planId);
    EXPECT_TRUE(plan->VostrelZones.contains(zone));
}

// How many pixels of the sub-zone view's picture have exactly this colour.
int pixelsOf(const TPlanScene& scene, QRgb colour)
{
    // After conversion to ARGB32 every pixel reads as 0xAARRGGBB. An opaque colour from qRgb, with
    // alpha 255, can then be matched exactly.
    const QImage shown = scene.PlanPicture()->Look().Icon.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            count += shown.pixel(x, y) == colour ? 1 : 0;
    return count;
}

TEST_F(DesignerWindow, SubzonePanelEditsTheSelectedSubzoneWhichTheViewShowsAndASaveKeeps)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.Plans = 1;
    writeProject(options);

    const QRgb blue = qRgb(0, 0, 255);
    QUuid subId;
    {
        TMainWindow& window = Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
        ASSERT_NE(plan, nullptr);
        // The fixture's plan has two sub-zones. The second one is edited, so the first one's
        // values cannot pass by chance.
        ASSERT_EQ(plan->SubZonesList.size(), 2u);
        TVirtualZoneSubObject* sub = plan->SubZonesList[1].get();
        subId = sub->ID;
        const std::uint32_t oldColour = sub->LineColor;

        // A click on the sub-zone's tree row selects it and fills its panel.
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
        QTreeWidgetItem* row = window.DesignerTree()->ItemOf(sub);
        ASSERT_NE(row, nullptr);
        // Emitting the signal directly runs the window's click handler as a real click would.
        Q_EMIT tree->itemClicked(row, 0);
        TSubzonePanel* panel = window.SubzonePanel();
        ASSERT_TRUE(window.PlanDesk()->IsSubzoneView());
        EXPECT_TRUE(panel->isVisibleTo(window.PropertyEditorArea()));
        EXPECT_EQ(window.PropertyEditor()->ShownPanel(), panel);
        // The fixture's second sub-zone starts as "Room 1.2", with line width 5 and label offset
        // 3, -3.
        EXPECT_EQ(panel->edSubzoneName->text(), QStringLiteral("Room 1.2"));
        EXPECT_EQ(panel->Color(), oldColour);
        EXPECT_EQ(panel->tbLineWidth2->value(), 5);
        EXPECT_EQ(panel->edLabelX->text(), QStringLiteral("3"));
        EXPECT_EQ(panel->edLabelY->text(), QStringLiteral("-3"));
        // Blue pixels are counted before the edit. The outline's new colour must add more of them
        // once the change is applied.
        const int blueBefore = pixelsOf(*window.PlanLayout(), blue);

        panel->edSubzoneName->setText(QStringLiteral("Kitchen"));
        // The colour picker's value 240 is expected to give opaque blue, 0xFF0000FF, as the check
        // after applying shows.
        panel->cpLineColor2->setValue(240);
        panel->tbLineWidth2->setValue(8);
        // The width label follows the slider at once, before the changes are applied.
        EXPECT_EQ(panel->lblLineWidth2->text(), QStringLiteral("8 px"));
        panel->edLabelX->setText(QStringLiteral("12"));
        // A Y offset that is not a number leaves the old -3 in place, while the valid X of 12 is
        // taken.
        panel->edLabelY->setText(QStringLiteral("not a number"));
        panel->btnApplySubzoneChanges->click();

        EXPECT_EQ(sub->Name(), QStringLiteral("Kitchen"));
        EXPECT_EQ(sub->LineColor, 0xFF0000FFu);
        EXPECT_EQ(sub->LineWidth, 8.0f);
        EXPECT_EQ(sub->LabelPos, (TSubZonePoint { 12.0f, -3.0f }));
        // The tree row is renamed to the sub-zone's caption, which is built from its new name.
        EXPECT_EQ(row->text(0), sub->Caption());
        // The view shows the sub-zone again, outlined in its new colour.
        EXPECT_GT(pixelsOf(*window.PlanLayout(), blue), blueBefore);

        int saved = 0;
        QObject::connect(&window, &TMainWindow::ProjectSaved, [&saved] { ++saved; });
        window.SaveToSingleKvp();
        ASSERT_TRUE(waitUntil([&] { return saved == 1; }));
        Window.reset();
    }

    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    TVirtualZoneSubObject* sub = nullptr;
    for (TvirtualZoneObject* plan : window.master()->VirtualZones())
        for (const auto& s : plan->SubZonesList)
            if (s->ID == subId)
                sub = s.get();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->Name(), QStringLiteral("Kitchen"));
    EXPECT_EQ(sub->LineColor, 0xFF0000FFu);
    EXPECT_EQ(sub->LineWidth, 8.0f);
    EXPECT_EQ(sub->LabelPos, (TSubZonePoint { 12.0f, -3.0f }));
    ASSERT_NE(window.DesignerTree()->ItemOf(sub), nullptr);
    EXPECT_EQ(window.DesignerTree()->ItemOf(sub)->text(0), sub->Caption());
}

TEST_F(DesignerWindow, DraggingThePlanStripsTopEdgeResizesItWithinTheWindow)
{
    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    QWidget* strip = window.Panel_virt_zones();
    // The grip is the frame named Panel_resize_right inside the plan strip, and all mouse events
    // go straight to it.
    auto* grip = strip->findChild<QFrame*>(QStringLiteral("Panel_resize_right"));
    ASSERT_NE(grip, nullptr);
    // The test waits until the strip is laid out and lies more than 300 pixels down the window,
    // which leaves room to drag its top edge upward.
    ASSERT_TRUE(waitUntil([&] { return strip->height() > 0 && strip->mapTo(&window, QPoint()).y() > 300; }));
    const int before = strip->height();
    auto mouse = [&](QEvent::Type type, QPoint at) {
        // Positions are given in the grip's own coordinates, and the global position is mapped
        // from them. The left button is held on every event except the release.
        QMouseEvent event(type, QPointF(at), grip->mapToGlobal(QPointF(at)), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &event);
    };

    // A move without a press must not resize the strip.
    mouse(QEvent::MouseMove, QPoint(20, -40)); // no drag without a press
    EXPECT_EQ(strip->height(), before);
    mouse(QEvent::MouseButtonPress, QPoint(20, 4));
    mouse(QEvent::MouseMove, QPoint(20, -40));
    // The strip grows by how far above its own top edge the pointer is.
    const int grown = before - grip->mapTo(strip, QPoint(20, -40)).y();
    EXPECT_GT(grown, before);
    EXPECT_EQ(strip->height(), grown);
    // Onto the toolbar: the strip stays as it was.
    mouse(QEvent::MouseMove, QPoint(20, -grip->mapTo(&window, QPoint()).y()));
    EXPECT_EQ(strip->height(), grown);
    mouse(QEvent::MouseButtonRelease, QPoint(20, -40));
    // After the release, moves no longer resize the strip.
    mouse(QEvent::MouseMove, QPoint(20, -80));
    EXPECT_EQ(strip->height(), grown);
}

TEST_F(DesignerWindow, TheTreesEdgeKeepsTheTreeAndThePlanAreaTheirLeastWidths)
{
    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    auto* body = window.findChild<QSplitter*>(QStringLiteral("BodySplitter"));
    ASSERT_NE(body, nullptr);
    // The two panes share this total, and each request below keeps the total the same.
    const int total = body->sizes().value(0) + body->sizes().value(1);
    // Asking for a 100 pixel tree gives the tree its least width of 385. Asking for a 100 pixel
    // plan area gives it its least width of 450.
    body->setSizes({ 100, total - 100 });
    EXPECT_EQ(body->sizes().value(0), 385);
    body->setSizes({ total - 100, 100 });
    EXPECT_EQ(body->sizes().value(1), 450);
    // A 500 pixel tree is within both least widths, so it is kept as asked.
    body->setSizes({ 500, total - 500 });
    EXPECT_EQ(body->sizes().value(0), 500);
}

// Copies a project (its root file and its config folder) into another folder.
void copyProject(const QString& to)
{
    // Paths are taken relative to the current folder, so the same layout is rebuilt under the
    // target folder.
    const QDir here = QDir::current();
    QDirIterator it(here.filePath(QStringLiteral("config")), QDir::Files, QDirIterator::Subdirectories);
    QStringList files { TProjectFileSet::RootFileName };
    while (it.hasNext())
        files << here.relativeFilePath(it.next());
    for (const QString& file : files) {
        const QString target = QDir(to).filePath(file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
        // Any file already at the target is removed first, because QFile::copy does not overwrite
        // an existing file.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(here.filePath(file), target)) << file.toStdString();
    }
}

// Prints a rectangle of the plan view and the view's size, one "DESIGNER" line for the monitor's test.
void report(const char* what, const QRectF& icon, const QSizeF& holder)
{
    // Prints the view's width and height, then the rectangle's x, y, width and height, each with
    // four decimals, after the tag and the name.
    std::printf("DESIGNER %s %.4f %.4f %.4f %.4f %.4f %.4f\n", what, holder.width(), holder.height(),
        icon.x(), icon.y(), icon.width(), icon.height());
}

// The designer's half of the monitor's test MonitorReadsTheDesigner.ADetectorInASubZone...: on a site
// whose first plan is a 1400 x 800 picture with a sub-zone, a detector is placed in that sub-zone with the
// plan's own caption look, dragged inside it and the project saved into VANTOR_DESIGNER_FOLDER; a Vostrel
// zone listed in two places of its panel is placed in the sub-zone too (the copy clicked is the one in
// use), and a Vostrel output on the plan itself with the plan's caption look. Prints the detector, the
// sub-zone, the zone, its copy and the output, and where the designer shows the detector's icon on the
// plan and in the sub-zone and the zone's icon on the plan.
TEST_F(DesignerWindow, DISABLED_ADetectorPlacedInASubZoneForTheMonitor)
{
    const QString target = qEnvironmentVariable("VANTOR_DESIGNER_FOLDER");
    // The test is skipped unless the monitor's tests start it with a target folder.
    if (target.isEmpty())
        GTEST_SKIP() << "started by the monitor's tests";
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 4;
    options.Plans = 1;
    options.VostrelPanels = 1;
    {
        QDir().mkpath(QStringLiteral("config/images"));
        vantor::fixture::TSite site(options);
        // The 1400 x 800 picture and the sub-zone's rectangle, x 700 to 1100 and y 200 to 500, are
        // what the detector's final position is checked against.
        QImage floor(1400, 800, QImage::Format_RGB32);
        floor.fill(QColor(235, 235, 225));
        site.Plans[0].Image = floor;
        site.SubZones.front()->Points = { { 700, 200 }, { 1100, 200 }, { 1100, 500 }, { 700, 500 } };
        // The area's first two zones are one zone of the panel, listed twice (of a type that is shown).
        auto& zones = site.VostrelPanels.front()->VostrelAreas().front()->VostrelZones();
        // Giving the second zone the first one's index makes the two entries one zone of the
        // panel, listed twice. Both get type "01" and the copies flag.
        zones.At(1)->indexPosition = zones.At(0)->indexPosition;
        zones.At(0)->ZoneType = zones.At(1)->ZoneType = QStringLiteral("01");
        zones.At(0)->hasCopies = zones.At(1)->hasCopies = true;
        TsaveWorker worker(TProjectFileSet::RootFileName, &site.Master, site.Plans);
        // Both masters are handed to the worker so the Vostrel and Kelto panels are written too.
        worker.VostrelMasterObj = &site.Vostrel;
        worker.KeltoMasterObj = &site.Kelto;
        worker.Execute();
        ASSERT_TRUE(worker.Ferr.isEmpty()) << worker.Ferr.toStdString();
    }
    TMainWindow& window = Open();
    ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
    TPlanDesk* desk = window.PlanDesk();
    TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
    ASSERT_NE(plan, nullptr);
    ASSERT_FALSE(plan->SubZonesList.empty());
    TVirtualZoneSubObject* room = plan->SubZonesList.front().get();
    // Every placement goes into the room until the hook is set back.
    desk->Hooks.ChooseSubZone = [room](TvirtualZoneObject&) { return room; };
    // The plan's caption look is set before the plan is shown, so placed items take it from the
    // start.
    TSensorObjectSettings& look = *plan->CurrentSettings();
    look.SetTextColor(0xFFFFD700u);
    look.SetBackgroundColor(0xFF1020A0u);
    look.SetHasBackground(true);
    look.SetIsTextVisible(true);
    look.SetFontSize(18);
    look.SetImageSizePercent(4);
    desk->SelectPlan(plan);
    // A 700 x 400 view shows the 1400 x 800 plan at half its size.
    window.PlanLayout()->SetHolderSize(QSizeF(700, 400));

    TsensorObject* sensor = nullptr;
    for (TsensorObject* s : window.master()->getAllSensorsFromAllZones())
        if (!sensor && !s->added() && !s->Icon().isNull() && window.DesignerTree()->ItemOf(s))
            sensor = s;
    ASSERT_NE(sensor, nullptr);
    desk->TogglePlanSensors({ sensor });
    ASSERT_EQ(sensor->SubZoneId(), room->ID);
    // Dragged 40 pixels right and 30 down on the plan shown at half its size: still inside the room.
    TPlanItemGraphic* graphic = window.DesignerTree()->GraphicOf(sensor);
    const QPointF grab = graphic->IconRect().topLeft() + QPointF(3, 3);
    desk->PressAt(grab, Qt::LeftButton);
    desk->MoveTo(grab + QPointF(40, 30));
    desk->ReleaseAt(grab + QPointF(40, 30), Qt::LeftButton);
    // The 40 x 30 view drag becomes 80 x 60 plan pixels at half size. The stored 980, 410 lies
    // inside the room's 700 to 1100 and 200 to 500.
    EXPECT_EQ(QPointF(sensor->PosX(), sensor->PosY()), QPointF(980, 410)) << "plan pixels";
    graphic = window.DesignerTree()->GraphicOf(sensor);
    ASSERT_TRUE(graphic->isVisible());
    report("PLAN", graphic->IconRect(), window.PlanLayout()->HolderSize());

    // The zone taken off and placed again in the sub-zone: both its copies are placed there, the one
    // clicked is drawn.
    const auto& area = window.VostrelMasterObject()->VostrelPanels().first()->VostrelAreas().front();
    TVostrelZone* zone = area->VostrelZones().At(0);
    TVostrelZone* copy = area->VostrelZones().At(1);
    ASSERT_EQ(zone->indexPosition, copy->indexPosition);
    // A zone already placed is taken off first, so the placement that follows goes into the room.
    if (zone->Added)
        desk->ToggleIntruderItem(*zone);
    ASSERT_FALSE(zone->Added);
    desk->ToggleIntruderItem(*zone);
    ASSERT_TRUE(zone->Added && copy->Added);
    // Only the zone that was clicked is marked as set, and only it gets a visible icon.
    ASSERT_TRUE(zone->IsSet && !copy->IsSet);
    ASSERT_EQ(zone->SubZoneId, room->ID);
    ASSERT_EQ(copy->SubZoneId, room->ID);
    ASSERT_FALSE(
        window.DesignerTree()->GraphicOf(copy) && window.DesignerTree()->GraphicOf(copy)->isVisible());
    report("ZONEPLAN", window.DesignerTree()->GraphicOf(zone)->IconRect(), window.PlanLayout()->HolderSize());
    // An output on the plan itself, captioned as the plan captions its items.
    desk->Hooks.ChooseSubZone = [](TvirtualZoneObject&) -> TVirtualZoneSubObject* { return nullptr; };
    TVostrelPGM* output = nullptr;
    for (const auto& a : window.VostrelMasterObject()->VostrelPanels().first()->VostrelAreas())
        for (TVostrelPGM* pgm : a->VostrelPGMs())
            if (!output && !pgm->Added && window.DesignerTree()->ItemOf(pgm))
                output = pgm;
    ASSERT_NE(output, nullptr);
    desk->ToggleIntruderItem(*output);
    ASSERT_TRUE(output->Added && output->textVisible());
    // The test waits until the output's graphic shows its caption, which it takes from the plan's
    // look.
    ASSERT_TRUE(waitUntil([&] { return window.DesignerTree()->GraphicOf(output)->Look().CaptionVisible; }));
    // The IDs are printed so the monitor can match each printed rectangle to the object it belongs
    // to.
    std::printf("DESIGNER ZONE %s\nDESIGNER COPY %s\nDESIGNER OUTPUT %s\n", qPrintable(zone->ID.toString()),
        qPrintable(copy->ID.toString()), qPrintable(output->ID.toString()));

    // The enlarged sub-zone view must still show the detector, at the spot printed next.
    desk->SelectSubzone(room);
    ASSERT_TRUE(desk->IsSubzoneView());
    graphic = window.DesignerTree()->GraphicOf(sensor);
    ASSERT_TRUE(graphic->isVisible());
    report("ENLARGED", graphic->IconRect(), window.PlanLayout()->HolderSize());
    std::printf("DESIGNER SENSOR %s\nDESIGNER ROOM %s\n", qPrintable(sensor->ID().toString()),
        qPrintable(room->ID.toString()));
    // Everything printed is flushed before the save and the copy, so the monitor reads it all.
    std::fflush(stdout);

    int saved = 0;
    QObject::connect(&window, &TMainWindow::ProjectSaved, [&saved] { ++saved; });
    window.SaveToSingleKvp();
    ASSERT_TRUE(waitUntil([&] { return saved == 1; }));
    Window.reset();
    // The saved project is copied into the monitor's folder only after the window is closed.
    copyProject(target);
}

} // namespace
