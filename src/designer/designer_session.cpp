#include "designer/designer_session.h"

#include "camera_link/camera_link_settings.h"
#include "camera_link/state_machine.h"
#include "designer/configurator_login_form.h"
#include "designer/designer_boxes.h"
#include "designer/designer_header.h"
#include "designer/form_guard.h"
#include "designer/main_window.h"
#include "designer/plan_desk.h"
#include "designer/plan_edit_panel.h"
#include "designer/plan_section.h"
#include "designer/plan_strip_pane.h"
#include "designer/property_pane.h"
#include "designer/site_removal.h"
#include "designer/tree_pane.h"
#include "import/export_import.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/plans/sensor_object_settings.h"
#include "model/plans/site_release.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/messaging.h"
#include "model/services/project_file_names.h"
#include "model/services/thread_base.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/ui/plan_scene.h"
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
#include "shell/custom_tool_tip.h"
#include "shell/language_store.h"
#include "shell/registry_strings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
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

// Copies the files below from into to, keeping their places; false when one could not be copied.
bool copyFiles(const QString& from, const QString& to)
{
    bool copied = true;
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        copied = QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(file, target) && copied;
    }
    return copied;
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

TDesignerSession::TDesignerSession(TDesignerSessionContext context, const TMainWindowParts& parts)
    : FContext(std::move(context))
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
    TanimationFade::OpacityOf(FContext.PlanSection->StripPane().Panel_virt_zones())->setOpacity(0.0);
    TanimationFade::OpacityOf(FContext.TreePane->TreeviewHolder())->setOpacity(0.0);
    FContext.TreePane->TreeviewHolder()->hide();
    FContext.PlanSection->PlanArea()->hide();
    // 2.
    FContext.Window->setWindowTitle(TMainWindow::Caption);
    // 3.
    FContext.Header->PopulateCombo();
    FContext.Header->SelectLanguage(TRegistryStrings::ReadRegistryString(TMainWindow::RegLang));
    // 4.
    if (!check_db())
        return false;
    // 5.
    {
        TConfiguratorLoginForm login(*FContext.Db, FUsers, FContext.Window);
        const bool logged = FParts.ShowLogin ? FParts.ShowLogin(login) : login.exec() == QDialog::Accepted;
        if (!logged || !login.LoggedIn()) {
            TVantorLog::Warning("TMainWindow", QStringLiteral("no login: the program ends"));
            EndProcess(0);
            return false;
        }
        FLoggedUser = login.loggedUser();
        FContext.Window->setWindowTitle(TConfiguratorLoginForm::MainWindowCaption(FLoggedUser.username));
    }
    // 6.
    FContext.PlanSection->SectionVirtualZone_Pane()->show();
    FContext.TreePane->TreeviewHolder()->show();
    // 7.
    FContext.ChangeStyle(FContext.Style());
    // 8.
    FContext.PlanSection->StripPane().VirtZonesScrollBox()->setHorizontalScrollBarPolicy(
        Qt::ScrollBarAlwaysOn);
    // 9.
    FContext.LoadProgress->ShowProgress(QString());
    // 10.
    UpdateLoadLabelNoProgress(QStringLiteral("progress_loader_file_loading"));
    // 11.
    ReadProject();
    return true;
}

void TDesignerSession::ReadProject()
{
    try {
        FLoader->ReadFileChunk();
    } catch (...) {
        // A root file that cannot be read ends the load like a failed worker: the error is shown and
        // the toolbar comes back, on an empty site.
        const QString message = TVantorThreadBase::ExceptionMessage(std::current_exception());
        TVantorLog::Caught("TMainWindow: project load");
        FContext.MsgSys->PostMessage(TMessagingSystem::WM_WORKER_STATUS,
            TLoaderMessages::KvpException + (message.isEmpty() ? TProjectFileNames::RootFile : message)
                + QLatin1Char('|'));
    }
}

bool TDesignerSession::check_db()
{
    try {
        FUsers = TVantorDatabase::check_db(*FContext.Db, TProgramMode::Designer);
        return true;
    } catch (const std::exception& e) {
        TVantorLog::Warning("TMainWindow", QStringLiteral("Database set-up failed: ") + ErrorMessage(e));
        FContext.Boxes->Error(TDesignerBoxes::Translate(QStringLiteral("db_corrupt")));
        EndProcess(1);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------
// Worker messages

void TDesignerSession::HandleWorkerMessage(TMessage& message)
{
    const QString text = message.Text;
    QWidget* toolbar = FContext.Header->HolderButtonsLoutNew();
    if (text == TLoaderMessages::WqfLoaded) {
        // OpenWQFDocument: the import ran inside the loader's call already.
        FContext.ErrorLine->clear();
        FContext.PlanSection->EditPanel().VZ_settings_panel()->show();
        EnableButtons(toolbar);
    }
    if (text == TLoaderMessages::KvpLoaded) {
        FContext.PlanSection->EditPanel().VZ_settings_panel()->show();
        EnableButtons(toolbar);
        if (Fmaster)
            GuardedStep("camera link start", [this] { StartCameraLink(); });
        FContext.PlanSection->EditPanel().VZ_cancelClick();
        FContext.Header->AniIndicator1()->hide();
        FContext.LoadProgress->hide();
        if (FContext.Loaded)
            FContext.Loaded();
    }
    const bool failed = text.startsWith(TLoaderMessages::KvpException);
    if (text == TLoaderMessages::KvpSaved || failed) {
        FContext.Header->AniIndicator1()->hide();
        FContext.LoadProgress->hide();
        FContext.TreePane->TreeView1()->setEnabled(true);
        EnableButtons(FContext.PlanSection->EditPanel().VZ_edit_holder());
        EnableButtons(toolbar);
        if (failed)
            FContext.Boxes->Error(text.split(QLatin1Char('|')).value(1));
        else if (FContext.Saved)
            FContext.Saved();
    }
    // Camera reports name a camera by its index in the site's camera list; a report whose index is
    // not one is dropped.
    if (text.startsWith(TMainWindow::CameraUpdate) || text.startsWith(TMainWindow::CameraError)) {
        const bool update = text.startsWith(TMainWindow::CameraUpdate);
        const int index = cameraIndex(text.split(QLatin1Char('|')), update ? 1 : 2, Fmaster.get());
        if (index >= 0) {
            if (FContext.CameraStatusChanged)
                FContext.CameraStatusChanged(index);
            FContext.PlanSection->StripPane().CameraList()->setEnabled(true);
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
    FContext.Window->setUpdatesEnabled(false);
    FContext.PlanSection->SectionVirtualZone_Pane()->show();
    FContext.TreePane->TreeviewHolder()->show();
    FContext.PlanSection->PlanArea()->show();
    animationInit = true;
    // The fade objects belong to the window; only the last is remembered.
    for (QWidget* target :
        { FContext.PlanSection->StripPane().Panel_virt_zones(), FContext.TreePane->TreeviewHolder() }) {
        AnimationObj = new TanimationFade(FContext.Window, TAnimationVid::FadeIN, target,
            TAnimationSettings(QStringLiteral("Opacity"), 0, 1, 0.7f));
    }
    FContext.Header->HolderButtonsLoutNew()->show();
    FContext.Window->setUpdatesEnabled(true);
    FContext.Refit();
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
    TBusyOverlay* overlay = FContext.LoadProgress;
    overlay->Label()->setText(line);
    ProcessPendingMessages();
    overlay->ProgressBar()->setRange(0, std::max(0, overallProgress));
    overlay->ProgressBar()->setValue(currentProgress);
}

void TDesignerSession::UpdateLoadLabelNoProgress(const QString& updateMessage)
{
    const QString value = TLanguageStore::Instance().Text(updateMessage);
    TBusyOverlay* overlay = FContext.LoadProgress;
    overlay->Label()->setText(value.isEmpty() ? QStringLiteral("Loading file into memory...") : value);
    ProcessPendingMessages();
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
            : FContext.Boxes->Quotation(TDesignerBoxes::Translate(QStringLiteral("txt_save_confirm")));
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
            TVantorThreadBase::ServeEventsHoldingInput();
            const QString error = FLastSaveWorker->Ferr;
            FLastSaveWorker.reset();
            if (!error.isEmpty()) {
                // Nothing goes silently: the failure has been shown and the window stays.
                TVantorLog::Warning("TMainWindow", QStringLiteral("close cancelled: the save failed"));
                return false;
            }
        }
        // 4.
        FContext.MsgSys->PostMessage(TMessagingSystem::WM_CAMERA_COMMAND, TMainWindow::ShutdownCommand);
        TVantorThreadBase::ServeEventsHoldingInput();
        pauseServing(FParts.ShutdownPauseMs);
        // 5.
        FContext.MsgSys->PostMessage(TMessagingSystem::WM_CAMERA_COMMAND, TMainWindow::FinalShutdownCommand);
        TVantorThreadBase::ServeEventsHoldingInput();
        pauseServing(FParts.FinalPauseMs);
    } catch (...) {
        TVantorLog::Caught("TMainWindow: close query");
    }
    FCloseAllowed = true;
    return true;
}

QString TDesignerSession::SaveRecoveryCopy()
{
    TMasterObject* master = Fmaster.get();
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
    // What the project's files do not hold comes along, so that plandesk started in the copy has all the
    // installer entered and makes no database of its own: the database (users, mail settings and
    // receivers) and the working folder's own languages.
    try {
        TVantorDatabase::WriteCopy(*FContext.Db, QDir(folder).filePath(TVantorDatabase::DatabaseFileName()));
    } catch (const EVantorError& e) {
        TVantorLog::Warning(
            "TMainWindow", QStringLiteral("the recovery copy lacks the database: ") + e.Message());
    }
    const QString lang = QDir::current().filePath(QStringLiteral("lang"));
    if (QFileInfo(QDir(lang).filePath(TLanguageStore::IndexFile)).isFile()
        && !copyFiles(lang, QDir(folder).filePath(QStringLiteral("lang"))))
        TVantorLog::Warning("TMainWindow", QStringLiteral("the recovery copy lacks some language files"));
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
    if (!Fmaster)
        return;
    // Editing stays off until the save's outcome arrives: the model keeps still meanwhile.
    FContext.TreePane->TreeView1()->setEnabled(false);
    FContext.TreePane->PropertyEditorArea()->setEnabled(false);
    DisableButtons(FContext.PlanSection->EditPanel().VZ_edit_holder());
    DisableButtons(FContext.Header->HolderButtonsLoutNew());
    FContext.Header->AniIndicator1()->show();
    SaveProject();
    FContext.TreePane->PropertyEditorArea()->setEnabled(true);
}

void TDesignerSession::SaveProject()
{
    TMasterObject* master = Fmaster.get();
    addSystemPlan(*master);
    if (FLastSaveWorker)
        FLastSaveWorker->WaitFor();
    auto worker = std::make_unique<TsaveWorker>(
        TProjectFileNames::RootFile, master, TPlanSaveData::FromPlans(master->VirtualZones()));
    worker->MsgSys = FContext.MsgSys;
    worker->Sink = this;
    worker->GuiContext = FContext.Window;
    // The files of removed panels go once the new set is in place.
    worker->FileRemover = FContext.FileRemover ? FContext.FileRemover() : nullptr;
    if (FLoader)
        worker->KeptPanelFiles = FLoader->UnreadPanelFiles();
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
    const QString path
        = QFileDialog::getOpenFileName(FContext.Window, QString(), QString(), TMainWindow::WqfOpenFilter);
    if (path.isEmpty())
        return;
    // "All Files" lets any file through; only exports and older site files can be read.
    if (!StartImport(path))
        FContext.Boxes->Error(TDesignerBoxes::Translate(QStringLiteral("invalid_wqf")));
}

bool TDesignerSession::StartImport(const QString& path)
{
    const QString kind = TExportImport::LoaderKindOf(QFileInfo(path).fileName());
    TExportImport* import = FExportImport.get();
    if (kind.isEmpty() || !import)
        return false;
    FContext.LoadProgress->ShowProgress(QString());
    UpdateLoadLabelNoProgress(QStringLiteral("progress_loader_file_loading"));
    DisableButtons(FContext.Header->HolderButtonsLoutNew());
    import->SetSelectedWQFFileName(path);
    TmyWorker::StartLoad(path, kind, TProgramMode::Designer, *import, FContext.Window, FContext.MsgSys);
    return true;
}

void TDesignerSession::ImportEnded()
{
    FContext.Header->AniIndicator1()->hide();
    FContext.LoadProgress->hide();
}

void TDesignerSession::LegacyImportFinished(TvirtualZoneObject* mainPlan)
{
    FContext.PlanSection->EditPanel().VZ_settings_panel()->show();
    EnableButtons(FContext.Header->HolderButtonsLoutNew());
    FContext.Header->AniIndicator1()->hide();
    FContext.LoadProgress->hide();
    if (mainPlan)
        VZ_pnl_click(mainPlan);
}

TConfigArchive& TDesignerSession::Archive()
{
    if (!FArchive)
        FArchive = std::make_unique<TConfigArchive>(*this);
    return *FArchive;
}

void TDesignerSession::ImportBtnClick()
{
    const QString path = QFileDialog::getOpenFileName(
        FContext.Window, QString(), QString(), QStringLiteral("Archive Files (*.zip)"));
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
    FContext.TreePane->TreeView1()->setEnabled(false);
    // The item shown in a property panel could be edited while the tree is off: no panel stays up, nor
    // (as every closed panel) its row highlighted.
    FContext.PropertyPane->ShowNoPanel();
    DisableButtons(FContext.PlanSection->EditPanel().VZ_edit_holder());
    DisableButtons(FContext.Header->HolderButtonsLoutNew());
    FContext.Header->AniIndicator1()->show();
}

void TDesignerSession::ArchiveWorkEnded()
{
    FContext.PlanSection->EditPanel().VZ_settings_panel()->show();
    EnableButtons(FContext.PlanSection->EditPanel().VZ_edit_holder());
    EnableButtons(FContext.Header->HolderButtonsLoutNew());
    FContext.Header->AniIndicator1()->hide();
}

// ---------------------------------------------------------------------------------------------------
// The site and the camera link

void TDesignerSession::NewSite()
{
    Fmaster = std::make_unique<TMasterObject>(TProgramMode::Designer);
    FVostrelMaster = std::make_unique<TVostrelMaster>();
    FKeltoMaster = std::make_unique<TKeltoMaster>();
    Fmaster->SetVostrelMaster(FVostrelMaster.get());
    Fmaster->SetKeltoMaster(FKeltoMaster.get());

    // The plan layout and the tree hold views of the site's objects: both start anew with it.
    auto* layout = new TPlanScene(FContext.Window);
    FContext.PlanSection->PlanView()->setScene(layout);
    delete FLayout;
    FLayout = layout;
    FContext.TreePane->NewTree(*FLayout, *FContext.TreeHandlers, FContext.Style());
    FContext.PlanDesk->SetSite(Fmaster.get(), FContext.TreePane->Tree(), FLayout);

    FContext.NewPropertyEditor();

    FReaders = std::make_unique<TPanelFileReaders>(*Fmaster, *this);
    FLoader = std::make_unique<TDesignerProjectLoader>(*this, FReaders->Readers());
    FLoader->SetMaster(Fmaster.get());
    FLoader->SetMsgSys(FContext.MsgSys);
    FExportImport = std::make_unique<TExportImport>(*Fmaster, *this);
}

void TDesignerSession::FreeSite()
{
    // The loading first (it may still wait for panel files), then the views, then the model.
    if (FContext.PlanDesk)
        FContext.PlanDesk->Reset();
    FLoader.reset();
    FReaders.reset();
    FExportImport.reset();
    FContext.PropertyPane->FreePropertyEditor();
    FContext.TreePane->FreeTree();
    FContext.PlanSection->StripPane().ClearPlanStrip();
    if (FLayout) {
        FContext.PlanSection->PlanView()->setScene(nullptr);
        delete FLayout;
        FLayout = nullptr;
    }
    ReleaseSite(Fmaster, FVostrelMaster, FKeltoMaster);
}

void TDesignerSession::StartCameraLink()
{
    StopCameraLink();
    TCameraLinkSettings settings;
    if (FParts.CameraSettings) {
        settings = *FParts.CameraSettings;
    } else {
        settings = TCameraLinkSettings::For(TProgramMode::Designer);
        settings.TrustedRelayPid = FContext.CamRelayPid ? FContext.CamRelayPid() : 0;
    }
    FStateMachine
        = std::make_unique<TstateMachine>(Fmaster.get(), FContext.MsgSys, TProgramMode::Designer, settings);
}

void TDesignerSession::StopCameraLink()
{
    if (!FStateMachine)
        return;
    // Waits serving the thread's calls to the GUI thread, so a thread in the middle of one can end.
    FStateMachine->Stop();
    FStateMachine.reset();
}

void TDesignerSession::TearDownSite()
{
    // The camera thread reads the site's cameras: it stops before the site goes.
    StopCameraLink();
    WaitForSave();
    FContext.LoadProgress->ShowProgress(QString());
    UpdateLoadLabelNoProgress(QStringLiteral("progress_loader_file_loading"));
    // The plans go with their display settings: a plan of the new files with the GUID of an old one
    // starts from the defaults.
    if (Fmaster)
        for (TvirtualZoneObject* plan : std::as_const(Fmaster->VirtualZones()))
            if (TSensorObjectSettings* settings = plan->CurrentSettings())
                settings->DeleteRegistryKey();
    FContext.PlanSection->EditPanel().VZ_cancelClick();
    const TRemovedObjects gone = TRemovedObjects::WholeSite();
    if (FContext.Removal)
        FContext.Removal->Removing(gone);
    FreeSite();
    if (FContext.Removal)
        FContext.Removal->Removed(gone);
    NewSite();
}

void TDesignerSession::ReloadProject()
{
    FLoader->ReadFileChunk();
}

void TDesignerSession::PlanSaved(TvirtualZoneObject* plan, const QString& fileName)
{
    if (Fmaster && plan && Fmaster->VirtualZones().contains(plan))
        TPlanSaveData::ApplySaved(*plan, fileName);
}

// ---------------------------------------------------------------------------------------------------
// The tree and the plans as the loading and the import build them

void TDesignerSession::ProcessPendingMessages()
{
    TVantorThreadBase::ServeEventsHoldingInput();
}

void TDesignerSession::SetUpWQF_UI()
{
    if (Fmaster)
        FContext.TreePane->SetUpWQF_UI(*Fmaster, FContext.PlanDesk->Selected(),
            FLayout ? FLayout->HolderSize() : QSizeF(), FContext.Removal);
}

void TDesignerSession::AttachSubzoneItems()
{
    if (Fmaster)
        FContext.TreePane->AttachSubzoneItems(*Fmaster);
}

void TDesignerSession::BuildVostrelTree()
{
    if (Fmaster)
        FContext.TreePane->BuildVostrelTree(*Fmaster);
}

void TDesignerSession::BuildKeltoTree()
{
    if (Fmaster)
        FContext.TreePane->BuildKeltoTree(*Fmaster);
}

void TDesignerSession::PlanAppended(TvirtualZoneObject* plan, int slot)
{
    if (!plan)
        return;
    FContext.PlanDesk->AppendPlan(plan, slot);
    FContext.PlanSection->EditPanel().VZ_cancelClick();
}

void TDesignerSession::VZ_pnl_click(TvirtualZoneObject* plan)
{
    if (!FLayout || !Fmaster)
        return;
    FContext.PlanDesk->SelectPlan(plan);
}

// ---------------------------------------------------------------------------------------------------
// Boxes

QString TDesignerSession::translateMessage(const QString& key)
{
    return TDesignerBoxes::Translate(key);
}

void TDesignerSession::ShowCustomErrorMessage(const QString& text)
{
    FContext.Boxes->Error(text);
}

void TDesignerSession::ShowCustomInformationMessage(const QString& text)
{
    FContext.Boxes->Information(text);
}

void TDesignerSession::ShowPlainMessage(const QString& text)
{
    FContext.Boxes->Plain(text);
}
