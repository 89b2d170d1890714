/*
 * Helpers for the monitor tests. SimulatorProcess drives a child process over a line protocol: it
 * prints "READY" and its ports, and answers each command with data lines closed by "OK" or a line
 * starting "ERR". FakeLinks hands the window FakeLink threads that write their start and end into
 * a shared Journal; the Journal's mutex lets those threads and the GUI thread add lines safely.
 * MonitorRun builds the main window from these parts, and after the window is gone it runs the
 * records shutdown. The free functions prepare the working folder before a MonitorRun is created,
 * and read back its main log.
 */
#include "monitor_test_support.h"

#include "model/services/vantor_settings.h"
#include "project/project_file_set.h"
#include "project/save_kvp_thread.h"
#include "records/records_shutdown.h"
#include "records/scoped_connection.h"
#include "records/user_store.h"
#include "records/vantor_database.h"
#include "shell/busy_overlay.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace vantor::test {

SimulatorProcess::SimulatorProcess(const QString& program, const QStringList& arguments)
{
    FProcess.start(program, arguments);
    // If the start fails, ReadLine sees no running process and returns an empty line, so Ports
    // stays empty; any first line other than "READY …" also leaves it empty.
    FProcess.waitForStarted(5000);
    const QStringList words = ReadLine().split(' ', Qt::SkipEmptyParts);
    if (words.value(0) == "READY")
        for (int i = 1; i < words.size(); ++i)
            Ports << words.at(i).toInt();
}

SimulatorProcess::~SimulatorProcess()
{
    // Closing standard input is the simulator's cue to end; kill is used only when it has not
    // ended within five seconds, and the second wait then collects the killed process.
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(5000))
        FProcess.kill();
    FProcess.waitForFinished(5000);
}

QStringList SimulatorProcess::Command(const QString& line)
{
    FProcess.write((line + "\n").toUtf8());
    QStringList lines;
    for (QString answer = ReadLine(); answer != "OK"; answer = ReadLine()) {
        // The state check keeps a simulator that died from holding the loop forever, because
        // ReadLine then returns at once.
        if (answer.startsWith("ERR") || FProcess.state() != QProcess::Running) {
            ADD_FAILURE() << line.toStdString() << ": " << answer.toStdString();
            break;
        }
        lines << answer;
    }
    return lines;
}

bool SimulatorProcess::Commands(const QStringList& lines)
{
    QByteArray batch;
    for (const QString& line : lines)
        batch += line.toUtf8() + '\n';
    FProcess.write(batch);
    bool ok = true;
    // Only "OK" or "ERR" lines finish a command; data lines between them are skipped. Example: for
    // three commands, the answers "x", "OK", "ERR bad", "OK" give answered = 3 and return false.
    for (qsizetype answered = 0; answered < lines.size();) {
        const QString answer = ReadLine();
        // The answer must also be empty, so answers still buffered after the process exits are
        // read before this counts as ending early.
        if (FProcess.state() != QProcess::Running && answer.isEmpty()) {
            ADD_FAILURE() << "the simulator ended after " << answered << " of " << lines.size() << " lines";
            return false;
        }
        if (answer.startsWith("ERR")) {
            ADD_FAILURE() << lines.at(answered).toStdString() << ": " << answer.toStdString();
            ok = false;
        }
        if (answer == "OK" || answer.startsWith("ERR"))
            ++answered;
    }
    return ok;
}

QString SimulatorProcess::ReadLine()
{
    // Waits in 200 ms slices while the process runs; once it has stopped, readLine returns
    // whatever is left, possibly nothing.
    while (FProcess.state() == QProcess::Running && !FProcess.canReadLine())
        FProcess.waitForReadyRead(200);
    return QString::fromUtf8(FProcess.readLine()).trimmed();
}

void Journal::Add(const QString& line)
{
    QMutexLocker lock(&FLock);
    FLines << line;
}

QStringList Journal::Lines() const
{
    QMutexLocker lock(&FLock);
    return FLines;
}

int Journal::IndexOf(const QString& text) const
{
    QMutexLocker lock(&FLock);
    return static_cast<int>(FLines.indexOf(text));
}

FakeLink::FakeLink(const QString& name, Journal& journal, bool callsGui)
    : FName(name)
    , FJournal(journal)
    , FCallsGui(callsGui)
{
}

FakeLink::~FakeLink()
{
    Terminate();
    WaitFor();
}

void FakeLink::Execute()
{
    while (!Terminated())
        QThread::msleep(2);
    // This runs after termination was requested, so the GUI call arrives while the owner is
    // waiting for the thread to end.
    if (FCallsGui)
        Synchronize([this] { FJournal.Add("gui call of " + FName); });
    FJournal.Add("end " + FName);
}

std::unique_ptr<TVantorThreadBase> FakeLinks::Start(const QString& name)
{
    FJournal.Add("start " + name);
    auto link = std::make_unique<FakeLink>(name, FJournal, FCallGui);
    link->start();
    return link;
}

std::unique_ptr<TVantorThreadBase> FakeLinks::StartFireExecutor(const TMonitorLinkContext&)
{
    return Start("fire executor");
}

std::unique_ptr<TVantorThreadBase> FakeLinks::StartFirePoller(const TMonitorLinkContext&, int panelIndex)
{
    return Start(QStringLiteral("fire poller %1").arg(panelIndex));
}

std::unique_ptr<TVantorThreadBase> FakeLinks::StartIntruderThreadManager(const TMonitorLinkContext&)
{
    return Start("intruder manager");
}

std::unique_ptr<TVantorThreadBase> FakeLinks::StartFireReplyDecoder(const TMonitorLinkContext&)
{
    return Start("fire reply decoder");
}

bool FakeLinks::StartCameraRelay()
{
    FJournal.Add("start camrelay");
    return true;
}

std::unique_ptr<TMonitorCameraLink> FakeLinks::StartCameraLink(const TMonitorLinkContext&)
{
    FJournal.Add("start camera link");
    return std::make_unique<FakeCameraLink>(FJournal);
}

bool FakeLinks::StartSoundRelay()
{
    FJournal.Add("start soundrelay");
    return true;
}

void WriteProject(
    const vantor::fixture::TSiteOptions& options, const std::function<void(vantor::fixture::TSite&)>& adjust)
{
    vantor::fixture::TSite site(options);
    if (adjust)
        adjust(site);
    // The images folder must exist before the save worker writes the project.
    ASSERT_TRUE(QDir().mkpath("config/images"));
    TsaveWorker save(TProjectFileSet::RootFileName, &site.Master, site.Plans, QDir::currentPath());
    save.VostrelMasterObj = &site.Vostrel;
    save.KeltoMasterObj = &site.Kelto;
    // The save runs on this thread; an empty Ferr is the sign it succeeded.
    save.Execute();
    ASSERT_EQ(save.Ferr, QString());
}

void UserClick(QWidget* widget, const QPoint& at, Qt::MouseButton button)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr) << "the window is not on the screen";
    const QPointF local = widget->mapTo(top, at);
    const QPointF global = widget->mapToGlobal(QPointF(at));
    // The press reports the button as held; the release reports no buttons, because none is held
    // after it.
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, button, button, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, local, local, global, button, Qt::NoButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &release);
}

void UserClick(QWidget* control, Qt::MouseButton button)
{
    UserClick(control, control->rect().center(), button);
}

QWidget* WidgetOnTop(QWidget* widget, const QPoint& at)
{
    QWidget* top = widget->window();
    // childAt gives null where the top window has no child, and then the window itself is the
    // answer.
    QWidget* hit = top->childAt(widget->mapTo(top, at));
    return hit ? hit : top;
}

void CopyLanguageFiles()
{
    const QDir source(QStringLiteral(VANTOR_SOURCE_DIR "/assets/lang"));
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Each file keeps its subfolder path under lang/ in the working folder.
        const QString target = QDir::current().filePath("lang/" + source.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

void AddSilentAccount(qint32 level)
{
    {
        // The inner scope closes the connection before the shutdown runs.
        TScopedConnection connection("test-accounts");
        TVantorDatabase::check_db(connection.Database(), TProgramMode::Monitor);
        TUserStore::AddUser(connection.Database(), "user", TVantorSettings::SilentLoginPassword(), level);
    }
    TRecordsShutdown::Run();
}

QStringList MainLogTexts()
{
    QFile file("log/VantorLog.txt");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    for (const QString& line : QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts)) {
        // "dd/mmmm/yyyy hh:nn:ss.zzz: text": the text follows the first ": " after the time.
        const qsizetype at = line.indexOf(QLatin1String(": "), line.indexOf(QLatin1Char(' ')));
        // Example: "d t: hello" has its first space at 1 and ": " at 3, which gives "hello"; a
        // line without ": " is kept whole.
        texts << (at < 0 ? line : line.mid(at + 2));
    }
    return texts;
}

MonitorRun::MonitorRun(Journal& journal, TMonitorDialogs dialogs, std::unique_ptr<TMonitorLinkStarter> links,
    int journalStallTimeoutMs)
{
    TMonitorWindowParts parts;
    parts.JournalStallTimeoutMs = journalStallTimeoutMs;
    parts.Links = links ? std::move(links) : std::make_unique<FakeLinks>(journal);
    parts.Dialogs = std::move(dialogs);
    // The window's request to end the process only records the code; WaitLoaded treats any code of
    // zero or more as the end of the start-up.
    parts.EndProcess = [this](int code) { EndedWith = code; };
    FWindow = std::make_unique<TVantorMainWindow>(std::move(parts));
    FWindow->show();
}

MonitorRun::~MonitorRun()
{
    // The window goes first so its links and records users are gone before the records shutdown.
    FWindow.reset();
    TRecordsShutdown::Run();
}

bool MonitorRun::WaitLoaded()
{
    return waitUntil([this] {
        // Loaded means the icon holder is showing and the load progress is hidden.
        return EndedWith >= 0
            || (FWindow->icon_holder_lout()->isVisible() && !FWindow->PanelHolderLoadProgress()->isVisible());
    });
}

bool MonitorRun::Close()
{
    return FWindow->close();
}

} // namespace vantor::test
