#pragma once
// The property area below plandesk's object tree: one panel per kind of tree item (fire device or camera,
// fire zone, fire panel; Vostrel item, area, panel; Kelto item, area, panel). A click on a tree item
// fills and shows its panel; the panels edit the in-memory site, which reaches disk at the next project
// save. Panel settings are checked whole before any of them is stored; an item's display values go to
// the item at once or at Apply, to every item of the shown plan at "Apply to all", and back to the
// defaults at "Reset All". GUI thread only.
#include "designer/item_display_panel.h"
#include "designer/kelto_global_object.h"
#include "designer/vostrel_global_object.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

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
class TPanelObject;
class TPlanItemPresentation;
class TsensorObject;
class TvirtualZoneObject;
class TVostrelArea;
class TVostrelMaster;
class TVostrelPanel;
class TzoneObject;

// What the editor asks of the window around it.
struct TPropertyEditorHooks {
    // Shows the error box with the text of a language key.
    std::function<void(const QString& key)> ShowError;
    // The plan the plan view shows (none when none), and showing another one.
    std::function<TvirtualZoneObject*()> ShownPlan;
    std::function<void(TvirtualZoneObject*)> ShowPlan;
    // The picture open dialog: the chosen file, empty when cancelled.
    std::function<QString()> PickPicture;
    // The plan picture fitted into the view again.
    std::function<void()> FitPlanImage;
    // An item's look, size and place on the plan view drawn again after its values changed; unset, only
    // the look (fire items) or the stored size and place (intruder items) are taken.
    std::function<void(TsensorObject&)> RedrawSensor;
    std::function<void(TPlanItemPresentation&)> RedrawItem;
    // The toolbar's add/remove device button: 0 hidden, 1 add (a fire zone), 2 remove (a detector).
    std::function<void(int role)> SensorButtonRole;
    // The toolbar's new sub-zone button shown or hidden.
    std::function<void(bool visible)> SubzoneButtonVisible;
    // The footer's error line, cleared by fills and applies.
    QLabel* ErrorLabel = nullptr;
};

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

    // Copies the seven display values: 0 fire panel to Vostrel and Kelto, 1 Vostrel to fire to Kelto,
    // 2 Kelto to fire to Vostrel.
    void CopySettings(int mode);

    // ---- selections ----
    TsensorObject* GlblSensorObject() const { return FSensor; }
    TsensorObject* GlblCameraObject() const { return FCamera; }
    TzoneObject* GlblZoneObject() const { return FZone; }
    TPanelObject* GlblPanelObject() const { return FPanel; }
    const TVostrelGlobalObject& GlblVostrelObject() const { return FVostrelItem; }
    TVostrelArea* GlblVostrelArea() const { return FVostrelArea; }
    TVostrelPanel* GlblVostrelPanel() const { return FVostrelPanel; }
    const TKeltoGlobalObject& GlblKeltoObject() const { return FKeltoItem; }
    TKeltoArea* GlblKeltoArea() const { return FKeltoArea; }
    TKeltoPanel* GlblKeltoPanel() const { return FKeltoPanel; }
    // Every selection ended and every panel hidden (the site is about to go).
    void ForgetSelections();
    // The selections of a panel's items ended, and their panels hidden (the panel is about to go).
    void ForgetSelectionsOf(const TPanelObject& panel);
    void ForgetSelectionsOf(const TVostrelPanel& panel);
    void ForgetSelectionsOf(const TKeltoPanel& panel);

    // ---- panels ----
    TItemDisplayPanel* SensorPanel() const { return FSensorPanel; }
    TItemDisplayPanel* VostrelItemPanel() const { return FVostrelItemPanel; }
    TItemDisplayPanel* KeltoItemPanel() const { return FKeltoItemPanel; }
    QFrame* ZonePanel() const { return FZonePanel; }
    QFrame* FirePanelPanel() const { return FFirePanelPanel; }

private:
    void BuildPanels();
    void WireSensorPanel();
    void WireVostrelPanel();
    void WireKeltoPanel();
    TvirtualZoneObject* ShownPlan() const;
    bool OnShownPlan(const TPlanItemPresentation& item) const;
    void ShowError(const QString& key, QLineEdit* focus = nullptr);
    void ClearErrorLabel();
    void RefreshSensor(TsensorObject& sensor);
    void RefreshItem(TPlanItemPresentation& item);
    void StoreCurrentSettings(const TItemDisplayPanel::TValues& values, int fontSize);
    TPlanItemPresentation* HeldVostrelItem() const;
    TKeltoPlanItem* HeldKeltoItem() const;
    // Reads a picked picture: the file's path when one was chosen, fits and loads; else empty.
    bool PickPicture(QString& path, QImage& picture);
    void RenameVostrelCopies(TPlanItemPresentation& item, const QString& name);
    void RenameKeltoCopies(TKeltoPlanItem& item, const QString& name);
    // The name and tree row of each copy (the same index on the same panel) of a renamed item.
    template <class TRefs> void RenameCopies(const TRefs& copies, const QString& name);
    // The display half of an intruder item panel: the wiring of its fields and buttons to the item it
    // holds (none: nothing changes); apply, applyToAll and loadImage name the handlers of its buttons.
    void WireIntruderItemPanel(TItemDisplayPanel* p, std::function<TPlanItemPresentation*()> held,
        const char* apply, std::function<void()> applyStep, const char* applyToAll,
        std::function<void()> applyToAllStep, const char* loadImage, std::function<void()> loadImageStep);
    // Writes an intruder item panel into item: a new name (not at "Apply to all") to the item, its row and
    // its copies (renameCopies, which throws std::runtime_error when the item's panel is gone: the item
    // then keeps its display values); then the display values, then ownValues (the family's own fields).
    void ApplyIntruderItem(TPlanItemPresentation& item, bool applyToAll, TItemDisplayPanel& p,
        const std::function<void(const QString&)>& renameCopies, const std::function<void()>& ownValues);
    // "Apply to all" of a panel: its values (copied to the other panels by CopySettings(copyMode)) go to
    // every fire device of the shown plan and to every item of one intruder family there.
    void ApplyToAllOnShownPlan(int copyMode, TItemDisplayPanel::TFamily intruders);
    // The picture load of an intruder item panel: the picked picture on item, its preview and its plan
    // picture; namesFile: the item names its picture file. The picture, or a null one when none was taken.
    QImage LoadItemPicture(TPlanItemPresentation& item, TItemDisplayPanel& p, bool namesFile);
    // A clicked item placed on a plan brings that plan into the view.
    void ShowPlanOf(const TPlanItemPresentation& item);
    // An intruder area's name panel, and its save: a non-empty name goes to the area and its row.
    template <class TArea> void ShowAreaPanel(TArea& area, TArea*& held, QLineEdit& name, QFrame& panel);
    template <class TArea> void SaveAreaName(TArea* area, const QLineEdit& name);
    // An intruder panel's connection fields (both families keep the same ones): filled from panel and shown
    // in settings, the address field focused ...
    template <class TPanel>
    void ShowPanelSettings(
        TPanel& panel, QFrame& settings, QLineEdit& name, QLineEdit& ip, QLineEdit& port, QLineEdit& pcid);
    // ... and stored into panel, all of them or none: false, with the refused field's message shown and that
    // field focused, when one is refused (or there is no panel).
    template <class TPanel>
    bool SavePanelSettings(TPanel* panel, QLineEdit& name, QLineEdit& ip, QLineEdit& port, QLineEdit& pcid);
    void SetRowText(const void* object, const QString& text);
    template <typename F> void WithTreeUpdatesSuspended(F&& step);

    QWidget& FHolder;
    TDesignerTree& FTree;
    TMasterObject& FMaster;
    TVostrelMaster& FVostrel;
    TKeltoMaster& FKelto;
    TPropertyEditorHooks FHooks;
    bool FFilling = false;

    TsensorObject* FSensor = nullptr;
    TsensorObject* FCamera = nullptr;
    TzoneObject* FZone = nullptr;
    TPanelObject* FPanel = nullptr;
    TVostrelGlobalObject FVostrelItem;
    TVostrelArea* FVostrelArea = nullptr;
    TVostrelPanel* FVostrelPanel = nullptr;
    TKeltoGlobalObject FKeltoItem;
    TKeltoArea* FKeltoArea = nullptr;
    TKeltoPanel* FKeltoPanel = nullptr;
    QImage FKeltoPreview;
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
    QFrame* FVostrelPanelPanel = nullptr;
    QLineEdit* FVostrelIP = nullptr;
    QLineEdit* FVostrelPort = nullptr;
    QLineEdit* FVostrelName = nullptr;
    QLineEdit* FVostrelPCID = nullptr;
    QFrame* FKeltoAreaPanel = nullptr;
    QLineEdit* FKeltoAreaName = nullptr;
    QFrame* FKeltoPanelPanel = nullptr;
    QLineEdit* FKeltoIP = nullptr;
    QLineEdit* FKeltoPort = nullptr;
    QLineEdit* FKeltoName = nullptr;
    QLineEdit* FKeltoPCID = nullptr;
};
