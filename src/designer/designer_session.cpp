#include "designer/designer_session.h"

#include "camera_link/camera_link_settings.h"
#include "camera_link/state_machine.h"
#include "designer/configurator_login_form.h"
#include "designer/form_guard.h"
#include "designer/main_window.h"
#include "designer/plan_desk.h"
#include "designer/plan_strip_pane.h"
#include "designer/property_pane.h"
#include "designer/tree_pane.h"
#include "import/export_import.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/services/messaging.h"
#include "model/services/project_file_names.h"
#include "model/plans/sensor_object_settings.h"
#include "model/services/thread_base.h"
#include "model/ui/plan_scene.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/plans/virtual_zone_object.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "project/config_archive.h"
#include "project/designer_project_loader.h"
#include "project/load_kvp_thread.h"
#include "project/loader_messages.h"
#include "project/panel_file_readers.h"
#include "project/plan_save_data.h"
#include "project/project_root_file.h"
#include "project/save_kvp_thread.h"
#include "records/vantor_database.h"
#include "shell/animation_fade.h"
#include "shell/busy_overlay.h"
#include "shell/custom_message_box.h"
#include "shell/language_store.h"
#include "shell/registry_strings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGraphicsView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <exception>

namespace {

// A pause of the GUI thread that keeps serving queued calls and posted messages (never input).
void pauseServing(int ms)
{
    if (ms > 0)
        TVantorThreadBase::WaitUntil([] { return false; }, ms);
}

// A folder of the owner's only (made when missing; a folder there already is taken as it is).
bool makeOwnFolder(const QString& path)
{
    return QFileInfo(path).isDir()
        || QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The site gets its system plan before its first save.
void addSystemPlan(TMasterObject& master)
{
    if (master.FindVirtZoneByName(TProjectRootFile::SystemPlanName))
        return;
    QImage blank(64, 64, QImage::Format_RGB32);
    blank.fill(Qt::white);
    master.VirtualZones().append(
        new TvirtualZoneObject(QString(), blank, TProjectRootFile::SystemPlanName, false, true));
}

// The index a camera report names: a decimal number within the camera list; -1 for anything else.
int cameraIndex(const QStringList& fields, int field, const TMasterObject* master)
{
    if (field >= fields.size() || !master)
        return -1;
    bool ok = false;
    const int index = fields[field].trimmed().toInt(&ok);
    return ok && index >= 0 && index < master->AllCameras().size() ? index : -1;
}

} // namespace

const QString TDesignerSession::RecoveryFolder = QStringLiteral("recovery");

TDesignerSession::TDesignerSession(TMainWindow& window, const TMainWindowParts& parts)
    : FWindow(window)
    , FParts(parts)
{
}

TDesignerSession::~TDesignerSession() = default;

// ---------------------------------------------------------------------------------------------------
// Start-up

bool TDesignerSession::FormShow()
{
    if (FStartedUp)
        return false;
    FStartedUp = true;
    // 1. The work area waits, transparent, for the first worker message.
    TanimationFade::OpacityOf(FWindow.Panel_virt_zones())->setOpacity(0.0);
    TanimationFade::OpacityOf(FWindow.TreeviewHolder())->setOpacity(0.0);
    FWindow.TreeviewHolder()->hide();
    FWindow.PlanArea()->hide();
    // 2.
    FWindow.setWindowTitle(TMainWindow::Caption);
    // 3.
    FWindow.PopulateCombo();
    FWindow.SelectLanguage(TRegistryStrings::ReadRegistryString(TMainWindow::RegLang));
    // 4.
    if (!check_db())
        return false;
    // 5.
    {
        TConfiguratorLoginForm login(FWindow.Db(), FUsers, &FWindow);
        const bool logged = FParts.ShowLogin ? FParts.ShowLogin(login) : login.exec() == QDialog::Accepted;
        if (!logged || !login.LoggedIn()) {
            TVantorLog::Warning("TMainWindow", QStringLiteral("no login: the program ends"));
            EndProcess(0);
            return false;
        }
        FLoggedUser = login.loggedUser();
        FWindow.setWindowTitle(TConfiguratorLoginForm::MainWindowCaption(FLoggedUser.username));
    }
    // 6.
    FWindow.SectionVirtualZone_Pane()->show();
    FWindow.TreeviewHolder()->show();
    // 7.
    FWindow.ChangeStyle(FWindow.CurrentStyle());
    // 8.
    FWindow.PlanStripPane().VirtZonesScrollBox()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // 9.
    FWindow.PanelHolderLoadProgress()->ShowProgress(QString());
    // 10.
    UpdateLoadLabelNoProgress(QStringLiteral("progress_loader_file_loading"));
    // 11.
    ReadProject();
    return true;
}

void TDesignerSession::ReadProject()
{
    try {
        FWindow.ProjectLoader()->ReadFileChunk();
    } catch (...) {
        // A root file that cannot be read ends the load like a failed worker: the error is shown and
        // the toolbar comes back, on an empty site.
        const QString message = TVantorThreadBase::ExceptionMessage(std::current_exception());
        TVantorLog::Caught("TMainWindow: project load");
        FWindow.MsgSys()->PostMessage(TMessagingSystem::WM_WORKER_STATUS,
            TLoaderMessages::KvpException + (message.isEmpty() ? TProjectFileNames::RootFile : message)
                + QLatin1Char('|'));
    }
}

bool TDesignerSession::check_db()
{
    try {
        FUsers = TVantorDatabase::check_db(FWindow.Db(), TProgramMode::Designer);
        return true;
    } catch (const std::exception& e) {
        TVantorLog::Warning("TMainWindow", QStringLiteral("Database set-up failed: ") + ErrorMessage(e));
        FWindow.ShowCustomErrorMessage(FWindow.translateMessage(QStringLiteral("db_corrupt")), true);
        EndProcess(1);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------
// Worker messages

void TDesignerSession::HandleWorkerMessage(TMessage& message)
{
    const QString text = message.Text;
    QWidget* toolbar = FWindow.HolderButtonsLoutNew();
    if (text == TLoaderMessages::WqfLoaded) {
        // OpenWQFDocument: the import ran inside the loader's call already.
        FWindow.error_lbl()->clear();
        FWindow.VZ_settings_panel()->show();
        FWindow.EnableToolbarButtons(toolbar);
    }
    if (text == TLoaderMessages::KvpLoaded) {
        FWindow.VZ_settings_panel()->show();
        FWindow.EnableToolbarButtons(toolbar);
        if (FWindow.master())
            GuardedStep("camera link start", [this] { FWindow.StartCameraLink(); });
        FWindow.VZ_cancelClick();
        FWindow.AniIndicator1()->hide();
        FWindow.PanelHolderLoadProgress()->hide();
        Q_EMIT FWindow.ProjectLoaded();
    }
    const bool failed = text.startsWith(TLoaderMessages::KvpException);
    if (text == TLoaderMessages::KvpSaved || failed) {
        FWindow.AniIndicator1()->hide();
        FWindow.PanelHolderLoadProgress()->hide();
        FWindow.TreeView1()->setEnabled(true);
        FWindow.EnableToolbarButtons(FWindow.VZ_edit_holder());
        FWindow.EnableToolbarButtons(toolbar);
        if (failed)
            FWindow.ShowCustomErrorMessage(text.split(QLatin1Char('|')).value(1), true);
        else
            Q_EMIT FWindow.ProjectSaved();
    }
    // Camera reports name a camera by its index in the site's camera list; a report whose index is
    // not one is dropped.
    if (text.startsWith(TMainWindow::CameraUpdate) || text.startsWith(TMainWindow::CameraError)) {
        const bool update = text.startsWith(TMainWindow::CameraUpdate);
        const int index = cameraIndex(text.split(QLatin1Char('|')), update ? 1 : 2, FWindow.master());
        if (index >= 0) {
            FWindow.UpdateCameraStatus(index);
            FWindow.CameraList()->setEnabled(true);
        } else {
            TVantorLog::Warning("TMainWindow", QStringLiteral("camera report without a camera dropped"));
        }
    }
    RevealWorkArea();
}

void TDesignerSession::RevealWorkArea()
{
    if (animationInit)
        return;
    FWindow.setUpdatesEnabled(false);
    FWindow.SectionVirtualZone_Pane()->show();
    FWindow.TreeviewHolder()->show();
    FWindow.PlanArea()->show();
    animationInit = true;
    // The fade objects belong to the window; only the last is remembered.
    for (QWidget* target : { FWindow.Panel_virt_zones(), FWindow.TreeviewHolder() }) {
        AnimationObj = new TanimationFade(
            &FWindow, TAnimationVid::FadeIN, target, TAnimationSettings(QStringLiteral("Opacity"), 0, 1, 0.7f));
    }
    FWindow.HolderButtonsLoutNew()->show();
    FWindow.setUpdatesEnabled(true);
    FWindow.FormResize();
}

void TDesignerSession::UpdateLoadProgress(bool isBuild, int currentProgress, int overallProgress,
    const QString& PanelData, const QString& ZoneData, const QString& SensorData)
{
    // The raw texts of the language: a missing key falls back to the word given here, not to the key.
    const TLanguageStore& store = TLanguageStore::Instance();
    const auto valueOr = [&store](const char* key, const QString& fallback) {
        const QString value = store.Text(QString::fromLatin1(key));
        return value.isEmpty() ? fallback : value;
    };
    QString line = isBuild ? valueOr("progress_loader_building", QStringLiteral("Building"))
                           : valueOr("progress_loader_loading", QStringLiteral("Loading"));
    const auto part = [&](const QString& data, const char* key, const QString& fallback) {
        if (data.isEmpty())
            return;
        const QString value = store.Text(QString::fromLatin1(key));
        line += value.isEmpty() ? fallback : QLatin1Char(' ') + value;
        line += QLatin1Char(' ') + data;
    };
    part(PanelData, "progress_loader_panel", QStringLiteral(" panel"));
    part(ZoneData, "progress_loader_zone", QStringLiteral(" zone"));
    part(SensorData, "progress_loader_senzor", QStringLiteral(" sensor"));
    TBusyOverlay* overlay = FWindow.PanelHolderLoadProgress();
    overlay->Label()->setText(line);
    FWindow.ProcessPendingMessages();
    overlay->ProgressBar()->setRange(0, std::max(0, overallProgress));
    overlay->ProgressBar()->setValue(currentProgress);
}

void TDesignerSession::UpdateLoadLabelNoProgress(const QString& updateMessage)
{
    const QString value = TLanguageStore::Instance().Text(updateMessage);
    TBusyOverlay* overlay = FWindow.PanelHolderLoadProgress();
    overlay->Label()->setText(value.isEmpty() ? QStringLiteral("Loading file into memory...") : value);
    FWindow.ProcessPendingMessages();
    overlay->ProgressBar()->setRange(0, 100);
    overlay->ProgressBar()->setValue(100);
}

// ---------------------------------------------------------------------------------------------------
// Shut-down

bool TDesignerSession::FormCloseQuery()
{
    if (FCloseAllowed || FEnding)
        return true;
    try {
        // 1. and 2. A close for a signal asks nothing: a save under way ends, and the site goes into a
        // recovery copy instead of over the project.
        const int answer = FSignalClose
            ? mrNo
            : FWindow.ShowCustomQuotationMessage(
                FWindow.translateMessage(QStringLiteral("txt_save_confirm")), true);
        if (answer != mrYes && answer != mrNo)
            return false;
        if (FSignalClose) {
            WaitForSave();
            SaveRecoveryCopy();
        }
        // 3. A save already running ends first; then this one.
        if (answer == mrYes) {
            if (FLastSaveWorker)
                FLastSaveWorker->WaitFor();
            SaveToSingleKvp();
            if (!FLastSaveWorker)
                return false;
            FLastSaveWorker->WaitFor();
            // The outcome's message is handled before anything closes.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            const QString error = FLastSaveWorker->Ferr;
            FLastSaveWorker.reset();
            if (!error.isEmpty()) {
                // Nothing goes silently: the failure has been shown and the window stays.
                TVantorLog::Warning("TMainWindow", QStringLiteral("close cancelled: the save failed"));
                return false;
            }
        }
        // 4.
        FWindow.MsgSys()->PostMessage(TMessagingSystem::WM_CAMERA_COMMAND, TMainWindow::ShutdownCommand);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        pauseServing(FParts.ShutdownPauseMs);
        // 5.
        FWindow.MsgSys()->PostMessage(TMessagingSystem::WM_CAMERA_COMMAND, TMainWindow::FinalShutdownCommand);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        pauseServing(FParts.FinalPauseMs);
    } catch (...) {
        TVantorLog::Caught("TMainWindow: close query");
    }
    FCloseAllowed = true;
    return true;
}

QString TDesignerSession::SaveRecoveryCopy()
{
    TMasterObject* master = FWindow.master();
    // Before the work area was revealed there is no site the installer worked on.
    if (!master || !animationInit)
        return {};
    addSystemPlan(*master);
    const QString folder = QDir::current().filePath(RecoveryFolder + QLatin1Char('/')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz")));
    // A save writes into folders that exist: the copy gets those of the project's own files.
    const QString& config = TProjectFileNames::ConfigFolder;
    QStringList folders { config, TProjectFileNames::ImagesFolder.chopped(1) };
    QDirIterator below(
        QDir::current().filePath(config), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (below.hasNext())
        folders << config + QLatin1Char('/')
                + QDir(QDir::current().filePath(config)).relativeFilePath(below.next());
    if (!makeOwnFolder(QDir::current().filePath(RecoveryFolder)) || !makeOwnFolder(folder)
        || !std::all_of(folders.cbegin(), folders.cend(),
            [&folder](const QString& f) { return makeOwnFolder(QDir(folder).filePath(f)); })) {
        TVantorLog::Warning("TMainWindow", QStringLiteral("no recovery copy: cannot make ") + folder);
        return {};
    }
    // Not the window's save: no report to the window, no plan renamed, no file of the project deleted.
    TsaveWorker worker(
        TProjectFileNames::RootFile, master, TPlanSaveData::FromPlans(master->VirtualZones()), folder);
    worker.start();
    worker.WaitFor();
    if (!worker.Ferr.isEmpty()) {
        TVantorLog::Warning("TMainWindow", QStringLiteral("no recovery copy: ") + worker.Ferr);
        return {};
    }
    TVantorLog::Warning("TMainWindow", QStringLiteral("the site as it stood is kept in ") + folder);
    return folder;
}

void TDesignerSession::EndProcess(int code)
{
    FEnding = true;
    FCloseAllowed = true;
    if (FParts.EndProcess)
        FParts.EndProcess(code);
    else
        QCoreApplication::exit(code);
}

// ---------------------------------------------------------------------------------------------------
// Project save

void TDesignerSession::SaveToSingleKvp()
{
    if (!FWindow.master())
        return;
    // Editing stays off until the save's outcome arrives: the model keeps still meanwhile.
    FWindow.TreeView1()->setEnabled(false);
    FWindow.PropertyEditorArea()->setEnabled(false);
    FWindow.DisableToolbarButtons(FWindow.VZ_edit_holder());
    FWindow.DisableToolbarButtons(FWindow.HolderButtonsLoutNew());
    FWindow.AniIndicator1()->show();
    SaveProject();
    FWindow.PropertyEditorArea()->setEnabled(true);
}

void TDesignerSession::SaveProject()
{
    TMasterObject* master = FWindow.master();
    addSystemPlan(*master);
    if (FLastSaveWorker)
        FLastSaveWorker->WaitFor();
    auto worker = std::make_unique<TsaveWorker>(
        TProjectFileNames::RootFile, master, TPlanSaveData::FromPlans(master->VirtualZones()));
    worker->MsgSys = FWindow.MsgSys();
    worker->Sink = &FWindow;
    worker->GuiContext = &FWindow;
    // The files of removed panels go once the new set is in place.
    worker->FileRemover = FWindow.FileRemover();
    if (TDesignerProjectLoader* loader = FWindow.ProjectLoader())
        worker->KeptPanelFiles = loader->UnreadPanelFiles();
    FLastSaveWorker = std::move(worker);
    FLastSaveWorker->start();
}

void TDesignerSession::WaitForSave()
{
    if (FLastSaveWorker)
        FLastSaveWorker->WaitFor();
}

void TDesignerSession::EndWork()
{
    // A save still running is let finish: its files go in place together or not at all.
    FLastSaveWorker.reset();
    FArchive.reset();
}

// ---------------------------------------------------------------------------------------------------
// Export import and configuration archive

void TDesignerSession::LoadWQFNew_btnClick()
{
    const QString path = QFileDialog::getOpenFileName(&FWindow, QString(), QString(), TMainWindow::WqfOpenFilter);
    if (path.isEmpty())
        return;
    // "All Files" lets any file through; only exports and older site files can be read.
    if (!StartImport(path))
        FWindow.ShowCustomErrorMessage(FWindow.translateMessage(QStringLiteral("invalid_wqf")), true);
}

bool TDesignerSession::StartImport(const QString& path)
{
    const QString kind = TExportImport::LoaderKindOf(QFileInfo(path).fileName());
    TExportImport* import = FWindow.ExportImport();
    if (kind.isEmpty() || !import)
        return false;
    FWindow.PanelHolderLoadProgress()->ShowProgress(QString());
    UpdateLoadLabelNoProgress(QStringLiteral("progress_loader_file_loading"));
    FWindow.DisableToolbarButtons(FWindow.HolderButtonsLoutNew());
    import->SetSelectedWQFFileName(path);
    TmyWorker::StartLoad(path, kind, TProgramMode::Designer, *import, &FWindow, FWindow.MsgSys());
    return true;
}

void TDesignerSession::ImportEnded()
{
    FWindow.AniIndicator1()->hide();
    FWindow.PanelHolderLoadProgress()->hide();
}

void TDesignerSession::LegacyImportFinished(TvirtualZoneObject* mainPlan)
{
    FWindow.VZ_settings_panel()->show();
    FWindow.EnableToolbarButtons(FWindow.HolderButtonsLoutNew());
    FWindow.AniIndicator1()->hide();
    FWindow.PanelHolderLoadProgress()->hide();
    if (mainPlan)
        FWindow.VZ_pnl_click(mainPlan);
}

TConfigArchive& TDesignerSession::Archive()
{
    if (!FArchive)
        FArchive = std::make_unique<TConfigArchive>(FWindow);
    return *FArchive;
}

void TDesignerSession::ImportBtnClick()
{
    const QString path
        = QFileDialog::getOpenFileName(&FWindow, QString(), QString(), QStringLiteral("Archive Files (*.zip)"));
    if (path.isEmpty())
        return;
    Archive().Import(path);
}

void TDesignerSession::ExportBtnClick()
{
    Archive().ExportBtnClick();
}

void TDesignerSession::ArchiveWorkStarted()
{
    FWindow.TreeView1()->setEnabled(false);
    FWindow.DisableToolbarButtons(FWindow.VZ_edit_holder());
    FWindow.DisableToolbarButtons(FWindow.HolderButtonsLoutNew());
    FWindow.AniIndicator1()->show();
}

void TDesignerSession::ArchiveWorkEnded()
{
    FWindow.VZ_settings_panel()->show();
    FWindow.EnableToolbarButtons(FWindow.VZ_edit_holder());
    FWindow.EnableToolbarButtons(FWindow.HolderButtonsLoutNew());
    FWindow.AniIndicator1()->hide();
}

// ---------------------------------------------------------------------------------------------------
// The site and the camera link

void TDesignerSession::NewSite()
{
    TMainWindow& w = FWindow;
    w.Fmaster = std::make_unique<TMasterObject>(TProgramMode::Designer);
    w.FVostrelMaster = std::make_unique<TVostrelMaster>();
    w.FKeltoMaster = std::make_unique<TKeltoMaster>();
    w.Fmaster->SetVostrelMaster(w.FVostrelMaster.get());
    w.Fmaster->SetKeltoMaster(w.FKeltoMaster.get());

    // The plan layout and the tree hold views of the site's objects: both start anew with it.
    auto* layout = new TPlanScene(&w);
    w.PlanView()->setScene(layout);
    delete w.FLayout;
    w.FLayout = layout;
    w.FTreePane->NewTree(*w.FLayout, w, w.FStyle);
    w.FPlanDesk->SetSite(w.Fmaster.get(), w.DesignerTree(), w.FLayout);

    w.NewPropertyEditor();

    w.FReaders = std::make_unique<TPanelFileReaders>(*w.Fmaster, w);
    w.FLoader = std::make_unique<TDesignerProjectLoader>(w, w.FReaders->Readers());
    w.FLoader->SetMaster(w.Fmaster.get());
    w.FLoader->SetMsgSys(w.FMsgSys);
    w.FExportImport = std::make_unique<TExportImport>(*w.Fmaster, w);
}

void TDesignerSession::FreeSite()
{
    TMainWindow& w = FWindow;
    // The loading first (it may still wait for panel files), then the views, then the model.
    if (w.FPlanDesk)
        w.FPlanDesk->Reset();
    w.FLoader.reset();
    w.FReaders.reset();
    w.FExportImport.reset();
    if (w.FPropertyPane)
        w.FPropertyPane->FreePropertyEditor();
    if (w.FTreePane)
        w.FTreePane->FreeTree();
    if (w.FPlanSection)
        w.PlanStripPane().ClearPlanStrip();
    if (w.FLayout) {
        w.PlanView()->setScene(nullptr);
        delete w.FLayout;
        w.FLayout = nullptr;
    }
    if (w.Fmaster) {
        for (TvirtualZoneObject* plan : std::as_const(w.Fmaster->VirtualZones()))
            plan->Destroy();
        qDeleteAll(w.Fmaster->VirtualZones());
        w.Fmaster->VirtualZones().clear();
    }
    if (w.FVostrelMaster) {
        qDeleteAll(w.FVostrelMaster->VostrelPanels());
        w.FVostrelMaster->VostrelPanels().clear();
    }
    if (w.FKeltoMaster) {
        qDeleteAll(w.FKeltoMaster->KeltoPanels());
        w.FKeltoMaster->KeltoPanels().clear();
    }
    w.Fmaster.reset();
    w.FVostrelMaster.reset();
    w.FKeltoMaster.reset();
}

void TDesignerSession::StartCameraLink()
{
    StopCameraLink();
    TCameraLinkSettings settings;
    if (FParts.CameraSettings) {
        settings = *FParts.CameraSettings;
    } else {
        settings = TCameraLinkSettings::For(TProgramMode::Designer);
        settings.TrustedRelayPid = FWindow.FCamRelayPid;
    }
    FWindow.FStateMachine
        = std::make_unique<TstateMachine>(FWindow.master(), FWindow.MsgSys(), TProgramMode::Designer, settings);
}

void TDesignerSession::StopCameraLink()
{
    if (!FWindow.FStateMachine)
        return;
    // Waits serving the thread's calls to the GUI thread, so a thread in the middle of one can end.
    FWindow.FStateMachine->Stop();
    FWindow.FStateMachine.reset();
}

void TDesignerSession::TearDownSite()
{
    // The camera thread reads the site's cameras: it stops before the site goes.
    StopCameraLink();
    WaitForSave();
    FWindow.PanelHolderLoadProgress()->ShowProgress(QString());
    UpdateLoadLabelNoProgress(QStringLiteral("progress_loader_file_loading"));
    // The plans go with their display settings: a plan of the new files with the GUID of an old one
    // starts from the defaults.
    if (FWindow.Fmaster)
        for (TvirtualZoneObject* plan : std::as_const(FWindow.Fmaster->VirtualZones()))
            if (TSensorObjectSettings* settings = plan->CurrentSettings())
                settings->DeleteRegistryKey();
    FWindow.VZ_cancelClick();
    FreeSite();
    NewSite();
}
