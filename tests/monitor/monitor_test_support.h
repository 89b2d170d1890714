#pragma once
// What the monitor's tests share: panel simulators as child processes, fake links that keep a journal of
// their starts and ends, a project written into the test's folder from the site fixture, the language files,
// and the main window started on them with its boxes answered.
#include "monitor/monitor_links.h"
#include "monitor/vantor_main_window.h"

#include "box_answerer.h"
#include "site_fixture.h"

#include <QList>
#include <QMutex>
#include <QPoint>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <memory>

namespace vantor::test {

// A panel simulator of tools/ as a child process: the ports it printed when ready, and its commands on
// standard input. It ends when the object goes.
class SimulatorProcess {
public:
    SimulatorProcess(const QString& program, const QStringList& arguments);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;
    // The answer's lines before its "OK"; "ERR" fails the test.
    QStringList Command(const QString& line);
    // Sends every line at once and waits for all their answers: a set-up of thousands of lines without a
    // round trip each. False when an answer is "ERR" (reported) or the simulator ended.
    bool Commands(const QStringList& lines);
    QList<int> Ports;

private:
    QString ReadLine();
    QProcess FProcess;
};

// Lines from any thread, in the order they happened.
class Journal {
public:
    void Add(const QString& line);
    QStringList Lines() const;
    // Position of the first line equal to text, -1 when none.
    int IndexOf(const QString& text) const;

private:
    mutable QMutex FLock;
    QStringList FLines;
};

// A link thread that runs until told to stop; with callsGui it hands one call to the GUI thread while it
// ends, as link threads do, which a close that waited without serving the GUI thread would never see end.
class FakeLink : public TVantorThreadBase {
public:
    FakeLink(const QString& name, Journal& journal, bool callsGui);
    ~FakeLink() override;

protected:
    void Execute() override;

private:
    QString FName;
    Journal& FJournal;
    bool FCallsGui;
};

class FakeCameraLink : public TMonitorCameraLink {
public:
    explicit FakeCameraLink(Journal& journal)
        : FJournal(journal)
    {
    }
    bool HasThread() const override { return true; }
    void Stop() override { FJournal.Add("stop camera link"); }

private:
    Journal& FJournal;
};

class FakeLinks : public TMonitorLinkStarter {
public:
    explicit FakeLinks(Journal& journal, bool callGui = true)
        : FJournal(journal)
        , FCallGui(callGui)
    {
    }

    std::unique_ptr<TVantorThreadBase> StartFireExecutor(const TMonitorLinkContext&) override;
    std::unique_ptr<TVantorThreadBase> StartFirePoller(const TMonitorLinkContext&, int panelIndex) override;
    std::unique_ptr<TVantorThreadBase> StartIntruderThreadManager(const TMonitorLinkContext&) override;
    std::unique_ptr<TVantorThreadBase> StartFireReplyDecoder(const TMonitorLinkContext&) override;
    bool StartCameraRelay() override;
    std::unique_ptr<TMonitorCameraLink> StartCameraLink(const TMonitorLinkContext&) override;
    bool StartSoundRelay() override;

private:
    std::unique_ptr<TVantorThreadBase> Start(const QString& name);
    Journal& FJournal;
    bool FCallGui;
};

// The mouse as a user works it: the press and the release go to the window at that point of widget, so
// they reach whatever lies on top there (an overlay, a callout, a popup), and a right button brings the
// context menu request the platform sends. A handler that opens a modal window returns when it closes.
void UserClick(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton);
// The same at the middle of the control.
void UserClick(QWidget* control, Qt::MouseButton button = Qt::LeftButton);
// What a click at that point of widget would reach: the control on top there.
QWidget* WidgetOnTop(QWidget* widget, const QPoint& at);

// Writes the site as the project of the working folder, after adjust (when given) has changed it.
void WriteProject(const vantor::fixture::TSiteOptions& options,
    const std::function<void(vantor::fixture::TSite&)>& adjust = {});
// Copies the shipped language files into the working folder.
void CopyLanguageFiles();
// Creates the database with the silent-login account at that level.
void AddSilentAccount(qint32 level);
// The texts of the main log, without their time stamps.
QStringList MainLogTexts();

// The window started on the working folder with fake links; boxes are answered through Boxes.
class MonitorRun {
public:
    // links: the window's links; fake ones that write into journal when none. journalStallTimeoutMs: how
    // long the close lets a journal that cannot write go on trying.
    explicit MonitorRun(Journal& journal, TMonitorDialogs dialogs = {},
        std::unique_ptr<TMonitorLinkStarter> links = nullptr,
        int journalStallTimeoutMs = TRecordsShutdown::DefaultTimeoutMs);
    ~MonitorRun();

    // Waits until the start-up has ended (links started, or the load failed).
    bool WaitLoaded();
    TVantorMainWindow& Window() { return *FWindow; }
    // Closes the window (answering its question through Boxes); true when it closed.
    bool Close();
    void Destroy() { FWindow.reset(); }

    BoxAnswerer Boxes;
    int EndedWith = -1;

private:
    std::unique_ptr<TVantorMainWindow> FWindow;
};

} // namespace vantor::test
