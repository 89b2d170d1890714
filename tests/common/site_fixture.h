#pragma once
// A whole site in memory for tests, benchmarks and the demo site: fire panels with zones, detectors and
// cameras, Vostrel and Kelto panels with every kind of area item, plans with sub-zones and pictures,
// items placed and unplaced. GUIDs are made from counters, so two builds with the same options are the
// same site.
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "project/plan_save_data.h"

#include <QList>
#include <QUuid>

#include <memory>
#include <vector>

namespace vantor::fixture {

struct TSiteOptions {
    int FirePanels = 2;
    int ZonesPerPanel = 3;
    int DetectorsPerZone = 4;
    // One camera in the first zone of every fire panel.
    bool Cameras = true;
    // Icons on detectors and cameras, pictures on plans.
    bool Pictures = true;
    // Drawn plans (the system plan comes on top).
    int Plans = 2;
    // Placed fire detectors go to the drawn plans in turn (else all to the first).
    bool SpreadOverPlans = false;
    // The placed items of each intruder panel go to the drawn plans in turn, a panel to a plan (else all
    // to the first).
    bool SpreadIntruderOverPlans = false;
    // The size of a drawn plan's picture in pixels (a scanned floor plan is some thousand wide).
    int PlanPictureWidth = 64;
    int PlanPictureHeight = 48;
    // Vostrel panels: four areas of which the second holds no items; zones, outputs, bus devices and
    // cameras placed and unplaced; general settings, users, time slots and a communicator.
    int VostrelPanels = 0;
    // Kelto panels: an area with zones, a siren and a camera, one with sirens only, one with cameras only.
    int KeltoPanels = 0;
};

// A fixed GUID for the n-th object of a build.
QUuid FixtureGuid(quint32 n);

class TSite {
public:
    explicit TSite(const TSiteOptions& options = {});
    ~TSite();
    TSite(const TSite&) = delete;
    TSite& operator=(const TSite&) = delete;

    TMasterObject Master { TProgramMode::Designer };
    TVostrelMaster Vostrel;
    TKeltoMaster Kelto;
    // The intruder panels, which the family masters only refer to.
    std::vector<std::unique_ptr<TVostrelPanel>> VostrelPanels;
    std::vector<std::unique_ptr<TKeltoPanel>> KeltoPanels;
    // The plans as the save takes them: the drawn ones, then the system plan.
    QList<TPlanSaveData> Plans;
    std::vector<std::unique_ptr<TVirtualZoneSubObject>> SubZones;

    QUuid SystemPlanId() const;
    // Counts of what the site holds.
    int DetectorCount() const;

private:
    void AddVostrelPanel(int p, bool spread);
    void AddKeltoPanel(int p, bool spread);
    // A camera of an intruder area, placed on the first plan or not.
    std::unique_ptr<TsensorObject> IntruderCamera(const QUuid& panelId, const QUuid& areaId, bool placed);

    quint32 FNext = 1;
    QUuid Next() { return FixtureGuid(FNext++); }
};

} // namespace vantor::fixture
