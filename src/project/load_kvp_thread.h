#pragma once
// The loader thread: reads one file (a project, panel or export file) off the GUI thread, parses it
// and hands the document to its handler on the GUI thread, waiting until the handler is done. Its outcome
// reaches the GUI as texts posted with message 1025. One thread reads one file and frees itself.
#include "model/program_mode.h"

#include <QByteArray>
#include <QDomDocument>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>

class TLoaderSink;
class TLogFile;
class TMessagingSystem;

class TmyWorker : public QThread {
    Q_OBJECT

public:
    // FFile: the file to read (relative names are taken from the working folder); Ilent: the kind, "WQF",
    // "KVP", "PKVP" or "XML". The handlers are the sink's; they run on the thread of guiContext, which must
    // live on the GUI thread exactly as long as the sink. The thread is created, not started.
    TmyWorker(const QString& FFile, const QString& Ilent, TProgramMode mode, TLoaderSink& sink,
        QObject* guiContext);
    ~TmyWorker() override;

    // Creates and starts a loader that frees itself when it ends.
    static TmyWorker* StartLoad(const QString& FFile, const QString& Ilent, TProgramMode mode,
        TLoaderSink& sink, QObject* guiContext, TMessagingSystem* msgSys, TLogFile* log = nullptr);

    // An older XML export reduced to what its reader accepts: decoded by its signature (UTF-8, UTF-16 LE or
    // BE; Windows-1252 without one), keeping only the characters 32 to 127, line feeds and carriage returns.
    static QString DecodeOldXml(const QByteArray& bytes);

    // The texts of message 1025 and the monitor's error key.
    static const QString KvpException; // "KVP EXCEPTION|"
    static const QString KvpError; // "KVP ERROR"
    static const QString WqfLoaded; // "WQF LOADED"
    static const QString ErrReadKey; // "err_0004"

    QString TmpFileName;
    // Error key of a failed read (monitor); empty otherwise.
    QString Ferr;
    QString Filent;
    // The whole file's bytes (not kept for "XML").
    QByteArray streamin;
    // The main window's message bridge, where the outcome is posted with message 1025; set by the starter
    // before the thread starts. It must outlive the thread.
    TMessagingSystem* MsgSys = nullptr;
    // The host program's log, where failures are written; none by default.
    TLogFile* LogFile = nullptr;
    // The thread deletes itself (on the GUI thread) when it has ended.
    bool FreeOnTerminate = true;

    // The thread body; also callable on the GUI thread itself, where the handlers then run directly.
    void Execute();

protected:
    void run() override;

private:
    void ExecuteDesigner();
    void ExecuteMonitor();
    void ReadFile();
    // Runs f on the GUI thread and waits for it; false when the GUI side is gone.
    bool OnGui(const std::function<void()>& f);
    void Post(const QString& text);
    void Log(const QString& text);
    // Parses the document, then runs the kind's handler with it on the GUI thread; a failure of either is
    // returned as its message (empty when all went well).
    QString ParseAndHand(const std::function<QDomDocument()>& parse,
        const std::function<void(TLoaderSink&, const QDomDocument&)>& handler);
    void ReportPanelFailure(const QString& message);

    const TProgramMode FMode;
    TLoaderSink& FSink;
    QPointer<QObject> FGuiContext;
};
