#pragma once
// What ties plandesk's plans to the rest of its window: the plan desk made with its questions (confirm,
// the sub-zone of an item, the name of a drawn sub-zone) and its wiring to the tree, the plan edit panel,
// the sub-zone panel and the toolbar; the property editor's hooks into the plans and the toolbar; and the
// tree's row buttons and double-clicks served by the plans (place or take off an intruder item, remove a
// sub-zone, edit a camera). It holds the plan desk it made.
#include "shell/style_switch.h"

#include <QObject>
#include <QString>

#include <functional>

class QGraphicsView;
class QLabel;
class QTreeWidgetItem;
class QWidget;
class TDesignerBoxes;
class TDesignerDialogs;
class TDesignerHeader;
class TMasterObject;
class TPlanDesk;
class TPlanItemPresentation;
class TPlanSection;
class TPropertyPane;
class TsensorObject;
class TTreePane;
class TvirtualZoneObject;
class TVirtualZoneSubObject;
struct TPropertyEditorHooks;

// What the plans are wired to.
struct TPlanDeskHostContext {
    // The window: the plan desk's parent, the picture dialog's parent.
    QWidget* Window = nullptr;
    TDesignerBoxes* Boxes = nullptr;
    TDesignerDialogs* Dialogs = nullptr;
    TDesignerHeader* Header = nullptr;
    TTreePane* TreePane = nullptr;
    TPropertyPane* PropertyPane = nullptr;
    TPlanSection* PlanSection = nullptr;
    // The footer's message line.
    QLabel* ErrorLine = nullptr;
    std::function<TMasterObject*()> Master;
    std::function<TStyleBook()> Style;
    // Shows a plan (when there is a site with its plan layout).
    std::function<void(TvirtualZoneObject*)> ShowPlan;
    // The property panels' picture dialog as the window has it (tests replace it); the file dialog when
    // it is empty.
    const std::function<QString()>* PickItemPicture = nullptr;
};

class TPlanDeskHost : public QObject {
    Q_OBJECT

public:
    explicit TPlanDeskHost(TPlanDeskHostContext context);

    // The plan desk on view, wired to the panes (which are made before it).
    TPlanDesk* MakePlanDesk(QGraphicsView& view);
    TPlanDesk* PlanDesk() const { return FPlanDesk; }
    // The plan shown (none before the first is selected).
    TvirtualZoneObject* ShownPlan() const;
    // The hooks of a new site's property editor.
    TPropertyEditorHooks PropertyEditorHooks();
    // The sub-zone panel's Apply: its values into the selected sub-zone.
    void btnApplySubzoneChangesClick();

    // The tree's place/take-off button of an intruder item: the item is placed or taken off the plan
    // shown, then taken in hand (its row highlighted, its property panel shown).
    void ToggleIntruderFromTree(TPlanItemPresentation& item, bool kelto);
    // A sub-zone's row gets its remove button, whose clicks reach RemoveSubzoneClick.
    void WireSubzoneItem(TVirtualZoneSubObject& subZone, QTreeWidgetItem& item);
    void RemoveSubzoneClick(TVirtualZoneSubObject& subZone);
    // A sub-zone's row taken in hand: the plan view shows the sub-zone enlarged, the sub-zone panel it.
    void SubzoneClick(TVirtualZoneSubObject& subZone);
    // A camera row's double-click: the camera in hand, then the camera editor.
    void cameraDblClick(TsensorObject& camera);

private:
    TPlanDeskHostContext FContext;
    TPlanDesk* FPlanDesk = nullptr;
};
