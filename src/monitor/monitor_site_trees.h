#pragma once
// watchdesk's two trees and the items of its plans, built once from the loaded site. The "Sites" tree
// lists the plans; under each, one shadow fire zone per fire zone with devices on that plan (its devices
// and cameras below it, or below the plan's sub-zone they lie in) and one shadow area per intruder area
// with items on that plan (those items below it). The "Panels" tree lists every panel with its zones
// or areas and the items that lie on no plan. Rows and plan items are views of the model objects; the
// shadow zones belong to their plans, the shadow areas to this object.
#include "model/ui/site_tree_row.h"

#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

class QTreeWidget;
class TKeltoArea;
class TMasterObject;
class TPlanItemGraphic;
class TVostrelArea;

class TMonitorSiteTrees {
public:
    // What the building reports: a failure for one plan, panel or device (the building goes on), and
    // its progress (current of overall, with the panel, zone and device texts).
    struct TReports {
        std::function<void(const QString& message)> Failure;
        std::function<void(
            int current, int overall, const QString& panel, const QString& zone, const QString& sensor)>
            Progress;
        // Whether a step other than the last of a list would be shown now; none: every step is. A long list
        // then makes the texts of the steps shown only.
        std::function<bool()> ProgressDue;
    };

    TMonitorSiteTrees(TMasterObject& master, QTreeWidget* sites, QTreeWidget* panels);
    // Empties both trees and takes the shadow areas off their plans before freeing them.
    ~TMonitorSiteTrees();
    TMonitorSiteTrees(const TMonitorSiteTrees&) = delete;
    TMonitorSiteTrees& operator=(const TMonitorSiteTrees&) = delete;

    // Builds both trees from the site (once; a second call does nothing) and expands them.
    void Create_UI_Elements(const TReports& reports = {});

    // The name of the first plan with that ID; empty when none has it.
    QString GetVirtualZoneNameById(const QUuid& id) const;
    // The rows that show an object (a fire zone or an intruder area may have one row per plan).
    QList<TSiteTreeRow*> RowsOf(const void* object) const { return FRows.values(object); }
    // New plan item views of everything placed on the plan, laid out on a holder of that size; the
    // caller (the plan scene) owns them. With a sub-zone of the plan, which the holder then shows
    // enlarged: only the fire devices and intruder items placed in it.
    QList<TPlanItemGraphic*> MakePlanItems(
        TvirtualZoneObject* plan, const QSizeF& holder, const TVirtualZoneSubObject* subZone = nullptr) const;

    // ---- row texts ----
    static QString PlanText(const TvirtualZoneObject& plan);
    static QString FirePanelText(const TPanelObject& panel);
    static QString FireZoneText(const TzoneObject& zone, const QString& panelName);
    // A camera's row reads as the camera's reports write it (TCameraButtons::ItemText, with no state
    // yet): its name, not a detector's model and custom name.
    static QString DetectorText(const TsensorObject& sensor);
    static QString IntruderPanelText(const QString& name, const QString& ip);
    static QString VostrelAreaText(const TVostrelArea& area, const QString& panelName);
    static QString KeltoAreaText(const TKeltoArea& area, const QString& panelName);
    static QString IntruderItemText(const QString& customName, const QString& name);

    static constexpr quint32 FirePanelColour = 0xFF4169E1u;
    static constexpr quint32 IntruderPanelColour = 0xFFAFD2FBu;

private:
    template <typename... Args> TSiteTreeRow* AddRow(Args&&... args);
    void BuildPlans();
    void BuildFirePanels();
    void PlaceDetectors(const TReports& reports);
    void CreateVostrelUI(const TReports& reports);
    void CreateKeltoUI(const TReports& reports);
    TSiteTreeRow* PlanRow(const TvirtualZoneObject* plan) const;
    TSiteTreeRow* SubZoneRow(TvirtualZoneObject* plan, const QUuid& subZoneId, TSiteTreeRow* shadowZoneRow);
    // The sub-zone row's button (the room shown enlarged, with its callout), at the row's right end.
    void AddSubZoneButton(TSiteTreeRow* row);
    TSiteTreeRow* ShadowVostrelArea(TvirtualZoneObject* plan, TVostrelArea& area, const QString& text);
    TSiteTreeRow* ShadowKeltoArea(TvirtualZoneObject* plan, TKeltoArea& area, const QString& text);
    void Fail(const TReports& reports, const QString& what) const;

    TMasterObject& FMaster;
    QTreeWidget* FSites;
    QTreeWidget* FPanels;
    bool FBuilt = false;
    QMultiHash<const void*, TSiteTreeRow*> FRows;
    // (plan, sub-zone) and (plan, area) to the row made for it.
    QHash<QPair<const void*, QUuid>, TSiteTreeRow*> FSubZoneRows;
    QHash<QPair<const void*, const void*>, TSiteTreeRow*> FShadowAreaRows;
    std::vector<std::unique_ptr<TVostrelArea>> FShadowVostrelAreas;
    std::vector<std::unique_ptr<TKeltoArea>> FShadowKeltoAreas;
};
