/*
 * Drives the screen tour: Shot runs TScreenChecks on a shown widget, prefixes each finding with
 * the variant's name and the shot's name, and saves a numbered picture into a folder per variant
 * when VANTOR_TOUR_DIR is set. ShotModal watches for a new top-level window while a possibly
 * blocking open() runs, shoots it, then answers or closes it so that open() can return. Begin sets
 * the variant for the shots after it and restarts the picture numbering. WriteDemoSite prepares
 * the working folder, and WaitFor and Settle keep the event loop running.
 */
#include "screen_tour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace vantor::tour {

namespace {

// Joins the ports with commas, as the simulators' options take them: {5001, 5002} gives
// "5001,5002", and an empty list gives an empty text.
QString PortList(const QList<int>& ports)
{
    QStringList texts;
    for (int port : ports)
        texts << QString::number(port);
    return texts.join(QLatin1Char(','));
}

} // namespace

QString WriteDemoSite(
    const QString& demosite, const QList<int>& fire, const QList<int>& vostrel, const QList<int>& kelto)
{
    QProcess builder;
    builder.start(demosite,
        { "--out", QDir::currentPath(), "--fire-port", PortList(fire), "--vostrel-port", PortList(vostrel),
            "--kelto-port", PortList(kelto) });
    // A builder that is still running after 60 seconds, or that crashed, fails with the process's
    // error text; a nonzero exit code returns what it wrote to its error output.
    if (!builder.waitForFinished(60000) || builder.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("the demo builder did not end: ") + builder.errorString();
    if (builder.exitCode() != 0)
        return QString::fromLocal8Bit(builder.readAllStandardError());
    // Copies each file under the source tree's language folder into "lang/" of the working folder,
    // keeping its relative path; the old target is removed first because QFile::copy does not
    // overwrite a file.
    const QDir source(QStringLiteral(VANTOR_SOURCE_DIR "/assets/lang"));
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir::current().filePath("lang/" + source.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        if (!QFile::copy(file, target))
            return QStringLiteral("cannot copy ") + file;
    }
    return {};
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Each round gives the loop at most 20 ms, so done() is checked again about that often,
        // and the time-out can be passed by up to one round.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents();
    }
    return true;
}

void Settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The do-while runs at least one round, even when ms is 0.
    do
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    while (clock.elapsed() < ms);
}

TScreenTour::TScreenTour(const QString& langFolder)
    : FKeys(TLanguageKeys::Read(langFolder))
{
}

QList<TTourVariant> TScreenTour::Variants()
{
    return { { QStringLiteral("English"), TStyleBook::Dark },
        { QStringLiteral("English"), TStyleBook::Light }, { QStringLiteral("Deutsch"), TStyleBook::Dark },
        { QStringLiteral("Deutsch"), TStyleBook::Light } };
}

QString TScreenTour::PictureFolder()
{
    return qEnvironmentVariable("VANTOR_TOUR_DIR");
}

void TScreenTour::Begin(const TTourVariant& variant)
{
    FVariant = variant;
    FCounter = 0;
}

void TScreenTour::Shot(QWidget* checked, const QString& name, QWidget* pictured)
{
    FShots << name;
    Settle(30);
    const TScreenChecks checks(FKeys, FVariant.Language);
    for (const TFinding& finding : checks.Check(checked))
        FFindings << FVariant.Name() + QLatin1Char(' ') + name + QStringLiteral(": ") + finding.Line();
    const QString folder = PictureFolder();
    if (folder.isEmpty())
        return;
    const QString dir = QDir(folder).filePath(FVariant.Name());
    QDir().mkpath(dir);
    ++FCounter;
    // The counter is padded to two digits, so the third shot named "about-box" becomes
    // "03-about-box.png" and the files sort in shot order; the counter grows only while a folder
    // is set.
    const QString file
        = QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(FCounter, 2, 10, QLatin1Char('0')).arg(name));
    if (!pictured || pictured == checked) {
        checked->grab().save(file);
        return;
    }
    // A popup of its own (a tip, a callout) is drawn over the window where it opened: a grab of the
    // window alone does not hold it.
    QPixmap picture = pictured->grab();
    // When checked is a window, its grab is painted over pictured's at the offset between their
    // screen origins: checked at (900, 300) over pictured at (0, 0) is drawn at (900, 300).
    if (checked->isWindow()) {
        QPainter painter(&picture);
        painter.drawPixmap(
            checked->mapToGlobal(QPoint(0, 0)) - pictured->mapToGlobal(QPoint(0, 0)), checked->grab());
    }
    picture.save(file);
}

void TScreenTour::ShotModal(
    const QString& name, const std::function<void()>& open, const std::function<void(QWidget*)>& inside)
{
    // The windows already visible are recorded, so that only a window that open brings up is
    // taken.
    QSet<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            before.insert(w);
    bool shot = false;
    // The active modal widget is preferred; otherwise the first visible new top-level that is
    // neither a tooltip nor a popup is taken.
    const auto newWindow = [&before]() -> QWidget* {
        if (QWidget* modal = QApplication::activeModalWidget();
            modal && !before.contains(modal) && modal->isVisible())
            return modal;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && w->isWindow() && !(w->windowFlags() & Qt::ToolTip)
                && w->windowType() != Qt::Popup)
                return w;
        return nullptr;
    };
    // Settle or inside may let the window close and be deleted, so the guard is checked again
    // before each later step.
    const auto take = [&](QWidget* window) {
        shot = true;
        QPointer<QWidget> guard(window);
        Settle(80);
        if (inside && guard)
            inside(guard);
        if (guard)
            Shot(guard, name);
        if (!guard)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(guard.data())) {
            // The box's answer: its escape button, else its default one.
            QAbstractButton* button = box->escapeButton();
            if (!button)
                button = box->defaultButton();
            if (button)
                button->click();
            else
                box->reject();
        } else if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
            dialog->reject();
        else
            guard->close();
    };
    // The timer fires inside the event loop that a modal open() runs, so the window is shot while
    // open() still blocks, and closing it lets open() return; after 10 seconds with no new window,
    // the active modal widget is closed.
    QTimer poll;
    poll.setInterval(20);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A timeout already queued after the first take must not shoot or close a second time.
        if (shot)
            return;
        if (QWidget* window = newWindow()) {
            poll.stop();
            take(window);
        } else if (clock.elapsed() > 10000) {
            poll.stop();
            // Whatever blocks without being found is closed, so that the tour goes on.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    poll.start();
    open();
    // Once open() has returned, a window that it left open without blocking is looked for
    // directly.
    poll.stop();
    // A window that does not block open: shot now.
    if (!shot)
        if (QWidget* window = newWindow())
            take(window);
    if (!shot)
        AddFinding(name, QStringLiteral("NoWindow"), QStringLiteral("no window came up"));
    Settle(20);
}

QString TScreenTour::Report() const
{
    return FFindings.join(QLatin1Char('\n'));
}

void TScreenTour::AddFinding(const QString& shot, const QString& check, const QString& what)
{
    // The same line as Shot's findings, without the widget's path.
    FFindings << FVariant.Name() + QLatin1Char(' ') + shot + QStringLiteral(": ") + check
            + QStringLiteral(": ") + what;
}

} // namespace vantor::tour
