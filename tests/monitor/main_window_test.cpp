// The monitor's main window: the links start in their order once the project is read and stop in their
// order at close, with the log lines of each step; the exit question; the failed load.
#include "monitor_test_support.h"

#include "form_test_support.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/items/vantor_artwork.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"
#include "model/ui/site_tree_delegate.h"
#include "model/ui/site_tree_row.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "monitor/camera_buttons.h"
#include "monitor/event_list_view.h"
#include "monitor/plan_view.h"
#include "records/event_log_item.h"
#include "records/event_log_thread.h"
#include "records/open_scope.h"
#include "records/scoped_connection.h"
#include "records/vantor_database.h"
#include "shell/busy_overlay.h"
#include "shell/custom_tool_tip.h"
#include "shell/style_switch.h"
#include "test_support.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>

using namespace vantor::test;

namespace {

class MainWindow : public ::testing::Test {
protected:
    MainWindow()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        CopyLanguageFiles();
    }
    Journal Links;
};

// Cameras: a camera on every fire panel and the intruder panels (whose areas hold cameras too).
vantor::fixture::TSiteOptions site(int firePanels, bool cameras)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = firePanels;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 2;
    options.Cameras = cameras;
    options.Plans = 1;
    options.VostrelPanels = cameras ? 1 : 0;
    options.KeltoPanels = cameras ? 1 : 0;
    return options;
}

TEST_F(MainWindow, LinksStartInOrderOnceTheProjectIsRead)
{
    const struct {
        const char* name;
        int firePanels;
        bool cameras;
        QStringList starts;
    } cases[] = {
        { "two fire panels with cameras", 2, true,
            { "start fire executor", "start fire poller 0", "start fire poller 1", "start intruder manager",
                "start fire reply decoder", "start camrelay", "start camera link", "start soundrelay" } },
        // Without cameras neither the camera relay nor the camera link start; the sound relay does.
        { "no fire panel, no camera", 0, false,
            { "start fire executor", "start intruder manager", "start fire reply decoder",
                "start soundrelay" } },
    };
    const QString top = QDir::currentPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QDir(top).filePath(c.name);
        QDir().mkpath(folder);
        QDir::setCurrent(folder);
        CopyLanguageFiles();
        WriteProject(site(c.firePanels, c.cameras));
        Journal journal;
        {
            MonitorRun run(journal);
            ASSERT_TRUE(run.WaitLoaded());
            EXPECT_TRUE(run.Window().LinksStarted());
            EXPECT_EQ(journal.Lines(), c.starts);
            // The first plan is shown and the side panels are up.
            // (A site with nothing placed keeps no plan.)
            const auto& plans = run.Window().master()->VirtualZones();
            EXPECT_EQ(run.Window().ShownPlan(), plans.isEmpty() ? nullptr : plans.first());
            EXPECT_TRUE(run.Window().PanelHolderCC()->isVisible());
            EXPECT_TRUE(run.Window().PanelHolderRC()->isVisible());
            EXPECT_EQ(
                run.Window().TreeViewPanels_Tview()->topLevelItemCount(), c.firePanels + (c.cameras ? 2 : 0));
        }
        QDir::setCurrent(top);
    }
}

TEST_F(MainWindow, CloseStopsTheLinksInOrderServingTheirCallsAndLogsEachStep)
{
    WriteProject(site(2, true));
    AddSilentAccount(UserLevelNormal);
    {
        MonitorRun run(Links);
        ASSERT_TRUE(run.WaitLoaded());
        ASSERT_TRUE(run.Window().Access().LoggedIn());
        run.Boxes.Answer("Yes");
        ASSERT_TRUE(run.Close());
        EXPECT_TRUE(run.Window().IsClosing());
        ASSERT_EQ(run.Boxes.Seen.size(), 1);
        EXPECT_EQ(run.Boxes.Seen.at(0).Text, "Do you really want to close the program?");
        EXPECT_TRUE(run.Window().ClosingOverlay()->isVisibleTo(&run.Window()));
        EXPECT_TRUE(run.Window().windowTitle().endsWith(" Closing..."));
    }
    // Each link ended (after its call to the GUI thread was served) before the next was stopped; the
    // camera link goes when the window is freed.
    const QStringList ends { "end fire executor", "end fire poller 0", "end fire poller 1",
        "end fire reply decoder", "end intruder manager", "stop camera link" };
    int previous = -1;
    for (const QString& end : ends) {
        const int at = Links.IndexOf(end);
        EXPECT_GT(at, previous) << end.toStdString();
        previous = at;
    }
    EXPECT_GE(Links.IndexOf("gui call of fire executor"), 0);

    const QStringList log = MainLogTexts();
    const QStringList steps { "Closing...", "Exiting...", "Closing  -  ExecuterPointer FELK/TARVO",
        "Closing  -  Modbus manager Thread", "Closing  -  Modbus manager Thread",
        "Closing  -  Result thread FELK / TARVO", "Closing  -  OPERATION FELK / TARVO",
        "Closing  -  Thread Manager [ALL VOSTREL THREADS]",
        "Closed  -  Thread Manager [ALL VOSTREL THREADS]" };
    qsizetype from = 0;
    for (const QString& step : steps) {
        const qsizetype at = log.indexOf(step, from);
        EXPECT_GE(at, from) << step.toStdString();
        from = at + 1;
    }
}

TEST_F(MainWindow, AnsweringNoKeepsTheWindowAndALaterCloseAsksAgain)
{
    WriteProject(site(1, false));
    AddSilentAccount(UserLevelNormal);
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    run.Boxes.Answer("No");
    EXPECT_FALSE(run.Close());
    EXPECT_TRUE(run.Window().isVisible());
    EXPECT_FALSE(run.Window().IsClosing());
    EXPECT_FALSE(run.Window().ClosingOverlay()->isVisible());
    EXPECT_EQ(Links.IndexOf("end fire executor"), -1);

    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
    EXPECT_EQ(run.Boxes.Seen.size(), 2);
    EXPECT_GE(Links.IndexOf("end fire executor"), 0);
}

TEST_F(MainWindow, NobodyLoggedInClosesWithoutQuestionOrOverlay)
{
    WriteProject(site(1, false));
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    EXPECT_FALSE(run.Window().Access().LoggedIn());
    EXPECT_TRUE(run.Close());
    EXPECT_TRUE(run.Boxes.Seen.isEmpty());
    EXPECT_FALSE(run.Window().ClosingOverlay()->isVisibleTo(&run.Window()));
    EXPECT_GE(Links.IndexOf("end intruder manager"), 0);
}

TEST_F(MainWindow, AProjectThatCannotBeReadIsReportedAndNoLinkStarts)
{
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    EXPECT_TRUE(waitUntil([&] { return !run.Boxes.Seen.isEmpty(); }));
    ASSERT_EQ(run.Boxes.Seen.size(), 1);
    // The sentence, then the file and the system's reason, each on a line of its own.
    EXPECT_EQ(run.Boxes.Seen.at(0).Text,
        "The project file cannot be read.\n\nproject.kvp\nNo such file or directory");
    EXPECT_EQ(run.Boxes.Seen.at(0).Buttons, QStringList { "Confirm" });
    EXPECT_FALSE(run.Window().LinksStarted());
    EXPECT_TRUE(Links.Lines().isEmpty());
    EXPECT_TRUE(run.Close());
}

// Panel files that cannot be read are named in the box after the sentence, each on a line of its own with
// its reason below it (the system's, or the reader's for a file cut off before its panel's GUID); the rest
// of the site comes up.
TEST_F(MainWindow, PanelFilesThatCannotBeReadAreNamedWithTheirReasons)
{
    WriteProject(site(3, false));
    const QStringList files = QDir("config").entryList({ "*.kvp" }, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3);
    const QString gone = "config/" + files[0];
    const QString cut = "config/" + files[1];
    ASSERT_TRUE(QFile::remove(gone));
    {
        QFile file(cut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<?xml version=\"1.0\"?><PANEL Type=\"FELK\"><ZONES>");
    }
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    ASSERT_TRUE(waitUntil([&] { return !run.Boxes.Seen.isEmpty(); }));
    ASSERT_EQ(run.Boxes.Seen.size(), 1);
    QStringList parts = run.Boxes.Seen.at(0).Text.split("\n\n");
    ASSERT_EQ(parts.size(), 3) << run.Boxes.Seen.at(0).Text.toStdString();
    EXPECT_EQ(parts.takeFirst(), "The project file cannot be read.");
    parts.sort(); // they come in the order the files failed
    EXPECT_EQ(parts[0].toStdString(), (gone + "\nNo such file or directory").toStdString());
    EXPECT_EQ(parts[1].toStdString(), (cut + "\n'' is not a valid GUID value").toStdString());
    EXPECT_EQ(run.Window().master()->Panels().size(), 1);
    EXPECT_TRUE(run.Close());
}

// Journal rows that a failing database keeps back when the window closes are counted in a box before the
// window goes; they stay queued and land once the database is back.
TEST_F(MainWindow, CloseSaysHowManyJournalRowsCouldNotBeWritten)
{
    WriteProject(site(1, false));
    MonitorRun run(Links, {}, nullptr, 300);
    ASSERT_TRUE(run.WaitLoaded());
    ASSERT_TRUE(TEventLogThread::WaitUntilWritten(10000));
    TEventLogThread::SetRetryTiming(100, 200);
    for (const char* suffix : { "", "-wal", "-shm" })
        QFile::remove(TVantorDatabase::DatabaseFileName() + QLatin1String(suffix));
    for (int i = 0; i < 4; ++i)
        TEventLogThread::Journal("", "P", "Z", QString::number(i), "", "FIRE", false, 2);
    EXPECT_TRUE(run.Close());
    ASSERT_EQ(run.Boxes.Seen.size(), 1);
    EXPECT_EQ(run.Boxes.Seen.at(0).Text,
        "4 event journal entries could not be written to the database. The database log SQLManager.log "
        "gives the reason.");
    EXPECT_TRUE(MainLogTexts().contains("4 journal rows could not be written"));

    {
        TScopedConnection connection("mended");
        TVantorDatabase::check_db(connection.Database(), TProgramMode::Monitor);
    }
    EXPECT_TRUE(TEventLogThread::WaitUntilWritten(10000));
    TEventLogThread::SetRetryTiming(
        TEventLogThread::DefaultBusyTimeoutMs, TEventLogThread::DefaultMaxRetryPauseMs);
}

TEST_F(MainWindow, LoadProjectIsOfferedUnderTheDebugSwitchOnlyWhileTheSiteIsEmpty)
{
    const struct {
        const char* name;
        bool project; // a project is read and its links run
        bool offered;
    } cases[] = { { "failed load", false, true }, { "loaded site", true, false } };
    const QString top = QDir::currentPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QDir(top).filePath(c.name);
        QDir().mkpath(folder);
        QDir::setCurrent(folder);
        CopyLanguageFiles();
        AddSilentAccount(UserLevelAdministrator);
        {
            TScopedConnection connection("test-debug-switch");
            TOpenScope open(connection.Database());
            QSqlQuery q(connection.Database());
            TVantorDatabase::Exec(q, "INSERT INTO RuntimeSettings (rtsDebug) VALUES (?)", { 1 });
        }
        if (c.project)
            WriteProject(site(1, false));
        {
            Journal journal;
            MonitorRun run(journal);
            ASSERT_TRUE(run.WaitLoaded());
            ASSERT_TRUE(run.Window().DEBUG_MODE());
            EXPECT_EQ(run.Window().LinksStarted(), c.project);
            EXPECT_EQ(run.Window().FooterButton("loadKvp_btn")->isVisibleTo(&run.Window()), c.offered);
            run.Boxes.Answer("Yes");
            EXPECT_TRUE(run.Close());
        }
        QDir::setCurrent(top);
    }
}

TEST_F(MainWindow, ACorruptDatabaseEndsTheProcessBeforeLoginAndLoad)
{
    QFile db("morvickVantor_db.dat");
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write(QByteArray(4096, '\x5A'));
    db.close();
    MonitorRun run(Links);
    ASSERT_TRUE(waitUntil([&] { return run.EndedWith >= 0; }));
    EXPECT_EQ(run.EndedWith, 1);
    ASSERT_EQ(run.Boxes.Seen.size(), 1);
    EXPECT_TRUE(run.Boxes.Seen.at(0).Text.startsWith("The database cannot be opened"));
    EXPECT_FALSE(run.Window().Access().LoggedIn());
    // No project load was started: the overlay never came up.
    EXPECT_FALSE(run.Window().PanelHolderLoadProgress()->isVisible());
}

// Device, zone, output and siren rows show their picture beside their state, 30 x 30 (an intruder item
// without a picture of its own shows the picture of its type from the working folder); a sub-zone row
// holds a button with its picture and its callout that shows the room enlarged, and shows its name in
// either look. A click on a detector's row shows its plan, a double click makes the detector blink there.
TEST_F(MainWindow, RowsShowPreviewsAndSubZoneRowsTheirButton)
{
    ASSERT_TRUE(TVantorArtwork::WriteSitePictures(QDir::currentPath()));
    vantor::fixture::TSiteOptions options = site(1, true);
    options.DetectorsPerZone = 3;
    WriteProject(options, [](vantor::fixture::TSite& s) {
        s.VostrelPanels.front()->VostrelAreas().front()->VostrelZones().first()->SetImageBitmap(QImage());
    });
    AddSilentAccount(UserLevelNormal);
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();

    int previews = 0;
    int typePictures = 0;
    QList<TSiteTreeRow*> subZoneRows;
    for (QTreeWidget* tree : { window.TreeView1(), window.TreeViewPanels_Tview() })
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            auto* row = dynamic_cast<TSiteTreeRow*>(*it);
            if (!row)
                continue;
            if (row->As<TVirtualZoneSubObject>())
                subZoneRows << row;
            const bool item = row->As<TsensorObject>() || row->As<TVostrelZone>() || row->As<TVostrelPGM>()
                || row->As<TKeltoZone>() || row->As<TKeltoSiren>();
            const QVariant preview = row->data(0, TSiteTreeDelegate::PreviewRole);
            if (!item) {
                EXPECT_FALSE(preview.isValid()) << row->Text().toStdString();
                continue;
            }
            const bool hasPicture
                = row->As<TsensorObject>() ? !row->As<TsensorObject>()->Icon().isNull() : true;
            if (!hasPicture)
                continue;
            ASSERT_TRUE(preview.isValid()) << row->Text().toStdString();
            EXPECT_EQ(preview.value<QPixmap>().size(), QSize(30, 30));
            ++previews;
            if (const TVostrelZone* zone = row->As<TVostrelZone>();
                zone && zone->Icon().size() == QSize(128, 128))
                ++typePictures;
        }
    EXPECT_GT(previews, 8);
    EXPECT_GE(typePictures, 1) << "the zone without a picture shows its type's";

    ASSERT_FALSE(subZoneRows.isEmpty());
    for (TSiteTreeRow* row : subZoneRows) {
        QWidget* holder = window.TreeView1()->itemWidget(row, 0);
        ASSERT_NE(holder, nullptr);
        auto* button = holder->findChild<QToolButton*>("SubzoneBtn");
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->text(), "Show the room enlarged");
        // Hovering shows the callout; leaving closes it.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button, &enter);
        ASSERT_NE(window.FooterTip(), nullptr);
        EXPECT_TRUE(window.FooterTip()->isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        EXPECT_EQ(window.FooterTip(), nullptr);
    }
    // The button's holder lets the row show through: the row reads the same with and without it.
    for (const TStyleBook look : { TStyleBook::Dark, TStyleBook::Light }) {
        window.ApplyStyle(look);
        TSiteTreeRow* row = subZoneRows.first();
        window.TreeView1()->scrollToItem(row);
        QApplication::processEvents();
        QWidget* holder = window.TreeView1()->itemWidget(row, 0);
        QRect name = window.TreeView1()->visualItemRect(row);
        name.setRight(name.right() - 40); // the button's end of the row
        ASSERT_GT(name.width(), 50);
        const QImage shown = window.TreeView1()->viewport()->grab(name).toImage();
        holder->hide();
        const QImage bare = window.TreeView1()->viewport()->grab(name).toImage();
        holder->show();
        EXPECT_EQ(shown, bare) << TStyleSwitch::Name(look).toStdString() << ": the holder covers the name";
    }
    qApp->setStyleSheet(QString());

    window.ShowPlan(window.master()->VirtualZones().first());
    EXPECT_FALSE(window.PlanView()->SubzoneZoomActive());
    window.TreeView1()->itemWidget(subZoneRows.first(), 0)->findChild<QToolButton*>("SubzoneBtn")->click();
    EXPECT_TRUE(window.PlanView()->SubzoneZoomActive());

    TSiteTreeRow* detectorRow = nullptr;
    for (QTreeWidgetItemIterator it(window.TreeView1()); *it && !detectorRow; ++it)
        if (auto* row = dynamic_cast<TSiteTreeRow*>(*it);
            row && row->As<TsensorObject>() && !row->As<TsensorObject>()->IsCamera())
            detectorRow = row;
    ASSERT_NE(detectorRow, nullptr);
    Q_EMIT window.TreeView1()->itemClicked(detectorRow, 0);
    EXPECT_FALSE(window.PlanView()->SubzoneZoomActive()) << "the detector's plan is shown";
    EXPECT_EQ(window.PlanView()->BlinksRunning(), 0) << "a click does not blink";
    Q_EMIT window.TreeView1()->itemDoubleClicked(detectorRow, 0);
    EXPECT_EQ(window.PlanView()->BlinksRunning(), 1) << "a double click blinks the detector";
    EXPECT_EQ(window.TreeView1()->currentItem(), detectorRow);

    // A link that greys rows (its panel offline) and shows them again leaves their pictures and their
    // places as they were: a device keeps its preview, a zone gets none.
    TSiteTreeRow* zoneRow = nullptr;
    for (QTreeWidgetItemIterator it(window.TreeView1()); *it && !zoneRow; ++it)
        if (auto* row = dynamic_cast<TSiteTreeRow*>(*it); row && row->As<TzoneObject>())
            zoneRow = row;
    ASSERT_NE(zoneRow, nullptr);
    for (TSiteTreeRow* row : { detectorRow, zoneRow }) {
        SCOPED_TRACE(row->Text().toStdString());
        const QVariant before = row->data(0, TSiteTreeDelegate::PreviewRole);
        const QRect place = window.TreeView1()->visualItemRect(row);
        for (const bool enabled : { false, true }) {
            window.SetLinkItemEnabled(row->Live()->Key(), enabled);
            QApplication::processEvents();
            EXPECT_EQ(row->isDisabled(), !enabled);
            const QVariant now = row->data(0, TSiteTreeDelegate::PreviewRole);
            EXPECT_EQ(now.typeId(), before.typeId());
            EXPECT_EQ(now.value<QPixmap>().cacheKey(), before.value<QPixmap>().cacheKey());
            EXPECT_EQ(window.TreeView1()->visualItemRect(row), place);
        }
    }
    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

// The zoom box's text room: the width of its text field against the width of its text.
bool ZoomTextFits(const QComboBox& box)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.currentText = box.currentText();
    const QRect field
        = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    return field.width() >= box.fontMetrics().horizontalAdvance(box.currentText());
}

// Shows the window at that size; false when it did not take it.
bool ShownAt(TVantorMainWindow& window, const QSize& size)
{
    window.showNormal();
    window.resize(size);
    return waitUntil([&] { return window.size() == size; });
}

// Whether a top-level row of a tree reads whole: the width its delegate asks for fits the row.
bool TopRowFits(const QTreeWidget& tree, const QTreeWidgetItem* item)
{
    const int row = tree.indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    const QModelIndex index = tree.model()->index(row, 0);
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    option.decorationSize = tree.iconSize();
    return tree.itemDelegate()->sizeHint(option, index).width() <= tree.visualItemRect(item).width();
}

// A language chosen while the program runs: the zoom box grows to read its "Fit" whole, and the row of
// the items on no plan takes that language's name for them, whole in the window's usual size and at its
// smallest.
TEST_F(MainWindow, TextsFollowALanguageChosenAtRunTime)
{
    WriteProject(site(1, false));
    AddSilentAccount(UserLevelNormal);
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    QComboBox* zoom = window.PlanView()->ZoomBox();
    QApplication::processEvents();
    ASSERT_TRUE(zoom->isVisible());
    ASSERT_EQ(zoom->currentIndex(), 0);
    EXPECT_TRUE(ZoomTextFits(*zoom)) << zoom->currentText().toStdString();
    QTreeWidget* sites = window.TreeView1();
    const auto systemItem = [&]() -> QTreeWidgetItem* {
        for (int i = 0; i < sites->topLevelItemCount(); ++i)
            if (const auto* row = dynamic_cast<const TSiteTreeRow*>(sites->topLevelItem(i));
                row && row->As<TvirtualZoneObject>() && row->As<TvirtualZoneObject>()->IsSystemVzone)
                return sites->topLevelItem(i);
        return nullptr;
    };
    const auto systemRow = [&]() -> QString {
        const QTreeWidgetItem* item = systemItem();
        return item ? item->text(0).trimmed() : QStringLiteral("(no row)");
    };
    EXPECT_EQ(systemRow(), "Unassigned sensor");
    const struct {
        const char* language;
        const char* fit;
        const char* unplaced;
    } cases[] = {
        { "Deutsch", "Einpassen", "Nicht zugeordnet" },
        { "English", "Fit", "Unassigned sensor" },
        { "Deutsch", "Einpassen", "Nicht zugeordnet" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        window.SelectLanguage(QString::fromLatin1(c.language));
        QApplication::processEvents();
        EXPECT_EQ(zoom->currentText(), c.fit);
        EXPECT_TRUE(ZoomTextFits(*zoom)) << "a box " << zoom->width() << " wide";
        EXPECT_EQ(systemRow(), c.unplaced);
        for (const QSize size : { QSize(1600, 900), QSize(1, 1) }) {
            window.resize(size);
            ASSERT_TRUE(waitUntil([&] { return window.size() == size.expandedTo(window.minimumSize()); }));
            QApplication::processEvents();
            ASSERT_NE(systemItem(), nullptr);
            EXPECT_TRUE(TopRowFits(*sites, systemItem())) << systemItem()->text(0).toStdString() << " in "
                                                          << sites->visualItemRect(systemItem()).width();
        }
    }
    window.SelectLanguage("English");
    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

// The operator's place in the sites tree survives a change of look and of language: the row at the top of
// the tree stays at its top, whether he chose the look with the mouse or the language with the keys or from
// the list.
TEST_F(MainWindow, TheSitesTreeKeepsItsPlaceOverALookOrLanguageSwitch)
{
    WriteProject(site(4, true));
    AddSilentAccount(UserLevelNormal);
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    ASSERT_TRUE(ShownAt(window, QSize(1100, 620)));
    QApplication::processEvents();
    QTreeWidget* sites = window.TreeView1();
    sites->expandAll();
    QApplication::processEvents();
    std::vector<QTreeWidgetItem*> rows;
    for (QTreeWidgetItemIterator it(sites); *it; ++it)
        rows.push_back(*it);
    ASSERT_GT(rows.size(), 20u);
    QTreeWidgetItem* middle = rows[rows.size() / 2];
    sites->scrollToItem(middle, QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    const auto topRow = [&] { return sites->itemAt(QPoint(1, 1)); };
    ASSERT_EQ(topRow(), middle);
    ASSERT_LT(sites->verticalScrollBar()->value(), sites->verticalScrollBar()->maximum());

    QComboBox* languages = window.Language_combo();
    const struct {
        const char* step;
        std::function<void()> act;
    } steps[] = {
        { "look by the mouse", [&] { UserClick(window.FooterButton("toggleStyleBtn")); } },
        { "language by the keys",
            [&] {
                languages->setFocus();
                PressKey(languages, languages->currentText() == "English" ? Qt::Key_Up : Qt::Key_Down);
            } },
        { "look back by the mouse", [&] { UserClick(window.FooterButton("toggleStyleBtn")); } },
        { "language from the list",
            [&] {
                const int other = languages->findText("English");
                languages->setCurrentIndex(other);
                Q_EMIT languages->activated(other);
            } },
    };
    QString before = middle->text(0);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        waitUntil([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_EQ(topRow(), middle) << "at the top: "
                                    << (topRow() ? topRow()->text(0).toStdString() : std::string("nothing"))
                                    << "; before: " << before.toStdString();
    }
    EXPECT_EQ(languages->currentText(), "English");
    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

// A row the tree cuts shows its whole text as the tip of the mouse over it: a camera's row with its state
// after its name, in the sites tree and a panel's row in the panels tree; a row that reads whole shows no
// tip.
TEST_F(MainWindow, ARowTheTreeCutsShowsItsWholeTextAsATip)
{
    WriteProject(site(2, true));
    AddSilentAccount(UserLevelNormal);
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    ASSERT_TRUE(ShownAt(window, QSize(1100, 620)));
    TsensorObject* camera = window.master()->AllCameras().at(0);
    window.SiteView().ShowCameraText(camera, TCameraButtons::ItemText(*camera, "[Starting]"));
    QApplication::processEvents();

    const auto find = [](QTreeWidget* tree, const std::function<bool(QTreeWidgetItem*)>& wanted) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (wanted(*it))
                return *it;
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    // The tip shown after the mouse rested on the row; empty when none.
    const auto tipOver = [](QTreeWidget* tree, QTreeWidgetItem* row) {
        QToolTip::hideText();
        EXPECT_TRUE(waitUntil([] { return !QToolTip::isVisible(); }));
        tree->scrollToItem(row);
        QApplication::processEvents();
        const QRect rect = tree->visualItemRect(row);
        const QPoint at(rect.right() - 4, rect.center().y());
        QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };

    QTreeWidget* sites = window.TreeView1();
    QTreeWidget* panels = window.TreeViewPanels_Tview();
    QTreeWidgetItem* cameraRow = find(sites,
        [&](QTreeWidgetItem* row) { return static_cast<TSiteTreeRow*>(row)->As<TsensorObject>() == camera; });
    ASSERT_NE(cameraRow, nullptr);
    EXPECT_EQ(tipOver(sites, cameraRow), cameraRow->text(0).trimmed());
    EXPECT_TRUE(cameraRow->text(0).endsWith("[Starting]")) << cameraRow->text(0).toStdString();

    QTreeWidgetItem* panelRow = find(
        panels, [](QTreeWidgetItem* row) { return !row->parent() && row->text(0).contains("Vostrel"); });
    ASSERT_NE(panelRow, nullptr);
    EXPECT_EQ(tipOver(panels, panelRow), panelRow->text(0).trimmed());

    QTreeWidgetItem* shortRow = find(
        panels, [](QTreeWidgetItem* row) { return row->parent() && row->text(0).trimmed().size() < 30; });
    ASSERT_NE(shortRow, nullptr);
    EXPECT_EQ(tipOver(panels, shortRow), QString()) << shortRow->text(0).toStdString();

    QToolTip::hideText();
    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

// On a plan shown in a small window, where items stand closer together than their captions are wide, no
// caption covers another, every caption stays on the plan, and a caption moved off its place covers no
// icon: a row of detectors, the first at the plan's left edge, a camera between the first two, and four
// area cameras on one spot.
TEST_F(MainWindow, CaptionsOfItemsCloseTogetherDoNotCoverEachOther)
{
    vantor::fixture::TSiteOptions options = site(1, true);
    options.DetectorsPerZone = 6;
    options.PlanPictureWidth = 1200;
    options.PlanPictureHeight = 800;
    WriteProject(options, [](vantor::fixture::TSite& s) {
        // A row of detectors at 14 % of the plan's width from each other, the camera between the first two.
        int detector = 0;
        for (TsensorObject* sensor : s.Master.getAllSensorsFromAllZones()) {
            const bool camera = sensor->IsCamera();
            sensor->SetPosX(camera ? 8.5 : 1.5 + 14 * detector++);
            sensor->SetPosY(camera ? 31 : 30);
            sensor->SettextVisible(true);
            sensor->Setadded(true);
            sensor->SetVzoneID(s.Plans.front().ID);
            sensor->SetSubZoneId(QUuid());
        }
    });
    AddSilentAccount(UserLevelNormal);
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    for (const QSize size : { QSize(1100, 620), QSize(1600, 900) }) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(ShownAt(window, size));
        window.PlanView()->ShowPlan(window.master()->VirtualZones().front());
        waitUntil([] { return false; }, std::chrono::milliseconds(100));
        const TPlanScene* scene = window.PlanView()->Scene();
        ASSERT_NE(scene, nullptr);
        QList<std::pair<QString, QRectF>> captions;
        for (const TPlanItemGraphic* item : scene->PlanItems())
            if (item->isVisible() && item->Look().CaptionVisible)
                captions.append({ item->Look().Caption, item->CaptionRect() | item->BackgroundRect() });
        ASSERT_GE(captions.size(), 4);
        for (int i = 0; i < captions.size(); ++i) {
            EXPECT_TRUE(scene->sceneRect().contains(captions[i].second)) << captions[i].first.toStdString();
            for (int j = i + 1; j < captions.size(); ++j)
                EXPECT_FALSE(captions[i].second.intersects(captions[j].second))
                    << captions[i].first.toStdString() << " and " << captions[j].first.toStdString();
        }
        // A caption moved off its place covers no other item's icon.
        for (const TPlanItemGraphic* moved : scene->PlanItems())
            if (moved->isVisible() && !moved->CaptionShift().isNull()) {
                for (const TPlanItemGraphic* other : scene->PlanItems())
                    if (other != moved && other->isVisible()) {
                        EXPECT_FALSE(moved->CaptionArea().intersects(other->IconRect()))
                            << moved->Look().Caption.toStdString() << " over the icon of "
                            << other->Look().Caption.toStdString();
                    }
            }
    }
    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

// A sub-zone whose plan's fire zone is gone from the site (its panel removed in the designer) stays on its
// plan and at rest shows no state of its own: its outline is drawn grey, as what is not supervised is. The
// gone zone's detectors left the site with it, so a detector still placed in it belongs to a zone that is
// supervised: its fire fills the sub-zone as any sub-zone is filled, the outline staying grey. A sub-zone
// whose zone is in the site shows its colour and the fire.
TEST_F(MainWindow, ASubZoneWhoseZoneIsGoneIsDrawnAsNotSupervised)
{
    const QString top = QDir::currentPath();
    for (const bool zoneThere : { true, false }) {
        SCOPED_TRACE(zoneThere ? "its zone is in the site" : "its zone is gone");
        const QString folder = QDir(top).filePath(zoneThere ? "there" : "gone");
        QDir().mkpath(folder);
        QDir::setCurrent(folder);
        CopyLanguageFiles();
        vantor::fixture::TSiteOptions options = site(2, false);
        options.PlanPictureWidth = 400;
        options.PlanPictureHeight = 300;
        WriteProject(options, [zoneThere](vantor::fixture::TSite& s) {
            s.Plans.front().ZoneID = zoneThere ? s.Master.Panels().first()->Zones().first()->ID()
                                               : vantor::fixture::FixtureGuid(9999);
            // A room of the plan's size, its name box in its corner.
            TVirtualZoneSubObject* room = s.SubZones.front().get();
            room->Points = { { 100, 100 }, { 300, 100 }, { 300, 250 }, { 100, 250 } };
            room->LabelPos = { 10, 10 };
        });
        AddSilentAccount(UserLevelNormal);
        {
            MonitorRun run(Links);
            ASSERT_TRUE(run.WaitLoaded());
            TVantorMainWindow& window = run.Window();
            TvirtualZoneObject* plan = window.master()->VirtualZones().first();
            ASSERT_FALSE(plan->SubZonesList.empty());
            const TVirtualZoneSubObject* room = plan->SubZonesList.front().get();
            TsensorObject* burning = nullptr;
            for (TsensorObject* sensor : window.master()->getAllSensorsFromAllZones())
                if (!burning && sensor->added() && sensor->SubZoneId() == room->ID)
                    burning = sensor;
            ASSERT_NE(burning, nullptr);
            window.ShowPlan(plan);
            // Plan picture pixels: on the room's upper edge (the line is 5 wide), and inside it. The picture
            // with the sub-zones drawn on it is made on another thread.
            const QPoint onLine(200, 99);
            const QPoint inside(200, 200);
            const auto pixel = [&window](QPoint at) {
                const TPlanScene* scene = window.PlanView()->Scene();
                const QImage icon
                    = scene && scene->PlanPicture() ? scene->PlanPicture()->Look().Icon : QImage();
                return icon.valid(at) ? icon.pixelColor(at) : QColor();
            };
            const auto red = [&] {
                const QColor c = pixel(inside);
                return c.isValid() && c.red() > 180 && c.green() < 120 && c.blue() < 120;
            };
            const auto outlineShown = [&] {
                const QColor c = pixel(onLine);
                return c.isValid() && c != plan->Image.pixelColor(onLine);
            };
            const auto checkOutline = [&] {
                const QColor line = pixel(onLine);
                if (zoneThere) {
                    EXPECT_EQ(line, QColor::fromRgba(room->LineColor));
                } else {
                    EXPECT_NE(line, QColor::fromRgba(room->LineColor));
                    EXPECT_TRUE(line.red() == line.green() && line.green() == line.blue())
                        << "the outline is not grey: " << line.name().toStdString();
                }
            };
            // At rest.
            ASSERT_TRUE(waitUntil(outlineShown)) << "the sub-zone is not drawn";
            checkOutline();
            EXPECT_FALSE(red()) << "a sub-zone at rest shows a fire";
            // A fire of the detector placed in it.
            burning->SetGeneralState(2);
            EXPECT_TRUE(waitUntil(red)) << "the fire does not show";
            checkOutline();
            run.Boxes.Answer("Yes");
            EXPECT_TRUE(run.Close());
        }
        QDir::setCurrent(top);
    }
}

// Once the project is loaded, the links' readings of their panels never bring the progress overlay back
// over the plan.
TEST_F(MainWindow, LinkReadingsAfterTheLoadShowNoProgressOverThePlan)
{
    WriteProject(site(1, false));
    AddSilentAccount(UserLevelNormal);
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    ASSERT_TRUE(run.Window().ProjectLoaded());
    run.Window().ShowLinkProgress(1, 4, "Kelto 1/127.0.0.1 - Door");
    QApplication::processEvents();
    EXPECT_FALSE(run.Window().PanelHolderLoadProgress()->isVisible());
    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

// At its smallest the window still shows a plan one can work on (a view at least 300 pixels high and 400
// wide), the sites tree with room for several rows, and at least three rows of the event list whole; and
// that smallest size fits a 1280 x 720 screen with room for a title bar and a task bar (1280 x 650).
TEST_F(MainWindow, TheSmallestWindowKeepsThePlanTheTreeAndThreeEventRows)
{
    WriteProject(site(1, false));
    AddSilentAccount(UserLevelNormal);
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    ASSERT_TRUE(run.Window().ProjectLoaded());
    TVantorMainWindow& window = run.Window();
    for (int i = 0; i < 5; ++i) {
        auto row = std::make_unique<TeventLogItem>(nullptr, true, 0);
        row->SetEventState("Burglary alarm");
        row->SetEventDevice(QStringLiteral("Door %1").arg(i));
        window.AddToLog(std::move(row));
    }
    window.showNormal();
    window.resize(1, 1); // as small as it lets itself be made
    waitUntil([] { return false; }, std::chrono::milliseconds(300));

    const QSize smallest = window.size();
    EXPECT_EQ(smallest, window.minimumSize().expandedTo(window.minimumSizeHint()));
    EXPECT_LE(smallest.width(), 1280);
    EXPECT_LE(smallest.height(), 650);

    const QWidget* plan = window.PlanView()->viewport();
    EXPECT_GE(plan->height(), 300) << "plan " << plan->width() << " x " << plan->height();
    EXPECT_GE(plan->width(), 400);
    const QTreeWidget* tree = window.TreeView1();
    EXPECT_GE(tree->viewport()->height(), 200);
    EXPECT_GE(tree->viewport()->width(), 200);

    const TEventListView* events = window.EventListView();
    const QRect shown = events->visibleRegion().boundingRect();
    int whole = 0;
    for (const auto& row : window.EventList())
        if (const QRect rect = events->RowRect(row.get()); !rect.isEmpty() && shown.contains(rect))
            ++whole;
    EXPECT_GE(whole, 3) << "event rows shown whole in " << shown.height() << " pixels";

    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

} // namespace
