#pragma once
// The item panes of the two intruder families in the property area: the Vostrel item pane (a PGM, a zone
// or a bus device) and the Kelto item pane (a zone or a siren). Each holds the item the installer clicked,
// fills its fields from it, takes the caption switches, colours and font size to the item at once (and
// the Vostrel size as well), and writes the whole pane into an item at Apply: a new name to the item, its
// tree row and its copies, the display values, the Kelto type and picture. The property editor wires the
// panes' buttons to its handlers and runs "Apply to all". GUI thread only.
#include "designer/item_display_panel.h"
#include "designer/kelto_global_object.h"
#include "designer/vostrel_global_object.h"

#include <QImage>
#include <QObject>

#include <functional>

class TKeltoMaster;
class TKeltoPanel;
class TKeltoPlanItem;
class TPlanItemPresentation;
class TPropertyContext;
class TVostrelMaster;
class TVostrelPanel;

class TRemovedObjects;

class TIntruderItemPanes : public QObject {
public:
    TIntruderItemPanes(TPropertyContext& context, TVostrelMaster& vostrel, TKeltoMaster& kelto,
        TItemDisplayPanel& vostrelPane, TItemDisplayPanel& keltoPane, QObject* parent = nullptr);

    // ---- Vostrel ----
    const TVostrelGlobalObject& VostrelItem() const { return FVostrelItem; }
    TPlanItemPresentation* HeldVostrelItem() const;
    void VostrelClicked(TPlanItemPresentation& item);
    void FillVostrelPanel(TPlanItemPresentation& item);
    // Writes the Vostrel item pane into item (a PGM, zone or device).
    void ApplyVostrelItem(TPlanItemPresentation* item, bool applyToAll);
    // A picked picture for the held item: a device keeps it inside its own record, PGMs and zones name a
    // picture file.
    void LoadVostrelPicture();

    // ---- Kelto ----
    const TKeltoGlobalObject& KeltoItem() const { return FKeltoItem; }
    TKeltoPlanItem* HeldKeltoItem() const;
    void KeltoClicked(TPlanItemPresentation& item);
    void FillKeltoPanel(TKeltoPlanItem& item);
    void ApplyKeltoItem(TKeltoPlanItem* item, bool applyToAll);
    // The chosen type's picture in the preview.
    void KeltoTypeChanged();
    void LoadKeltoPicture();

    // Both held items ended.
    void Forget();
    // A held item among gone's objects (a Kelto item also with its panel) ended.
    void ForgetRemoved(const TRemovedObjects& gone);

private:
    // The display half of an item pane: its fields wired to the item it holds (none: nothing changes).
    void WireFields(TItemDisplayPanel& p, std::function<TPlanItemPresentation*()> held);
    void RenameVostrelCopies(TPlanItemPresentation& item, const QString& name);
    void RenameKeltoCopies(TKeltoPlanItem& item, const QString& name);
    // The name and tree row of each copy (the same index on the same panel) of a renamed item.
    template <class TRefs> void RenameCopies(const TRefs& copies, const QString& name);
    // Writes an item pane into item: a new name (not at "Apply to all") to the item, its row and its
    // copies (renameCopies, which throws std::runtime_error when the item's panel is gone: the item then
    // keeps its display values); then the display values, then ownValues (the family's own fields).
    void ApplyIntruderItem(TPlanItemPresentation& item, bool applyToAll, TItemDisplayPanel& p,
        const std::function<void(const QString&)>& renameCopies, const std::function<void()>& ownValues);
    // The picked picture on item, its preview and its plan picture; namesFile: the item names its picture
    // file. The picture, or a null one when none was taken.
    QImage LoadItemPicture(TPlanItemPresentation& item, TItemDisplayPanel& p, bool namesFile);
    // A clicked item placed on a plan brings that plan into the view.
    void ShowPlanOf(const TPlanItemPresentation& item);

    TPropertyContext& FContext;
    TVostrelMaster& FVostrel;
    TKeltoMaster& FKelto;
    TItemDisplayPanel& FVostrelPane;
    TItemDisplayPanel& FKeltoPane;
    bool FFilling = false;
    TVostrelGlobalObject FVostrelItem;
    TKeltoGlobalObject FKeltoItem;
    QImage FKeltoPreview;
};
