#include "project/designer_project_loader.h"

#include <QThread>
#include <algorithm>

#include "model/plans/master_object.h"
#include "model/plans/sensor_object_settings.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/log_file.h"
#include "model/services/messaging.h"
#include "model/services/project_file_names.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/services/xml_search_helpers.h"
#include "model/vostrel/vostrel_master.h"
#include "project/loader_sink.h"
#include "project/picture_cache.h"
#include "project/project_document.h"
#include "project/project_load_sink.h"
#include "project/project_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString TDesignerProjectLoader::PanelFileVersion = QStringLiteral("2.0");

namespace {

constexpr qint64 KChunkSize = 2049;

QString PropertyValue(const QDomElement& record, const QString& id, bool* found = nullptr)
{
    const QDomElement property = FindPropertyNode(record, id);
    if (found)
        *found = !property.isNull();
    return property.attribute(QStringLiteral("VALUE"));
}

} // namespace

// Hands the panel files of one load to the loading; a loader of an earlier load that ends late finds
// its load gone and is ignored.
class TDesignerProjectLoader::TGenerationSink : public TLoaderSink {
public:
    TGenerationSink(TDesignerProjectLoader& loader, std::uint64_t generation, const QString& confined)
        : FLoader(loader)
        , FGeneration(generation)
        , FConfined(confined)
    {
    }
    void loadXMLKvpPanel(const QDomDocument& document, const QString& fileName) override
    {
        if (FGeneration == FLoader.FGeneration)
            FLoader.loadXMLKvpPanel(document, fileName);
        // Reached only when the file was read; a reader that raised ends in PanelFileFailed instead.
        Ended();
    }
    // On the loader's thread: only what the readers read on any thread, nothing of the load's state.
    std::unique_ptr<TPreparedPanelFile> PreparePanelFile(
        const QByteArray& bytes, const QString& fileName) override
    {
        return FLoader.PreparePanelFile(bytes, fileName);
    }
    void JoinPanelFile(std::unique_ptr<TPreparedPanelFile> prepared, const QString&) override
    {
        if (FGeneration == FLoader.FGeneration)
            FLoader.JoinPanelFile(std::move(prepared));
        Ended();
    }
    void PanelFileFailed(const QString& fileName, const QString& message) override
    {
        if (FGeneration == FLoader.FGeneration) {
            FLoader.PanelFileFailed(fileName, message);
            // The file stays part of the project: a save must not drop a panel only because it was not read.
            if (QFileInfo::exists(FLoader.Path(FConfined)) && !FLoader.FUnreadPanelFiles.contains(FConfined))
                FLoader.FUnreadPanelFiles << FConfined;
        }
        Ended();
    }

private:
    void Ended()
    {
        if (FEnded)
            return;
        FEnded = true;
        if (FGeneration == FLoader.FGeneration)
            FLoader.PanelFileLoadEnded();
    }

    TDesignerProjectLoader& FLoader;
    const std::uint64_t FGeneration;
    // The project-relative path of the file.
    const QString FConfined;
    bool FEnded = false;
};

TDesignerProjectLoader::TDesignerProjectLoader(
    TProjectLoadSink& sink, TPanelReaders readers, const QString& workFolder, QObject* parent)
    : QObject(parent)
    , FSink(sink)
    , FReaders(std::move(readers))
    , FWorkFolder(workFolder)
{
}

TDesignerProjectLoader::~TDesignerProjectLoader()
{
    // A loader outliving this object would hand its file to a freed sink: closing the designer during a
    // load ends here.
    StopPanelFileLoads();
}

void TDesignerProjectLoader::StopPanelFileLoads()
{
    // All are asked first, so that they stop together rather than one after the other.
    for (const TPanelLoad& load : FPanelLoads)
        if (load.Worker)
            load.Worker->Terminate();
    for (const TPanelLoad& load : FPanelLoads)
        if (load.Worker)
            load.Worker->WaitFor();
    FPendingPanelFiles.clear();
    FRunningPanelLoads = 0;
    // The loaders have ended; those not yet freed free themselves later and no longer need their sinks.
    FPanelLoads.clear();
}

QString TDesignerProjectLoader::Path(const QString& relative) const
{
    return FWorkFolder.isEmpty() ? relative : QDir(FWorkFolder).filePath(relative);
}

QImage TDesignerProjectLoader::Base64ToBitmap(const QString& text)
{
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        text.toLatin1().simplified().replace(' ', QByteArray()), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw EVantorError(QStringLiteral("Invalid Base64 image text"));
    const QImage image = TPictureCache::DecodeLimited(*decoded);
    if (image.isNull())
        throw EVantorError(QStringLiteral("Unsupported image format"));
    return image;
}

void TDesignerProjectLoader::ReadFileChunk()
{
    // A new load: whatever loaders of an earlier one still deliver is ignored from now on.
    ++FGeneration;
    FAllPanelsCounter = 0;
    FProcessedPanelsCounter = 0;
    FFailedPanelFiles.clear();
    FFailedPanelReasons.clear();
    FUnreadPanelFiles.clear();
    FPendingPanelFiles.clear();
    FRunningPanelLoads = 0;
    FLoadFinished = false;
    FFirstPlan = nullptr;

    const QString path = Path(TProjectFileNames::RootFile);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        // A fresh working folder: the site starts empty and the designer finishes its start-up as after
        // any load.
        Log(QStringLiteral("No ") + TProjectFileNames::RootFile
            + QStringLiteral(": starting with an empty site"));
        XMLDocumentKvp = QDomDocument();
        FinishLoad(false);
        return;
    }
    QByteArray bytes;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw EVantorError(QStringLiteral("Cannot open file \"") + TProjectFileNames::RootFile
                + QStringLiteral("\". ") + file.errorString());
        const qint64 maxBytes = TProjectDocument::MaxRootFileBytes;
        if (file.size() > maxBytes)
            throw EVantorError(
                TProjectDocument::TooLargeMessage(TProjectFileNames::RootFile, file.size(), maxBytes));
        for (;;) {
            FSink.ProcessPendingMessages();
            const QByteArray chunk = file.read(KChunkSize);
            if (file.error() != QFileDevice::NoError)
                throw EVantorError(QStringLiteral("Cannot read file \"") + TProjectFileNames::RootFile
                    + QStringLiteral("\". ") + file.errorString());
            if (chunk.isEmpty())
                break;
            bytes.append(chunk);
            if (bytes.size() > maxBytes)
                throw EVantorError(
                    TProjectDocument::TooLargeMessage(TProjectFileNames::RootFile, bytes.size(), maxBytes));
        }
    }
    XMLDocumentKvp
        = TProjectDocument::Parse(bytes, TProjectFileNames::RootFile, TProjectDocument::MaxRootFileBytes);
    LoadProject(XMLDocumentKvp);
}

std::unique_ptr<TvirtualZoneObject> TDesignerProjectLoader::ReadPlanRecord(
    const QDomElement& record, bool olderLayout) const
{
    const QString name = PropertyValue(record, QStringLiteral("VZoneName"));
    // The GUID first: a picture path that is refused falls back to the name made from it.
    const QUuid id = TValueText::TextToGuid(PropertyValue(record, QStringLiteral("VzoneGUID")));
    QString imagePath;
    QImage bitmap;
    const QDomElement image = FindPropertyNode(record, QStringLiteral("VZoneImage"));
    if (olderLayout) {
        const QString text = image.text().trimmed();
        if (!text.isEmpty())
            bitmap = Base64ToBitmap(text);
    } else {
        const QString stored = image.attribute(QStringLiteral("VALUE"));
        if (!stored.isEmpty()) {
            imagePath = TProjectPaths::Confined(stored);
            if (imagePath.isEmpty())
                imagePath
                    = TProjectFileNames::ImagesFolder + TValueText::GuidToText(id) + QStringLiteral(".bmp");
            const QString file = TProjectPaths::ExistingFileInside(FWorkFolder, imagePath);
            if (!file.isEmpty())
                bitmap = TPictureCache::ReadLimited(file);
            if (bitmap.isNull()) {
                // The plan is read without its picture rather than the whole project left unopened (earlier
                // saves named a picture for plans that had none and never wrote it).
                LogFailure(QStringLiteral("Cannot load plan image \"") + imagePath + QStringLiteral("\""));
                bitmap = QImage();
                imagePath.clear();
            }
        }
    }
    bool found = false;
    const QString system = PropertyValue(record, QStringLiteral("VZisSystem"), &found);
    const bool isSystem = found && TValueText::TextToBool(system);

    // The monitor's plan keeps no display settings and no file name of its own.
    const bool monitor = Fmaster && Fmaster->Mode() == TProgramMode::Monitor;
    auto plan = monitor ? std::make_unique<TvirtualZoneObject>(bitmap, name)
                        : std::make_unique<TvirtualZoneObject>(imagePath, bitmap, name, true, isSystem);
    plan->IsSystemVzone = isSystem;
    const QDomElement subZones = record.firstChildElement(QStringLiteral("SUBZONES"));
    for (QDomElement sub = subZones.firstChildElement(); !sub.isNull(); sub = sub.nextSiblingElement()) {
        auto subZone = std::make_unique<TVirtualZoneSubObject>();
        subZone->LoadFromXML(sub);
        plan->SubZonesList.push_back(std::move(subZone));
    }
    plan->SetID(id);
    // The fire zone of its sub-zones: the monitor shows those of a zone the site no longer holds as not
    // supervised (and reads a plan whose zone it cannot read as it always did, its sub-zones supervised).
    const QString zone = PropertyValue(record, QStringLiteral("ZoneID"), &found);
    if (found && monitor) {
        bool ok = false;
        const QUuid zoneId = TValueText::TryTextToGuid(zone, &ok);
        if (ok)
            plan->ZoneID = zoneId;
    } else if (found) {
        plan->ZoneID = TValueText::TextToGuid(zone);
    }
    if (monitor)
        return plan;
    plan->CurrentSettings()->InitKey();
    return plan;
}

void TDesignerProjectLoader::LoadProject(const QDomDocument& document)
{
    const QDomElement root = document.documentElement();
    if (root.isNull())
        throw EVantorError(
            TProjectFileNames::RootFile + QStringLiteral(": the document has no root element"));
    const QString version = root.attribute(QStringLiteral("KVP_VERSION"));
    const bool olderLayout = version.isEmpty();
    FOlderLayout = olderLayout;

    int slot = 0;
    // The monitor shows one system plan, the last one the file holds, after every other plan.
    std::unique_ptr<TvirtualZoneObject> systemPlan;
    const QDomElement zones = root.firstChildElement(QStringLiteral("VirtualZones"));
    for (QDomElement record = zones.firstChildElement(); !record.isNull();
         record = record.nextSiblingElement()) {
        std::unique_ptr<TvirtualZoneObject> plan = ReadPlanRecord(record, olderLayout);
        if (!Fmaster)
            throw EVantorError(QStringLiteral("No site root to load into"));
        if (Fmaster->Mode() == TProgramMode::Monitor && plan->IsSystemVzone) {
            systemPlan = std::move(plan);
            FSink.ProcessPendingMessages();
            continue;
        }
        TvirtualZoneObject* appended = plan.release();
        Fmaster->VirtualZones().append(appended);
        if (!FFirstPlan)
            FFirstPlan = appended;
        if (!appended->IsSystemVzone)
            FSink.PlanAppended(appended, slot++);
        FSink.ProcessPendingMessages();
    }
    if (systemPlan)
        Fmaster->VirtualZones().append(systemPlan.release());

    const QDomElement panels = root.firstChildElement(QStringLiteral("PANELS"));
    QList<QDomElement> entries;
    for (QDomElement entry = panels.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement())
        entries << entry;
    // Counted before any load starts, so that no early end can finish the load while files are pending;
    // panel files that the Vostrel section starts are added to the count there.
    FAllPanelsCounter = static_cast<std::int32_t>(entries.size());

    LoadVostrelSection(root, version);

    for (const QDomElement& entry : entries) {
        if (olderLayout) {
            if (!FReaders.LoadFelkPanelNode)
                throw EVantorError(QStringLiteral("No reader for fire panels"));
            FReaders.LoadFelkPanelNode(entry, version);
        } else {
            StartPanelFileLoad(entry.attribute(QStringLiteral("PATH")));
        }
    }
    // The older layout has read every panel by now; the current layout's panel files are read by
    // handlers that cannot run before this returns, and the last of them ends the load.
    if (!FLoadFinished && (olderLayout || FAllPanelsCounter == 0))
        FinishLoad(false);
}

void TDesignerProjectLoader::LoadVostrelSection(const QDomElement& root, const QString& version)
{
    try {
        const QDomElement section = FindPropertyNode(root, QStringLiteral("VOSTREL_JORV_SECTION"));
        if (section.isNull())
            return;
        const QDomElement panels = FindPropertyNode(section, QStringLiteral("VOSTREL_PANELS"));
        if (panels.isNull())
            return;
        for (QDomElement child = panels.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement()) {
            if (!version.isEmpty()) {
                // Counted with the panel files, so that the load waits for these as well.
                ++FAllPanelsCounter;
                StartPanelFileLoad(child.attribute(QStringLiteral("PATH")));
            } else {
                if (!FReaders.ProcessVostrelPanelNode)
                    throw EVantorError(QStringLiteral("No reader for Vostrel panels"));
                FReaders.ProcessVostrelPanelNode(child, version);
            }
        }
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error Loading Vostrel KVP - ") + ErrorMessage(e));
    }
    if (Fmaster && Fmaster->VostrelMaster() && !Fmaster->VostrelMaster()->VostrelPanels().isEmpty())
        FSink.BuildVostrelTree();
}

void TDesignerProjectLoader::StartPanelFileLoad(const QString& path)
{
    QString confined = TProjectPaths::Confined(path);
    // A file that is there but is no regular file inside the project (a link leading out of it, a
    // folder) is refused as well; a missing file is left to the loader, which reports it.
    const QFileInfo target(Path(confined));
    if (!confined.isEmpty() && (target.exists() || target.isSymLink())
        && TProjectPaths::ExistingFileInside(FWorkFolder, confined).isEmpty())
        confined.clear();
    if (confined.isEmpty()) {
        // A path that would leave the project folder is never opened; the load counts it as failed.
        const QString message = QStringLiteral("Panel file path refused: \"") + path + QLatin1Char('"');
        Post(TLoaderMessages::KvpException + message);
        PanelFileFailed(path, message);
        return;
    }
    // A large site has many panel files: only a few are read and parsed at once, so memory stays bounded.
    if (FRunningPanelLoads >= MaxRunningPanelLoads()) {
        FPendingPanelFiles << confined;
        return;
    }
    LaunchPanelFileLoad(confined);
}

int TDesignerProjectLoader::MaxRunningPanelLoads()
{
    // Fire panel files are read on the loaders as they stream by, each holding its file and its panel: one
    // a core keeps every core busy. The other families' files are parsed into a document, some thirty
    // times the file's size, and read on the GUI thread; they are small.
    return std::clamp(QThread::idealThreadCount(), 2, 16);
}

void TDesignerProjectLoader::LaunchPanelFileLoad(const QString& confined)
{
    // Loaders that have freed themselves no longer need their sinks.
    std::erase_if(FPanelLoads, [](const TPanelLoad& load) { return load.Worker.isNull(); });
    ++FRunningPanelLoads;
    auto sink = std::make_unique<TGenerationSink>(*this, FGeneration, confined);
    TmyWorker* worker = TmyWorker::StartLoad(
        Path(confined), QStringLiteral("PKVP"), TProgramMode::Designer, *sink, this, FMsgSys, FLog);
    FPanelLoads.push_back(TPanelLoad { worker, std::move(sink) });
}

void TDesignerProjectLoader::PanelFileLoadEnded()
{
    if (FRunningPanelLoads > 0)
        --FRunningPanelLoads;
    while (!FPendingPanelFiles.isEmpty() && FRunningPanelLoads < MaxRunningPanelLoads())
        LaunchPanelFileLoad(FPendingPanelFiles.takeFirst());
}

std::unique_ptr<TPreparedPanelFile> TDesignerProjectLoader::PreparePanelFile(
    const QByteArray& bytes, const QString& fileName) const
{
    // FReaders is set once, before any loader starts.
    if (!FReaders.ReadFelkPanel || !FReaders.JoinFelkPanel)
        return nullptr;
    return FReaders.ReadFelkPanel(bytes, fileName, PanelFileVersion);
}

void TDesignerProjectLoader::JoinPanelFile(std::unique_ptr<TPreparedPanelFile> prepared)
{
    FReaders.JoinFelkPanel(std::move(prepared));
    CountProcessed();
}

void TDesignerProjectLoader::loadXMLKvpPanel(const QDomDocument& document, const QString& fileName)
{
    const QDomElement root = document.documentElement();
    if (root.isNull())
        throw EVantorError(fileName + QStringLiteral(": the document has no root element"));
    const QString type = root.attribute(QStringLiteral("Type")).toLower();
    if (type.isEmpty())
        throw EVantorError(fileName + QStringLiteral(": the panel file names no panel type"));
    if (type.contains(QLatin1String("vostrel"))) {
        if (!FReaders.ProcessVostrelPanelNode)
            throw EVantorError(QStringLiteral("No reader for Vostrel panels"));
        FReaders.ProcessVostrelPanelNode(root, PanelFileVersion);
    } else if (type.contains(QLatin1String("kelto"))) {
        if (!FReaders.ProcessKeltoPanelNode)
            throw EVantorError(QStringLiteral("No reader for Kelto panels"));
        FReaders.ProcessKeltoPanelNode(root);
    } else {
        if (!FReaders.LoadFelkPanelNode)
            throw EVantorError(QStringLiteral("No reader for fire panels"));
        FReaders.LoadFelkPanelNode(root, PanelFileVersion);
    }
    CountProcessed();
}

void TDesignerProjectLoader::PanelFileFailed(const QString& fileName, const QString& message)
{
    LogFailure(QStringLiteral("Panel file ") + fileName + QStringLiteral(" not loaded: ") + message);
    FFailedPanelFiles << fileName;
    FFailedPanelReasons << message;
    CountProcessed();
}

void TDesignerProjectLoader::CountProcessed()
{
    ++FProcessedPanelsCounter;
    if (!FLoadFinished && FProcessedPanelsCounter >= FAllPanelsCounter)
        FinishLoad(true);
}

void TDesignerProjectLoader::FinishLoad(bool buildVostrelTree)
{
    // A load always ends: a failing tree builder is reported, and "KVP LOADED" still follows.
    FLoadFinished = true;
    if (Fmaster && Fmaster->Mode() == TProgramMode::Monitor)
        RemoveEmptyPlans();
    try {
        if (buildVostrelTree)
            FSink.BuildVostrelTree();
        FSink.SetUpWQF_UI();
        FSink.AttachSubzoneItems();
        FSink.BuildKeltoTree();
        if (FFirstPlan && !FFirstPlan->IsSystemVzone)
            FSink.VZ_pnl_click(FFirstPlan);
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("Building the tree: ") + TVantorLog::Describe());
        Post(TLoaderMessages::KvpException + ErrorMessage(e));
    } catch (...) {
        LogFailure(QStringLiteral("Building the tree: ") + TVantorLog::Describe());
        Post(TLoaderMessages::KvpException + QStringLiteral("Unknown failure while building the tree"));
    }
    if (!FFailedPanelFiles.isEmpty())
        LogFailure(QStringLiteral("Project loaded without ") + FFailedPanelFiles.join(QStringLiteral(", ")));
    Post(TLoaderMessages::KvpLoaded);
    XMLDocumentKvp = QDomDocument();
}

void TDesignerProjectLoader::RemoveEmptyPlans()
{
    // A plan the monitor shows holds a device, camera, intruder zone or output; sirens, bus devices and
    // sub-zones alone do not keep it. The older layout keeps its system plan even when empty.
    QList<TvirtualZoneObject*>& plans = Fmaster->VirtualZones();
    for (qsizetype i = plans.size() - 1; i >= 0; --i) {
        TvirtualZoneObject* plan = plans.at(i);
        const bool empty = plan->sensors.isEmpty() && plan->Zones().empty() && plan->VostrelZones.isEmpty()
            && plan->VostrelPGMs.isEmpty() && plan->AttachedVostrelAreas.isEmpty()
            && plan->KeltoZones.isEmpty() && plan->AttachedKeltoAreas.isEmpty();
        if (!empty || (FOlderLayout && plan->IsSystemVzone))
            continue;
        plans.removeAt(i);
        if (FFirstPlan == plan)
            FFirstPlan = nullptr;
        delete plan;
    }
    if (!FFirstPlan && !plans.isEmpty())
        FFirstPlan = plans.first();
}

void TDesignerProjectLoader::Post(const QString& text)
{
    if (FMsgSys)
        FMsgSys->PostMessage(TMessagingSystem::WM_WORKER_STATUS, text);
}

void TDesignerProjectLoader::Log(const QString& text) const
{
    if (FLog)
        FLog->SetMsg(QStringLiteral("Project load: ") + text);
}

void TDesignerProjectLoader::LogFailure(const QString& text) const
{
    if (FLog)
        Log(text);
    else
        TVantorLog::Warning("Project load", text);
}
