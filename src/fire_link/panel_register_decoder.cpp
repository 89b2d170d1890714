#include "fire_link/panel_register_decoder.h"

#include "fire_link/bulk_reply.h"
#include "fire_link/fire_reply_steps.h"
#include "model/fire/panel_messages_holder.h"
#include "model/fire/panel_object.h"

#include <QList>

namespace {

constexpr std::uint16_t FirstInvalid = 65000;
constexpr quint32 AlarmColor = 0xFFB22222;
constexpr quint32 StatusColor = 0xFF7D7E02;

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
        std::uint16_t& word = index == 597 ? v.Registers.Register597 : v.Registers.Register598;
        bool& flag = index == 597 ? v.Registers.R597IsChanged : v.Registers.R598IsChanged;
        changed = word != value;
        flag = changed;
        word = value;
    });
    return changed;
}

struct TMailRule {
    QString Text;
    TEventType Class;
    QString Log;
};

} // namespace

TPanelRegisterDecoder::TPanelRegisterDecoder(TFireReplySteps& steps)
    : FSteps(steps)
{
}

bool TPanelRegisterDecoder::ReadPanelRegister597(const TBulkReply& reply)
{
    if (!reply.CommResult || !reply.Panel)
        return false;
    TPanelObject& panel = *reply.Panel;
    const QString texts[12] = {
        FSteps.Text("log_event_state_sounder_on", "Sounder ON"),
        FSteps.Text("log_event_state_sounder_delay_on", "Sounder delay ON"),
        FSteps.Text("log_event_state_fire_brigade_output_on", "Fire brigade output ON"),
        FSteps.Text("log_event_state_fire_brigade_output_delay_on", "Fire brigade output delay ON"),
        FSteps.Text("log_event_state_disabled_sounder", "Disabled sounder"),
        FSteps.Text("log_event_state_disabled_fire_brigade_output", "Disabled fire brigade output"),
        FSteps.Text("log_event_state_disabled_fire_protection_output", "Disabled fire protection output"),
        FSteps.Text("log_event_state_disabled_fault_output", "Disabled fault output"),
        FSteps.Text(
            "log_event_state_disabled_fire_brigade_output_delay_on", "Fire protection output delay ON"),
        FSteps.Text("log_event_state_fire_protection_output_on", "Fire protection output ON"),
        FSteps.Text("log_event_state_fault_output_on", "Fault output ON"),
        FSteps.Text("log_event_state_common_fire", "Common fire"),
    };
    const QString evacuate = FSteps.Text("log_event_evacuate", "Evacuate");
    const QString& commonFire = texts[11];

    const std::uint16_t value = reply.CommResult->rwValue;
    if (!storeRegister(panel, 597, value))
        return false;
    if (value >= FirstInvalid) {
        panel.SetIsPanelValid(false);
        return false;
    }
    panel.SetIsPanelValid(true);
    TPanelMessagesHolder& holder = panel.MessagesHolder();
    holder.SetCurrent597Value(value);
    holder.Analyze597(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7],
        texts[8], texts[9], texts[10], texts[11]);
    panel.setErrorList(holder.UID597(), holder.Priority597());
    panel.SetEvacuateState(holder.IsEvacuate597() || holder.IsEvacuate598());

    const QList<TMailRule> rules = {
        { evacuate, TEventType::Evacuate, QStringLiteral("Preparing email for Evacuate") },
        { commonFire, TEventType::Fire, QStringLiteral("Preparing email for Fire") },
    };
    const QList<TPanelMsgObj> messages = std::exchange(holder.MessageList597(), {});
    for (const TPanelMsgObj& message : messages) {
        const QString& text = message.Msg();
        for (const TMailRule& rule : rules) {
            if (text == rule.Text) {
                FSteps.MailPanelEvent(panel, rule.Class, rule.Log, text);
                break;
            }
        }
        FSteps.AddPanelRow(panel, text, text == commonFire || text == evacuate ? AlarmColor : StatusColor,
            keyOf(message.PriorityLevel()));
    }
    return true;
}

bool TPanelRegisterDecoder::ReadPanelRegister598(const TBulkReply& reply)
{
    if (!reply.CommResult || !reply.Panel)
        return false;
    TPanelObject& panel = *reply.Panel;
    const QString texts[17] = {
        FSteps.Text("log_event_ac_loss", "AC loss"),
        FSteps.Text("log_event_battery_low", "Battery low"),
        FSteps.Text("log_event_battery_loss", "Baterry loss"),
        FSteps.Text("log_event_invalid", "Invalid"),
        FSteps.Text("log_event_state_common_pre_alarm", "Common Prealarm"),
        FSteps.Text("log_event_state_common_fault", "Common fault"),
        FSteps.Text("log_event_state_common_system_fault", "Common system fault"),
        FSteps.Text("log_event_state_common_disable", "Common disable"),
        FSteps.Text("log_event_state_common_test", "Common test"),
        FSteps.Text("log_event_sounder_delay_started", "Sounder delay started"),
        FSteps.Text("log_event_fire_brigade_output_delay_started", "Fire brigade output delay started"),
        FSteps.Text("log_event_fire_protection_output_delay_started", "Fire protection output delay started"),
        FSteps.Text("log_event_system_silence", "Silence Sounder"),
        FSteps.Text("log_event_common_sounder_fault", "Common sounder fault"),
        FSteps.Text("log_event_common_fire_protection_fault", "Common fire protection fault"),
        FSteps.Text("log_event_common_fire_brigade_fault", "Common fire brigade fault"),
        FSteps.Text("log_event_evacuate", "Evacuate"),
    };
    const QString commonFire = FSteps.Text("log_event_state_common_fire", "Common fire");
    const QString& invalid = texts[3];
    const QString& evacuate = texts[16];

    const std::uint16_t value = reply.CommResult->rwValue;
    if (!storeRegister(panel, 598, value))
        return false;
    if (value >= FirstInvalid) {
        panel.SetIsPanelValid(false);
        return false;
    }
    panel.SetIsPanelValid(true);
    TPanelMessagesHolder& holder = panel.MessagesHolder();
    holder.SetCurrent598Value(value);
    holder.Analyze598(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7],
        texts[8], texts[9], texts[10], texts[11], texts[12], texts[13], texts[14], texts[15], texts[16]);
    panel.setErrorList(holder.UID598(), holder.Priority598());
    panel.SetEvacuateState(holder.IsEvacuate597() || holder.IsEvacuate598());

    const QList<TPanelMsgObj> messages = std::exchange(holder.MessageList598(), {});
    if (!messages.isEmpty() && messages.first().Msg() == invalid) {
        panel.SetIsPanelValid(false);
        return true;
    }
    panel.SetIsPanelValid(true);

    const QList<TMailRule> rules = {
        { evacuate, TEventType::Evacuate, QStringLiteral("Preparing email for Evacuate") },
        { commonFire, TEventType::Fire, QStringLiteral("Preparing email for Fire") },
        { texts[4], TEventType::PreAlarm, QStringLiteral("Preparing email for Prealarm") },
        { texts[5], TEventType::Fault, QStringLiteral("Preparing email for Fault") },
        { texts[6], TEventType::Error, QStringLiteral("Preparing email for Error") },
    };
    for (const TPanelMsgObj& message : messages) {
        const QString& text = message.Msg();
        for (const TMailRule& rule : rules) {
            if (text == rule.Text) {
                FSteps.MailPanelEvent(panel, rule.Class, rule.Log, text);
                break;
            }
        }
        FSteps.AddPanelRow(panel, text, text == commonFire || text == evacuate ? AlarmColor : StatusColor,
            keyOf(message.PriorityLevel()));
    }
    return true;
}
