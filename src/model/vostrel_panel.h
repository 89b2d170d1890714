#pragma once
// One Vostrel intruder panel: identity, network address and PC ID, the configuration records copied
// from its export, its areas, and the run-time state the intruder link keeps on it (status registers,
// item counters, link status, indicator, status messages, the mail receivers of its events).
#include "model/email_settings.h"
#include "model/item_indicator.h"
#include "model/panel_msg_obj.h"
#include "model/program_mode.h"
#include "model/vostrel_area.h"
#include "model/vostrel_communicator.h"
#include "model/vostrel_general_settings.h"
#include "model/vostrel_time_slots.h"
#include "model/vostrel_user.h"

#include <QDomElement>
#include <QList>
#include <QMutex>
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
                                 const QString& Attributes, const QString& Name, const QString& ProxyAttr,
                                 const QString& TimeSlot);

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

    // ---- run-time state (written by the intruder link's threads) ----
    // Index 1 OldStatusRegLOW, 2 OldStatusRegHI; other indexes read 0 and are ignored on write.
    std::uint8_t OldStatusReg(int index) const;
    void SetOldStatusReg(int index, std::uint8_t value);
    std::uint8_t OldStatusRegLOW() const { return OldStatusReg(1); }
    std::uint8_t OldStatusRegHI() const { return OldStatusReg(2); }
    // Numbers of zones, areas and outputs the panel reported; -1 until known.
    float PanelZoneCounter() const { return FPanelZoneCounter.load(); }
    void SetPanelZoneCounter(float v) { FPanelZoneCounter.store(v); }
    float PanelAreaCounter() const { return FPanelAreaCounter.load(); }
    void SetPanelAreaCounter(float v) { FPanelAreaCounter.store(v); }
    float PanelPGMCounter() const { return FPanelPGMCounter.load(); }
    void SetPanelPGMCounter(float v) { FPanelPGMCounter.store(v); }
    // Link status codes, 1 at creation; under the panel's lock.
    std::int32_t Status() const;
    void SetState(std::int32_t value);
    std::int32_t PreviousStatus() const;
    void SetPreviousState(std::int32_t value);

    QString Circle() const { return FIndicator.Circle(); }
    void SetCircle(const QString& name) { FIndicator.SetCircle(name); }
    const TItemIndicator& Indicator() const { return FIndicator; }
    void SetImageIndicatorBitmap(const QImage& bmp) { FIndicator.SetImageIndicatorBitmap(bmp); }

    void AddPanelStatusMessage(std::unique_ptr<TPanelMsgObj> message);
    void ClearPanelStatusMessages();
    QList<TPanelMsgObj> PanelStatusMessages() const;

    // The mail receivers subscribed to this panel's events; assigned by the monitor, shared, read-only.
    TEmailSettingsListPtr EmailSettings() const;
    void SetEmailSettings(TEmailSettingsListPtr settings);

private:
    const TProgramMode FMode;
    std::vector<std::unique_ptr<TVostrelArea>> FVostrelAreas;
    QList<TVostrelItemRef> FMatchedItems;
    mutable QMutex FLock; // Status, PreviousStatus, status messages, mail settings
    std::int32_t FStatus = 1;
    std::int32_t FPreviousStatus = 1;
    std::vector<std::unique_ptr<TPanelMsgObj>> FPanelStatusMessages;
    TEmailSettingsListPtr FEmailSettings;
    TItemIndicator FIndicator;
    std::atomic<std::uint8_t> FOldStatusRegLOW { 0 };
    std::atomic<std::uint8_t> FOldStatusRegHI { 0 };
    std::atomic<float> FPanelZoneCounter { -1 };
    std::atomic<float> FPanelAreaCounter { -1 };
    std::atomic<float> FPanelPGMCounter { -1 };
};
