#pragma once
// The loader thread: reads one file (a project, panel or export file) off the GUI thread, parses it
// and hands the document to its handler on the GUI thread, waiting until the handler is done. Its outcome
// reaches the GUI as texts posted with message 1025. One thread reads one file and frees itself. A loader
// asked to stop (Terminate) hands nothing more to the GUI: no handler runs and nothing more is posted.
// A panel file's sink can read the document on the loader's thread first and hand over what it read.
#include "model/services/program_mode.h"
#include "model/services/thread_base.h"
#include "project/loader_messages.h"

#include <QByteArray>
#include <QDomDocument>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

class TLoaderSink;
class TLogFile;
class TMessagingSystem;

class TmyWorker : public TVantorThreadBase {
    Q_OBJECT

public:
    // FFile: the file to read (relative names are taken from the working folder); Ilent: the kind, "WQF",
    // "KVP", "PKVP" or "XML". The handlers are the sink's; they run on the thread of guiContext, which must
    // live on the GUI thread exactly as long as the sink. The thread is created, not started; it frees
    // itself when it ends (SetFreeOnTerminate(false) to keep it).
    TmyWorker(const QString& FFile, const QString& Ilent, TProgramMode mode, TLoaderSink& sink,
        QObject* guiContext);
    // Stops a loader still running and waits for it; on the GUI thread the wait serves the loader's
    // synchronised call, which then hands nothing over.
    ~TmyWorker() override;

    // Creates and starts a loader that frees itself when it ends.
    static TmyWorker* StartLoad(const QString& FFile, const QString& Ilent, TProgramMode mode,
        TLoaderSink& sink, QObject* guiContext, TMessagingSystem* msgSys, TLogFile* log = nullptr);

    // An older XML export reduced to what its reader accepts: decoded by its signature (UTF-8, UTF-16 LE or
    // BE; Windows-1252 without one), keeping only the characters 32 to 127, line feeds and carriage returns.
    static QString DecodeOldXml(const QByteArray& bytes);

    // The failure text of message 1025 (TLoaderMessages) and the monitor's error key.
    static inline const QString& KvpException = TLoaderMessages::KvpException;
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
    // The host program's log, where failures are written; none by default. It must outlive the thread.
    TLogFile* LogFile = nullptr;

    // Loaders whose body is running in this process.
    static int ActiveCount();

    // A failure to read fileName as the boxes and the logs give it: the message as it stands when it
    // names the file, else the file and the message.
    static QString FailureText(const QString& fileName, const QString& message);

    // The thread body; also callable on the GUI thread itself, where the handlers then run directly.
    void Execute() override;

protected:
    void HandleException(const QString& errorLine) override;

private:
    void ExecuteDesigner();
    void ExecuteMonitor();
    void ReadFile();
    // The size cap of the kind's files.
    qint64 MaxBytes() const;
    // Runs f on the GUI thread and waits for it; false, with f not run, when the loader was stopped or
    // the GUI side is gone (both looked at on the GUI thread, where stops and frees happen).
    bool OnGui(const std::function<void()>& f);
    // Posts text with message 1025 unless the loader was stopped.
    void Post(const QString& text);
    void Log(const QString& text);
    // Parses the document, then runs the kind's handler with it on the GUI thread; a failure of either is
    // returned as its message (empty when all went well).
    QString ParseAndHand(const std::function<QDomDocument()>& parse,
        const std::function<void(TLoaderSink&, const QDomDocument&)>& handler);
    // Runs handler on the GUI thread (see OnGui); its failure is returned as its message.
    QString HandOver(const std::function<void()>& handler);
    // "PKVP": lets the sink read the panel file on this thread and hands what it read over; when it read
    // nothing, parses the file and hands the document over. A failure is returned as its message.
    QString HandPanelFile();
    // Tells the sink of a failure through report (PanelFileFailed, or ProjectFileFailed before the
    // monitor's "KVP ERROR"), with the file and its reason apart: the reason of the last failure caught,
    // else the message.
    void ReportFailure(
        void (TLoaderSink::*report)(const QString& fileName, const QString& message), const QString& message);
    // The message of a caught failure; its reason without the file's name is kept for the sink.
    QString Caught(const std::exception& e);
    QString ReasonOf(const QString& message) const;

    const TProgramMode FMode;
    TLoaderSink& FSink;
    // Why the file could not be read, without its name (set where a failure is caught).
    QString FFailureReason;
    QPointer<QObject> FGuiContext;
};
