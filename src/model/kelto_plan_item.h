#pragma once
// What a Kelto zone and a Kelto siren share: identity, the plan presentation every plan item has, the
// project record with its reader, and the live values the intruder link keeps on the item. Unlike the
// Vostrel items, the values the link writes are kept without the item lock: atomics or swapped-in
// snapshots, safe to read from any thread.
#include "model/event_priority.h"
#include "model/panel_msg_obj.h"
#include "model/plan_item_presentation.h"
#include "model/program_mode.h"
#include "model/search_functions.h"
#include "model/shared_value.h"
#include "model/zone_state_enumerator.h"

#include <QDomNode>
#include <QList>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <atomic>
#include <cstdint>
#include <memory>

class TKeltoPlanItem : public TPlanItemPresentation {
public:
    ~TKeltoPlanItem() override;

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

    // Starting presentation (see TPlanItemPresentation) with CustomName := Name; in the monitor no
    // register value yet (255) and NormalState with the overlay hidden.
    void DefaultSettings() override;

    // Re-applies size, position, caption colour and bold after the plan changed size; unlike the Vostrel
    // zone it touches neither the caption's visibility nor the alarm overlay.
    void alignSelf();

    // ---- project record ----
    // Writes the whole record element, the PROPERTY children from "NAME" to "IMAGE" (zones and sirens
    // alike). An item without an icon file name gets "config/images/" + ID + ".png" first, and an icon
    // file that does not exist yet is written below the working folder (only inside "config").
    void SaveKeltoItemNode(QXmlStreamWriter& writer, const QString& elementName);
    // Reads the record back through the item's search function: everything the writer writes. Raises
    // "Error reading kvp properties item [" + Name + "]" + the failure's message; a "PANEL_ID" or
    // "AREA_ID" that is not a GUID only ends the reading of that pair.
    void addKVPProperties(const QDomNode& Node);
    // Writes the icon below workingFolder when Filename lies inside the project's "config" folder and
    // no file is there yet; the file is the owner's only. False when nothing could be written.
    bool SaveConfinedIcon(const QString& workingFolder) const;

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

    TEventPriority CurrentEventPriority() const { return FCurrentEventPriority.load(); }
    // Keeps the higher of the stored and the given priority.
    void UpdatePriority(TEventPriority priority);
    void ResetPriority() { FCurrentEventPriority.store(TEventPriority::None); }

    // The item owns what it is given.
    void AddStatusMessage(std::unique_ptr<TPanelMsgObj> message);
    void ClearStatusMessages() { FStatusMessages.Set({}); }
    // Copies of the messages now held.
    QList<TPanelMsgObj> StatusMessages() const { return FStatusMessages.Get(); }

protected:
    TKeltoPlanItem(const QDomNode& CommNode, const SearchProperty& pSearchProperty, const QString& prefix,
        TProgramMode mode);

private:
    QString FPrefix;
    QDomNode FNode;
    SearchProperty FSearchProperty;

    TSharedValue<QList<TPanelMsgObj>> FStatusMessages;
    std::atomic<bool> FisMemory { false };
    std::atomic<bool> FisBatteryFault { false };
    std::atomic<bool> FisRemoteBypassEnabled { false };
    std::atomic<bool> FisAssignedToPlan { false };
    std::atomic<std::uint8_t> FOldRegisterValue { 255 };
    std::atomic<TZoneStateEnumerator> FState { TZoneStateEnumerator::NormalState };
    std::atomic<TEventPriority> FCurrentEventPriority { TEventPriority::None };
};
