#pragma once
// The designer's project loading: reads "project.kvp" on the GUI thread, builds the plans, reads every
// panel file through a loader thread and, once the last one is in, builds the tree, selects the first
// plan and posts "KVP LOADED". It also reads the older single-file layout. The window work goes through
// TProjectLoadSink; the panel readers are handed in, so the loading needs no window.
#include "project/load_kvp_thread.h"
#include "project/loader_messages.h"

#include <QDomDocument>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TLoaderSink;
class TLogFile;
class TPreparedPanelFile;
class TMessagingSystem;
class TMasterObject;
class TProjectLoadSink;
class TvirtualZoneObject;

class TDesignerProjectLoader : public QObject {
    Q_OBJECT

public:
    // The panel readers: each reads one panel record into the site (creating the panel and adding it to
    // its list) and raises on malformed content. version is "2.0" for panel files and empty for the
    // older layout's inline records.
    struct TPanelReaders {
        std::function<void(const QDomElement& panel, const QString& version)> LoadFelkPanelNode;
        std::function<void(const QDomElement& panel, const QString& version)> ProcessVostrelPanelNode;
        std::function<void(const QDomElement& panel)> ProcessKeltoPanelNode;
        // Fire panel files in two steps, when both are given: ReadFelkPanel reads a file's bytes on a loader
        // thread (several at once), touching neither the site nor a window, and gives null for a file of
        // another family; JoinFelkPanel adds what it read to the site on the GUI thread. Without them, or
        // for other families, the parsed file goes to the readers above on the GUI thread.
        std::function<std::unique_ptr<TPreparedPanelFile>(
            const QByteArray& bytes, const QString& fileName, const QString& version)>
            ReadFelkPanel;
        std::function<void(std::unique_ptr<TPreparedPanelFile> read)> JoinFelkPanel;
    };

    // workFolder: where "project.kvp" and "config" live (the process's working folder when empty).
    TDesignerProjectLoader(TProjectLoadSink& sink, TPanelReaders readers,
        const QString& workFolder = QString(), QObject* parent = nullptr);
    // Stops every panel file loader it started and waits for them (see StopPanelFileLoads). It must not
    // be freed from inside one of its own panel readers.
    ~TDesignerProjectLoader() override;

    // The site root the load fills; the configuration import replaces it between loads. The plans the
    // load appends to its plan list belong to the site: the designer frees them with it.
    void SetMaster(TMasterObject* master) { Fmaster = master; }
    // Where "KVP LOADED" and "KVP EXCEPTION|..." are posted (message 1025 of the main window's bridge).
    void SetMsgSys(TMessagingSystem* msgSys) { FMsgSys = msgSys; }
    // The program log where failures of the load are written.
    void SetLog(TLogFile* log) { FLog = log; }

    // Reads "project.kvp" and loads it. A working folder without one loads as an empty site. Failures of
    // the root file (unreadable, not well-formed, a bad plan record) are exceptions to the caller.
    void ReadFileChunk();
    // Reads plans, starts the panel file loads or reads the older layout's panels, and finishes the load
    // when nothing is left to wait for.
    void LoadProject(const QDomDocument& document);
    // The older layout's Vostrel section.
    void LoadVostrelSection(const QDomElement& root, const QString& version);
    // Starts a "PKVP" loader for a project-relative panel file path.
    void StartPanelFileLoad(const QString& path);
    // One panel file, on the GUI thread; finishes the load after the last one. Raises on a file without a
    // root element or without a type.
    void loadXMLKvpPanel(const QDomDocument& document, const QString& fileName);
    // Any thread: reads a fire panel file through ReadFelkPanel; null for other families, or without
    // the two-step readers (loadXMLKvpPanel then reads the parsed file).
    std::unique_ptr<TPreparedPanelFile> PreparePanelFile(
        const QByteArray& bytes, const QString& fileName) const;
    // What PreparePanelFile read, joined to the site on the GUI thread; counted like loadXMLKvpPanel.
    void JoinPanelFile(std::unique_ptr<TPreparedPanelFile> prepared);
    // A panel file that could not be loaded: counted, named, and the load goes on.
    void PanelFileFailed(const QString& fileName, const QString& message);

    // Standard Base64 to a picture of any format the image reader knows; raises on bad text or picture.
    static QImage Base64ToBitmap(const QString& text);

    std::int32_t AllPanelsCounter() const { return FAllPanelsCounter; }
    std::int32_t ProcessedPanelsCounter() const { return FProcessedPanelsCounter; }
    // The panel files of the current load that failed, in the order they failed.
    const QStringList& FailedPanelFiles() const { return FFailedPanelFiles; }
    // Why each of them failed, in the same order.
    const QStringList& FailedPanelReasons() const { return FFailedPanelReasons; }
    // The project-relative paths of the panel files of the current load that are there but could not be
    // read: the next save lists them again, untouched, so that their panels are not lost.
    const QStringList& UnreadPanelFiles() const { return FUnreadPanelFiles; }
    // Whether the current load has ended ("KVP LOADED" posted).
    bool LoadFinished() const { return FLoadFinished; }

    // What the end of a load posts (TLoaderMessages).
    static inline const QString& KvpLoaded = TLoaderMessages::KvpLoaded;
    static const QString PanelFileVersion; // "2.0", the version handed to the readers of panel files

private:
    class TGenerationSink;

    QString Path(const QString& relative) const;
    // Reads one plan record into a new designer plan; raises on a malformed record or a missing picture.
    std::unique_ptr<TvirtualZoneObject> ReadPlanRecord(const QDomElement& record, bool olderLayout) const;
    void CountProcessed();
    // Starts a loader for a confined panel file path; PanelFileLoadEnded starts the next waiting one.
    void LaunchPanelFileLoad(const QString& confined);
    void PanelFileLoadEnded();
    // Asks every panel file loader still running to stop and waits until all have ended; a stopped loader
    // hands nothing more over, so no reader runs and nothing is posted for them afterwards. Runs on the
    // GUI thread; the wait serves the loaders' synchronised calls, never user input.
    void StopPanelFileLoads();
    static int MaxRunningPanelLoads();
    void FinishLoad(bool buildVostrelTree);
    // Monitor: frees the plans that hold nothing the monitor shows.
    void RemoveEmptyPlans();
    void Post(const QString& text);
    void Log(const QString& text) const;
    // A failure: written to the program log, or to the model's log when there is none.
    void LogFailure(const QString& text) const;

    TProjectLoadSink& FSink;
    TPanelReaders FReaders;
    QString FWorkFolder;
    TMasterObject* Fmaster = nullptr;
    TMessagingSystem* FMsgSys = nullptr;
    TLogFile* FLog = nullptr;

    QDomDocument XMLDocumentKvp;
    std::int32_t FAllPanelsCounter = 0;
    std::int32_t FProcessedPanelsCounter = 0;
    QStringList FFailedPanelFiles;
    QStringList FFailedPanelReasons;
    QStringList FUnreadPanelFiles;
    bool FLoadFinished = false;
    bool FOlderLayout = false;
    TvirtualZoneObject* FFirstPlan = nullptr;
    // Each load has its own number; loaders of an earlier load that end late are ignored.
    std::uint64_t FGeneration = 0;
    // Every panel file loader started and not yet freed, with the sink it hands its file to; the sink
    // lives until its loader has ended.
    struct TPanelLoad {
        QPointer<TmyWorker> Worker;
        std::unique_ptr<TGenerationSink> Sink;
    };
    std::vector<TPanelLoad> FPanelLoads;
    QStringList FPendingPanelFiles;
    int FRunningPanelLoads = 0;
};
