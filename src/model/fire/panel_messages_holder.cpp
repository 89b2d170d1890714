/*
 * Turns the two status words into messages by edge detection. Before each Analyze call, the caller
 * stores the new word through its setter. The call compares that word with the last analysed one,
 * appends a message for every listed bit that went from 0 to 1, rebuilds the word's priority from
 * those rises alone, and stores the word as the old one. An unchanged word does nothing, so
 * messages, priority and evacuation flags stay as they were. Word 598 is first checked for all
 * three power bits rising at once, which replaces everything with one invalid message.
 */
#include "model/fire/panel_messages_holder.h"

namespace {

constexpr std::uint32_t Firebrick = 0xFFB22222u;
constexpr std::uint32_t Maroon = 0xFF800000u;
constexpr std::uint32_t Black = 0xFF000000u;

// One bit's message. text points at a parameter of the Analyze call, so a rule table is only valid
// inside that call. raises says whether a rise may lift the word's priority.
struct TBitRule {
    int bit;
    const QString* text;
    TEventPriority priority;
    std::uint32_t color;
    bool raises;
};

// True only on a 0-to-1 edge. For bit 3, current 0x0008 and old 0x0000 rises. A bit already set in
// old gives false, so a held state is reported once.
bool Rising(std::uint16_t current, std::uint16_t old, int bit)
{
    const std::uint16_t mask = static_cast<std::uint16_t>(1u << bit);
    return (current & mask) != 0 && (old & mask) == 0;
}

} // namespace

TPanelMessagesHolder::TPanelMessagesHolder(const QString& logName)
    : FUID597(QUuid::createUuid())
    , FUID598(QUuid::createUuid())
{
    Q_UNUSED(logName);
}

void TPanelMessagesHolder::Analyze597(const QString& sounderOnMessage, const QString& sounderDelayOnMessage,
    const QString& fireBrigadeOutputOnMessage, const QString& fireBrigadeOutputDelayOnMessage,
    const QString& disabledSounderMessage, const QString& disabledFireBrigadeOutputMessage,
    const QString& disabledFireProtectionOutputMessage, const QString& disabledFaultOutputMessage,
    const QString& fireProtectionOutputDelayOnMessage, const QString& fireProtectionOutputOnMessage,
    const QString& faultOutputOnMessage, const QString& commonFireMessage)
{
    const std::uint16_t current = FCurrent597Value;
    if (current == FOld597Value)
        return;
    // The priority restarts at Common on every change, so it reflects only this call's rises and
    // not bits still held from earlier values.
    FPriority597 = TEventPriority::Common;
    using P = TEventPriority;
    const TBitRule rules[] = {
        { 0, &sounderOnMessage, P::Alarm, Firebrick, true },
        { 2, &sounderDelayOnMessage, P::Common, Maroon, true },
        { 3, &fireBrigadeOutputOnMessage, P::Alarm, Firebrick, true },
        { 4, &fireBrigadeOutputDelayOnMessage, P::Alarm, Maroon, true },
        { 8, &disabledSounderMessage, P::Common, 0, true },
        { 9, &disabledFireBrigadeOutputMessage, P::Common, 0, true },
        { 10, &disabledFireProtectionOutputMessage, P::Common, 0, true },
        { 11, &disabledFaultOutputMessage, P::Common, 0, true },
        { 12, &fireProtectionOutputDelayOnMessage, P::Common, 0, true },
        { 13, &fireProtectionOutputOnMessage, P::Common, 0, true },
        { 14, &faultOutputOnMessage, P::Attention, Black, true },
        { 15, &commonFireMessage, P::Alarm, Black, true },
    };
    // Rules are walked in table order, so messages are appended in ascending bit order. Bits 1, 5,
    // 6 and 7 have no rule and never make a message.
    for (const TBitRule& rule : rules) {
        if (!Rising(current, FOld597Value, rule.bit))
            continue;
        FMessageList597.append(TPanelMsgObj(*rule.text, rule.priority, rule.color));
        if (rule.raises)
            FPriority597 = HigherPriority(FPriority597, rule.priority);
    }
    // Evacuation follows the present state of bit 15, not its edge, so it clears when the panel
    // drops the bit. A rise of the same bit also adds the common fire message.
    FIsEvacuate597 = (current & 0x8000u) != 0;
    FOld597Value = current;
}

void TPanelMessagesHolder::Analyze598(const QString& acLossMessage, const QString& batteryLowMessage,
    const QString& batteryLossMessage, const QString& invalidMessage, const QString& commonPrealarmMessage,
    const QString& commonFaultMessage, const QString& commonSystemFaultMessage,
    const QString& commonDisabeMessage, const QString& commonTestMessage,
    const QString& sounderDelayStartedMessage, const QString& fireBrigadeOutpuDelayStartedMessage,
    const QString& fireProtectionOutputDelayStartedMessage, const QString& silenceSounderMessage,
    const QString& commonSounderFaultMessage, const QString& commonFireProtectionFaultMessage,
    const QString& commonFireBrigadeFaultMessage, const QString& evacuateMessage)
{
    const std::uint16_t current = FCurrent598Value;
    const std::uint16_t old = FOld598Value;
    if (current == old)
        return;
    FPriority598 = TEventPriority::Common;
    using P = TEventPriority;

    // Power bits first: all three rising at once means the word cannot be trusted.
    const TBitRule power[] = {
        { 13, &acLossMessage, P::Attention, Firebrick, false },
        { 14, &batteryLowMessage, P::Attention, Firebrick, false },
        { 15, &batteryLossMessage, P::Attention, Firebrick, false },
    };
    // before marks where this call's power messages begin, so only they are counted and, if need
    // be, removed.
    const qsizetype before = FMessageList598.size();
    for (const TBitRule& rule : power) {
        if (Rising(current, old, rule.bit))
            FMessageList598.append(TPanelMsgObj(*rule.text, rule.priority, rule.color));
    }
    // More than two new messages means all three power bits rose together, for example old 0x0000
    // and current 0xE000. Those messages are withdrawn and one invalid message replaces them. The
    // word is still stored as old, the priority stays Common, the other bits are not examined and
    // FIsEvacuate598 keeps its earlier value.
    if (FMessageList598.size() - before > 2) {
        FMessageList598.remove(before, FMessageList598.size() - before);
        FMessageList598.append(TPanelMsgObj(invalidMessage, P::Common, Firebrick));
        FOld598Value = current;
        return;
    }

    // Prealarm, like the power bits, has raises false: its message is added but the priority does
    // not move. Only a bit 12 rise can lift it to Alarm; the other bits lift it to Attention.
    const TBitRule rules[] = {
        { 0, &commonPrealarmMessage, P::Attention, Firebrick, false },
        { 1, &commonFaultMessage, P::Attention, Firebrick, true },
        { 2, &commonSystemFaultMessage, P::Attention, Firebrick, true },
        { 3, &commonDisabeMessage, P::Attention, Firebrick, true },
        { 4, &commonTestMessage, P::Attention, Firebrick, true },
        { 5, &sounderDelayStartedMessage, P::Attention, Firebrick, true },
        { 6, &fireBrigadeOutpuDelayStartedMessage, P::Attention, Firebrick, true },
        { 7, &fireProtectionOutputDelayStartedMessage, P::Attention, Firebrick, true },
        { 8, &silenceSounderMessage, P::Attention, Firebrick, true },
        { 9, &commonSounderFaultMessage, P::Attention, Firebrick, true },
        { 10, &commonFireProtectionFaultMessage, P::Attention, Firebrick, true },
        { 11, &commonFireBrigadeFaultMessage, P::Attention, Firebrick, true },
        { 12, &evacuateMessage, P::Alarm, Firebrick, true },
    };
    for (const TBitRule& rule : rules) {
        if (!Rising(current, old, rule.bit))
            continue;
        FMessageList598.append(TPanelMsgObj(*rule.text, rule.priority, rule.color));
        if (rule.raises)
            FPriority598 = HigherPriority(FPriority598, rule.priority);
    }
    // Evacuation follows the word: it ends when the panel clears bit 12.
    FIsEvacuate598 = (current & 0x1000u) != 0;
    FOld598Value = current;
}
