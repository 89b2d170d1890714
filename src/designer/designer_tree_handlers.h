#pragma once
// What the designer's object tree hands to the main window: the progress overlay, the handlers of the
// tree items' clicks and double-clicks, of their buttons, and of a panel the fire tree had to drop. The
// main window implements it; tests fake it. Every call runs on the GUI thread.
#include <QString>

class QPushButton;
class QTreeWidgetItem;
class TKeltoArea;
class TKeltoPanel;
class TPanelObject;
class TPlanItemPresentation;
class TsensorButton;
class TsensorObject;
class TVirtualZoneSubObject;
class TVostrelArea;
class TVostrelPanel;
class TzoneObject;

class TDesignerTreeHandlers {
public:
    virtual ~TDesignerTreeHandlers() = default;

    // ---- progress overlay ----
    virtual void UpdateLoadProgress(bool isBuild, int currentProgress, int overallProgress,
        const QString& PanelData, const QString& ZoneData, const QString& SensorData)
    {
    }
    // One translated line with a full bar.
    virtual void UpdateLoadLabelNoProgress(const QString& updateMessage) { }

    // A fire panel whose items could not be built has been taken out of the tree and the site; message
    // names the panel and the cause.
    virtual void FirePanelDropped(const QString& message) { }

    // ---- fire panels, zones and detectors ----
    virtual void panelTview_clicked(TPanelObject& panel) { }
    virtual void ZoneClick(TzoneObject& zone) { }
    virtual void sensClicked(TsensorObject& sensor) { }
    virtual void blinkSensor(TsensorObject& sensor) { }
    virtual void cameraDblClick(TsensorObject& camera) { }
    virtual void remPanel(TPanelObject& panel) { }
    virtual void add_remove_Sensor(TsensorButton& button) { }
    // A sub-zone's tree item is made or moved: hook its own handlers and remove button.
    virtual void WireSubzoneItem(TVirtualZoneSubObject& subZone, QTreeWidgetItem& item) { }
    // A sub-zone row's remove button.
    virtual void RemoveSubzoneClick(TVirtualZoneSubObject& subZone) { }
    // A sub-zone's row: the plan view shows the sub-zone, and the sub-zone panel holds it.
    virtual void SubzoneClick(TVirtualZoneSubObject& subZone) { }

    // ---- Vostrel panels, areas, zones and outputs ----
    virtual void VostrelPanelClick(TVostrelPanel& panel) { }
    virtual void VostrelAreaClick(TVostrelArea& area) { }
    virtual void VostrelClicked(TPlanItemPresentation& item) { }
    virtual void ShowVostrelItemOnPlan(TPlanItemPresentation& item) { }
    virtual void remPanelVostrel(TVostrelPanel& panel) { }
    virtual void add_remove_vostrel_items(QPushButton& button, TPlanItemPresentation& item) { }

    // ---- Kelto panels, areas, zones and sirens ----
    virtual void KeltoPanelClick(TKeltoPanel& panel) { }
    virtual void KeltoAreaClick(TKeltoArea& area) { }
    virtual void KeltoClicked(TPlanItemPresentation& item) { }
    virtual void ShowKeltoItemOnPlan(TPlanItemPresentation& item) { }
    virtual void remPanelKelto(TKeltoPanel& panel) { }
    virtual void addRemoveKeltoItems(QPushButton& button, TPlanItemPresentation& item) { }

    // ---- tool tips of the tree's buttons (the key is the button's "tooltipKey" property) ----
    virtual void ToggleEventsBtnMouseEnter(QPushButton& button) { }
    virtual void ToggleEventsBtnMouseLeave(QPushButton& button) { }
};
