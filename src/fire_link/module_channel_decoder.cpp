/*
 * Turns a module's input/output word into channel states, rows and sounds, and sets the module's
 * indicator. ReadIO stores the answered word in the sensor's live values and calls ParseOutput and
 * then ParseInput only when the word differs from the one stored before. Both go through Parse,
 * which decodes each channel's two bits. Parse compares each state with the one the sensor holds,
 * records the new state, adds a row through the reply steps and tracks an indicator level. After
 * the loop it picks the sensor picture from that level.
 */
#include "fire_link/module_channel_decoder.h"

#include "fire_link/bulk_reply.h"
#include "fire_link/fire_link_sink.h"
#include "fire_link/fire_reply_steps.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/live/state_picture.h"

namespace {

constexpr int Warning = 5; // "warning.wav", asked for without the fire alarm button

// Active maps to 3, Normal to 1, Break and Short to 2; the switch at the end of Parse turns these
// into red, green or orange.
int levelOf(int state)
{
    return state == TModuleChannelDecoder::Active ? 3 : state == TModuleChannelDecoder::Normal ? 1 : 2;
}

} // namespace

TModuleChannelDecoder::TModuleChannelDecoder(TFireReplySteps& steps)
    : FSteps(steps)
{
}

int TModuleChannelDecoder::DecodeChannelBits(std::uint16_t word, int lowBit)
{
    const bool low = ((word >> lowBit) & 1u) != 0;
    const bool high = ((word >> (lowBit + 1)) & 1u) != 0;
    // Low bit alone is Active, high bit alone is Break, both are Short; e.g. word 0x0006 at lowBit
    // 1 has bits 1 and 2 set, so it gives Short.
    return low ? (high ? Short : Active) : (high ? Break : Normal);
}

void TModuleChannelDecoder::ReadIO(const TBulkReply& reply)
{
    if (!reply.Sensor)
        return;
    // An error reply is handed on for error handling, but decoding still goes on if a
    // communication result came with it.
    if (reply.Error)
        FSteps.ProcessErrorReply(reply);
    if (!reply.CommResult)
        return;
    const std::uint16_t value = reply.CommResult->rwValue;
    bool changed = false;
    // The retry counter is reset on every answered read; the change flag and the stored word are
    // set together in one update.
    reply.Sensor->Live().Update([&](TLiveValues& v) {
        changed = v.Registers.ChannelReadValue != value;
        v.Registers.Changed = changed;
        v.Registers.ChannelReadValue = value;
        v.Registers.ModBusFailRetry = 0;
    });
    // An unchanged word adds no rows or sounds, even if a channel state held by the sensor
    // disagrees with it.
    if (!changed)
        return;
    // An exception in ParseOutput skips ParseInput; it is logged under "ReadIO" and goes no
    // further.
    try {
        ParseOutput(reply);
        ParseInput(reply);
    } catch (...) {
        FSteps.LogCaught(QStringLiteral("ReadIO"));
    }
}

void TModuleChannelDecoder::ParseOutput(const TBulkReply& reply)
{
    Parse(reply, true);
}

void TModuleChannelDecoder::ParseInput(const TBulkReply& reply)
{
    Parse(reply, false);
}

void TModuleChannelDecoder::Parse(const TBulkReply& reply, bool outputs)
{
    if (!reply.Sensor)
        return;
    TsensorObject& sensor = *reply.Sensor;
    if (!sensor.isEnabled())
        return;
    const QString sounderLabel = FSteps.Text("log_message_label_sounder", "Sounder");
    const QString inputsLabel = FSteps.Text("log_message_label_input", "Inputs");
    const QString outputsLabel = FSteps.Text("log_message_label_output", "Outputs");
    const bool siren = sensor.SensorGroup() == QLatin1String("SIREN");
    QString overlay = siren ? QStringLiteral("SoundAlarm_indicator") : QStringLiteral("LightBulb_indicator");
    const bool returning = TFireReplySteps::IsReturning(reply.Panel);
    const std::uint16_t word = sensor.ChannelReadValue();

    // Holds the value from the last changed channel, not the highest seen; 0 when no channel
    // changed, so the picture is left as it was.
    int level = 0;
    const int offset = outputs ? sensor.ChannelOffset() : 0;
    for (int n = offset + 1; n <= offset + sensor.MaxChannels(); ++n) {
        // Outputs start at bit 0 and inputs at bit 8, two bits per channel; e.g. with offset 0
        // output 1 is bits 0–1 and input 4 is bits 14–15; with offset 2 output n=3 reads bits 4–5
        // and is shown as channel 1.
        const int state = DecodeChannelBits(word, outputs ? 2 * (n - 1) : 8 + 2 * (n - 1));
        const int stored = outputs ? sensor.OutputCH(n) : sensor.InputCH(n);
        if (state == stored)
            continue;
        if (outputs) {
            const int shown = n - offset;
            sensor.Live().Update([&](TLiveValues& v) {
                // Both arrays hold four entries, so channel numbers outside 1–4 store nothing; CH
                // only records whether the shown channel is active.
                if (n >= 1 && n <= 4)
                    v.Registers.OutputCH[static_cast<std::size_t>(n - 1)] = static_cast<std::uint16_t>(state);
                if (shown >= 1 && shown <= 4)
                    v.Registers.CH[static_cast<std::size_t>(shown - 1)] = state == Active;
            });
        } else {
            sensor.SetInputCH(n, static_cast<std::uint16_t>(state));
        }
        level = sensor.addIndicatorPriority(n, levelOf(state));

        // Short outputs are shown as a break, without the blank after the label.
        const bool shortOutput = outputs && state == Short;
        const int shown = outputs ? n - offset : n;
        QString label;
        if (siren)
            label = sounderLabel;
        else
            label = QStringLiteral("%1[%2]").arg(outputs ? outputsLabel : inputsLabel).arg(shown);
        if (!shortOutput)
            label += QLatin1Char(' ');

        bool warn = false;
        bool confirm = false;
        QString status;
        QString key;
        quint32 color = 0xFF800000;
        switch (state) {
        case Normal:
            status = FSteps.Text("log_message_label_normal", "Normal");
            key = QStringLiteral("normal");
            color = 0xFF228B22;
            break;
        case Active:
            status = FSteps.Text("log_message_label_active", "Active");
            key = QStringLiteral("active");
            color = 0xFFB22222;
            warn = confirm = !outputs && !siren;
            break;
        case Break:
            status = FSteps.Text("log_message_label_break", "Break");
            key = QStringLiteral("break");
            warn = confirm = !siren;
            break;
        default:
            status = outputs ? FSteps.Text("log_message_label_break", "Break")
                             : FSteps.Text("log_message_label_short", "Short");
            key = outputs ? QStringLiteral("break") : QStringLiteral("short");
            warn = confirm = !siren;
            break;
        }
        // The fault overlay, once set by one input, stays for the rest of the loop and is used by
        // the orange and red pictures.
        if (!outputs && !siren && (state == Break || state == Short))
            overlay = QStringLiteral("FaultIndicator");
        if (warn)
            FSteps.Sink().PlaySong(Warning, QStringLiteral("play"), false);
        // The reply's zone is used when present, else the sensor's own.
        FSteps.AddSensorRow(reply.Panel, reply.Zone ? reply.Zone : sensor.Zone(), sensor, label, status,
            label + status, color, confirm, key);
    }

    switch (level) {
    case 0:
        break;
    case 1: {
        // For level 1 the sound is left out for a siren's outputs, and for inputs while the panel
        // is returning.
        const bool silent = outputs ? siren : returning;
        FSteps.ChangeSensorGUI(&sensor, StatePictureName(TStatePicture::Green), TFireReplySteps::None,
            silent ? TFireReplySteps::None : QStringLiteral("connect.wav"), true, false);
        break;
    }
    case 2:
        FSteps.ChangeSensorGUI(
            &sensor, StatePictureName(TStatePicture::Orange), overlay, TFireReplySteps::None, true, true);
        break;
    default:
        FSteps.ChangeSensorGUI(
            &sensor, StatePictureName(TStatePicture::Red), overlay, TFireReplySteps::None, true, true);
        break;
    }
}
