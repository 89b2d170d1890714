#pragma once
// watchdesk's reading of the project: the root file's plans (the last system plan kept, after the
// others), every panel file through the shared readers in the monitor's mode (panels in the order their
// files finished), and at the end the completion: empty plans dropped, each panel's mail selection
// loaded, the trees and plan items built and "KVP LOADED" posted exactly once. A panel file that fails is
// counted and named, and the rest of the site still comes up.
#include "model/services/email_settings.h"
#include "monitor/monitor_site_trees.h"
#include "project/designer_project_loader.h"
#include "project/panel_file_readers.h"
#include "project/panel_read_sink.h"
#include "project/project_load_sink.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>

#include <functional>

class QTreeWidget;
class TLogFile;
class TMasterObject;
class TMessagingSystem;

class TMonitorProjectLoad : public TProjectLoadSink, public TPanelReadSink {
public:
    // What the window lends the load (each may be left empty).
    struct THooks {
        // The window's load overlay: loading or building, current of overall, the texts.
        std::function<void(bool isLoading, int current, int overall, const QString& panel,
            const QString& zone, const QString& sensor)>
            Progress;
        // Lets the window process pending messages.
        std::function<void()> ProcessPendingMessages;
        // The mail selections of the panels from the database, by panel ID (never fails; a panel left out
        // gets an empty list).
        std::function<QHash<QUuid, TEmailSettingsList>(const QList<QUuid>& panelIds)> MailSelections;
        // A failure while building one plan, panel or device, shown to the operator.
        std::function<void(const QString& message)> BuildFailure;
        // The system plan's name in the language in force; empty keeps "Unassigned sensor".
        std::function<QString()> SystemPlanName;
    };

    // Progress reports while building are passed on at most this often (and always the last one).
    static constexpr int ProgressIntervalMs = 100;
    static const QString SystemPlanDefaultName; // "Unassigned sensor"

    TMonitorProjectLoad(TMasterObject& master, TMessagingSystem* msgSys, TLogFile* log, QTreeWidget* sites,
        QTreeWidget* panels, THooks hooks, const QString& workFolder = QString());
    ~TMonitorProjectLoad() override;

    // The root file's document, on the GUI thread: reads the plans and starts the panel files' loads (or
    // reads the older layout whole). Failures of the root file are exceptions to the caller.
    void LoadProject(const QDomDocument& document);
    bool LoadFinished() const { return FLoader.LoadFinished(); }
    int AllPanelsCounter() const { return FLoader.AllPanelsCounter(); }
    int ProcessedPanelsCounter() const { return FLoader.ProcessedPanelsCounter(); }
    const QStringList& FailedPanelFiles() const { return FLoader.FailedPanelFiles(); }
    const QStringList& FailedPanelReasons() const { return FLoader.FailedPanelReasons(); }
    // Decoded picture files of this load (each file once).
    int PictureDecodeCount() { return FReaders.Context().PictureDecodeCount(); }

    TMonitorSiteTrees& Trees() { return FTrees; }
    QString GetVirtualZoneNameById(const QUuid& id) const { return FTrees.GetVirtualZoneNameById(id); }

    // TProjectLoadSink
    void ProcessPendingMessages() override;
    void SetUpWQF_UI() override;
    // TPanelReadSink
    void UpdateLoadProgress(bool isBuild, int currentProgress, int overallProgress, const QString& PanelData,
        const QString& ZoneData, const QString& SensorData) override;
    void PictureNotLoaded(const QString& path, const QString& message) override;

private:
    void LoadMailSelections();

    TMasterObject& FMaster;
    TLogFile* FLog;
    THooks FHooks;
    TMonitorSiteTrees FTrees;
    TPanelFileReaders FReaders;
    TDesignerProjectLoader FLoader;
    QElapsedTimer FSinceProgress;
};
