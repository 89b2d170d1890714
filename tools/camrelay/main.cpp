// camrelay stand-in: see cam_relay_stand_in.h.
//   camrelay [--port N] [--record FILE] [--control] [--keep-running] [--mode MODE] [--state CAMERA=WORD]...
// --port 0 takes a free port; the port is printed as "LISTENING <port>". Each request is printed as
// "CMD <request>" with the camera's secrets masked, and appended to the --record file as received.
// --control reads control lines from standard input and ends with it. A "shutdown" request ends the
// program unless --keep-running.
#include "cam_relay_stand_in.h"
#include "standin_console.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."),
        QStringLiteral("N"), QStringLiteral("15000"));
    const QCommandLineOption record(QStringLiteral("record"),
        QStringLiteral("Append every command to FILE as received."), QStringLiteral("FILE"));
    const QCommandLineOption control(
        QStringLiteral("control"), QStringLiteral("Read control lines from stdin."));
    const QCommandLineOption keep(QStringLiteral("keep-running"), QStringLiteral("Do not end on shutdown."));
    const QCommandLineOption mode(QStringLiteral("mode"),
        QStringLiteral("normal, silent, hangup, refuse, statusonly or statushangup."), QStringLiteral("MODE"),
        QStringLiteral("normal"));
    const QCommandLineOption state(
        QStringLiteral("state"), QStringLiteral("A camera's state."), QStringLiteral("CAMERA=WORD"));
    parser.addOptions({ port, record, control, keep, mode, state });
    parser.addHelpOption();
    parser.process(app);

    TStandInConsole console(parser.value(record));
    TCamRelayStandIn relay(console, parser.isSet(keep));
    for (const QString& s : parser.values(state))
        relay.SetState(s.section(QLatin1Char('='), 0, 0), s.section(QLatin1Char('='), 1));
    if (!relay.Listen(static_cast<quint16>(parser.value(port).toUInt()))) {
        console.Say(QStringLiteral("ERR cannot listen on port ") + parser.value(port));
        return 1;
    }
    if (!relay.SetMode(parser.value(mode))) {
        console.Say(QStringLiteral("ERR unknown mode ") + parser.value(mode));
        return 1;
    }
    if (parser.isSet(control)) {
        QObject::connect(&console, &TStandInConsole::ControlLine, &relay,
            [&](const QString& line) { console.Answer(relay.Control(line), line); });
        console.StartControl();
    }
    return app.exec();
}
