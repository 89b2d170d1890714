#pragma once
// The simulator's control channel: one command per line on standard input, each answered on standard
// output by "OK" (after any lines of its own) or "ERR <why>". Closing standard input ends the program.
//
//   set <panel> area|zone|output|siren <position> <byte>     a state byte
//   get <panel> area|zone|output|siren <position>            -> "VALUE <byte>"
//   troubles <panel> <low> <high>                            the two trouble registers
//   counts <panel> <areas> <zones> <outputs>                 what identification reports
//   code <panel> <user code>      pcid <panel> <pc id>
//   fault <panel> none|busy|refuse|error|wrongcop|short|long|badlength|silent|drop|busydrop|badheader|late|
//         unasked [byte=B] [count=N] [only=COP] [sub=S] [after=N] [every=E] [length=L] [delay=MS]
//         the next N requests (of code COP; after N others; every=E: only every E-th of them, those
//         between answered well, N counting the faulty ones) get the fault: busy, refused (a body of L
//         bytes when L is above 1), error byte B (likewise), wrong reply code, a reply whose body is cut
//         to L bytes, a frame that runs past its length, a length byte above 56, no answer at all (the
//         connection stays), a closed connection, a busy reply after which the panel closes the
//         connection, the answer with a wrong header (0xAA 0x54), or the answer MS milliseconds late
//         (the answers to the requests that come meanwhile follow it), or the answer after a frame nobody
//         asked for (the identification reply, or for an identification the zone status of block 0; with
//         byte=B the answer itself under reply code B); sub: only status reads of that
//         sub-command. "badheader count=N" is a burst of N corrupt replies; "badheader only=0x14 sub=0
//         every=2" corrupts every other zone read
//   listen <panel> on|off                                take connections or refuse them
//   hangup <panel>                                       close the connections open now (still listening)
//   log <panel>                                          -> "LOG <ms> <cop> <sub> <block>" per request
//   clearlog <panel>
//   stats <panel>                 -> "STATS <requests> <connections> <malformed requests>"
// Panels are numbered from 0; numbers may be written in hex with "0x".
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class QSocketNotifier;
class TUDLSimPanel;

class TUDLSimControl : public QObject {
    Q_OBJECT

public:
    explicit TUDLSimControl(std::vector<TUDLSimPanel*> panels, QObject* parent = nullptr);

    // Runs one command line; returns the answer lines, the last one "OK" or "ERR ...".
    QStringList Run(const QString& line);

private:
    void ReadInput();

    std::vector<TUDLSimPanel*> FPanels;
    QSocketNotifier* FNotifier;
    QByteArray FPending;
};
