#pragma once
// Turns a fire panel's two status words (input registers 597 and 598) into status messages with their
// priorities and into the evacuation flags. Only the bits that rise since the last analysed value make
// messages. Used by one thread at a time (the fire link's reply decoder).
#include "model/live/event_priority.h"
#include "model/live/panel_msg_obj.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>

class TPanelMessagesHolder {
public:
    // logName: the panel's ID text; nothing is kept of it.
    explicit TPanelMessagesHolder(const QString& logName = QString());

    std::uint16_t Current597Value() const { return FCurrent597Value; }
    void SetCurrent597Value(std::uint16_t v) { FCurrent597Value = v; }
    std::uint16_t Old597Value() const { return FOld597Value; }
    TEventPriority Priority597() const { return FPriority597; }
    const QUuid& UID597() const { return FUID597; }
    std::uint16_t Current598Value() const { return FCurrent598Value; }
    void SetCurrent598Value(std::uint16_t v) { FCurrent598Value = v; }
    std::uint16_t Old598Value() const { return FOld598Value; }
    TEventPriority Priority598() const { return FPriority598; }
    const QUuid& UID598() const { return FUID598; }
    // Messages of the last analyses; the caller empties them after use.
    QList<TPanelMsgObj>& MessageList597() { return FMessageList597; }
    QList<TPanelMsgObj>& MessageList598() { return FMessageList598; }
    bool IsEvacuate597() const { return FIsEvacuate597; }
    bool IsEvacuate598() const { return FIsEvacuate598; }

    // Every parameter is a message text (already translated) that is added unchanged.
    void Analyze597(const QString& sounderOnMessage, const QString& sounderDelayOnMessage,
        const QString& fireBrigadeOutputOnMessage, const QString& fireBrigadeOutputDelayOnMessage,
        const QString& disabledSounderMessage, const QString& disabledFireBrigadeOutputMessage,
        const QString& disabledFireProtectionOutputMessage, const QString& disabledFaultOutputMessage,
        const QString& fireProtectionOutputDelayOnMessage, const QString& fireProtectionOutputOnMessage,
        const QString& faultOutputOnMessage, const QString& commonFireMessage);
    void Analyze598(const QString& acLossMessage, const QString& batteryLowMessage,
        const QString& batteryLossMessage, const QString& invalidMessage,
        const QString& commonPrealarmMessage, const QString& commonFaultMessage,
        const QString& commonSystemFaultMessage, const QString& commonDisabeMessage,
        const QString& commonTestMessage, const QString& sounderDelayStartedMessage,
        const QString& fireBrigadeOutpuDelayStartedMessage,
        const QString& fireProtectionOutputDelayStartedMessage, const QString& silenceSounderMessage,
        const QString& commonSounderFaultMessage, const QString& commonFireProtectionFaultMessage,
        const QString& commonFireBrigadeFaultMessage, const QString& evacuateMessage);

private:
    std::uint16_t FOld597Value = 0;
    std::uint16_t FCurrent597Value = 0;
    TEventPriority FPriority597 = TEventPriority::Common;
    QUuid FUID597;
    std::uint16_t FOld598Value = 0;
    std::uint16_t FCurrent598Value = 0;
    TEventPriority FPriority598 = TEventPriority::Common;
    QUuid FUID598;
    QList<TPanelMsgObj> FMessageList597;
    QList<TPanelMsgObj> FMessageList598;
    bool FIsEvacuate597 = false;
    bool FIsEvacuate598 = false;
};
