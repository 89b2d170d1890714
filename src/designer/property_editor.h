#pragma once
// The property area below plandesk's object tree: one panel per kind of tree item (fire device or camera,
// fire zone, fire panel; Vostrel item, area, panel; Kelto item, area, panel). A click on a tree item
// fills and shows its panel; the panels edit the in-memory site, which reaches disk at the next project
// save. Panel settings are checked whole before any of them is stored; an item's display values go to
// the item at once or at Apply, to every item of the shown plan at "Apply to all", and back to the
// defaults at "Reset All". The editor keeps the fire panes and the area and connection panes; the intruder
// item panes' fields are TIntruderItemPanes', an intruder panel's connection pane is a TPanelConnectionPane,
// and the steps every pane shares are TPropertyContext's. GUI thread only.
#include "designer/intruder_item_panes.h"
#include "designer/item_display_panel.h"
#include "designer/kelto_global_object.h"
#include "designer/property_context.h"
#include "designer/vostrel_global_object.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TDesignerTree;
class TKeltoArea;
class TKeltoMaster;
class TKeltoPanel;
class TKeltoPlanItem;
class TMasterObject;
class TPanelConnectionPane;
class TPanelObject;
class TRemovedObjects;
class TPlanItemPresentation;
class TsensorObject;
class TvirtualZoneObject;
class TVostrelArea;
class TVostrelMaster;
class TVostrelPanel;
class TzoneObject;

class TPropertyEditor : public QObject {
    Q_OBJECT

public:
    // The panels are made inside holder (the property area, which must have a box layout); the tree and
    // the site outlive the editor.
    TPropertyEditor(QWidget& holder, TDesignerTree& tree, TMasterObject& master, TVostrelMaster& vostrel,
        TKeltoMaster& kelto, TPropertyEditorHooks hooks, QObject* parent = nullptr);
    ~TPropertyEditor() override;

    // ---- switching ----
    // Shows the holder's panel of that name and hides the other panels; an empty name hides them all.
    void ShowHideSettingsPanels(const QString& name);
    // Shows one panel (none: every panel hidden) and sets the toolbar's device button.
    void ShowSettingsPanel(QWidget* panel);
    // The panel shown now, or none.
    QWidget* ShownPanel() const;
    // The plan view shows plan: when it is another plan than before, an item panel whose item is not on
    // it closes (its Apply would edit an item the installer no longer sees).
    void PlanShown(const TvirtualZoneObject* plan);

    // ---- fire devices, zones and panels ----
    void sensClicked(TsensorObject& sensor);
    void FillSensorPanel(TsensorObject& sensor);
    void ApplySensorSettings(TsensorObject* sensor, bool applyToAll);
    void Apply_buttonClick();
    void apply_to_allClick();
    void resetBtnClick();
    void Button5Click();
    void ZoneClick(TzoneObject& zone);
    void zone_button_saveClick();
    void panelTview_clicked(TPanelObject& panel);
    void PanelName_saveBtnClick();
    void panelNameCancel_btnClick();

    // ---- Vostrel items, areas and panels ----
    void VostrelClicked(TPlanItemPresentation& item);
    void FillVostrelPanel(TPlanItemPresentation& item);
    // Writes the Vostrel item panel into item (a PGM, zone or device).
    void ApplyVostrelItem(TPlanItemPresentation* item, bool applyToAll);
    void Vostrel_ApplyBtnClick();
    void Vostrel_ApplyToAllBtnClick();
    void Vostrel_LoadImageBtnClick();
    void VostrelAreaClick(TVostrelArea& area);
    void VostrelZoneSaveClick();
    void VostrelPanelClick(TVostrelPanel& panel);
    void VostrelPanelSave_btnClick();

    // ---- Kelto items, areas and panels ----
    void KeltoClicked(TPlanItemPresentation& item);
    void FillKeltoPanel(TKeltoPlanItem& item);
    void ApplyKeltoItem(TKeltoPlanItem* item, bool applyToAll);
    void KeltoZoneApplyButtonClick();
    void KeltoZoneApplyToAllButtonClick();
    void LoadImageButtonClick();
    void KeltoZoneTypeComboBoxChange();
    void KeltoAreaClick(TKeltoArea& area);
    void KeltoAreaSaveButtonClick();
    void KeltoPanelClick(TKeltoPanel& panel);
    void KeltoPanelSaveButtonClick();

    // Copies the seven display values between the panels: 0 fire panel to Vostrel and Kelto, 1 Vostrel
    // to fire to Kelto, 2 Kelto to fire to Vostrel. Only the panels change: the items they hold keep
    // their values.
    void CopySettings(int mode);

    // ---- selections ----
    // The item whose panel is shown now (none while another panel, or none, is shown): what the toolbar's
    // commands act on. It is the item in hand, which the tree's highlighted row shows too.
    TsensorObject* ShownSensor() const;
    TzoneObject* ShownZone() const;
    TsensorObject* GlblSensorObject() const { return FSensor; }
    TsensorObject* GlblCameraObject() const { return FCamera; }
    TzoneObject* GlblZoneObject() const { return FZone; }
    TPanelObject* GlblPanelObject() const { return FPanel; }
    const TVostrelGlobalObject& GlblVostrelObject() const { return FItems->VostrelItem(); }
    TVostrelArea* GlblVostrelArea() const { return FVostrelArea; }
    TVostrelPanel* GlblVostrelPanel() const { return FVostrelPanel; }
    const TKeltoGlobalObject& GlblKeltoObject() const { return FItems->KeltoItem(); }
    TKeltoArea* GlblKeltoArea() const { return FKeltoArea; }
    TKeltoPanel* GlblKeltoPanel() const { return FKeltoPanel; }
    // Every selection ended and every panel hidden (the site is about to go).
    void ForgetSelections();
    // The selections of a panel's items ended, and their panels hidden (the panel is about to go).
    void ForgetSelectionsOf(const TPanelObject& panel);
    void ForgetSelectionsOf(const TVostrelPanel& panel);
    void ForgetSelectionsOf(const TKeltoPanel& panel);
    // The selections of gone's objects ended; a panel that showed one of them closes (its row goes out of
    // the highlight with it). The removal of the whole site ends every selection.
    void ForgetRemoved(const TRemovedObjects& gone);

    // ---- panels ----
    TItemDisplayPanel* SensorPanel() const { return FSensorPanel; }
    TItemDisplayPanel* VostrelItemPanel() const { return FVostrelItemPanel; }
    TItemDisplayPanel* KeltoItemPanel() const { return FKeltoItemPanel; }
    QFrame* ZonePanel() const { return FZonePanel; }
    QFrame* FirePanelPanel() const { return FFirePanelPanel; }

protected:
    // Every way a panel of the holder closes (a switch, a removal, an export, another plan) hides it:
    // what it showed leaves the hand (TDesignerTree::Release), and its row the highlight.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPanels();
    void WireSensorPanel();
    void WireVostrelPanel();
    void WireKeltoPanel();
    // The buttons of an intruder item pane; apply, applyToAll and loadImage name their handlers.
    void WireItemButtons(TItemDisplayPanel& p, const char* apply, std::function<void()> applyStep,
        const char* applyToAll, std::function<void()> applyToAllStep, const char* loadImage,
        std::function<void()> loadImageStep);
    // "Apply to all" of a panel: its display values (shown in the other panels by CopySettings(copyMode))
    // go to every item of the shown plan of the same family and kind as the item the panel holds (every
    // fire device when the fire panel holds none). No type, picture or name changes.
    void ApplyToAllOnShownPlan(int copyMode, TItemDisplayPanel::TFamily family);
    // An intruder panel's connection pane shown, its address field focused.
    void ShowConnectionPane(TPanelConnectionPane& pane);
    // An intruder area's name panel, and its save: a non-empty name goes to the area and its row.
    template <class TArea> void ShowAreaPanel(TArea& area, TArea*& held, QLineEdit& name, QFrame& panel);
    template <class TArea> void SaveAreaName(TArea* area, const QLineEdit& name);
    // The objects of the tree whose values a panel of the holder shows (none for another widget).
    QList<const void*> ShownObjects(const QWidget* panel) const;
    // The closed panel's items are no longer in hand, nor their rows highlighted.
    void PanelClosed(const QWidget* panel);

    QWidget& FHolder;
    TMasterObject& FMaster;
    TPropertyContext FContext;
    // The Vostrel and Kelto item panes' own half.
    TIntruderItemPanes* FItems = nullptr;
    bool FFilling = false;
    QUuid FShownPlan;

    TsensorObject* FSensor = nullptr;
    TsensorObject* FCamera = nullptr;
    TzoneObject* FZone = nullptr;
    TPanelObject* FPanel = nullptr;
    TVostrelArea* FVostrelArea = nullptr;
    TVostrelPanel* FVostrelPanel = nullptr;
    TKeltoArea* FKeltoArea = nullptr;
    TKeltoPanel* FKeltoPanel = nullptr;
    QList<QPointer<QWidget>> FPanels;

    TItemDisplayPanel* FSensorPanel = nullptr;
    TItemDisplayPanel* FVostrelItemPanel = nullptr;
    TItemDisplayPanel* FKeltoItemPanel = nullptr;
    QFrame* FZonePanel = nullptr;
    QWidget* FZoneNameRow = nullptr;
    QLineEdit* FZoneNameEdit = nullptr;
    QFrame* FFirePanelPanel = nullptr;
    QLineEdit* FFireName = nullptr;
    QLineEdit* FFireIP = nullptr;
    QLineEdit* FFirePort = nullptr;
    QPushButton* FFireSave = nullptr;
    QFrame* FVostrelAreaPanel = nullptr;
    QLineEdit* FVostrelAreaName = nullptr;
    TPanelConnectionPane* FVostrelPanelPanel = nullptr;
    QFrame* FKeltoAreaPanel = nullptr;
    QLineEdit* FKeltoAreaName = nullptr;
    TPanelConnectionPane* FKeltoPanelPanel = nullptr;
};
