#pragma once
// The project save: a thread that writes the whole site as the project file set (root file, one file per
// panel, the pictures of plans and items) and posts "KVP SAVED" or "KVP EXCEPTION|" + the failure with
// message 1025. Every file of the set is put in place together; a failed save leaves the previous set as
// it was. The designer keeps editing switched off while it runs, which keeps the model still.
#include "model/services/thread_base.h"
#include "project/loader_messages.h"
#include "project/plan_save_data.h"
#include "project/project_file_set.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QXmlStreamWriter>

#include <functional>
#include <memory>

class TKeltoMaster;
class TMasterObject;
class TMessagingSystem;
class TProjectPictures;
class TProjectSaveSink;
class TRemovePanelFileData;
class TVostrelMaster;

class TsaveWorker : public TVantorThreadBase {
    Q_OBJECT

public:
    // FFile: the root file, "project.kvp"; MasterObj: the site; plans: the site's plan list in order (the
    // system plan included; the save refuses a site without one). workFolder: the project folder (the
    // working folder when empty). The thread is created, not started, and not freed when it ends.
    TsaveWorker(const QString& FFile, TMasterObject* MasterObj, QList<TPlanSaveData> plans,
        const QString& workFolder = QString());
    // Waits for a save still running (through WaitFor on the GUI thread). A save is never cut short: its
    // files go in place together or not at all, and a save begun is let finish.
    ~TsaveWorker() override;

    // What the save posts (TLoaderMessages).
    static inline const QString& KvpSaved = TLoaderMessages::KvpSaved;
    static inline const QString& KvpException = TLoaderMessages::KvpException;

    // Set by the starter before the thread starts.
    TMessagingSystem* MsgSys = nullptr;
    // The window's sink and a GUI-thread object that lives exactly as long as it: the sink's calls are
    // queued to the GUI thread and skipped there once the object is gone.
    TProjectSaveSink* Sink = nullptr;
    QPointer<QObject> GuiContext;
    // Files of removed panels, deleted once the new set is in place.
    TRemovePanelFileData* FileRemover = nullptr;
    // Project-relative paths of panel files that are part of the project but were not read (the load
    // failed on them): listed in the root file after the saved panels, their files left as they are.
    QStringList KeptPanelFiles;

    QString TmpFileName;
    // The failure's message; empty when the save succeeded.
    QString Ferr;
    TMasterObject* Master = nullptr;
    TVostrelMaster* VostrelMasterObj = nullptr;
    TKeltoMaster* KeltoMasterObj = nullptr;

    // Builds the root document and every panel document and picture into the file set.
    void BuildProjectDocument();
    // Builds, writes, reports; never raises.
    void Execute() override;

    // The plans as saved, with the file names the save gave them.
    const QList<TPlanSaveData>& Plans() const { return FPlans; }
    // Every file the last build put into the set, by project-relative path.
    const TProjectFileSet& Files() const { return *FFiles; }

private:
    // One panel file: its path joins the root file's list, write fills its document.
    void SavePanelFile(
        QStringList& panelPaths, const QUuid& panelId, const std::function<void(QXmlStreamWriter&)>& write);
    void SaveVostrelPanels(QStringList& panelPaths, const QUuid& systemPlanId);
    void SaveKeltoPanels(QStringList& panelPaths, const QUuid& systemPlanId);
    void SaveFelkPanels(QStringList& panelPaths, const QUuid& systemPlanId);
    void Post(const QString& text);

    QString FWorkFolder;
    QList<TPlanSaveData> FPlans;
    std::unique_ptr<TProjectFileSet> FFiles;
    std::unique_ptr<TProjectPictures> FPictures;
};
