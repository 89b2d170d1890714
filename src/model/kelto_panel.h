#pragma once
// A Kelto intruder panel: identity, network address and PC ID, its areas, and the status bytes, counters,
// link state, indicator and mail selection that the monitor keeps on it.
#include "model/email_settings.h"
#include "model/kelto_indicator_target.h"
#include "model/panel_msg_obj.h"
#include "model/program_mode.h"
#include "model/shared_value.h"

#include <QDomElement>
#include <QImage>
#include <QList>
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

    // Monitor: what the intruder link keeps on the panel; safe to read from any thread.
    // Index 1 is the low status byte, 2 the high one; other indexes read 0 and are not written.
    quint8 GetOldStatus(int index) const;
    void setOldStatus(int index, quint8 value);
    float PanelZoneCounter() const { return FPanelZoneCounter.load(); }
    void SetPanelZoneCounter(float value) { FPanelZoneCounter.store(value); }
    float PanelAreaCounter() const { return FPanelAreaCounter.load(); }
    void SetPanelAreaCounter(float value) { FPanelAreaCounter.store(value); }
    qint32 Status() const { return FStatus.load(); }
    void SetState(qint32 value) { FStatus.store(value); }
    qint32 PreviousStatus() const { return FPreviousStatus.load(); }
    void SetPreviousState(qint32 value) { FPreviousStatus.store(value); }
    QString Circle() const { return FCircle.Get(); }
    void SetCircle(const QString& value) { FCircle.Set(value); }
    QImage IndicatorImage() const { return *FIndicatorImage.Snapshot(); }
    void SetImageIndicatorBitmap(const QImage& bmp) { FIndicatorImage.Set(bmp); }

    // The panel's status messages; the panel keeps copies of what it is given.
    void AddPanelStatusMessage(const TPanelMsgObj& message);
    void ClearPanelStatusMessages();
    QList<TPanelMsgObj> PanelStatusMessages() const { return FPanelStatusMessages.Get(); }

    // The mail selection of this panel; none until the mail options set it (no mail is sent then).
    TEmailSettingsListPtr EmailSettings() const { return FEmailSettings.load(); }
    void SetEmailSettings(TEmailSettingsListPtr value) { FEmailSettings.store(std::move(value)); }

    // Project record: the attributes of the panel file's root element, on the element just opened:
    // "GUID", "Type", "PanelName" (as held), "IP", "PORT", "PCID".
    void WritePanelAttributes(QXmlStreamWriter& writer) const;
    // Reads them back from the root element. A stored port 7000 becomes 502; an absent or empty PCID
    // takes the default panel PC ID of the settings. Raises "Error loading Kelto Panel " + the message.
    void ReadPanelAttributes(const QDomElement& root);

    // How the state-picture rules see this item.
    TIndicatorTarget* IndicatorTarget() { return &FIndicatorTarget; }

private:
    const TProgramMode FMode;
    std::vector<std::unique_ptr<TKeltoArea>> FKeltoAreas;
    std::vector<TKeltoItemRef> FMatchedItems;
    std::atomic<quint8> FOldStatusRegLOW { 0 };
    std::atomic<quint8> FOldStatusRegHI { 0 };
    std::atomic<float> FPanelZoneCounter { 0.0f };
    std::atomic<float> FPanelAreaCounter { 0.0f };
    TSharedValue<QString> FCircle;
    TSharedValue<QImage> FIndicatorImage;
    std::atomic<qint32> FStatus { 0 };
    std::atomic<qint32> FPreviousStatus { 0 };
    TSharedValue<QList<TPanelMsgObj>> FPanelStatusMessages;
    std::atomic<TEmailSettingsListPtr> FEmailSettings;
    TKeltoIndicatorTarget FIndicatorTarget { this };
};
