#pragma once
// One run of plandesk's window, from the first show to the close: the start-up (languages, database and
// login, style, the project load behind the progress overlay), what the loader, save and camera threads
// post (message 1025), the project save, the export import and the configuration archive, and the close
// that lets a save end and the camera relay hear its shutdown. The window owns it and keeps its handlers
// as calls into it; it works on the window's panes and site through the window's own interface.
#include "records/user_list.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class TanimationFade;
class TConfigArchive;
class TMainWindow;
class TsaveWorker;
class TvirtualZoneObject;
struct TMainWindowParts;
struct TMessage;

class TDesignerSession {
public:
    TDesignerSession(TMainWindow& window, const TMainWindowParts& parts);
    ~TDesignerSession();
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
        const QString& ZoneData, const QString& SensorData);
    void UpdateLoadLabelNoProgress(const QString& updateMessage);

    // ---- the close ----
    bool FormCloseQuery();
    // The next close is for a termination signal: it asks nothing (nobody may be there to answer), lets
    // a save under way finish, and keeps the site as it stands, which may hold unsaved work, as a
    // recovery copy in a folder of its own under "recovery" (the project's own files are left as they
    // are: nobody chose to save over them).
    void CloseOnSignal() { FSignalClose = true; }
    // Saves the site into a new folder "recovery/<date>_<time>" of the working folder and waits for it;
    // the folder, or nothing when there is no site to keep or the save failed (logged).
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

    // ---- the site and the camera link ----
    // A new empty site with its plan layout, tree, property editor, loader and import.
    void NewSite();
    // The loading, the views and the model freed, in that order.
    void FreeSite();
    // Before another project's files are read: the camera link stopped, a save let end, the plans'
    // display settings dropped, the plan edit panel back to adding, and a new empty site.
    void TearDownSite();
    // Stops a running camera link and starts a new one on the site.
    void StartCameraLink();
    void StopCameraLink();

    // ---- export import and configuration archive ----
    void LoadWQFNew_btnClick();
    bool StartImport(const QString& path);
    void ImportEnded();
    void LegacyImportFinished(TvirtualZoneObject* mainPlan);
    void ImportBtnClick();
    void ExportBtnClick();
    void ArchiveWorkStarted();
    void ArchiveWorkEnded();

private:
    void RevealWorkArea();
    TConfigArchive& Archive();

    TMainWindow& FWindow;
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
};
