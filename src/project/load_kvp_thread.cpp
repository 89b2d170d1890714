#include "project/load_kvp_thread.h"

#include "model/services/log_file.h"
#include "model/services/messaging.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "project/loader_sink.h"
#include "project/project_document.h"

#include <QFile>
#include <QStringDecoder>

#include <atomic>

const QString TmyWorker::ErrReadKey = QStringLiteral("err_0004");

namespace {

const QString KWqf = QStringLiteral("WQF");
const QString KKvp = QStringLiteral("KVP");
const QString KPkvp = QStringLiteral("PKVP");
const QString KXml = QStringLiteral("XML");

std::atomic_int activeLoaders { 0 };

} // namespace

TmyWorker::TmyWorker(
    const QString& FFile, const QString& Ilent, TProgramMode mode, TLoaderSink& sink, QObject* guiContext)
    : TmpFileName(FFile)
    , Filent(Ilent)
    , FMode(mode)
    , FSink(sink)
    , FGuiContext(guiContext)
{
    setObjectName(QStringLiteral("Loader ") + FFile);
    SetFreeOnTerminate(true);
}

TmyWorker::~TmyWorker()
{
    // The body reads this object's members: it must end before they go. A bare wait() on the GUI thread
    // would never end while the loader waits there for its handler; WaitFor serves that call, which
    // finds the loader stopped and hands nothing over.
    if (isRunning() && QThread::currentThread() != this) {
        Terminate();
        WaitFor();
    }
}

int TmyWorker::ActiveCount()
{
    return activeLoaders.load();
}

QString TmyWorker::FailureText(const QString& fileName, const QString& message)
{
    return message.contains(fileName) ? message : fileName + QStringLiteral(": ") + message;
}

TmyWorker* TmyWorker::StartLoad(const QString& FFile, const QString& Ilent, TProgramMode mode,
    TLoaderSink& sink, QObject* guiContext, TMessagingSystem* msgSys, TLogFile* log)
{
    auto* worker = new TmyWorker(FFile, Ilent, mode, sink, guiContext);
    worker->MsgSys = msgSys;
    worker->LogFile = log;
    worker->start();
    return worker;
}

QString TmyWorker::DecodeOldXml(const QByteArray& bytes)
{
    QString text;
    const auto startsWith = [&bytes](const char* signature, int size) {
        return bytes.size() >= size && bytes.startsWith(QByteArray::fromRawData(signature, size));
    };
    if (startsWith("\xEF\xBB\xBF", 3)) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (startsWith("\xFF\xFE", 2)) {
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        text = decoder.decode(bytes.mid(2));
    } else if (startsWith("\xFE\xFF", 2)) {
        QStringDecoder decoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        text = decoder.decode(bytes.mid(2));
    } else {
        // Windows-1252 maps the bytes 32 to 127 to themselves and every other byte above 127 to a
        // character above 127, all of which the filter below drops: the bytes can be taken as they are.
        text = QString::fromLatin1(bytes);
    }
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if ((code >= 32 && code <= 127) || code == 10 || code == 13)
            kept.append(c);
    }
    return kept;
}

void TmyWorker::Execute()
{
    activeLoaders.fetch_add(1);
    struct TDone {
        ~TDone() { activeLoaders.fetch_sub(1); }
    } done;
    // A loader stopped before it began has nothing to do.
    if (Terminated())
        return;
    // Nothing may escape into Qt: a failure is reported through the kind's own error path.
    try {
        if (FMode == TProgramMode::Designer)
            ExecuteDesigner();
        else
            ExecuteMonitor();
    } catch (const std::exception& e) {
        const QString message = FailureText(TmpFileName, ErrorMessage(e));
        Log(message);
        Post(FMode == TProgramMode::Designer ? TLoaderMessages::KvpException + message
                                             : TLoaderMessages::KvpError);
    } catch (...) {
        Log(TmpFileName + QStringLiteral(": unknown failure"));
        Post(FMode == TProgramMode::Designer
                ? TLoaderMessages::KvpException + QStringLiteral("Unknown failure")
                : TLoaderMessages::KvpError);
    }
    if (Terminated())
        Log(TmpFileName + QStringLiteral(": stopped, nothing more handed over"));
    streamin.clear();
}

void TmyWorker::ReadFile()
{
    streamin = TProjectDocument::ReadFile(TmpFileName, TmpFileName, MaxBytes());
}

qint64 TmyWorker::MaxBytes() const
{
    // The root file of the older single-file layout holds a whole site with its pictures.
    return Filent == KKvp ? TProjectDocument::MaxRootFileBytes : TProjectDocument::MaxFileBytes;
}

void TmyWorker::ExecuteDesigner()
{
    if (Filent != KXml) {
        try {
            ReadFile();
        } catch (const std::exception& e) {
            const QString message = FailureText(TmpFileName, Caught(e));
            Log(message);
            Post(TLoaderMessages::KvpException + message);
            if (Filent == KPkvp)
                ReportFailure(&TLoaderSink::PanelFileFailed, message);
            return;
        }
    }
    if (Filent == KWqf) {
        const QString failure
            = ParseAndHand([this]() { return TProjectDocument::Parse(streamin, TmpFileName, MaxBytes()); },
                [this](TLoaderSink& sink, const QDomDocument& document) {
                    sink.LoadWqfDocument(document, TmpFileName);
                });
        if (!failure.isEmpty()) {
            const QString message = FailureText(TmpFileName, failure);
            Log(message);
            Post(TLoaderMessages::KvpException + message);
        }
        Post(TLoaderMessages::WqfLoaded);
    } else if (Filent == KPkvp) {
        const QString failure = HandPanelFile();
        if (!failure.isEmpty()) {
            const QString message = FailureText(TmpFileName, failure);
            Log(message);
            Post(TLoaderMessages::KvpException + message);
            ReportFailure(&TLoaderSink::PanelFileFailed, message);
        }
    } else if (Filent == KXml) {
        // A file that cannot be read leaves the text empty; the parser then reports the failure.
        QString text;
        QFile file(TmpFileName);
        if (file.open(QIODevice::ReadOnly)) {
            // An oversized export is refused before it is read.
            if (file.size() > MaxBytes()) {
                const QString message
                    = TProjectDocument::TooLargeMessage(TmpFileName, file.size(), MaxBytes());
                Log(message);
                Post(TLoaderMessages::KvpException + message);
                return;
            }
            text = DecodeOldXml(file.read(MaxBytes()));
        }
        const QString failure
            = ParseAndHand([this, &text]() { return TProjectDocument::ParseText(text, TmpFileName); },
                [this](TLoaderSink& sink, const QDomDocument& document) {
                    sink.loadOldVantorXML(document, TmpFileName);
                });
        if (!failure.isEmpty()) {
            const QString message = FailureText(TmpFileName, failure);
            Log(message);
            Post(TLoaderMessages::KvpException + message);
        }
    }
    // The designer reads its root file itself: a "KVP" loader has nothing to hand over there.
}

void TmyWorker::ExecuteMonitor()
{
    Ferr.clear();
    try {
        ReadFile();
    } catch (const std::exception& e) {
        const QString message = FailureText(TmpFileName, Caught(e));
        Ferr = ErrReadKey;
        Log(message);
        if (Filent == KKvp)
            ReportFailure(&TLoaderSink::ProjectFileFailed, message);
        Post(TLoaderMessages::KvpError);
        if (Filent == KPkvp)
            ReportFailure(&TLoaderSink::PanelFileFailed, message);
        return;
    }
    QString failure;
    if (Filent == KKvp) {
        failure
            = ParseAndHand([this]() { return TProjectDocument::Parse(streamin, TmpFileName, MaxBytes()); },
                [this](TLoaderSink& sink, const QDomDocument& document) {
                    sink.LoadKvpDocument(document, TmpFileName);
                });
    } else if (Filent == KPkvp) {
        failure = HandPanelFile();
    }
    // The monitor is told of every failure, never left waiting for a load that ended.
    if (!failure.isEmpty()) {
        const QString message = FailureText(TmpFileName, failure);
        Ferr = ErrReadKey;
        Log(message);
        if (Filent == KKvp)
            ReportFailure(&TLoaderSink::ProjectFileFailed, message);
        Post(TLoaderMessages::KvpError);
        if (Filent == KPkvp)
            ReportFailure(&TLoaderSink::PanelFileFailed, message);
    }
}

bool TmyWorker::OnGui(const std::function<void()>& f)
{
    if (Terminated())
        return false;
    // The call is queued to the application object, which outlives every window, and the loader's own
    // state is looked at only once it runs on the GUI thread: an owner that stops the loader, or a
    // window freed meanwhile, is seen there without a race.
    bool handed = false;
    Synchronize([this, &f, &handed]() {
        if (Terminated() || FGuiContext.isNull())
            return;
        f();
        handed = true;
    });
    return handed;
}

QString TmyWorker::ParseAndHand(const std::function<QDomDocument()>& parse,
    const std::function<void(TLoaderSink&, const QDomDocument&)>& handler)
{
    // Parsing runs on the loader's thread; only the reader runs on the GUI thread. A malformed file and a
    // failing reader take the same road.
    // A large file takes a while to parse: a loader stopped by then skips it.
    if (Terminated())
        return {};
    QDomDocument document;
    try {
        document = parse();
    } catch (const std::exception& e) {
        // The caller logs and posts the message.
        return Caught(e);
    }
    return HandOver([this, &handler, &document]() { handler(FSink, document); });
}

QString TmyWorker::HandOver(const std::function<void()>& handler)
{
    QString failure;
    const bool ran = OnGui([this, &handler, &failure]() {
        try {
            handler();
        } catch (const std::exception& e) {
            // Reported by the caller through the kind's error path.
            failure = Caught(e);
        } catch (...) {
            failure = QStringLiteral("Unknown failure in the handler of ") + TmpFileName;
        }
    });
    if (!ran && !Terminated())
        Log(TmpFileName + QStringLiteral(": the window is gone, nothing was handed over"));
    return failure;
}

QString TmyWorker::HandPanelFile()
{
    if (Terminated())
        return {};
    // What the sink can read here, off the GUI thread, it reads here: the GUI thread then only joins the
    // panel to the site, and several panel files are read at once instead of one after the other.
    std::unique_ptr<TPreparedPanelFile> prepared;
    try {
        prepared = FSink.PreparePanelFile(streamin, TmpFileName);
    } catch (const std::exception& e) {
        // A malformed file and a failing reader take the same road; the caller logs and posts it.
        return Caught(e);
    } catch (...) {
        return QStringLiteral("Unknown failure in the reader of ") + TmpFileName;
    }
    if (!prepared)
        return ParseAndHand([this]() { return TProjectDocument::Parse(streamin, TmpFileName, MaxBytes()); },
            [this](TLoaderSink& sink, const QDomDocument& document) {
                sink.loadXMLKvpPanel(document, TmpFileName);
            });
    // Read whole: the bytes go before the wait for the GUI thread, so waiting loaders hold only their panels.
    streamin.clear();
    return HandOver([this, &prepared]() { FSink.JoinPanelFile(std::move(prepared), TmpFileName); });
}

QString TmyWorker::Caught(const std::exception& e)
{
    const auto* file = dynamic_cast<const EFileError*>(&e);
    FFailureReason = file && file->FileName() == TmpFileName ? file->Reason() : ErrorMessage(e);
    return ErrorMessage(e);
}

QString TmyWorker::ReasonOf(const QString& message) const
{
    return FFailureReason.isEmpty() ? message : FFailureReason;
}

void TmyWorker::ReportFailure(
    void (TLoaderSink::*report)(const QString& fileName, const QString& message), const QString& message)
{
    const QString reason = ReasonOf(message);
    OnGui([this, report, &reason]() {
        try {
            (FSink.*report)(TmpFileName, reason);
        } catch (const std::exception& e) {
            Log(ErrorMessage(e));
        } catch (...) {
            Log(TmpFileName + QStringLiteral(": the failure could not be handed over"));
        }
    });
}

void TmyWorker::Post(const QString& text)
{
    if (MsgSys && !Terminated())
        MsgSys->PostMessage(TMessagingSystem::WM_WORKER_STATUS, text);
}

void TmyWorker::Log(const QString& text)
{
    if (LogFile)
        LogFile->SetMsg(QStringLiteral("Loader: ") + text);
    else
        TVantorLog::Warning("Loader", text);
}

void TmyWorker::HandleException(const QString& errorLine)
{
    Log(TmpFileName + QStringLiteral(": ") + errorLine);
}
