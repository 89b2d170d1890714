#pragma once
// One row of the designer's object tree: the site object it shows, and the order rows of one zone keep.
#include <QList>
#include <QPointer>
#include <QTreeWidgetItem>

#include <functional>
#include <variant>

class QPushButton;
class TDesignerTree;
class TKeltoArea;
class TKeltoPanel;
class TKeltoSiren;
class TKeltoZone;
class TPanelObject;
class TsensorObject;
class TVirtualZoneSubObject;
class TVostrelArea;
class TVostrelPanel;
class TVostrelPGM;
class TVostrelZone;
class TzoneObject;

// The object a row shows; none of them is owned by the row.
using TTreeObject = std::variant<std::monostate, TPanelObject*, TzoneObject*, TsensorObject*,
    TVirtualZoneSubObject*, TVostrelPanel*, TVostrelArea*, TVostrelZone*, TVostrelPGM*, TKeltoPanel*,
    TKeltoArea*, TKeltoZone*, TKeltoSiren*>;

// The object's address, the key under which the tree finds the row of an object.
const void* ObjectKey(const TTreeObject& object);

class TDesignerTreeItem : public QTreeWidgetItem {
public:
    static constexpr int ItemType = QTreeWidgetItem::UserType + 1;

    TDesignerTreeItem(TDesignerTree* owner, const TTreeObject& object);
    // Leaves the owner's index.
    ~TDesignerTreeItem() override;

    const TTreeObject& Object() const { return FObject; }
    template <typename T> T* As() const
    {
        const auto* p = std::get_if<T*>(&FObject);
        return p ? *p : nullptr;
    }

    // Rows sort by SortText (children of a zone).
    bool operator<(const QTreeWidgetItem& other) const override;

    // How the controls in front of the row's text are made, left to right: a row that moves loses its
    // controls and gets them made again.
    struct TControl {
        bool Button = false;
        int LeftMargin = 0;
        std::function<QPushButton*()> Make; // buttons only
    };
    QList<TControl> Controls;

private:
    QPointer<TDesignerTree> FOwner;
    TTreeObject FObject;
};
