#pragma once
// The console of a relay stand-in: what it tells whoever started it on standard output ("LISTENING"
// and the port, "CMD" and each command received as a log may show it, "OK" or "ERR" and each control
// line), the record file every command is appended to as received, and the control lines read from
// standard input. The program that starts a relay hands it its own output, so what the console prints
// reaches the program's console and logs: a command's secrets are printed masked. The record file is
// the starter's own (a test's, to see what reached the relay) and holds them.
#include <QFile>
#include <QObject>
#include <QString>

class TStandInConsole : public QObject {
    Q_OBJECT

public:
    // recordFile: where every command is appended, one per line (none when empty).
    explicit TStandInConsole(const QString& recordFile, QObject* parent = nullptr);

    void Listening(quint16 port);
    // Appends command to the record file and prints "CMD " and printed, its form without secrets.
    void Record(const QString& command, const QString& printed);
    // A command that carries no secret.
    void Record(const QString& command) { Record(command, command); }
    void Answer(bool ok, const QString& line);
    void Say(const QString& line);

    // Reads standard input on a thread of its own: each line reaches ControlLine on the main thread, and
    // the end of the input ends the program (the test that started it has gone).
    void StartControl();

Q_SIGNALS:
    void ControlLine(const QString& line);

private:
    QFile FRecord;
};
