/*
 * Turns a detector's general-state register, as carried by a reply, into its live state and the
 * operator's view. ReadGeneralState classifies the value with Classify and stores it in the
 * sensor's live registers. Only when the value changed does it hand a TContext to the handler for
 * the outcome. The handlers work through the shared TFireReplySteps: sensor pictures, indicators,
 * sounds, event rows, mails and, on a fire, the zone's cameras. Every text comes from a language
 * key with an English fallback.
 */
#include "fire_link/detector_state_decoder.h"

#include "fire_link/bulk_reply.h"
#include "fire_link/fire_link_sink.h"
#include "fire_link/fire_reply_steps.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/live/state_picture.h"
#include "records/va_vod_helper.h"

#include <functional>

namespace {

using TOutcome = TDetectorStateDecoder::TOutcome;

// Panels other than types 2 and 3 get this generic label for every fault code, whatever the
// specific fault.
constexpr const char* FaultKey = "log_message_label_fault";
constexpr const char* FaultText = "Fault";

QString name(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

TDetectorStateDecoder::TStateCode TDetectorStateDecoder::Classify(std::uint16_t code, std::int16_t panelType)
{
    // ReadGeneralState passes 0 when the reply has no panel, and 0 counts as neither wide type.
    const bool wide = panelType == 2 || panelType == 3;
    // The specific text on the panels that report it, "Fault" on the others.
    auto fault = [wide](const char* key, const char* text) {
        return wide ? TStateCode { TOutcome::Fault, key, text }
                    : TStateCode { TOutcome::Fault, FaultKey, FaultText };
    };
    // Example: code 4 on panel type 2 gives Fault with "Type error"; on type 1 it gives Fault with
    // the generic "Fault".
    switch (code) {
    case 0:
    case 1:
        return { TOutcome::Inactive, nullptr, nullptr };
    case 2:
        return { TOutcome::Alarm, "log_message_label_fire", "Fire" };
    case 3:
        return { TOutcome::Fault, FaultKey, FaultText };
    case 4:
        return fault("log_message_label_type_error", "Type error");
    case 5:
        return fault("log_message_label_double_address", "Double address");
    case 6:
        return { TOutcome::Normal, "log_message_label_normal", "Normal" };
    case 7:
        return fault("log_message_label_chamber_fault", "Chamber fault");
    case 8:
        return fault("log_message_label_clean_me", "Clean me now");
    case 9:
        return fault("log_message_label_drift_alert", "Drift alert");
    case 10:
        return fault("log_message_label_signal_blockage", "Signal blockage");
    case 11:
        // Only type 2 gets "Hi signal": Classify(11, 3) gives the generic fault text even though
        // type 3 counts as wide.
        return panelType == 2 ? TStateCode { TOutcome::Fault, "log_message_label_hi_signal", "Hi signal" }
                              : TStateCode { TOutcome::Fault, FaultKey, FaultText };
    case 12:
        return fault("log_message_label_input_fault", "Input fault");
    case 13:
        return fault("log_message_label_output_fault", "Output fault");
    case 14:
        // Code 14 is a prealarm only on panels outside types 2 and 3. On those two types it gives
        // the default state code, as codes 15 to 19 do on the other panels.
        return wide ? TStateCode {}
                    : TStateCode { TOutcome::PreAlarm, "log_message_label_prealarm", "Prealarm" };
    case 15:
        return wide ? TStateCode { TOutcome::Fault, "log_message_label_power_fault", "Power fault" }
                    : TStateCode {};
    case 16:
        return wide ? TStateCode { TOutcome::Alarm, "log_message_label_gas_alarm", "Gas alarm" }
                    : TStateCode {};
    case 17:
        return wide ? TStateCode { TOutcome::Alarm, "log_message_label_panic_alarm", "Panic alarm" }
                    : TStateCode {};
    case 18:
        return wide
            ? TStateCode { TOutcome::Fault, "log_message_label_input_output_fault", "Input/Output fault" }
            : TStateCode {};
    case 19:
        return wide
            ? TStateCode { TOutcome::Fault, "log_message_label_output_type_error", "Output type error" }
            : TStateCode {};
    default:
        break;
    }
    // Codes 128 to 141 all mean disabled; any other code, for example 20 or 142, gets the default
    // state code.
    if (code >= 128 && code <= 141)
        return { TOutcome::Disabled, "log_message_label_disabled", "Disabled" };
    return {};
}

TDetectorStateDecoder::TDetectorStateDecoder(TFireReplySteps& steps)
    : FSteps(steps)
{
}

void TDetectorStateDecoder::ReadGeneralState(const TBulkReply& reply)
{
    // Replies without a sensor are skipped entirely, whether they carry an error or not.
    if (!reply.Sensor)
        return;
    // An error reply goes to the shared error handling. The executor's error replies carry no
    // result, so they end at the result check below.
    if (reply.Error)
        FSteps.ProcessErrorReply(reply);
    const QString stateLabel = FSteps.Text("log_message_label_state", "State");
    if (!reply.CommResult)
        return;
    try {
        TsensorObject& sensor = *reply.Sensor;
        const std::uint16_t code = reply.CommResult->rwValue;
        const TStateCode state = Classify(code, reply.Panel ? reply.Panel->PanelType() : 0);
        // An Ignored outcome leaves the stored register, the changed flag and the retry counter
        // untouched.
        if (state.Outcome != TOutcome::Ignored) {
            bool changed = false;
            // Only the inactive codes 0 and 1 keep ModBusFailRetry; every other classified code
            // resets it to 0.
            const bool keepRetry = state.Outcome == TOutcome::Inactive;
            // The register is compared inside Update, so the handlers run only on a transition.
            // Example: a stored 6 followed by a 2 runs the alarm handler once, and a second 2 runs
            // nothing.
            sensor.Live().Update([&](TLiveValues& v) {
                changed = v.Registers.GeneralState != code;
                v.Registers.GeneralState = code;
                v.Registers.Changed = changed;
                if (!keepRetry)
                    v.Registers.ModBusFailRetry = 0;
            });
            if (changed) {
                // The reply's zone wins; without one the sensor's own zone is used, which can
                // still be null. StatusText stays empty for a state without a key, that is the
                // inactive one.
                TContext c { sensor, reply.Zone ? reply.Zone : sensor.Zone(), reply.Panel, stateLabel,
                    state.Key ? FSteps.Text(state.Key, state.Fallback) : QString(),
                    TFireReplySteps::IsReturning(reply.Panel) };
                switch (state.Outcome) {
                case TOutcome::Inactive:
                    ProcessInactiveState(c);
                    break;
                case TOutcome::Normal:
                    ProcessOkState(c);
                    break;
                case TOutcome::Fault:
                    ProcessFaultState(c);
                    break;
                case TOutcome::PreAlarm:
                    ProcessPreAlarmState(c);
                    break;
                case TOutcome::Alarm:
                    ProcessAlarmState(c);
                    break;
                case TOutcome::Disabled:
                    ProcessDisabledState(c);
                    break;
                case TOutcome::Ignored:
                    break;
                }
            }
        }
    } catch (...) {
        // A throw in classification or in a handler is logged under this name and does not stop
        // the repaint below.
        FSteps.LogCaught(QStringLiteral("ReadGeneralState"));
    }
    try {
        // The repaint runs for every reply with a result, changed or not, and its own failure is
        // logged separately.
        FSteps.Sink().RepaintMainWindow();
    } catch (...) {
        FSteps.LogCaught(QStringLiteral("Repaint"));
    }
}

void TDetectorStateDecoder::ProcessInactiveState(TContext& c)
{
    // The inactive state disables the sensor and shows it gray, with no event row and no mail; the
    // warning sound is left out while Returning is set.
    c.Sensor.SetisEnabled(false);
    FSteps.ChangeSensorGUI(&c.Sensor, StatePictureName(TStatePicture::Gray), name("Disabled_indicator"),
        c.Returning ? TFireReplySteps::None : name("warning.wav"), true, true);
}

void TDetectorStateDecoder::ProcessOkState(TContext& c)
{
    c.Sensor.SetisEnabled(true);
    // Sensors in group SIREN get no connect sound, and neither does any sensor while Returning is
    // set.
    const bool silent = c.Returning || c.Sensor.SensorGroup() == QLatin1String("SIREN");
    FSteps.ChangeSensorGUI(&c.Sensor, StatePictureName(TStatePicture::Green), TFireReplySteps::None,
        silent ? TFireReplySteps::None : name("connect.wav"), true, false);
    FSteps.AddSensorRow(c.Panel, c.Zone, c.Sensor, c.StateLabel, c.StatusText, c.StatusText, 0xFF228B22,
        false, name("normal"));
}

void TDetectorStateDecoder::ProcessFaultState(TContext& c)
{
    c.Sensor.SetisEnabled(true);
    FSteps.ChangeSensorGUI(&c.Sensor, StatePictureName(TStatePicture::Orange), name("FaultIndicator"),
        c.Returning ? TFireReplySteps::None : name("warning.wav"), true, true);
    FSteps.AddSensorRow(
        c.Panel, c.Zone, c.Sensor, c.StateLabel, c.StatusText, c.StatusText, 0xFF800000, true, name("fault"));
    // Mails need the panel, so a reply without one still updates the picture and the row but sends
    // no mail.
    if (c.Panel)
        FSteps.MailSensorEvent(
            *c.Panel, c.Sensor, TEventType::Fault, name("Preparing email for Fault"), c.StatusText);
}

void TDetectorStateDecoder::ProcessPreAlarmState(TContext& c)
{
    c.Sensor.SetisEnabled(true);
    // Unlike the fault and disabled handlers, this plays the warning sound whether Returning is
    // set or not.
    FSteps.ChangeSensorGUI(&c.Sensor, StatePictureName(TStatePicture::Red), TFireReplySteps::None,
        name("warning.wav"), true, true);
    FSteps.AddSensorRow(c.Panel, c.Zone, c.Sensor, c.StateLabel, c.StatusText, c.StatusText, 0xFF800000, true,
        name("prealarm"));
    if (c.Panel)
        FSteps.MailSensorEvent(
            *c.Panel, c.Sensor, TEventType::PreAlarm, name("Preparing email for PreAlarm"), c.StatusText);
}

void TDetectorStateDecoder::ProcessAlarmState(TContext& c)
{
    // Each step of a fire runs on its own: one that fails (a detector number that is not a number, a
    // detector without a zone) leaves the others to run.
    auto step = [this](const char* what, const std::function<void()>& run) {
        try {
            run();
        } catch (...) {
            FSteps.LogCaught(QString::fromLatin1(what));
        }
    };
    // Gas detectors get the gas indicator and the warning sound, muted while Returning is set;
    // every other group gets the fire indicator and fire.wav.
    const bool gas = c.Sensor.SensorGroup() == QLatin1String("GAS");
    step("Alarm: state", [&] { c.Sensor.SetisEnabled(true); });
    step("Alarm: main window", [&] { FSteps.RestoreMainWindowIfMinimized(); });
    step("Alarm: indicator", [&] {
        FSteps.ChangeSensorGUI(&c.Sensor, StatePictureName(TStatePicture::Red),
            gas ? name("GasAlarm_indicator") : name("fireAlarm_indicator"),
            gas ? (c.Returning ? TFireReplySteps::None : name("warning.wav")) : name("fire.wav"), true, true);
    });
    step("Alarm: row", [&] {
        FSteps.AddSensorRow(c.Panel, c.Zone, c.Sensor, c.StateLabel, c.StatusText, c.StatusText, 0xFFB22222,
            true, name("fire"));
    });
    // This plays the fire sound through the sink for gas and fire alike, separately from the
    // indicator step.
    step("Alarm: sound",
        [&] { FSteps.Sink().PlaySong(TVaVodHelper::SongMatch(name("fire.wav")), name("play"), true); });
    step("Alarm: mails", [&] {
        if (c.Panel)
            FSteps.MailSensorEvent(
                *c.Panel, c.Sensor, TEventType::Fire, name("Preparing email for Fire"), c.StatusText);
    });
    // Cameras are driven only when the context has a zone, taken from the reply or from the
    // sensor.
    step("Alarm: cameras", [&] {
        if (c.Zone)
            DriveZoneCameras(*c.Zone);
    });
}

void TDetectorStateDecoder::ProcessDisabledState(TContext& c)
{
    // Unlike the inactive state, a disabled one also reinitialises the sensor, adds a row and
    // mails.
    c.Sensor.ReinitSensor(false);
    c.Sensor.SetisEnabled(false);
    FSteps.ChangeSensorGUI(&c.Sensor, StatePictureName(TStatePicture::Gray), name("Disabled_indicator"),
        c.Returning ? TFireReplySteps::None : name("warning.wav"), true, true);
    FSteps.AddSensorRow(c.Panel, c.Zone, c.Sensor, c.StateLabel, c.StatusText, c.StatusText, 0xFF000000, true,
        name("disabled"));
    if (c.Panel)
        FSteps.MailSensorEvent(
            *c.Panel, c.Sensor, TEventType::Disabled, name("Preparing email for disabled"), c.StatusText);
}

void TDetectorStateDecoder::DriveZoneCameras(TzoneObject& zone)
{
    for (const TsensorObject* camera : zone.sensors()) {
        // Only the zone's sensors in group CAMERA are driven, and null entries are skipped.
        if (!camera || camera->SensorGroup() != QLatin1String("CAMERA"))
            continue;
        // A camera that DriveCamera does not drive costs no pause. Example: with three cameras
        // where the second is not driven, a CameraSpacingMs pause follows the first and the third.
        if (!FSteps.DriveCamera(*camera))
            continue;
        // When Pause returns true, the remaining cameras are left undriven.
        if (FSteps.Pause(FSteps.Options().CameraSpacingMs))
            return;
    }
}
