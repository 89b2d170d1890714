#pragma once
// A Kelto intruder panel: identity, network address and PC ID, its areas, its mail selection, and the
// live state the intruder link keeps on it (status bytes, counters, link state, indicator, messages).
#include "model/live/live_state.h"
#include "model/services/email_settings.h"
#include "model/services/program_mode.h"

#include <QDomElement>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <atomic>
#include <memory>
#include <variant>
#include <vector>

class TKeltoArea;
class TKeltoZone;
class TKeltoSiren;

// One entry of the panel's match list: what findItemsByIndex found, owned by its area or panel.
using TKeltoItemRef = std::variant<TKeltoArea*, TKeltoZone*, TKeltoSiren*>;

class TKeltoPanel {
public:
    // Item kinds of findItemsByIndex.
    enum : int { AreaItems = 0, ZoneItems = 1, SirenItems = 2 };

    explicit TKeltoPanel(TProgramMode mode = TProgramMode::Monitor);
    TKeltoPanel(const TKeltoPanel&) = delete;
    TKeltoPanel& operator=(const TKeltoPanel&) = delete;
    ~TKeltoPanel();

    TProgramMode Mode() const { return FMode; }

    const std::vector<std::unique_ptr<TKeltoArea>>& KeltoAreas() const { return FKeltoAreas; }
    TKeltoArea* AddArea(std::unique_ptr<TKeltoArea> area);
    // The first area whose ID equals id; none when there is none.
    TKeltoArea* FindAreaByID(const QUuid& id) const;

    // Clears MatchedItems, then collects the areas (kind 0), zones (1) or sirens (2) whose index position
    // equals ind, area by area in list order; any other kind finds nothing.
    const std::vector<TKeltoItemRef>& findItemsByIndex(qint32 ind, qint32 ItemType);
    const std::vector<TKeltoItemRef>& MatchedItems() const { return FMatchedItems; }

    // ---- identity and address (GUI thread, fixed once loading ends) ----
    QUuid ID;
    QString PanelName;
    // The family tag of the export's panel ID; a panel file is recognised by it.
    QString PanelType;
    // The panel's remote access code: a secret, never logged or shown.
    QString PCID;
    QString IP;
    quint16 Port = 0;
    // Tree-view bookkeeping of the programs; the model neither sets nor reads them.
    bool CreatedGui = false;
    bool Expanded = false;

    // ---- live state: status bytes, item counters, link status, indicator, status messages ----
    TLiveState& Live() { return FLive; }
    const TLiveState& Live() const { return FLive; }

    // The mail selection of this panel; none until the mail options set it (no mail is sent then).
    TEmailSettingsListPtr EmailSettings() const { return FEmailSettings.load(); }
    void SetEmailSettings(TEmailSettingsListPtr value) { FEmailSettings.store(std::move(value)); }

    // Project record: the attributes of the panel file's root element, on the element just opened:
    // "GUID", "Type", "PanelName" (as held), "IP", "PORT", "PCID".
    void WritePanelAttributes(QXmlStreamWriter& writer) const;
    // Reads them back from the root element. A stored port 7000 becomes 502; an absent or empty PCID
    // takes the default panel PC ID of the settings. Raises "Error loading Kelto Panel " + the message.
    void ReadPanelAttributes(const QDomElement& root);

private:
    const TProgramMode FMode;
    std::vector<std::unique_ptr<TKeltoArea>> FKeltoAreas;
    std::vector<TKeltoItemRef> FMatchedItems;
    std::atomic<TEmailSettingsListPtr> FEmailSettings;
    TLiveState FLive { TItemKind::KeltoPanel, &ID };
};
