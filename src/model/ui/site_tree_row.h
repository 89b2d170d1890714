#pragma once
// One row of the monitor's sites or panels tree: the site object it shows (not owned), its caption, and
// its state picture, which follows the object's live state. The row registers as a view of the object's
// GUID, so a change written by a panel link redraws it on the GUI thread without any walk of the tree.
#include "model/ui/live_views.h"

#include <QTreeWidgetItem>
#include <QUuid>

#include <optional>
#include <utility>

#include <variant>

class TKeltoArea;
class TKeltoPanel;
class TKeltoSiren;
class TKeltoZone;
class TLiveState;
class TPanelObject;
class TsensorObject;
class TVirtualZoneSubObject;
class TvirtualZoneObject;
class TVostrelArea;
class TVostrelPanel;
class TVostrelPGM;
class TVostrelZone;
class TzoneObject;

// The object a row shows.
using TSiteObject = std::variant<std::monostate, TvirtualZoneObject*, TPanelObject*, TzoneObject*,
    TsensorObject*, TVirtualZoneSubObject*, TVostrelPanel*, TVostrelArea*, TVostrelZone*, TVostrelPGM*,
    TKeltoPanel*, TKeltoArea*, TKeltoZone*, TKeltoSiren*>;

class TSiteTreeRow : public QTreeWidgetItem, public TLiveView {
public:
    static constexpr int ItemType = QTreeWidgetItem::UserType + 20;

    // live: the object's live state (none for a sub-zone row, which shows no state).
    TSiteTreeRow(QTreeWidget* tree, const TSiteObject& object, TLiveState* live, const QString& text);
    TSiteTreeRow(QTreeWidgetItem* parent, const TSiteObject& object, TLiveState* live, const QString& text);
    ~TSiteTreeRow() override;
    TSiteTreeRow(const TSiteTreeRow&) = delete;
    TSiteTreeRow& operator=(const TSiteTreeRow&) = delete;

    const TSiteObject& Object() const { return FObject; }
    template <typename T> T* As() const
    {
        const auto* p = std::get_if<T*>(&FObject);
        return p ? *p : nullptr;
    }
    TLiveState* Live() const { return FLive; }
    // The GUID of the object shown (null for none).
    QUuid ObjectId() const;
    QString Text() const { return text(0); }

    // Shows the state picture the live state names now.
    void RefreshIndicator();
    // Rows sort by their texts, letter case ignored.
    bool operator<(const QTreeWidgetItem& other) const override;
    // Negative, zero or positive as a's text sorts before, with or after b's, letter case ignored.
    static int CompareItemText(const QTreeWidgetItem& a, const QTreeWidgetItem& b);

    // TLiveView
    void LiveStateChanged(TLiveChanges changes) override;

private:
    void Init();

    TSiteObject FObject;
    TLiveState* FLive = nullptr;
    // The state picture the row shows (none before the first).
    std::optional<std::pair<TIndicatorSource, QString>> FShownPicture;
};
