/*
 * Decodes the panel status words 597 and 598 through one shared routine, steered by each word's
 * table of bit texts and mail rules. The routine stores the word in the panel's live values and
 * stops when the value is unchanged. A value of 65000 or more marks the panel invalid; any other
 * value is analysed by the messages holder, with the word's texts in table order. The holder then
 * sets the panel's error list and evacuate state, and its new messages for that word send mails
 * and add rows. All texts come translated through the reply steps, so the holder's analysis and
 * the mail matching both compare the same translated wording.
 */
#include "fire_link/panel_register_decoder.h"

#include "fire_link/bulk_reply.h"
#include "fire_link/fire_reply_steps.h"
#include "model/fire/panel_messages_holder.h"
#include "model/fire/panel_object.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <span>
#include <utility>

namespace {

// The value is stored before this limit is checked, so a repeated invalid value counts as
// unchanged and returns false before reaching the check.
constexpr std::uint16_t FirstInvalid = 65000;
// ARGB row colours: AlarmColor for the common fire and evacuate texts, StatusColor for every other
// message.
constexpr quint32 AlarmColor = 0xFFB22222;
constexpr quint32 StatusColor = 0xFF7D7E02;

// Any priority other than Attention and Alarm, Common included, falls to "common".
QString keyOf(TEventPriority priority)
{
    switch (priority) {
    case TEventPriority::Attention:
        return QStringLiteral("attention");
    case TEventPriority::Alarm:
        return QStringLiteral("alarm");
    default:
        return QStringLiteral("common");
    }
}

// Writes the word and tells whether it changed, in one step.
bool storeRegister(TPanelObject& panel, int index, std::uint16_t value)
{
    bool changed = false;
    panel.Live().Update([&](TLiveValues& v) {
        // Any index other than 597 selects word 598. The change flag is overwritten on every
        // store, so it tells only whether this latest value differs; for example, 0x0010 stored
        // over 0x0010 gives false and clears the flag.
        std::uint16_t& word = index == 597 ? v.Registers.Register597 : v.Registers.Register598;
        bool& flag = index == 597 ? v.Registers.R597IsChanged : v.Registers.R598IsChanged;
        changed = word != value;
        flag = changed;
        word = value;
    });
    return changed;
}

// A text of a status word: the bit whose rise it reports (none for the word's "invalid" message), its
// language key and its text when the language has none.
struct TBitText {
    int Bit;
    const char* Key;
    const char* Fallback;
};
// Marks the one entry that has no bit: word 598's "invalid" text, which ReadStatusWord finds by
// this value.
constexpr int NoBit = -1;

// Word 597, in the order the messages holder's analysis takes its texts.
constexpr TBitText Word597Texts[] = {
    { 0, "log_event_state_sounder_on", "Sounder ON" },
    { 2, "log_event_state_sounder_delay_on", "Sounder delay ON" },
    { 3, "log_event_state_fire_brigade_output_on", "Fire brigade output ON" },
    { 4, "log_event_state_fire_brigade_output_delay_on", "Fire brigade output delay ON" },
    { 8, "log_event_state_disabled_sounder", "Disabled sounder" },
    { 9, "log_event_state_disabled_fire_brigade_output", "Disabled fire brigade output" },
    { 10, "log_event_state_disabled_fire_protection_output", "Disabled fire protection output" },
    { 11, "log_event_state_disabled_fault_output", "Disabled fault output" },
    { 12, "log_event_state_disabled_fire_brigade_output_delay_on", "Fire protection output delay ON" },
    { 13, "log_event_state_fire_protection_output_on", "Fire protection output ON" },
    { 14, "log_event_state_fault_output_on", "Fault output ON" },
    { 15, "log_event_state_common_fire", "Common fire" },
};

// Word 598, in the order the messages holder's analysis takes its texts.
constexpr TBitText Word598Texts[] = {
    { 13, "log_event_ac_loss", "AC loss" },
    { 14, "log_event_battery_low", "Battery low" },
    { 15, "log_event_battery_loss", "Baterry loss" },
    { NoBit, "log_event_invalid", "Invalid" },
    { 0, "log_event_state_common_pre_alarm", "Common Prealarm" },
    { 1, "log_event_state_common_fault", "Common fault" },
    { 2, "log_event_state_common_system_fault", "Common system fault" },
    { 3, "log_event_state_common_disable", "Common disable" },
    { 4, "log_event_state_common_test", "Common test" },
    { 5, "log_event_sounder_delay_started", "Sounder delay started" },
    { 6, "log_event_fire_brigade_output_delay_started", "Fire brigade output delay started" },
    { 7, "log_event_fire_protection_output_delay_started", "Fire protection output delay started" },
    { 8, "log_event_system_silence", "Silence Sounder" },
    { 9, "log_event_common_sounder_fault", "Common sounder fault" },
    { 10, "log_event_common_fire_protection_fault", "Common fire protection fault" },
    { 11, "log_event_common_fire_brigade_fault", "Common fire brigade fault" },
    { 12, "log_event_evacuate", "Evacuate" },
};

// A message that is mailed to the receivers subscribed to its class.
struct TMailRule {
    // Key and Fallback give the text compared with a message's text, Class is the subscription
    // class passed to the mail, and Log is the line passed along with it.
    const char* Key;
    const char* Fallback;
    TEventType Class;
    const char* Log;
};

// Texts shared by both words: they head each mail table, and rows carrying them take the alarm
// colour.
constexpr TBitText Evacuate = { NoBit, "log_event_evacuate", "Evacuate" };
constexpr TBitText CommonFire = { NoBit, "log_event_state_common_fire", "Common fire" };

// A rule's text is looked up through the steps just like the bit texts, so both sides of the
// comparison are in the same language.
constexpr TMailRule Word597Mails[] = {
    { Evacuate.Key, Evacuate.Fallback, TEventType::Evacuate, "Preparing email for Evacuate" },
    { CommonFire.Key, CommonFire.Fallback, TEventType::Fire, "Preparing email for Fire" },
};
constexpr TMailRule Word598Mails[] = {
    { Evacuate.Key, Evacuate.Fallback, TEventType::Evacuate, "Preparing email for Evacuate" },
    { CommonFire.Key, CommonFire.Fallback, TEventType::Fire, "Preparing email for Fire" },
    { "log_event_state_common_pre_alarm", "Common Prealarm", TEventType::PreAlarm,
        "Preparing email for Prealarm" },
    { "log_event_state_common_fault", "Common fault", TEventType::Fault, "Preparing email for Fault" },
    { "log_event_state_common_system_fault", "Common system fault", TEventType::Error,
        "Preparing email for Error" },
};

} // namespace

// What sets a status word apart: its number, its texts and its mails; the rest of the decoding is shared.
struct TStatusWord {
    // Texts must hold at least as many entries as Analyze reads for the word: 12 for 597 and 17
    // for 598, which the two tables give exactly.
    int Number;
    std::span<const TBitText> Texts;
    std::span<const TMailRule> Mails;
};

namespace {

constexpr TStatusWord Word597 = { 597, Word597Texts, Word597Mails };
constexpr TStatusWord Word598 = { 598, Word598Texts, Word598Mails };

// The holder's analysis of the word, with its texts in table order.
void Analyze(TPanelMessagesHolder& holder, int word, std::uint16_t value, const QStringList& t)
{
    // Any word other than 597 takes the 598 path; t is indexed without checks, so its size rests
    // on the tables above.
    if (word == 597) {
        holder.SetCurrent597Value(value);
        holder.Analyze597(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11]);
    } else {
        holder.SetCurrent598Value(value);
        holder.Analyze598(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11], t[12],
            t[13], t[14], t[15], t[16]);
    }
}

} // namespace

// The steps are held by reference, not owned, and must outlive the decoder.
TPanelRegisterDecoder::TPanelRegisterDecoder(TFireReplySteps& steps)
    : FSteps(steps)
{
}

bool TPanelRegisterDecoder::ReadPanelRegister597(const TBulkReply& reply)
{
    return ReadStatusWord(reply, Word597);
}

bool TPanelRegisterDecoder::ReadPanelRegister598(const TBulkReply& reply)
{
    return ReadStatusWord(reply, Word598);
}

bool TPanelRegisterDecoder::ReadStatusWord(const TBulkReply& reply, const TStatusWord& word)
{
    // Without a result or a panel nothing is decoded, and false leaves the panel indicator alone.
    if (!reply.CommResult || !reply.Panel)
        return false;
    TPanelObject& panel = *reply.Panel;
    // Built in table order, so texts[i] is the translation of word.Texts[i]; the invalid check
    // below relies on that index match.
    QStringList texts;
    for (const TBitText& t : word.Texts)
        texts << FSteps.Text(t.Key, t.Fallback);
    const QString evacuate = FSteps.Text(Evacuate.Key, Evacuate.Fallback);
    const QString commonFire = FSteps.Text(CommonFire.Key, CommonFire.Fallback);

    const std::uint16_t value = reply.CommResult->rwValue;
    // An unchanged word ends here: validity, error list and messages stay as the last change left
    // them. For example, of two replies of 0x0001 in a row, only the first is analysed.
    if (!storeRegister(panel, word.Number, value))
        return false;
    // Example: 65000 or 0xFFFF is stored, the panel is marked invalid and false is returned, while
    // the error list keeps its last entry.
    if (value >= FirstInvalid) {
        panel.SetIsPanelValid(false);
        return false;
    }
    panel.SetIsPanelValid(true);
    TPanelMessagesHolder& holder = panel.MessagesHolder();
    // The analysis must run before UID, priority and evacuate are read, because those come from
    // the holder's state after the analysis.
    Analyze(holder, word.Number, value, texts);
    if (word.Number == 597)
        panel.setErrorList(holder.UID597(), holder.Priority597());
    else
        panel.setErrorList(holder.UID598(), holder.Priority598());
    // Both words' evacuate states are combined, so a change in one word does not clear an evacuate
    // raised by the other.
    panel.SetEvacuateState(holder.IsEvacuate597() || holder.IsEvacuate598());

    // The word's message list is emptied as it is taken, so each message is handled once and the
    // next analysis starts from an empty list.
    const QList<TPanelMsgObj> messages
        = std::exchange(word.Number == 597 ? holder.MessageList597() : holder.MessageList598(), {});
    // Word 598 reports a value it cannot trust (all power bits rising at once) by its "invalid" message.
    const auto invalid = std::find_if(
        word.Texts.begin(), word.Texts.end(), [](const TBitText& t) { return t.Bit == NoBit; });
    // Only word 598 has a NoBit entry. If its first new message is the invalid text, the panel is
    // marked invalid and true is returned without mails or rows, though the error list has already
    // been set.
    if (invalid != word.Texts.end()) {
        if (!messages.isEmpty() && messages.first().Msg() == texts[int(invalid - word.Texts.begin())]) {
            panel.SetIsPanelValid(false);
            return true;
        }
        panel.SetIsPanelValid(true);
    }

    // The rule texts are translated once per reply and paired with their rules before the messages
    // are walked.
    QList<std::pair<QString, const TMailRule*>> mails;
    for (const TMailRule& rule : word.Mails)
        mails.append({ FSteps.Text(rule.Key, rule.Fallback), &rule });
    for (const TPanelMsgObj& message : messages) {
        const QString& text = message.Msg();
        for (const auto& [ruleText, rule] : mails) {
            // Rules are tried in table order and only the first match mails, so one message sends
            // at most one mail.
            if (text == ruleText) {
                FSteps.MailPanelEvent(panel, rule->Class, QString::fromLatin1(rule->Log), text);
                break;
            }
        }
        // Every message gets a row whether it was mailed or not; its key comes from the message's
        // own priority.
        FSteps.AddPanelRow(panel, text, text == commonFire || text == evacuate ? AlarmColor : StatusColor,
            keyOf(message.PriorityLevel()));
    }
    // True tells the caller that the error list took the word's priority, so the panel indicator
    // and sound follow.
    return true;
}
