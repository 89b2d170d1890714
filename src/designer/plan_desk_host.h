#pragma once
// What ties plandesk's plans to the rest of its window: the plan desk made with its questions (confirm,
// the sub-zone of an item, the name of a drawn sub-zone) and its wiring to the tree, the plan edit panel,
// the sub-zone panel and the toolbar; the property editor's hooks into the plans and the toolbar; and the
// tree's row buttons and double-clicks served by the plans (place or take off an intruder item, remove a
// sub-zone, edit a camera).
#include <QObject>

class QGraphicsView;
class QTreeWidgetItem;
class TMainWindow;
class TPlanDesk;
class TPlanItemPresentation;
class TsensorObject;
class TVirtualZoneSubObject;
struct TPropertyEditorHooks;

class TPlanDeskHost : public QObject {
    Q_OBJECT

public:
    explicit TPlanDeskHost(TMainWindow& window);

    // The window's plan desk on view, wired to the window's panes (which are made before it).
    TPlanDesk* MakePlanDesk(QGraphicsView& view);
    // The hooks of a new site's property editor.
    TPropertyEditorHooks PropertyEditorHooks();

    // The tree's place/take-off button of an intruder item: the item becomes the current row, is placed
    // or taken off the plan shown, and its property panel shows it.
    void ToggleIntruderFromTree(TPlanItemPresentation& item, bool kelto);
    // A sub-zone's row gets its remove button, whose clicks reach RemoveSubzoneClick.
    void WireSubzoneItem(TVirtualZoneSubObject& subZone, QTreeWidgetItem& item);
    void RemoveSubzoneClick(TVirtualZoneSubObject& subZone);
    // A camera row's double-click: the row current, then the camera editor.
    void cameraDblClick(TsensorObject& camera);

private:
    TMainWindow& FWindow;
};
