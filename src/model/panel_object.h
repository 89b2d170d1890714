#pragma once
// One fire panel (Felk or Tarvo family) reached over Modbus TCP: its identity and network settings, its
// zones, its two status words with their decoder, its error list and the state picture shown for it.
// One class serves both programs; the designer uses the identity, network, zone and presentation parts.
#include "model/email_settings.h"
#include "model/event_priority.h"
#include "model/program_mode.h"

#include <QDomElement>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <atomic>
#include <cstdint>
#include <memory>

class TcommParams;
class TPanelMessagesHolder;
class TsensorObject;
class TzoneObject;

class TPanelObject : public QObject {
public:
    // Panel models as PanelType holds them.
    static constexpr std::int16_t Felk = 0;
    static constexpr std::int16_t Tarvo = 1;
    static constexpr std::int16_t Felk8 = 2;
    static constexpr std::int16_t Felk4 = 3;

    // Created without an owner: the root's panel list takes ownership when the panel is added to it.
    explicit TPanelObject(TProgramMode mode = TProgramMode::Monitor);
    ~TPanelObject() override;
    TPanelObject(const TPanelObject&) = delete;
    TPanelObject& operator=(const TPanelObject&) = delete;

    TProgramMode Mode() const { return FMode; }

    const QString& IP() const { return FIP; }
    void SetIP(const QString& v) { FIP = v; }
    const QString& mask() const { return Fmask; }
    void Setmask(const QString& v) { Fmask = v; }
    const QString& port() const { return Fport; }
    void Setport(const QString& v) { Fport = v; }
    // The fire zones in file order; zones created with this panel as owner are destroyed with it.
    const QList<TzoneObject*>& Zones() const { return FZones; }
    QList<TzoneObject*>& Zones() { return FZones; }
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

    // ---- link state (monitor) ----
    // Seconds since 1970-01-01 of the local clock reading taken as UTC.
    std::int32_t LastRead() const { return FLastRead.load(); }
    void SetLastRead(std::int32_t v) { FLastRead.store(v); }
    static std::int32_t LocalNowAsUtcSeconds();
    bool ManualOnlineStatus() const { return FManualOnlineStatus.load(); }
    void SetManualOnlineStatus(bool v) { FManualOnlineStatus.store(v); }
    // Owned by the panel; shared by reference with its detectors and the operations addressed to it.
    const std::shared_ptr<TcommParams>& CommParams() const { return FCommParams; }
    bool CanReportStatus() const { return FCanReportStatus.load(); }
    void SetCanReportStatus(bool v) { FCanReportStatus.store(v); }
    std::int32_t StatusRetry() const { return FStatusRetry.load(); }
    void SetStatusRetry(std::int32_t v) { FStatusRetry.store(v); }
    // One indexed writer for 597 and 598: the changed flag tells whether the value differs, then it is
    // stored. Any other index is ignored.
    void SetRegister(int index, std::uint16_t value);
    std::uint16_t Register597() const { return FRegister597.load(); }
    void SetRegister597(std::uint16_t v) { SetRegister(597, v); }
    std::uint16_t Register598() const { return FRegister598.load(); }
    void SetRegister598(std::uint16_t v) { SetRegister(598, v); }
    bool R597IsChanged() const { return FR597IsChanged.load(); }
    bool R598IsChanged() const { return FR598IsChanged.load(); }
    TPanelMessagesHolder& MessagesHolder() { return *FMessagesHolder; }
    bool IsPanelValid() const { return FIsPanelValid.load(); }
    void SetIsPanelValid(bool v) { FIsPanelValid.store(v); }
    bool EvacuateState() const { return FEvacuateState.load(); }
    void SetEvacuateState(bool v) { FEvacuateState.store(v); }
    std::int32_t State() const { return FState.load(); }
    void SetState(std::int32_t v) { FState.store(v); }
    std::int32_t PreviousState() const { return FPreviousState.load(); }
    void SetPreviousState(std::int32_t v) { FPreviousState.store(v); }
    // Loops 1 to 4: whether a detector of the project sits on it; false/ignored for other numbers.
    bool getloop(int n) const;
    void setLoop(int n, bool value);

    // ---- error list and picture ----
    QMap<QUuid, TEventPriority> ErrorList() const;
    TEventPriority ErrorPriority() const { return FErrorPriority.load(); }
    // Summary of the error list: Alarm if any is Alarm, else Attention if any is Fault or Attention,
    // else Common if any is Common, else None.
    TEventPriority CheckPriority() const;
    // Stores the item's priority, recomputes ErrorPriority and returns it.
    TEventPriority setErrorList(const QUuid& item, TEventPriority priority);
    void ResetErrorList();
    QString Circle() const;
    void SetCircle(const QString& name);
    // The indicator shows the state picture of that name; Circle follows.
    void SetImageIndicatorResourceByName(const QString& name) { SetCircle(name); }

    // Mail receivers of this panel, replaced as a whole by the mail options form; not touched here.
    TEmailSettingsListPtr EmailSettings() const;
    void SetEmailSettings(TEmailSettingsListPtr settings);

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
    // Name, IP, NetMask, Port, GUID and PanelType; the designer replaces a port of 7000 by "502".
    // A malformed GUID or PanelType (or, in the designer, Port) raises EConvertError.
    void ReadAttributes(const QDomElement& panel);

private:
    const TProgramMode FMode;
    mutable QMutex FLock;
    QString FIP, Fmask, Fport;
    QList<TzoneObject*> FZones;
    bool FCreated = false;
    QString FName, FCustomName;
    QUuid FID;
    std::uint32_t FtextColor = 0;
    float FFontSize = 0;
    bool FIsEnabled = false;
    std::atomic<std::int32_t> FLastRead;
    std::atomic<bool> FManualOnlineStatus { false };
    std::shared_ptr<TcommParams> FCommParams;
    std::atomic<bool> FCanReportStatus { true };
    std::atomic<std::int32_t> FStatusRetry { 0 };
    std::atomic<bool> FR597IsChanged { false };
    std::atomic<bool> FR598IsChanged { false };
    std::atomic<std::uint16_t> FRegister598 { 0 };
    std::atomic<std::uint16_t> FRegister597 { 0 };
    std::unique_ptr<TPanelMessagesHolder> FMessagesHolder;
    QMap<QUuid, TEventPriority> FErrorList; // under FLock
    std::atomic<TEventPriority> FErrorPriority { TEventPriority::None };
    QString FCircle; // under FLock
    std::atomic<bool> FIsPanelValid { true };
    std::int16_t FPanelType = Felk;
    std::atomic<bool> FLoops[4] { false, false, false, false };
    std::atomic<bool> FEvacuateState { false };
    std::atomic<std::int32_t> FState { 1 };
    std::atomic<std::int32_t> FPreviousState { 1 };
    TEmailSettingsListPtr FEmailSettings; // under FLock
    bool FExpanded = false;
};
