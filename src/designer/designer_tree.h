#pragma once
// The designer's object tree as the tree builders and the main window share it: one row per site object
// with the controls in front of its text (place and remove buttons, preview picture), the plan picture of
// every placeable object waiting on the plan layout, the class colours of the two styles, and the clicks
// and double-clicks of the rows passed on to the main window's handlers. It keeps the item in hand, which
// the highlighted row and the property panel both show (Take).
#include "designer/designer_tree_item.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

class QImage;
class QLabel;
class QPixmap;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDesignerTreeHandlers;
class TDesignerTreeView;
class TPlanItemGraphic;
class TPlanScene;
class TRemovedObjects;

class TDesignerTree : public QObject {
    Q_OBJECT

public:
    enum class TStyle { Light, Dark };

    // Font colours of the item classes (light style, dark style).
    static constexpr std::uint32_t ItemLight = 0xFF081D44u; // detectors, intruder zones, outputs, sirens
    static constexpr std::uint32_t ItemDark = 0xFFFFFFFFu;
    static constexpr std::uint32_t PanelLight = 0xFF00008Bu; // panels of every family
    static constexpr std::uint32_t PanelDark = 0xFFADD8E6u;
    static constexpr std::uint32_t GroupLight = 0xFF006400u; // fire zones, sub-zones, intruder areas
    static constexpr std::uint32_t GroupDark = 0xFF07FC97u;

    // tree: the main window's object tree, whose widget lets only the left button pick a row; layout: the
    // plan layout that holds every item's plan picture. Both must outlive this object.
    TDesignerTree(TDesignerTreeView& tree, TPlanScene& layout, TDesignerTreeHandlers& handlers,
        QObject* parent = nullptr);
    ~TDesignerTree() override;

    QTreeWidget& Tree() const;
    TPlanScene& Layout() const { return FLayout; }
    TDesignerTreeHandlers& Handlers() const { return FHandlers; }

    // The main window's image list of the tree buttons; an index outside it gives no icon.
    void SetImageList(const QList<QIcon>& images) { FImages = images; }
    QIcon Image(int index) const { return FImages.value(index); }

    // The style shown: setting it gives every row its class colour again.
    TStyle Style() const { return FStyle; }
    void SetStyle(TStyle style);

    // ---- the item in hand ----
    // The highlighted row (the tree's current and only selected row) and the property panel show one item,
    // the item in hand, and it changes here only. object becomes the item in hand: its row is highlighted
    // (no row when it has none), and show, when given, opens its property panel. A panel that did not open
    // leaves what the panel shows in hand. Every gesture that reaches the tree's rows comes here: a left
    // press picks the row pressed, a key the row it moves to, a double-click on a fire zone the zone's last
    // unplaced detector, and so do the plan's icons, the rows' place buttons, a drop, a new device's row.
    void Take(const void* object, const std::function<void()>& show);
    // Take with the row's object and its click handler.
    void TakeRow(QTreeWidgetItem* row);
    // A panel that showed one of objects closed: when the item in hand is among them, nothing is in hand
    // and no row is highlighted.
    void Release(const QList<const void*>& objects);
    const void* InHand() const { return FInHand; }
    // What the property panel shows now (its item; none without a panel), asked of owner while it lives:
    // Take keeps in hand what a panel shows.
    void SetShownItems(QObject* owner, std::function<QList<const void*>()> shown);

    // ---- rows ----
    // A new row for object below parent (a top-level row when parent is none); it becomes the object's row.
    TDesignerTreeItem* AddItem(const TTreeObject& object, QTreeWidgetItem* parent);
    // The row of an object, or none.
    TDesignerTreeItem* ItemOf(const void* object) const { return FItems.value(object); }
    // Frees a row with every row below it and the plan pictures of their objects; the highlight stays on
    // the item in hand, on no row when its row went.
    void RemoveItem(TDesignerTreeItem* item);
    // A row that goes leaves the index (rows call it as they are freed).
    void Unregister(TDesignerTreeItem* item);
    // gone's objects are about to be freed: their rows go (with their highlight) and so do their plan
    // pictures, also of objects without a row. The rows of other objects below them stay, with their
    // pictures: they move up to the nearest row that stays, or to the top level.
    void ForgetRemoved(const TRemovedObjects& gone);

    // ---- the controls in front of a row's text, left to right in the order added ----
    // A button made by make (made again when the row moves); its clicks go to the handler of the row's
    // object (remove a panel, place or unplace an item).
    QPushButton* AddRowButton(
        QTreeWidgetItem* item, const std::function<QPushButton*()>& make, int leftMargin);
    QLabel* AddRowPreview(QTreeWidgetItem* item, const QImage& picture, int leftMargin);
    // Moves a row with every row below it under parent (none: to the top level); their buttons and
    // previews come along, as they look now, and the highlight stays on the item in hand.
    void MoveItem(QTreeWidgetItem* item, QTreeWidgetItem* parent);
    QPushButton* ButtonOf(const QTreeWidgetItem* item) const;
    QLabel* PreviewOf(const QTreeWidgetItem* item) const;
    // A tree button's look: its style name ("add_btn", "rem_btn", property "styleLookup"), its picture of
    // the image list (property "imageIndex", -1 for none: the style's own picture, place for "add_btn" and
    // remove for "rem_btn") and the key of its tool tip ("tooltipKey").
    void SetButtonLook(
        QPushButton& button, const QString& style, int imageIndex, const QString& tooltipKey) const;

    // ---- plan pictures: on the plan layout, which owns them ----
    void SetGraphic(const void* object, TPlanItemGraphic* graphic);
    TPlanItemGraphic* GraphicOf(const void* object) const;

    // ---- style ----
    // The class colour of the row's object in the current style; rows of other classes keep theirs.
    void OnApplyStyle(QTreeWidgetItem* item);
    void ChangeFontCOlor(QTreeWidgetItem* item, std::uint32_t light, std::uint32_t dark);
    static std::uint32_t FontColor(const QTreeWidgetItem* item);
    // Below zero, zero or above zero as Left's text sorts before, with or after Right's: character codes
    // compared one by one after folding a to z to upper case.
    static int SortText(const QTreeWidgetItem* Left, const QTreeWidgetItem* Right);

    // ---- double-clicks ----
    // Fire and Vostrel panel rows: Expanded toggles; the row opens or closes with everything below it.
    void PanelItemDblClick(QTreeWidgetItem* item);
    // A fire zone row: the zone's last detector not placed on a plan is taken in hand.
    void ZoneItemDblClick(QTreeWidgetItem* item);
    // Closes the whole tree and opens item with everything below it.
    void ShowOnly(QTreeWidgetItem* item);
    // Opens or closes item with everything below it.
    void ExpandAll(QTreeWidgetItem* item, bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The highlight put on the item in hand's row (none when it has none), if it is elsewhere.
    void ShowInHand();
    // The tree's current row or selection changed: by the installer's gesture, told once the widget has
    // handled it; by anything else, put back.
    void HighlightChanged();
    // A row clicked, or reached by a key or a double-click: taken in hand unless it is already.
    void ItemClicked(QTreeWidgetItem* item);
    // The row's click handler: its property panel opens.
    void ShowPanelOf(QTreeWidgetItem* item);
    void ItemDoubleClicked(QTreeWidgetItem* item);
    QWidget* Row(QTreeWidgetItem* item);
    void SetRowWidth(QTreeWidgetItem* item, QWidget* row, int width, int controlHeight);
    QPushButton* PlaceButton(QTreeWidgetItem* item, QPushButton* button, int leftMargin);
    QLabel* PlacePreview(QTreeWidgetItem* item, const QPixmap& picture, int leftMargin);
    void ButtonClicked(QTreeWidgetItem* item, QPushButton* button);
    void ForgetGraphics(QTreeWidgetItem* item);

    TDesignerTreeView& FTree;
    TPlanScene& FLayout;
    TDesignerTreeHandlers& FHandlers;
    QList<QIcon> FImages;
    TStyle FStyle = TStyle::Light;
    QHash<const void*, TDesignerTreeItem*> FItems;
    QHash<const void*, QPointer<TPlanItemGraphic>> FGraphics;
    const void* FInHand = nullptr;
    // The highlight is being put where the item in hand is (or the rows rearranged): not a gesture.
    bool FShowing = false;
    QPointer<QObject> FShownItemsOwner;
    std::function<QList<const void*>()> FShownItems;
};
