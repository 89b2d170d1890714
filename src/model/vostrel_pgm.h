#pragma once
// One programmable output of a Vostrel panel: its export settings, its place and caption on a plan, its
// project record and, in the monitor, the live state that the intruder link writes from its threads.
#include "model/event_priority.h"
#include "model/flag_group.h"
#include "model/panel_msg_obj.h"
#include "model/plan_item_presentation.h"
#include "model/program_mode.h"
#include "model/search_functions.h"
#include "model/state_enumerator.h"

#include <QDomNode>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QXmlStreamWriter>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TVostrelPGM : public TPlanItemPresentation {
public:
    enum TStatusIndex : int { NotUsed = 0, NotActive = 1, Active = 2, FireMode = 3 };

    // FsearchNode, when given, lets the record reader tell an empty value of a numbered series from its end.
    explicit TVostrelPGM(const SearchProperty& FsearchProperty, TProgramMode mode = TProgramMode::Monitor,
                         const SearchNode& FsearchNode = {});
    ~TVostrelPGM() override;

    // ---- identity and export settings ----
    QString Name;
    QUuid ID;
    QString AttDeviceNumber;
    QString AttTerminalNumber;
    QString AttributesS1;
    QStringList Areas;
    QString ActEvent;
    QString P1;
    QString P2;
    QString DeactivationTimer;
    QString Delay;
    bool IsSet = false;
    QString PGM4Mode;
    QUuid AreaID;
    QUuid PanelID;
    // Designer: the export's "MOD_A" values and the several-areas mark.
    QStringList MODS;
    bool hasCopies = false;

    const SearchProperty& PropertySearch() const { return FSearchProperty; }

    // The export settings ("ATTDEVICENUMBER", "ATTTERMINALNMBER", "ATTRIBUTES1", "ACTEVENT", "P1", "P2",
    // "DEACTIVATION_TIMER", "DELAY"); a missing one gives an empty text. Records carry them too.
    void addProperties(const QDomNode& Node);
    // Reads the project record as the zone's reader does, with "PGM_ID" for the ID. The designer reads
    // "IS_SET", "PANEL_ID" and "AREA_ID" as one group that a missing value ends without an error, and
    // takes back "SubZoneID" and the "MOD_A" series.
    void addKVPProperties(const QDomNode& Node);
    // Writes the whole record element, properties "NAME" to "IMAGE".
    void SaveVostrelPGMNode(QXmlStreamWriter& writer, const QString& elementName);

    // ---- live state (written by the intruder link's threads) ----
    void SetStatusFlag(int index, bool value) { FStatusFlags.Set(index, value); }
    bool StatusFlag(int index) const { return FStatusFlags.Get(index); }
    std::uint8_t StatusFlags() const { return FStatusFlags.Snapshot(); }
    bool IsNotUsed() const { return StatusFlag(NotUsed); }
    bool IsNotActive() const { return StatusFlag(NotActive); }
    bool IsActive() const { return StatusFlag(Active); }
    bool IsFireMode() const { return StatusFlag(FireMode); }
    bool isRemoteControlEnabled() const { return FisRemoteControlEnabled.load(); }
    void SetisRemoteControlEnabled(bool v) { FisRemoteControlEnabled.store(v); }
    bool isAssignedToPlan() const { return FisAssignedToPlan.load(); }
    void SetisAssignedToPlan(bool v) { FisAssignedToPlan.store(v); }
    std::uint8_t OldRegisterValue() const { return FOldRegisterValue.load(); }
    void SetOldRegisterValue(std::uint8_t v) { FOldRegisterValue.store(v); }
    TEventPriority EventPriority() const { return FEventPriority.load(); }
    void SetEventPriority(TEventPriority v) { FEventPriority.store(v); }

    TStateEnumerator getStateIndicator() const { return FState.load(); }
    void setStateIndicatorOverlay(TStateEnumerator Value);

    // The current status texts; replaced as a whole, under the item lock.
    QList<TPanelMsgObj> StatusMessages() const;
    void SetStatusMessages(const QList<TPanelMsgObj>& messages);

    void DefaultSettings() override;

private:
    SearchProperty FSearchProperty;
    SearchNode FSearchNode;
    QList<TPanelMsgObj> FStatusMessages; // under FLock
    TFlagGroup FStatusFlags { 4 };
    std::atomic<bool> FisRemoteControlEnabled { false };
    std::atomic<bool> FisAssignedToPlan { false };
    std::atomic<std::uint8_t> FOldRegisterValue { 255 };
    std::atomic<TEventPriority> FEventPriority { TEventPriority::None };
    std::atomic<TStateEnumerator> FState { TStateEnumerator::NormalState };
};
