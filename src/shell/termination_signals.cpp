#include "shell/termination_signals.h"

#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "shell/custom_message_box.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <array>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> Handled { SIGTERM, SIGHUP, SIGINT };

// The pipe's ends: the handler writes into [0], the GUI thread reads [1]. -1 while no object is installed.
std::atomic<int> writeEnd { -1 };
int readEnd = -1;
std::array<struct sigaction, Handled.size()> previous {};

// Only async-signal-safe calls here: one write of one byte, errno left as it was.
void onSignal(int signalNumber)
{
    const int saved = errno;
    const int fd = writeEnd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (readEnd >= 0)
        throw EVantorError(QStringLiteral("The termination signals are handled already"));
    int fds[2] = { -1, -1 };
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        throw EVantorError(QStringLiteral("No pipe for the termination signals"));
    // A handler never blocks: a full pipe drops the byte, and a signal is already waiting then.
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    readEnd = fds[1];
    writeEnd.store(fds[0]);
    FNotifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { ReadSignals(); });

    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Handled.size(); ++i)
        ::sigaction(Handled[i], &action, &previous[i]);
}

TTerminationSignals::~TTerminationSignals()
{
    for (std::size_t i = 0; i < Handled.size(); ++i)
        ::sigaction(Handled[i], &previous[i], nullptr);
    delete FNotifier;
    FNotifier = nullptr;
    const int fd = writeEnd.exchange(-1);
    ::close(fd);
    ::close(readEnd);
    readEnd = -1;
}

QString TTerminationSignals::NameOf(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    case SIGINT:
        return QStringLiteral("SIGINT");
    default:
        return QStringLiteral("signal %1").arg(signalNumber);
    }
}

void TTerminationSignals::EndModalDialogs()
{
    // Each answer hides its dialog; the one under it is next. Bounded: a dialog that will not go must not
    // hold the close.
    for (int i = 0; i < 32; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            modal->hide();
    }
}

void TTerminationSignals::ReadSignals()
{
    unsigned char bytes[16];
    for (;;) {
        const ssize_t n = ::read(readEnd, bytes, sizeof bytes);
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i)
            Handle(bytes[i]);
    }
}

void TTerminationSignals::Handle(int signalNumber)
{
    const QString name = NameOf(signalNumber);
    if (Requested()) {
        TVantorLog::Warning(
            "TTerminationSignals", name + QStringLiteral(" while closing: the close goes on"));
        return;
    }
    FSignalName = name;
    try {
        if (OnSignal)
            OnSignal(name);
    } catch (...) {
        TVantorLog::Caught("TTerminationSignals: close on a signal");
    }
    // Nobody may be there to answer: every box from now on takes its default answer by itself.
    TCustomMessageBox::SetUnattended(true);
    EndModalDialogs();
    QCoreApplication::exit(0);
}
