#pragma once
// One Vostrel intruder panel: identity, network address and PC ID, the configuration records copied
// from its export, its areas, the mail receivers of its events, and the live state the intruder link
// keeps on it (status bytes, item counters, link status, indicator, status messages).
#include "model/live/live_state.h"
#include "model/services/email_settings.h"
#include "model/services/program_mode.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_communicator.h"
#include "model/vostrel/vostrel_general_settings.h"
#include "model/vostrel/vostrel_time_slots.h"
#include "model/vostrel/vostrel_user.h"

#include <QDomElement>
#include <QList>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <atomic>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

// The kinds of item FindItemsByIndex looks for. (The link and the plan editor used to number them
// differently; a named kind serves both.)
enum class TVostrelItemKind : std::uint8_t { Zone, PGM, Area };

// One found item: a zone, an output or an area, not owned.
using TVostrelItemRef = std::variant<TVostrelZone*, TVostrelPGM*, TVostrelArea*>;

class TVostrelPanel {
public:
    explicit TVostrelPanel(TProgramMode mode = TProgramMode::Monitor);
    ~TVostrelPanel();
    TVostrelPanel(const TVostrelPanel&) = delete;
    TVostrelPanel& operator=(const TVostrelPanel&) = delete;

    TProgramMode Mode() const { return FMode; }

    // ---- identity and address ----
    QUuid ID;
    QString PanelName;
    // The export's panel type ID; it holds the family word.
    QString PanelType;
    QString IP;
    std::uint16_t Port = 0;
    // The PC ID the intruder link presents to the panel: a panel secret, never logged or shown.
    QString PCID;
    bool CreatedGui = false;
    bool Expanded = false;

    // Writes the attributes "GUID", "Type", "PanelName", "IP", "PORT", "PCID" on the open PANEL element.
    void WritePanelAttributes(QXmlStreamWriter& writer) const;
    // Reads them back from the panel element: a port of 7000 reads as 502, and an absent or empty PC ID
    // as the default panel PC ID of the settings. A failure raises EVantorError "Error loading Vostrel
    // Panel " + message.
    void ReadPanelAttributes(const QDomElement& panelNode);

    // ---- configuration records ----
    std::unique_ptr<TVostrelGeneralSettings> VostrelGeneralSettings;
    TVostrelUserList VostrelUsers;
    std::unique_ptr<TVostrelTimeSlots> VostrelTimeSlots;
    std::unique_ptr<TVostrelCommunicator> VostrelCommunicator;
    // Whether this program keeps the panel's codes and users: the designer does; the monitor never uses
    // them and does not load them.
    bool KeepsPanelSecrets() const { return FMode == TProgramMode::Designer; }
    // Makes a user from the code size, sets the six other texts and appends it; returns it. The monitor
    // keeps no users: it returns nullptr there and adds nothing.
    TVostrelUser* AddVostrelUser(const QString& CodeSize, const QString& Code, const QString& ProxyCode,
        const QString& Attributes, const QString& Name, const QString& ProxyAttr, const QString& TimeSlot);

    // ---- areas (owned, in export order) ----
    const std::vector<std::unique_ptr<TVostrelArea>>& VostrelAreas() const { return FVostrelAreas; }
    TVostrelArea* AddVostrelArea(std::unique_ptr<TVostrelArea> area);

    // Empties MatchedItems and collects the items of the kind whose index position equals IND: zones and
    // outputs of every area (areas in list order, items in list order), or the areas. Never fails.
    // Returns a copy of MatchedItems.
    QList<TVostrelItemRef> FindItemsByIndex(std::int32_t IND, TVostrelItemKind ItemType);
    const QList<TVostrelItemRef>& MatchedItems() const { return FMatchedItems; }

    // An export item ID read as hexadecimal. A negative result sets errorText "Error converting string
    // ID! Negative ID!" and is returned; a text that is not hexadecimal sets "Error converting string ID
    // to integer!" and gives -1. Never raises.
    static std::int32_t ConvertStringIdToIntID(const QString& text, QString& errorText);

    // ---- live state: status bytes, item counters, link status, indicator, status messages ----
    TLiveState& Live() { return FLive; }
    const TLiveState& Live() const { return FLive; }

    // The mail receivers subscribed to this panel's events; assigned by the monitor, shared, read-only.
    TEmailSettingsListPtr EmailSettings() const { return FEmailSettings.load(); }
    void SetEmailSettings(TEmailSettingsListPtr settings) { FEmailSettings.store(std::move(settings)); }

private:
    const TProgramMode FMode;
    std::vector<std::unique_ptr<TVostrelArea>> FVostrelAreas;
    QList<TVostrelItemRef> FMatchedItems;
    std::atomic<TEmailSettingsListPtr> FEmailSettings;
    TLiveState FLive { TItemKind::VostrelPanel, &ID };
};
