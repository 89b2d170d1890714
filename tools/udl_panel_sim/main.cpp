// udl_panel_sim: simulated Vostrel or Kelto intruder panels on loopback ports for the intruder link's
// tests, benchmarks and demo runs.
//
//   udl_panel_sim [--panels N] [--family vostrel|kelto] [--port P] [--code C] [--pcid P]
//
// --port 0 (the default) lets every panel take a free port; another P gives the panels P, P + 1, ...
// Prints "READY <port of panel 0> <port of panel 1> ..." once all listen, then takes commands on its
// standard input (see udl_sim_control.h) until that closes.
#include "udl_sim_control.h"
#include "udl_sim_panel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&args](const char* name, const QString& def) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : def;
    };
    const int count = option("--panels", QStringLiteral("1")).toInt();
    const bool kelto = option("--family", QStringLiteral("vostrel")) == QLatin1String("kelto");
    const int firstPort = option("--port", QStringLiteral("0")).toInt();
    QElapsedTimer clock;
    clock.start();
    std::vector<TUDLSimPanel*> panels;
    QStringList ports;
    for (int i = 0; i < count; ++i) {
        auto* panel = new TUDLSimPanel(kelto, clock, &app);
        panel->UserCode = option("--code", panel->UserCode);
        panel->PcId = option("--pcid", panel->PcId);
        if (!panel->Listen(firstPort > 0 ? std::uint16_t(firstPort + i) : 0)) {
            std::fprintf(stderr, "udl_panel_sim: cannot listen for panel %d\n", i);
            return 1;
        }
        panels.push_back(panel);
        ports << QString::number(panel->Port());
    }
    TUDLSimControl control(panels);
    std::printf("READY %s\n", qPrintable(ports.join(QLatin1Char(' '))));
    std::fflush(stdout);
    return app.exec();
}
