#pragma once
// One run of plandesk's window, from the first show to the close: the start-up (languages, database and
// login, style, the project load behind the progress overlay), what the loader, save and camera threads
// post (message 1025), the project save, the export import and the configuration archive, and the close
// that lets a save end and the camera relay hear its shutdown. It owns the site (the model, its plan
// layout, the loading, the import and the camera link) and is what the project loading, the panel
// readers, the import, the save and the configuration archive report to. The window owns it and keeps
// its handlers as calls into it; it works on the panes its context names.
#include "import/import_sink.h"
#include "project/config_archive_sink.h"
#include "project/panel_read_sink.h"
#include "project/project_load_sink.h"
#include "project/project_save_sink.h"
#include "records/user_list.h"
#include "shell/style_switch.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class QLabel;
class QSqlDatabase;
class QWidget;
class TanimationFade;
class TBusyOverlay;
class TConfigArchive;
class TDesignerBoxes;
class TDesignerHeader;
class TDesignerProjectLoader;
class TDesignerTreeHandlers;
class TExportImport;
class TKeltoMaster;
class TMasterObject;
class TMessagingSystem;
class TPanelFileReaders;
class TPlanDesk;
class TPlanScene;
class TPlanSection;
class TPropertyPane;
class TRemovePanelFileData;
class TsaveWorker;
class TstateMachine;
class TTreePane;
class TVostrelMaster;
struct TMainWindowParts;
struct TMessage;

// What the session works on: the window's panes and services, and the few things only the window does.
class TSiteRemoval;

struct TDesignerSessionContext {
    // The window: parent of the dialogs and fades, its title, the GUI context of the workers.
    QWidget* Window = nullptr;
    QSqlDatabase* Db = nullptr;
    TMessagingSystem* MsgSys = nullptr;
    TDesignerBoxes* Boxes = nullptr;
    TDesignerHeader* Header = nullptr;
    TTreePane* TreePane = nullptr;
    TPropertyPane* PropertyPane = nullptr;
    TPlanSection* PlanSection = nullptr;
    TBusyOverlay* LoadProgress = nullptr;
    // The footer's message line.
    QLabel* ErrorLine = nullptr;
    TPlanDesk* PlanDesk = nullptr;
    // What a new site's tree hands its clicks and buttons to.
    TDesignerTreeHandlers* TreeHandlers = nullptr;
    // The look in force, and a new one for the whole window.
    std::function<TStyleBook()> Style;
    std::function<void(TStyleBook)> ChangeStyle;
    // The buttons of a button row (the toolbar, the plan edit controls) on or off, with the tree.
    std::function<void(QWidget* row, bool enabled)> SetButtonsEnabled;
    // A new site's property editor made, wired to the plans.
    std::function<void()> NewPropertyEditor;
    // The plan shown fitted to the plan view again.
    std::function<void()> Refit;
    // The files of removed panels that the next save deletes (none before the first show).
    std::function<TRemovePanelFileData*()> FileRemover;
    // The camera relay the window started (0: none); only it gets camera credentials.
    std::function<qint64()> CamRelayPid;
    // The project has been loaded / saved; a camera's status changed (index in the site's camera list).
    std::function<void()> Loaded;
    std::function<void()> Saved;
    std::function<void(int)> CameraStatusChanged;
    // The site's removal: the site replaced (an archive import) is told to every holder before it goes.
    TSiteRemoval* Removal = nullptr;
};

class TDesignerSession : public TProjectLoadSink,
                         public TPanelReadSink,
                         public TImportSink,
                         public TProjectSaveSink,
                         public TConfigArchiveSink {
public:
    TDesignerSession(TDesignerSessionContext context, const TMainWindowParts& parts);
    ~TDesignerSession() override;
    TDesignerSession(const TDesignerSession&) = delete;
    TDesignerSession& operator=(const TDesignerSession&) = delete;

    // ---- start-up ----
    // The first show's steps up to the project load; false when the program ends instead (no database,
    // no login). Runs once.
    bool FormShow();
    bool check_db();
    // The project's root file read; one that cannot be read ends the load like a failed worker.
    void ReadProject();
    const QList<TUserList>& userList() const { return FUsers; }
    const TUserList& loggedUser() const { return FLoggedUser; }

    // ---- what the workers post, and the progress overlay ----
    void HandleWorkerMessage(TMessage& message);
    bool AnimationInit() const { return animationInit; }
    void UpdateLoadProgress(bool isBuild, int currentProgress, int overallProgress, const QString& PanelData,
        const QString& ZoneData, const QString& SensorData) override;
    void UpdateLoadLabelNoProgress(const QString& updateMessage) override;

    // ---- the close ----
    bool FormCloseQuery();
    // The next close is for a termination signal: it asks nothing (nobody may be there to answer), lets
    // a save under way finish, and keeps the site as it stands, which may hold unsaved work, as a
    // recovery copy in a folder of its own under "recovery" (the project's own files are left as they
    // are: nobody chose to save over them).
    void CloseOnSignal() { FSignalClose = true; }
    // Saves the site into a new folder "recovery/<date>_<time>" of the working folder and waits for it,
    // with a copy of the database and of the working folder's languages beside it: plandesk started there
    // has the site and everything else the installer entered. The folder, or nothing when there is no site
    // to keep or the save failed (logged).
    QString SaveRecoveryCopy();
    static const QString RecoveryFolder; // "recovery"
    // Ends the process with an exit code; the window then closes without asking.
    void EndProcess(int code);

    // ---- project save ----
    void SaveToSingleKvp();
    void SaveProject();
    TsaveWorker* LastSaveWorker() const { return FLastSaveWorker.get(); }
    // A save still running ends first (the site is about to change).
    void WaitForSave();
    // The last save and the archive work let finish and freed (the window is going).
    void EndWork();
    void PlanSaved(TvirtualZoneObject* plan, const QString& fileName) override;

    // ---- the site and the camera link ----
    TMasterObject* master() const { return Fmaster.get(); }
    TVostrelMaster* VostrelMasterObject() const { return FVostrelMaster.get(); }
    TKeltoMaster* KeltoMasterObject() const { return FKeltoMaster.get(); }
    TPlanScene* PlanLayout() const { return FLayout; }
    TDesignerProjectLoader* ProjectLoader() const { return FLoader.get(); }
    TExportImport* ExportImport() const { return FExportImport.get(); }
    TstateMachine* MstateMachine() const { return FStateMachine.get(); }
    // A new empty site with its plan layout, tree, property editor, loader and import.
    void NewSite();
    // The loading, the views and the model freed, in that order.
    void FreeSite();
    // Before another project's files are read: the camera link stopped, a save let end, the plans'
    // display settings dropped, the plan edit panel back to adding, and a new empty site.
    void TearDownSite() override;
    void ReloadProject() override;
    // Stops a running camera link and starts a new one on the site.
    void StartCameraLink();
    void StopCameraLink();

    // ---- what the project loading and the import build ----
    void ProcessPendingMessages() override;
    void PlanAppended(TvirtualZoneObject* plan, int slot) override;
    void BuildVostrelTree() override;
    void SetUpWQF_UI() override;
    void AttachSubzoneItems() override;
    void BuildKeltoTree() override;
    void VZ_pnl_click(TvirtualZoneObject* plan) override;

    // ---- export import and configuration archive ----
    void LoadWQFNew_btnClick();
    bool StartImport(const QString& path);
    void ImportEnded() override;
    void LegacyImportFinished(TvirtualZoneObject* mainPlan) override;
    void ImportBtnClick();
    void ExportBtnClick();
    void ArchiveWorkStarted() override;
    void ArchiveWorkEnded() override;

    // ---- the boxes the loading, the import and the archive show ----
    QString translateMessage(const QString& key) override;
    void ShowCustomErrorMessage(const QString& text) override;
    void ShowCustomInformationMessage(const QString& text) override;
    void ShowPlainMessage(const QString& text) override;

private:
    void RevealWorkArea();
    TConfigArchive& Archive();
    void EnableButtons(QWidget* row) { FContext.SetButtonsEnabled(row, true); }
    void DisableButtons(QWidget* row) { FContext.SetButtonsEnabled(row, false); }

    TDesignerSessionContext FContext;
    const TMainWindowParts& FParts;
    QList<TUserList> FUsers;
    TUserList FLoggedUser;
    std::unique_ptr<TsaveWorker> FLastSaveWorker;
    std::unique_ptr<TConfigArchive> FArchive;
    bool animationInit = false;
    bool FStartedUp = false;
    bool FEnding = false;
    bool FCloseAllowed = false;
    bool FSignalClose = false;
    QPointer<TanimationFade> AnimationObj;

    // The site.
    std::unique_ptr<TMasterObject> Fmaster;
    std::unique_ptr<TVostrelMaster> FVostrelMaster;
    std::unique_ptr<TKeltoMaster> FKeltoMaster;
    std::unique_ptr<TPanelFileReaders> FReaders;
    std::unique_ptr<TDesignerProjectLoader> FLoader;
    std::unique_ptr<TExportImport> FExportImport;
    std::unique_ptr<TstateMachine> FStateMachine;
    TPlanScene* FLayout = nullptr;
};
