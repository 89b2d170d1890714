/*
 * Reads control commands from standard input on the main thread through a socket notifier, with no
 * extra thread. Reads are split into lines, and each line runs against the panel named by its
 * second word. All answers to one command go to standard output together: zero or more data lines,
 * then a closing OK or ERR line. FPending carries a partial line from one read to the next, and
 * closed input quits the application.
 */
#include "udl_sim_control.h"

#include "udl_sim_panel.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

// Base 0 takes C-style prefixes, so "0x1F" gives 31 and "010" gives 8; an empty or non-numeric
// word sets ok to false.
int Number(const QString& text, bool& ok)
{
    return text.toInt(&ok, 0);
}

} // namespace

TUDLSimControl::TUDLSimControl(std::vector<TUDLSimPanel*> panels, QObject* parent)
    : QObject(parent)
    , FPanels(std::move(panels))
    , FNotifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(FNotifier, &QSocketNotifier::activated, this, &TUDLSimControl::ReadInput);
}

void TUDLSimControl::ReadInput()
{
    char buffer[4096];
    // The notifier fires only when input is readable, so this read returns what is waiting; zero
    // means end of input.
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // A closed descriptor stays readable, so the notifier would keep firing without being
        // disabled.
        FNotifier->setEnabled(false);
        QCoreApplication::quit();
        return;
    }
    // A read can end mid-line; the unfinished tail stays here until a later read brings its
    // newline.
    FPending.append(buffer, n);
    // Each complete line is removed once taken, so the search always restarts at the front.
    for (qsizetype end = FPending.indexOf('\n'); end >= 0; end = FPending.indexOf('\n')) {
        const QString line = QString::fromUtf8(FPending.left(end)).trimmed();
        FPending.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        // Collecting all answers first and flushing once lets a reader get a whole reply, e.g.
        // "VALUE 7\nOK\n", together.
        QByteArray out;
        for (const QString& answer : Run(line))
            out += answer.toUtf8() + '\n';
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        std::fflush(stdout);
    }
}

QStringList TUDLSimControl::Run(const QString& line)
{
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString cmd = w.value(0);
    // quit only takes effect when control returns to the event loop, so the OK is still written.
    if (cmd == QLatin1String("quit")) {
        QCoreApplication::quit();
        return { QStringLiteral("OK") };
    }
    bool ok = false;
    // Every other command's second word is the panel index: with two panels, "1" and "0x1" are
    // accepted and "2" is refused.
    const int index = Number(w.value(1), ok);
    if (!ok || index < 0 || index >= int(FPanels.size()))
        return { QStringLiteral("ERR no such panel") };
    TUDLSimPanel& panel = *FPanels[std::size_t(index)];
    // Maps a kind word to the panel byte array it edits, or null for an unknown kind.
    const auto bytesOf = [&panel](const QString& kind) -> QByteArray* {
        if (kind == QLatin1String("area"))
            return &panel.Areas;
        if (kind == QLatin1String("zone"))
            return &panel.Zones;
        if (kind == QLatin1String("output"))
            return &panel.Outputs;
        if (kind == QLatin1String("siren"))
            return &panel.Sirens;
        return nullptr;
    };
    if (cmd == QLatin1String("set") || cmd == QLatin1String("get")) {
        QByteArray* bytes = bytesOf(w.value(2));
        // get takes no value, so its value check starts true. Position is checked against the
        // array's current size and value against one byte's range, so "set 0 zone 3 300" is
        // refused.
        bool okPos = false, okValue = cmd == QLatin1String("get");
        const int pos = Number(w.value(3), okPos);
        const int value = cmd == QLatin1String("set") ? Number(w.value(4), okValue) : 0;
        if (!bytes || !okPos || !okValue || pos < 0 || pos >= bytes->size() || value < 0 || value > 255)
            return { QStringLiteral("ERR bad arguments") };
        // The byte is printed unsigned, so a stored 0xFF reads 255.
        if (cmd == QLatin1String("get"))
            return { QStringLiteral("VALUE %1").arg(static_cast<std::uint8_t>(bytes->at(pos))),
                QStringLiteral("OK") };
        (*bytes)[pos] = char(value);
        return { QStringLiteral("OK") };
    }
    if (cmd == QLatin1String("troubles")) {
        bool a = false, b = false;
        const int low = Number(w.value(2), a), high = Number(w.value(3), b);
        if (!a || !b)
            return { QStringLiteral("ERR bad arguments") };
        // Each value is cast to a byte, so 256 stores 0.
        panel.TroubleLow = std::uint8_t(low);
        panel.TroubleHigh = std::uint8_t(high);
        return { QStringLiteral("OK") };
    }
    if (cmd == QLatin1String("counts")) {
        bool a = false, b = false, c = false;
        panel.AreaCount = Number(w.value(2), a);
        panel.ZoneCount = Number(w.value(3), b);
        panel.OutputCount = Number(w.value(4), c);
        // OK only when all three counts parsed.
        return { a && b && c ? QStringLiteral("OK") : QStringLiteral("ERR bad arguments") };
    }
    if (cmd == QLatin1String("code")) {
        panel.UserCode = w.value(2);
        return { QStringLiteral("OK") };
    }
    if (cmd == QLatin1String("pcid")) {
        panel.PcId = w.value(2);
        return { QStringLiteral("OK") };
    }
    if (cmd == QLatin1String("fault")) {
        static const QStringList kinds = { "none", "busy", "refuse", "error", "wrongcop", "short", "long",
            "badlength", "silent", "drop", "busydrop", "badheader", "late", "unasked" };
        // The fault's place in this list is cast straight to TFault, so the list order must match
        // the enum: "busy" becomes 1.
        const qsizetype kind = kinds.indexOf(w.value(2));
        if (kind < 0)
            return { QStringLiteral("ERR no such fault") };
        panel.Fault = TUDLSimPanel::TFault(kind);
        // All options go back to their defaults first, so options from an earlier fault never
        // carry over.
        panel.FaultByte = 0;
        panel.FaultCount = -1;
        panel.FaultOnly = 0;
        panel.FaultAfter = 0;
        panel.FaultLength = 0;
        panel.FaultSub = -1;
        panel.FaultDelayMs = 0;
        panel.FaultEvery = 0;
        panel.FaultSeen = 0;
        // Each further word is key=value, e.g. "byte=0x10" sets FaultByte to 16; a bad word
        // answers ERR but leaves the kind and earlier options set.
        for (int i = 3; i < w.size(); ++i) {
            const QString key = w[i].section(QLatin1Char('='), 0, 0);
            bool okValue = false;
            const int value = Number(w[i].section(QLatin1Char('='), 1), okValue);
            if (!okValue)
                return { QStringLiteral("ERR bad value ") + w[i] };
            if (key == QLatin1String("byte"))
                panel.FaultByte = std::uint8_t(value);
            else if (key == QLatin1String("count"))
                panel.FaultCount = value;
            else if (key == QLatin1String("only"))
                panel.FaultOnly = std::uint8_t(value);
            else if (key == QLatin1String("after"))
                panel.FaultAfter = value;
            else if (key == QLatin1String("every") && value >= 0)
                panel.FaultEvery = value;
            else if (key == QLatin1String("sub") && value >= 0 && value <= 255)
                panel.FaultSub = value;
            else if (key == QLatin1String("length") && value >= 0 && value <= 56)
                panel.FaultLength = value;
            else if (key == QLatin1String("delay") && value >= 0)
                panel.FaultDelayMs = value;
            else
                return { QStringLiteral("ERR bad argument ") + w[i] };
        }
        return { QStringLiteral("OK") };
    }
    if (cmd == QLatin1String("listen")) {
        // "off" stops listening; any other word listens again on port 0, which takes a free port.
        if (w.value(2) == QLatin1String("off"))
            panel.StopListening();
        else if (!panel.Listen(0))
            return { QStringLiteral("ERR cannot listen") };
        return { QStringLiteral("OK") };
    }
    if (cmd == QLatin1String("hangup")) {
        panel.HangUp();
        return { QStringLiteral("OK") };
    }
    if (cmd == QLatin1String("log")) {
        QStringList out;
        // One LOG line per recorded request (Ms, Cop, Sub, Block), oldest first, then OK.
        for (const TUDLSimPanel::TRequest& r : panel.Requests)
            out << QStringLiteral("LOG %1 %2 %3 %4").arg(r.Ms).arg(r.Cop).arg(r.Sub).arg(r.Block);
        out << QStringLiteral("OK");
        return out;
    }
    if (cmd == QLatin1String("clearlog")) {
        panel.Requests.clear();
        return { QStringLiteral("OK") };
    }
    // Requests recorded, connections counted and malformed requests counted, in that order.
    if (cmd == QLatin1String("stats"))
        return { QStringLiteral("STATS %1 %2 %3")
                     .arg(panel.Requests.size())
                     .arg(panel.Connections)
                     .arg(panel.Malformed),
            QStringLiteral("OK") };
    return { QStringLiteral("ERR unknown command") };
}
