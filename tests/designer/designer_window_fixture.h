#pragma once
// What the tests of plandesk's main window share: the language files and a saved project in the test's
// working folder, a window that logs the administrator in and records how the program would end, and
// the installer's hand (clicks on widgets and on the plan view, answers to the file dialogs).
#include "box_answerer.h"
#include "site_fixture.h"
#include "test_support.h"

#include "camera_link/camera_link_settings.h"
#include "designer/configurator_login_form.h"
#include "designer/designer_tree.h"
#include "designer/main_window.h"
#include "designer/plan_card.h"
#include "designer/plan_desk.h"
#include "model/services/messaging.h"
#include "model/services/vantor_settings.h"
#include "project/project_file_set.h"
#include "project/save_kvp_thread.h"
#include "shell/busy_overlay.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vantor::test {

inline void copyLanguageFiles()
{
    const QDir source(QStringLiteral(VANTOR_SOURCE_DIR "/assets/lang"));
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir::current().filePath("lang/" + source.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        QFile::copy(file, target);
    }
}

// A project of the site fixture saved into the working folder, after adjust (when given) has changed it.
inline void writeProject(const vantor::fixture::TSiteOptions& options,
    const std::function<void(vantor::fixture::TSite&)>& adjust = {})
{
    QDir().mkpath(QStringLiteral("config/images"));
    vantor::fixture::TSite site(options);
    if (adjust)
        adjust(site);
    TsaveWorker worker(TProjectFileSet::RootFileName, &site.Master, site.Plans);
    worker.Execute();
    ASSERT_TRUE(worker.Ferr.isEmpty()) << worker.Ferr.toStdString();
}

// Lets the event loop run for a while: posted resizes, layouts and notices arrive meanwhile.
inline void settle(std::chrono::milliseconds time = std::chrono::milliseconds(150))
{
    waitUntil([] { return false; }, time);
}

// A click (press and release) of a button, the left one unless told, on a widget, at a point of its own.
inline void clickAt(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
            type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

// A click in the middle of a widget, once it is on the screen with a size (a panel that fades in grows
// from nothing first), as the installer clicks what they see.
inline void clickOn(QWidget* widget)
{
    waitUntil([widget] { return widget->isVisible() && !widget->rect().isEmpty(); }, std::chrono::seconds(5));
    clickAt(widget, widget->rect().center());
}

// A double-click in the middle of a widget: its press, release and double-click, as Qt delivers them.
inline void doubleClickOn(QWidget* widget)
{
    clickOn(widget);
    const QPoint at = widget->rect().center();
    for (const QEvent::Type type : { QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease }) {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
            type == QEvent::MouseButtonDblClick ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

// A click on the plan view at a point of the plan layout (scene coordinates).
inline void clickOnPlan(QGraphicsView* view, QPointF scenePoint, Qt::MouseButton button = Qt::LeftButton,
    bool doubleClick = false)
{
    const QPoint at = view->mapFromScene(scenePoint);
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent event(
            type, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    };
    send(QEvent::MouseButtonPress, button);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (doubleClick) {
        send(QEvent::MouseButtonDblClick, button);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
}

// The row of an object in the window's tree, opened and scrolled into view.
inline QTreeWidgetItem* shownRow(TMainWindow& window, const void* object)
{
    QTreeWidgetItem* row = window.DesignerTree()->ItemOf(object);
    if (!row)
        return nullptr;
    for (QTreeWidgetItem* up = row->parent(); up; up = up->parent())
        up->setExpanded(true);
    window.TreeView1()->scrollToItem(row);
    return row;
}

// A click on a row's text, as the installer selects it (with the left button unless told).
inline void clickRow(TMainWindow& window, const void* object, Qt::MouseButton button = Qt::LeftButton)
{
    QTreeWidgetItem* row = shownRow(window, object);
    ASSERT_NE(row, nullptr);
    const QRect rect = window.TreeView1()->visualItemRect(row);
    clickAt(window.TreeView1()->viewport(), QPoint(rect.right() - 4, rect.center().y()), button);
}

// A click on the add/remove button in front of a row's text.
inline void clickRowButton(TMainWindow& window, const void* object)
{
    QTreeWidgetItem* row = shownRow(window, object);
    ASSERT_NE(row, nullptr);
    QPushButton* button = window.DesignerTree()->ButtonOf(row);
    ASSERT_NE(button, nullptr);
    clickOn(button);
}

// Answers the next file dialog the program opens by choosing a file, as the installer would, and keeps
// the filters that dialog offered. An empty path cancels the dialog.
class FileDialogAnswerer : public QObject {
public:
    explicit FileDialogAnswerer(QString path)
        : FPath(std::move(path))
    {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Poll(); });
        FTimer.start();
    }

    QStringList Filters;
    bool Answered = false;

private:
    void Poll()
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || Answered)
            return;
        Answered = true;
        Filters = dialog->nameFilters();
        if (FPath.isEmpty()) {
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
            return;
        }
        QTimer::singleShot(0, dialog, [dialog, path = FPath] {
            // Typed into the name field, as the folder view may not have read the folder yet.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            else
                dialog->selectFile(path);
            // QFileDialog keeps its accept protected; QDialog's is the button's own path.
            static_cast<QDialog*>(dialog)->accept();
        });
    }

    QString FPath;
    QTimer FTimer;
};

class DesignerWindow : public ::testing::Test {
protected:
    DesignerWindow()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        copyLanguageFiles();
    }
    ~DesignerWindow() override { Window.reset(); }

    // A window that logs the set-up's administrator in (unless login says otherwise) and records how
    // the program would end.
    TMainWindow& Open(std::function<bool(TConfiguratorLoginForm&)> login = {})
    {
        TMainWindowParts parts;
        parts.EndProcess = [this](int code) { Ended = code; };
        parts.ShowLogin = login ? login : [](TConfiguratorLoginForm& form) {
            return form.LoginAs(QStringLiteral("admin"), TVantorSettings::InitialAdminPassword());
        };
        parts.StartCamRelay = [this] {
            ++RelayStarts;
            return false;
        };
        parts.CameraSettings = CameraSettings;
        parts.ShutdownPauseMs = 10;
        parts.FinalPauseMs = 10;
        Window = std::make_unique<TMainWindow>(std::move(parts));
        Window->resize(1200, 800);
        Window->show();
        return *Window;
    }

    bool Loaded() const { return Window->AnimationInit() && !Window->PanelHolderLoadProgress()->isVisible(); }

    void Post(const QString& text)
    {
        Window->MsgSys()->PostMessage(TMessagingSystem::WM_WORKER_STATUS, text);
        QApplication::processEvents();
    }

    // Saves the project (by start, else as the save button does) and waits for the outcome; false when
    // the save failed or did not end.
    bool Save(const std::function<void()>& start = {})
    {
        bool saved = false;
        const auto connection
            = QObject::connect(Window.get(), &TMainWindow::ProjectSaved, [&saved] { saved = true; });
        if (start)
            start();
        else
            Window->SaveToSingleKvp();
        const bool ended = waitUntil([&] { return saved; });
        QObject::disconnect(connection);
        return ended;
    }

    // The plan strip's cards, left to right.
    QList<TPlanCard*> Cards() const { return Window->PlanDesk()->Cards(); }

    int PlanCards() const { return static_cast<int>(Cards().size()); }

    std::unique_ptr<TMainWindow> Window;
    std::optional<int> Ended;
    int RelayStarts = 0;
    // Where the windows opened from now on find the camera relay; the designer's own when none.
    std::shared_ptr<TCameraLinkSettings> CameraSettings;
};

} // namespace vantor::test
