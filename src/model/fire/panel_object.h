#pragma once
// One fire panel (Felk or Tarvo family) reached over Modbus TCP: its identity and network settings, its
// zones (owned), the decoder of its two status words, and its live state (link status, status words,
// loops, error list and the state picture shown for it). One class serves both programs; the designer
// uses the identity, network, zone and presentation parts.
#include "model/items/item_list.h"
#include "model/live/event_priority.h"
#include "model/live/live_state.h"
#include "model/services/email_settings.h"
#include "model/services/program_mode.h"

#include <QDomElement>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TProjectXmlWriter;

class TcommParams;
class TPanelMessagesHolder;
class TsensorObject;
class TzoneObject;

class TPanelObject {
public:
    // Panel models as PanelType holds them.
    static constexpr std::int16_t Felk = 0;
    static constexpr std::int16_t Tarvo = 1;
    static constexpr std::int16_t Felk8 = 2;
    static constexpr std::int16_t Felk4 = 3;
    // The port the Modbus link of a fire panel listens on: what a panel gets when nothing else is known.
    static inline const QString DefaultPort = QStringLiteral("502");

    // Created without an owner: the root's panel list takes ownership when the panel is added to it.
    explicit TPanelObject(TProgramMode mode = TProgramMode::Monitor);
    ~TPanelObject();
    TPanelObject(const TPanelObject&) = delete;
    TPanelObject& operator=(const TPanelObject&) = delete;

    TProgramMode Mode() const { return FMode; }

    const QString& IP() const { return FIP; }
    void SetIP(const QString& v) { FIP = v; }
    const QString& mask() const { return Fmask; }
    void Setmask(const QString& v) { Fmask = v; }
    const QString& port() const { return Fport; }
    void Setport(const QString& v) { Fport = v; }
    // The fire zones in file order, owned by the panel.
    const TItemList<TzoneObject>& Zones() const { return FZones; }
    // Takes the zone over, appends it and makes this panel its panel.
    TzoneObject* AddZone(std::unique_ptr<TzoneObject> zone);
    bool Created() const { return FCreated; }
    void SetCreated(bool v) { FCreated = v; }
    const QString& Name() const { return FName; }
    void SetName(const QString& v) { FName = v; }
    const QString& CustomName() const { return FCustomName; }
    void SetCustomName(const QString& v) { FCustomName = v; }
    const QUuid& ID() const { return FID; }
    void SetID(const QUuid& v) { FID = v; }
    std::uint32_t textColor() const { return FtextColor; }
    void SettextColor(std::uint32_t v) { FtextColor = v; }
    float FontSize() const { return FFontSize; }
    void SetFontSize(float v) { FFontSize = v; }
    bool IsEnabled() const { return FIsEnabled; }
    void SetIsEnabled(bool v) { FIsEnabled = v; }
    std::int16_t PanelType() const { return FPanelType; }
    void SetPanelType(std::int16_t v) { FPanelType = v; }
    // Designer: whether the panel's tree node was expanded.
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool v) { FExpanded = v; }

    // ---- live state (monitor): link status, status words, loops, error list and picture ----
    TLiveState& Live() { return FLive; }
    const TLiveState& Live() const { return FLive; }
    // Seconds since 1970-01-01 of the local clock reading taken as UTC.
    std::int32_t LastRead() const;
    void SetLastRead(std::int32_t v);
    static std::int32_t LocalNowAsUtcSeconds();
    bool ManualOnlineStatus() const;
    void SetManualOnlineStatus(bool v);
    // Owned by the panel; shared by reference with its detectors and the operations addressed to it.
    const std::shared_ptr<TcommParams>& CommParams() const { return FCommParams; }
    bool CanReportStatus() const;
    void SetCanReportStatus(bool v);
    std::int32_t StatusRetry() const;
    void SetStatusRetry(std::int32_t v);
    // One indexed writer for 597 and 598: the changed flag tells whether the value differs, then it is
    // stored, in one step. Any other index is ignored.
    void SetRegister(int index, std::uint16_t value);
    std::uint16_t Register597() const;
    void SetRegister597(std::uint16_t v) { SetRegister(597, v); }
    std::uint16_t Register598() const;
    void SetRegister598(std::uint16_t v) { SetRegister(598, v); }
    bool R597IsChanged() const;
    bool R598IsChanged() const;
    // Used by one thread at a time (the fire link's reply decoder).
    TPanelMessagesHolder& MessagesHolder() { return *FMessagesHolder; }
    bool IsPanelValid() const;
    void SetIsPanelValid(bool v);
    bool EvacuateState() const;
    void SetEvacuateState(bool v);
    std::int32_t State() const;
    void SetState(std::int32_t v);
    std::int32_t PreviousState() const;
    void SetPreviousState(std::int32_t v);
    // Loops 1 to 4: whether a detector of the project sits on it; false/ignored for other numbers.
    bool getloop(int n) const;
    void setLoop(int n, bool value);

    // ---- error list and picture ----
    QMap<QUuid, TEventPriority> ErrorList() const;
    TEventPriority ErrorPriority() const;
    // Summary of an error list: Alarm if any is Alarm, else Attention if any is Fault or Attention,
    // else Common if any is Common, else None.
    static TEventPriority Summarize(const QMap<QUuid, TEventPriority>& errors);
    TEventPriority CheckPriority() const;
    // Stores the item's priority and ErrorPriority, the summary of the list with it, in one step;
    // returns the summary.
    TEventPriority setErrorList(const QUuid& item, TEventPriority priority);
    void ResetErrorList();
    QString Circle() const;
    void SetCircle(const QString& name);
    // The indicator shows the state picture of that name; Circle follows.
    void SetImageIndicatorResourceByName(const QString& name);

    // Mail receivers of this panel, replaced as a whole by the mail options form; not touched here.
    TEmailSettingsListPtr EmailSettings() const { return FEmailSettings.load(); }
    void SetEmailSettings(TEmailSettingsListPtr settings) { FEmailSettings.store(std::move(settings)); }

    // ---- lookups ----
    TzoneObject* getZoneByID(const QUuid& id) const;
    // The last zone whose ZIndex equals text; sets invalid (never clears it) when none matches, the text
    // is empty or there are no zones.
    TzoneObject* getZoneByZindex(const QString& text, bool& invalid) const;
    // A new list of every detector and camera, zone by zone; refers to the items.
    QList<TsensorObject*> getAllSensors() const;

    // Modbus connection parameters from IP and port: 6000 ms time-outs, unit 1, base register 0. A port
    // text that is not a number raises EConvertError; an empty one leaves Port as it was.
    void setCommparams();

    // ---- project record: the PANEL element's attributes ----
    // "FELK", "TARVO", "FELK8" or "FELK4" for the known models, empty otherwise.
    static QString TypeText(std::int16_t panelType);
    // GUID, Type (known models only), Name, IP, NetMask, Port, PanelType, in this order.
    void WriteAttributes(QXmlStreamWriter& writer) const;
    void WriteAttributes(TProjectXmlWriter& writer) const;
    // Name, IP, NetMask, Port, GUID and PanelType; the designer replaces a port of 7000 by "502". An empty
    // Port is a port not set, kept empty. A malformed GUID or PanelType (or, in the designer, a Port
    // that is not a number) raises EConvertError.
    void ReadAttributes(const QDomElement& panel);
    // The same from the attributes of a PANEL element read from a stream.
    void ReadAttributes(const QXmlStreamAttributes& attributes);

private:
    void ReadAttributes(const std::function<QString(const QString&)>& attribute);
    template <class Writer> void WriteAttributesTo(Writer& writer) const;

    const TProgramMode FMode;
    QString FIP, Fmask, Fport;
    TItemList<TzoneObject> FZones { true };
    bool FCreated = false;
    QString FName, FCustomName;
    QUuid FID;
    std::uint32_t FtextColor = 0;
    float FFontSize = 0;
    bool FIsEnabled = false;
    std::shared_ptr<TcommParams> FCommParams;
    std::unique_ptr<TPanelMessagesHolder> FMessagesHolder;
    std::int16_t FPanelType = Felk;
    std::atomic<TEmailSettingsListPtr> FEmailSettings;
    bool FExpanded = false;
    TLiveState FLive { TItemKind::FirePanel, &FID };
};
