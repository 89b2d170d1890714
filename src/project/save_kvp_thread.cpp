#include "project/save_kvp_thread.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/services/messaging.h"
#include "model/services/project_xml_writer.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "project/felk_panel_file.h"
#include "project/kelto_panel_file.h"
#include "project/parallel_jobs.h"
#include "project/project_document_writer.h"
#include "project/project_pictures.h"
#include "project/project_root_file.h"
#include "project/project_save_sink.h"
#include "project/remove_panel_file_data.h"
#include "project/vostrel_panel_file.h"

#include <QCoreApplication>

#include <vector>

TsaveWorker::TsaveWorker(
    const QString& FFile, TMasterObject* MasterObj, QList<TPlanSaveData> plans, const QString& workFolder)
    : TmpFileName(FFile)
    , Master(MasterObj)
    , FWorkFolder(workFolder)
    , FPlans(std::move(plans))
{
    setObjectName(QStringLiteral("Save ") + FFile);
    if (Master) {
        VostrelMasterObj = Master->VostrelMaster();
        KeltoMasterObj = Master->KeltoMaster();
    }
}

TsaveWorker::~TsaveWorker()
{
    // The owner waits for the save before it frees it (the close query does); a save still running is
    // waited for here, not stopped, and never left running.
    WaitFor();
}

void TsaveWorker::BuildProjectDocument()
{
    FFiles = std::make_unique<TProjectFileSet>(FWorkFolder);
    FPictures = std::make_unique<TProjectPictures>(*FFiles);
    const int system = TProjectRootFile::FindSystemPlan(FPlans);
    if (system < 0)
        throw EVantorError(QStringLiteral("The site has no system plan"));
    const QUuid systemPlanId = FPlans[system].ID;

    QStringList panelPaths;
    SaveVostrelPanels(panelPaths, systemPlanId);
    SaveKeltoPanels(panelPaths, systemPlanId);
    SaveFelkPanels(panelPaths, systemPlanId);
    // Panel files the load could not read stay listed, untouched, so that their panels are not lost.
    for (const QString& path : std::as_const(KeptPanelFiles))
        if (!panelPaths.contains(path))
            panelPaths << path;
    FFiles->AddFile(TmpFileName, TProjectRootFile::BuildProjectDocument(panelPaths, FPlans, *FPictures));
}

void TsaveWorker::SavePanelFile(
    QStringList& panelPaths, const QUuid& panelId, const std::function<void(QXmlStreamWriter&)>& write)
{
    const QString path = TProjectRootFile::PanelFilePath(panelId);
    panelPaths << path;
    TProjectDocumentWriter document;
    write(document.Writer());
    FFiles->AddFile(path, document.Finish());
}

void TsaveWorker::SaveVostrelPanels(QStringList& panelPaths, const QUuid& systemPlanId)
{
    if (!VostrelMasterObj)
        return;
    for (TVostrelPanel* panel : VostrelMasterObj->VostrelPanels())
        SavePanelFile(panelPaths, panel->ID, [&](QXmlStreamWriter& w) {
            TVostrelPanelFile::SaveVostrelPanelDocument(w, *panel, systemPlanId, *FPictures);
        });
}

void TsaveWorker::SaveKeltoPanels(QStringList& panelPaths, const QUuid& systemPlanId)
{
    if (!KeltoMasterObj)
        return;
    for (TKeltoPanel* panel : KeltoMasterObj->KeltoPanels())
        SavePanelFile(panelPaths, panel->ID, [&](QXmlStreamWriter& w) {
            TKeltoPanelFile::SaveKeltoPanelDocument(w, *panel, systemPlanId, *FPictures);
        });
}

void TsaveWorker::SaveFelkPanels(QStringList& panelPaths, const QUuid& systemPlanId)
{
    if (!Master)
        return;
    // The pictures are named panel by panel in the site's order (a name taken is taken for the panels
    // after it); then the documents, each touching its own panel only, are written side by side and
    // joined to the set in the site's order.
    const QList<TPanelObject*> panels = Master->Panels();
    // What the pictures take (a look at the file there, else the encoding) is worked out side by side
    // first; the names are still given one after the other.
    std::vector<TProjectPictures::TRequest> pictures;
    for (const TPanelObject* panel : panels)
        for (const TzoneObject* zone : panel->Zones())
            for (const TsensorObject* item : zone->sensors())
                if (!item->Icon().isNull())
                    pictures.push_back({ item->Filename(), item->DefaultFilename(), item->Icon() });
    FPictures->Prepare(pictures);
    pictures.clear();
    for (TPanelObject* panel : panels)
        TFelkPanelFile::PlaceFelkPanelPictures(*panel, *FPictures);
    std::vector<QByteArray> documents(static_cast<std::size_t>(panels.size()));
    TParallelJobs::Run(documents.size(), [&](std::size_t i) {
        TPanelObject& panel = *panels[static_cast<qsizetype>(i)];
        TProjectXmlWriter document(
            TProjectDocumentWriter::Declaration, TFelkPanelFile::ExpectedDocumentSize(panel));
        TFelkPanelFile::WriteFelkPanelDocument(document, panel, systemPlanId);
        documents[i] = document.Finish();
    });
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const QString path = TProjectRootFile::PanelFilePath(panels[static_cast<qsizetype>(i)]->ID());
        panelPaths << path;
        FFiles->AddFile(path, documents[i]);
        documents[i] = QByteArray(); // the set holds it now
    }
}

void TsaveWorker::Execute()
{
    Ferr.clear();
    try {
        BuildProjectDocument();
        FFiles->Commit();
        // The new set is in place: only now do the files of removed panels go, sparing every file the
        // set holds and every picture a saved item or plan names.
        if (FileRemover) {
            std::set<QString> keep = FPictures->Names();
            for (const auto& file : FFiles->Files())
                keep.insert(file.first);
            for (const QString& path : std::as_const(KeptPanelFiles))
                keep.insert(path);
            FileRemover->DoDelete(FWorkFolder, keep);
        }
        if (Sink && !GuiContext.isNull() && QCoreApplication::instance()) {
            // Queued to the application object, which outlives every window; whether the window is still
            // there is looked at on the GUI thread, where it is freed.
            const QPointer<QObject> context = GuiContext;
            for (const TPlanSaveData& plan : std::as_const(FPlans)) {
                TProjectSaveSink* sink = Sink;
                TvirtualZoneObject* saved = plan.Plan;
                const QString fileName = plan.IsSystemVzone ? QString() : plan.Filename;
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [context, sink, saved, fileName] {
                        if (context)
                            sink->PlanSaved(saved, fileName);
                    },
                    Qt::QueuedConnection);
            }
        }
    } catch (const std::exception& e) {
        Ferr = ErrorMessage(e);
        if (Ferr.isEmpty())
            Ferr = QStringLiteral("The project could not be saved");
        TVantorLog::Warning("TsaveWorker", TmpFileName + QStringLiteral(": ") + TVantorLog::Describe());
    } catch (...) {
        Ferr = QStringLiteral("The project could not be saved");
        TVantorLog::Caught("TsaveWorker");
    }
    Post(Ferr.isEmpty() ? KvpSaved : KvpException + Ferr);
}

void TsaveWorker::Post(const QString& text)
{
    if (MsgSys)
        MsgSys->PostMessage(TMessagingSystem::WM_WORKER_STATUS, text);
}
