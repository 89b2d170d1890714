#pragma once
// What a Kelto zone and a Kelto siren share: identity, placement and caption on a plan, the project
// record with its reader, and the live values the intruder link keeps on the item. Kelto items carry
// no item lock: the values the link writes from its threads are atomics or swapped-in snapshots.
#include "model/event_priority.h"
#include "model/panel_msg_obj.h"
#include "model/program_mode.h"
#include "model/search_functions.h"
#include "model/shared_value.h"
#include "model/zone_state_enumerator.h"

#include <QDomNode>
#include <QImage>
#include <QList>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <atomic>
#include <cstdint>
#include <memory>

class TKeltoPlanItem {
public:
    TKeltoPlanItem(const TKeltoPlanItem&) = delete;
    TKeltoPlanItem& operator=(const TKeltoPlanItem&) = delete;
    virtual ~TKeltoPlanItem();

    TProgramMode Mode() const { return FMode; }

    // ---- identity and export values (GUI thread, fixed once loading ends) ----
    QUuid ID;
    QString Name;
    // Two-character device type code of the export; sirens have "41".
    QString ZoneType;
    QUuid PanelID;
    QUuid AreaID;
    // Monitor: the plan shows the item only once this is set.
    bool IsSet = false;

    const QString& Prefix() const { return FPrefix; }
    const QDomNode& Node() const { return FNode; }
    const SearchProperty& PropertySearch() const { return FSearchProperty; }

    // ---- placement on a plan (GUI thread) ----
    std::int32_t ImageSize = 5;
    double PosX = 50;
    double PosY = 50;
    bool Added = false;
    bool IsSkipped = false;
    QUuid VZoneID;
    std::int32_t indexPosition = 0;
    // Designer: the plan sub-zone the item was placed in (null when none).
    QUuid SubZoneId;
    // Project-relative path of the icon file; empty until the first save.
    QString Filename;

    // Starting values: not added, caption hidden and plain, icon 5 % (3 % in the designer), white text of
    // size 12 on black without background, at 50/50; CustomName := Name. Monitor: "green_circle", no
    // register value yet (255), NormalState.
    virtual void DefaultSettings();

    // ---- caption (property writers) ----
    const QString& CustomName() const { return FCustomName; }
    void setLabelText(const QString& Value);
    float FontSize() const { return FFontSize; }
    void setFontSize(float Value);
    std::uint32_t textColor() const { return FtextColor; }
    void setTextColor(std::uint32_t Value);
    std::uint32_t textBackground() const { return FtextBackground.load(); }
    void setBackGround(std::uint32_t Value);
    bool hasBackground() const { return FhasBackground; }
    void setHasBackground(bool Value);
    bool textVisible() const { return FtextVisible; }
    // False also drops the background (hasBackground becomes false); showing again does not bring it back.
    void SetTextLabelVis(bool Value);
    bool textBold() const { return FtextBold; }
    void SetTextBold(bool Value);
    // Re-applies size, position, caption colour and bold after the plan changed size; unlike the Vostrel
    // zone it touches neither the caption's visibility nor the alarm overlay.
    void alignSelf();

    // ---- icon and indicator ----
    // The icon shown on the plan; written to the icon file when that does not exist yet.
    QImage Icon() const { return *FIcon.Snapshot(); }
    void SetImageBitmap(const QImage& bmp) { FIcon.Set(bmp); }
    QString Circle() const { return FCircle.Get(); }
    void SetCircle(const QString& circle) { FCircle.Set(circle); }
    QImage IndicatorImage() const { return *FIndicatorImage.Snapshot(); }
    void SetImageIndicatorBitmap(const QImage& bmp) { FIndicatorImage.Set(bmp); }

    // ---- project record ----
    // "config/images/" + the braced ID + ".png" when Filename is empty; Filename is kept and returned.
    QString EnsureFilename();
    // Writes the icon as PNG to Filename below workingFolder when no file is there yet. Only paths inside
    // the project's "config" folder are written. False when nothing could be written.
    bool SaveIconIfMissing(const QString& workingFolder) const;
    // Writes the whole record element, the PROPERTY children from "NAME" to "IMAGE" (zones and sirens
    // alike). An item without an icon file name gets the default one first, and an icon file that does
    // not exist yet is written below the working folder.
    void SaveKeltoItemNode(QXmlStreamWriter& writer, const QString& elementName);
    // Reads the record back through the item's search function: everything the writer writes. Raises
    // "Error reading kvp properties item [" + Name + "]" + the failure's message; a "PANEL_ID" or
    // "AREA_ID" that is not a GUID only ends the reading of that pair.
    void addKVPProperties(const QDomNode& Node);

    // ---- live state (written by the intruder link's threads; safe to read anywhere) ----
    bool isMemory() const { return FisMemory.load(); }
    void SetisMemory(bool v) { FisMemory.store(v); }
    bool isBatteryFault() const { return FisBatteryFault.load(); }
    void SetisBatteryFault(bool v) { FisBatteryFault.store(v); }
    bool isRemoteBypassEnabled() const { return FisRemoteBypassEnabled.load(); }
    void SetisRemoteBypassEnabled(bool v) { FisRemoteBypassEnabled.store(v); }
    bool isAssignedToPlan() const { return FisAssignedToPlan.load(); }
    void SetisAssignedToPlan(bool v) { FisAssignedToPlan.store(v); }
    // The last status byte decoded for the item; 255 means none yet.
    std::uint8_t OldRegisterValue() const { return FOldRegisterValue.load(); }
    void SetOldRegisterValue(std::uint8_t v) { FOldRegisterValue.store(v); }

    TZoneStateEnumerator getStateIndicator() const { return FState.load(); }
    // NormalState hides the alarm overlay, AlarmState shows the "siren" overlay.
    void setStateIndicatorOverlay(TZoneStateEnumerator Value);
    bool OverlayShown() const { return FState.load() == TZoneStateEnumerator::AlarmState; }

    TEventPriority CurrentEventPriority() const { return FCurrentEventPriority.load(); }
    // Keeps the higher of the stored and the given priority.
    void UpdatePriority(TEventPriority priority);
    void ResetPriority() { FCurrentEventPriority.store(TEventPriority::None); }

    // The item owns what it is given.
    void AddStatusMessage(std::unique_ptr<TPanelMsgObj> message);
    void ClearStatusMessages();
    // Copies of the messages now held.
    QList<TPanelMsgObj> StatusMessages() const { return FStatusMessages.Get(); }

protected:
    TKeltoPlanItem(const QDomNode& CommNode, const SearchProperty& pSearchProperty, const QString& prefix,
        TProgramMode mode);

private:
    const TProgramMode FMode;
    QString FPrefix;
    QDomNode FNode;
    SearchProperty FSearchProperty;

    QString FCustomName;
    float FFontSize = 12;
    std::uint32_t FtextColor = 0xFFFFFFFFu;
    std::atomic<std::uint32_t> FtextBackground { 0xFF000000u };
    bool FhasBackground = false;
    bool FtextVisible = false;
    bool FtextBold = false;
    TSharedValue<QImage> FIcon;
    TSharedValue<QImage> FIndicatorImage;
    TSharedValue<QString> FCircle;

    TSharedValue<QList<TPanelMsgObj>> FStatusMessages;
    std::atomic<bool> FisMemory { false };
    std::atomic<bool> FisBatteryFault { false };
    std::atomic<bool> FisRemoteBypassEnabled { false };
    std::atomic<bool> FisAssignedToPlan { false };
    std::atomic<std::uint8_t> FOldRegisterValue { 255 };
    std::atomic<TZoneStateEnumerator> FState { TZoneStateEnumerator::NormalState };
    std::atomic<TEventPriority> FCurrentEventPriority { TEventPriority::None };
};
