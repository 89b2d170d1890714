#include "monitor/monitor_project_load.h"

#include "model/fire/panel_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/log_file.h"
#include "model/services/vantor_log.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"

#include <QSet>

#include <memory>

const QString TMonitorProjectLoad::SystemPlanDefaultName = QStringLiteral("Unassigned sensor");

TMonitorProjectLoad::TMonitorProjectLoad(TMasterObject& master, TMessagingSystem* msgSys, TLogFile* log,
    QTreeWidget* sites, QTreeWidget* panels, THooks hooks, const QString& workFolder)
    : FMaster(master)
    , FLog(log)
    , FHooks(std::move(hooks))
    , FTrees(master, sites, panels)
    , FReaders(master, *this, workFolder)
    , FLoader(*this, FReaders.Readers(), workFolder)
{
    FLoader.SetMaster(&master);
    FLoader.SetMsgSys(msgSys);
    FLoader.SetLog(log);
}

TMonitorProjectLoad::~TMonitorProjectLoad() = default;

void TMonitorProjectLoad::LoadProject(const QDomDocument& document)
{
    FLoader.LoadProject(document);
}

void TMonitorProjectLoad::ProcessPendingMessages()
{
    if (FHooks.ProcessPendingMessages)
        FHooks.ProcessPendingMessages();
}

void TMonitorProjectLoad::UpdateLoadProgress(bool isBuild, int currentProgress, int overallProgress,
    const QString& PanelData, const QString& ZoneData, const QString& SensorData)
{
    if (!FHooks.Progress)
        return;
    // A large site reports tens of thousands of steps: the overlay shows one every interval, the headers
    // (0 of 0) and the last step of each list, which hides it again.
    const bool last = currentProgress >= overallProgress;
    if (!last && FSinceProgress.isValid() && FSinceProgress.elapsed() < ProgressIntervalMs)
        return;
    FSinceProgress.start();
    FHooks.Progress(!isBuild, currentProgress, overallProgress, PanelData, ZoneData, SensorData);
}

void TMonitorProjectLoad::PictureNotLoaded(const QString& path, const QString& message)
{
    const QString line = QStringLiteral("Picture not loaded: ") + path + QStringLiteral(": ") + message;
    if (FLog)
        FLog->SetMsg(line);
    else
        TVantorLog::Warning("Project load", line);
}

void TMonitorProjectLoad::LoadMailSelections()
{
    // Every panel gets a list, empty when nobody is subscribed to it, so that its events can be mailed
    // once a receiver is chosen.
    QList<QUuid> ids;
    for (TPanelObject* panel : FMaster.Panels())
        ids << panel->ID();
    if (TVostrelMaster* vostrel = FMaster.VostrelMaster())
        for (TVostrelPanel* panel : vostrel->VostrelPanels())
            ids << panel->ID;
    if (TKeltoMaster* kelto = FMaster.KeltoMaster())
        for (TKeltoPanel* panel : kelto->KeltoPanels())
            ids << panel->ID;
    const QHash<QUuid, TEmailSettingsList> selections
        = FHooks.MailSelections ? FHooks.MailSelections(ids) : QHash<QUuid, TEmailSettingsList>();
    const auto list = [&selections](const QUuid& id) {
        return std::make_shared<const TEmailSettingsList>(selections.value(id));
    };
    for (TPanelObject* panel : FMaster.Panels())
        panel->SetEmailSettings(list(panel->ID()));
    if (TVostrelMaster* vostrel = FMaster.VostrelMaster())
        for (TVostrelPanel* panel : vostrel->VostrelPanels())
            panel->SetEmailSettings(list(panel->ID));
    if (TKeltoMaster* kelto = FMaster.KeltoMaster())
        for (TKeltoPanel* panel : kelto->KeltoPanels())
            panel->SetEmailSettings(list(panel->ID));
}

void TMonitorProjectLoad::SetUpWQF_UI()
{
    // The completion, once every panel file is in (the loader has dropped the empty plans by now).
    for (TvirtualZoneObject* plan : FMaster.VirtualZones()) {
        if (!plan->IsSystemVzone)
            continue;
        plan->Name = SystemPlanDefaultName;
        const QString translated = FHooks.SystemPlanName ? FHooks.SystemPlanName() : QString();
        if (!translated.isEmpty())
            plan->Name = translated;
    }
    // Each fire panel's Modbus parameters follow the address it was read with, before its poller starts.
    for (TPanelObject* panel : FMaster.Panels())
        panel->setCommparams();
    // A plan's sub-zones belong to its fire zone: those of a zone the site no longer holds (its panel was
    // removed in the designer) stay on their plan, outlined as not supervised; an alarm of a device placed
    // in one (of a zone that is there) still fills it.
    QSet<QUuid> zones;
    for (TPanelObject* panel : FMaster.Panels())
        for (const TzoneObject* zone : panel->Zones())
            if (zone)
                zones.insert(zone->ID());
    for (TvirtualZoneObject* plan : FMaster.VirtualZones())
        for (const auto& sub : plan->SubZonesList)
            sub->Supervised = plan->ZoneID.isNull() || zones.contains(plan->ZoneID);
    LoadMailSelections();
    TMonitorSiteTrees::TReports reports;
    reports.Failure = FHooks.BuildFailure;
    reports.Progress
        = [this](int current, int overall, const QString& panel, const QString& zone, const QString& sensor) {
              UpdateLoadProgress(true, current, overall, panel, zone, sensor);
          };
    reports.ProgressDue = [this]() {
        return FHooks.Progress
            && (!FSinceProgress.isValid() || FSinceProgress.elapsed() >= ProgressIntervalMs);
    };
    FTrees.Create_UI_Elements(reports);
}
