#pragma once
// The monitor's reading of the project, as far as the project store's readers carry it today: the root
// file's plans and every panel file go into the site, the sites tree lists each plan with the items
// placed on it, the panels tree lists the panels, and the last panel file read posts "KVP LOADED". The
// monitor's own reading (its mode of the readers, the trees' rows and the plans' items with their live
// states) takes this object's place; the window reaches it only through LoadProject and the look-ups.
#include "project/designer_project_loader.h"
#include "project/panel_file_readers.h"
#include "project/panel_read_sink.h"
#include "project/project_load_sink.h"

#include <QHash>
#include <QList>

class QTreeWidget;
class TLogFile;
class TMasterObject;
class TMessagingSystem;
class TPlanItemPresentation;
class TsensorObject;
class TvirtualZoneObject;

class TMonitorSiteReading : public TProjectLoadSink, public TPanelReadSink {
public:
    // One item placed on a plan: a fire device or camera, or an intruder item.
    struct TPlacedItem {
        TsensorObject* Sensor = nullptr;
        TPlanItemPresentation* Item = nullptr;
    };

    TMonitorSiteReading(TMasterObject& master, TMessagingSystem* msgSys, TLogFile* log, QTreeWidget* sites,
        QTreeWidget* panels, const QString& workFolder = QString());
    ~TMonitorSiteReading() override;

    // The root file's document, on the GUI thread: reads the plans and starts the panel files' loads.
    void LoadProject(const QDomDocument& document);
    bool LoadFinished() const { return FLoader.LoadFinished(); }
    int AllPanelsCounter() const { return FLoader.AllPanelsCounter(); }
    int ProcessedPanelsCounter() const { return FLoader.ProcessedPanelsCounter(); }

    // The first plan that is not the system plan, or none.
    TvirtualZoneObject* FirstPlan() const;
    QList<TPlacedItem> ItemsOn(const TvirtualZoneObject* plan) const;

    // TProjectLoadSink
    void SetUpWQF_UI() override;
    // TPanelReadSink
    void FireItemRead(TsensorObject& item, TvirtualZoneObject* plan) override;
    void AreaCameraRead(TsensorObject& camera, TvirtualZoneObject* plan) override;
    void PlanItemRead(TPlanItemPresentation& item, TvirtualZoneObject* plan) override;
    void PictureNotLoaded(const QString& path, const QString& message) override;

private:
    void BuildTrees();

    TMasterObject& FMaster;
    TLogFile* FLog;
    QTreeWidget* FSites;
    QTreeWidget* FPanels;
    TPanelFileReaders FReaders;
    TDesignerProjectLoader FLoader;
    QHash<const TvirtualZoneObject*, QList<TPlacedItem>> FPlaced;
};
