/*
 * Turns fire panel link events into the monitor's view. UpdateZoneState reacts to a changed zone
 * word by updating each plan copy of the zone, the zone indicator, an event row and alarm mails.
 * SetPanelOnline logs a panel going online or offline and restores or greys its tree items.
 * EditPanelSensorsOff stores each copy's and detector's look in FHeldCopies and FHeldDetectors
 * before greying them; EditPanelSensorsON puts those looks back and then empties both maps. A
 * panel's looks therefore survive an outage only when Off runs before On. Most steps catch their
 * own exceptions and log them through LogError.
 */
#include "fire_link/fire_panel_states.h"

#include "fire_link/fire_event_row.h"
#include "fire_link/fire_link_sink.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/live/state_picture.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/log_file.h"
#include "model/services/thread_base.h"
#include "model/services/value_text.h"
#include "model/services/vantor_log.h"
#include "records/email_body_helper.h"
#include "records/event_log_item.h"

namespace {

// The overlay value ChangeSensorGUI reads as "no overlay": the detector then gets the normal state
// and no alert.
const QString None = QStringLiteral("NONE");
// The value registers 597 and 598 are set to when the panel goes offline, so the next read of a
// real value counts as a change.
constexpr std::uint16_t Invalid = 0xFFFF;
// The link status written, as both previous and current, when a panel goes offline.
constexpr std::int32_t Returning = 4;

// What a zone word means for the zone's copies, its row and its mails.
struct TZoneWord {
    std::int32_t Level = 0; // the plan's level of the copy
    bool Enabled = true;
    TStatePicture Picture = TStatePicture::Green;
    const char* Key = nullptr;
    const char* Fallback = nullptr;
    bool Numbered = false; // the row names the zone with its number
    quint32 Color = 0;
    bool Confirm = false;
    const char* EventKey = nullptr;
    TEventType Mail = TEventType::None;
};

// Maps a zone word to its look. Only 0, 1, 2, 5 and 128 to 141 are known; any other word returns
// false. For example, W = 2 gives level 3, a red picture, the numbered zone text, confirmation and
// Alarm mails. W = 130 greys the copies and sends Disabled mails.
bool zoneWord(std::int32_t W, TZoneWord& word)
{
    if (W == 0)
        word = { 1, true, TStatePicture::Green, "log_message_label_normal", "Normal", false, 0xFF800000,
            false, "Normal", TEventType::None };
    else if (W == 1)
        word = { 3, true, TStatePicture::Red, "log_message_label_prealarm", "Prealarm", false, 0xFFB22222,
            true, "Prealarm", TEventType::PreAlarm };
    else if (W == 2)
        word = { 3, true, TStatePicture::Red, "log_message_label_fire", "Fire", true, 0xFFB22222, true,
            "Fire", TEventType::Alarm };
    else if (W == 5)
        word = { 2, true, TStatePicture::Orange, "log_message_label_fault", "Fault", true, 0xFF800000, true,
            "Fault", TEventType::Fault };
    else if (W >= 128 && W <= 141)
        word = { 4, false, TStatePicture::Gray, "log_message_label_disabled", "Disabled", true, 0xFF000000,
            true, "Disabled", TEventType::Disabled };
    else
        return false;
    return true;
}

QString detectorText(const TsensorObject& sensor)
{
    // The index is padded to three digits by the precision in "%.*d". For example, index 7 on loop
    // 2 named "D1" gives "[007/2] D1".
    return QStringLiteral("[%1/%2] %3")
        .arg(QString::asprintf("%.*d", 3, sensor.sensIndex_real()), sensor.loopIndex(), sensor.Name());
}

bool isCamera(const TsensorObject& sensor)
{
    // Cameras are skipped both when detectors are greyed and when they are restored.
    return sensor.SensorGroup() == QLatin1String("CAMERA");
}

} // namespace

TFirePanelStates::TFirePanelStates(
    TFireLinkSink& sink, TMasterObject& master, TLogFile* managerLog, TLogFile* operationLog)
    : FSink(sink)
    , FMaster(master)
    , FManagerLog(managerLog)
    , FOperationLog(operationLog)
{
}

// Must be called inside a catch block, since it formats std::current_exception(). The line goes to
// the manager log, or to the program's log as a warning.
void TFirePanelStates::LogError(const char* where)
{
    const QString line = TVantorThreadBase::FormatError(std::current_exception());
    if (FManagerLog)
        FManagerLog->SetMsg(line);
    else
        TVantorLog::Warning(where, line);
}

void TFirePanelStates::AddRow(const TFireEventRow& row)
{
    try {
        // The sink owns the row from here on. A throw while making or adding it is logged, so the
        // caller's remaining steps still run.
        FSink.AddToLog(row.Make());
    } catch (...) {
        LogError("TFirePanelStates::AddRow");
    }
}

QString TFirePanelStates::PlanName(const QUuid& planId) const
{
    const TvirtualZoneObject* plan = FMaster.FindVirtZoneByID(planId);
    // An unknown plan gives an empty name, which the mail body then carries.
    return plan ? plan->Name : QString();
}

void TFirePanelStates::PostIndicator(const QString& kind, const QUuid& id, const QString& image)
{
    // The indicator text is kind, GUID text and picture name joined by ":", for example "zone",
    // the zone's GUID and the red picture's name.
    FSink.PostIndicator(QStringLiteral("%1:%2:%3").arg(kind, TValueText::GuidToText(id), image));
}

void TFirePanelStates::UpdateZoneState(TPanelObject& P, TzoneObject& Z, std::int32_t W)
{
    try {
        const QString panelLabel
            = FSink.Translate(QStringLiteral("log_message_label_panel"), QStringLiteral("Panel"));
        const QString zoneLabel
            = FSink.Translate(QStringLiteral("log_message_label_zone"), QStringLiteral("Zone"));
        const QString stateLabel
            = FSink.Translate(QStringLiteral("log_message_label_state"), QStringLiteral("State"));
        const QString numbered = QStringLiteral("[%1] %2").arg(Z.xmlZoneIndex()).arg(Z.Name());

        bool changed = false;
        // The word is compared and stored in one Update. Only the first report of a new word acts;
        // repeating the same word sets Changed to false and reports nothing.
        Z.Live().Update([&](TLiveValues& v) {
            changed = v.Registers.OldValue != W;
            v.Registers.OldValue = W;
            v.Registers.Changed = changed;
        });
        TZoneWord word;
        if (changed && zoneWord(W, word)) {
            if (!word.Enabled)
                Z.SetisDisabled(W);
            // Every copy of the zone follows; the event itself is reported once.
            for (auto it = Z.ShadowZoneIDs().cbegin(); it != Z.ShadowZoneIDs().cend(); ++it) {
                TvirtualZoneObject* plan = FMaster.FindVirtZoneByID(it.value());
                TzoneObject* copy = nullptr;
                // A plan without a created copy of this zone is skipped.
                if (!plan || !plan->CheckZoneCreated(Z.ID(), copy) || !copy)
                    continue;
                plan->SetErrorList(copy->ID(), word.Level);
                // Each copy is enabled or greyed by its own live key, so a copy on one plan can
                // differ from the zone's own item.
                FSink.SetItemEnabled(copy->Live().Key(), word.Enabled);
            }
            PostIndicator(QStringLiteral("zone"), Z.ID(), StatePictureName(word.Picture));

            const QString stateText
                = FSink.Translate(QString::fromLatin1(word.Key), QString::fromLatin1(word.Fallback));
            // Fire, fault and disabled words name the zone as "[index] name"; normal and prealarm
            // words use the name alone.
            const QString zoneText = word.Numbered ? numbered : Z.Name();
            TFireEventRow row;
            row.Labels = { panelLabel, zoneLabel, stateLabel };
            row.Values = { P.Name(), zoneText, stateText };
            row.TextColor = word.Color;
            row.EventState = stateText;
            row.EventZone = zoneText;
            row.EventPanel = P.Name();
            row.BothLogs = word.Confirm;
            row.EventKey = QString::fromLatin1(word.EventKey);
            AddRow(row);

            // Mails go only for words with a mail type, and only to receivers whose settings
            // select that event; a normal word sends none.
            if (word.Mail != TEventType::None) {
                const TEmailSettingsListPtr receivers = P.EmailSettings();
                if (receivers) {
                    const QString panelText
                        = P.Name() + QStringLiteral(" / ") + P.IP() + QStringLiteral(" / ") + P.port();
                    for (const TEmailSettings& receiver : *receivers) {
                        if (!receiver.HasEvent(word.Mail))
                            continue;
                        FSink.SendMail(receiver,
                            TEmailBodyHelper::PrepareFelkBody(
                                PlanName(Z.VirtualZoneID()), panelText, Z.Name(), QString(), stateText));
                    }
                }
            }
        }
    } catch (...) {
        LogError("TFirePanelStates::UpdateZoneState");
    }
    // The last word seen, whatever it was: the poller's detector comparison reads it.
    try {
        // In a try of its own, so the word is stored even when the reporting above threw.
        Z.SetisDisabled(W);
    } catch (...) {
        LogError("TFirePanelStates::UpdateZoneState");
    }
}

void TFirePanelStates::SetPanelOnline(TPanelObject& panel, bool online)
{
    try {
        const QString panelLabel
            = FSink.Translate(QStringLiteral("log_message_label_panel"), QStringLiteral("Panel"));
        const QString stateLabel
            = FSink.Translate(QStringLiteral("log_message_label_state"), QStringLiteral("State"));
        TFireEventRow row;
        row.Labels = { panelLabel, stateLabel };
        row.EventDevice = panel.Name();
        // The panel's items are restored before the online row is logged. The link is marked able
        // to report, with the read time set to now.
        if (online) {
            panel.SetManualOnlineStatus(true);
            EditPanelSensorsON(panel);
            const QString stateText
                = FSink.Translate(QStringLiteral("log_message_label_online"), QStringLiteral("Online"));
            row.Values = { panel.Name(), stateText };
            row.EventState = stateText;
            row.TextColor = 0xFF228B22;
            row.BothLogs = false;
            row.EventKey = QStringLiteral("online");
            AddRow(row);
            const std::int32_t now = TPanelObject::LocalNowAsUtcSeconds();
            panel.Live().Update([now](TLiveValues& v) {
                v.Link.CanReportStatus = true;
                v.Link.LastRead = now;
            });
            // Returns so that none of the offline steps run for an online panel.
            return;
        }
        // Each register's changed flag is set only if it held a value other than Invalid.
        // Resetting both to Invalid makes the first read after the outage count as a change.
        panel.Live().Update([](TLiveValues& v) {
            v.Link.CanReportStatus = false;
            v.Registers.R597IsChanged = v.Registers.Register597 != Invalid;
            v.Registers.Register597 = Invalid;
            v.Registers.R598IsChanged = v.Registers.Register598 != Invalid;
            v.Registers.Register598 = Invalid;
        });
        FSink.SetItemEnabled(panel.ID(), false);
        PostIndicator(QStringLiteral("panel"), panel.ID(), StatePictureName(TStatePicture::Gray));
        // The panel's own items are greyed first; the offline row follows, and then its zones and
        // detectors are greyed.
        panel.SetManualOnlineStatus(false);
        const QString stateText
            = FSink.Translate(QStringLiteral("log_message_label_offline"), QStringLiteral("Offline"));
        row.Values = { panel.Name(), stateText };
        row.EventState = stateText;
        row.TextColor = 0xFF000000;
        row.BothLogs = true;
        row.EventKey = QStringLiteral("offline");
        AddRow(row);
        EditPanelSensorsOff(panel);
    } catch (...) {
        LogError("TFirePanelStates::SetPanelOnline");
    }
}

void TFirePanelStates::CannotServe(
    TPanelObject& panel, const QString& key, const QString& fallback, const QStringList& args)
{
    try {
        QString why = FSink.Translate(key, fallback);
        // Each argument fills the lowest-numbered remaining place marker in turn. For example, "%1
        // of %2" with {"a", "b"} gives "a of b".
        for (const QString& arg : args)
            why = why.arg(arg);
        TFireEventRow row;
        row.Labels = { FSink.Translate(QStringLiteral("log_message_label_panel"), QStringLiteral("Panel")),
            FSink.Translate(QStringLiteral("log_message_label_error"), QStringLiteral("Error")) };
        row.Values = { panel.Name(), why };
        row.EventState = why;
        row.EventDevice = panel.Name();
        row.EventPanel = panel.Name();
        row.TextColor = 0xFFB22222;
        // Like every error row, it must be confirmed by the operator.
        row.BothLogs = true;
        row.EventKey = QStringLiteral("error");
        AddRow(row);
    } catch (...) {
        LogError("TFirePanelStates::CannotServe");
    }
}

void TFirePanelStates::EditPanelSensorsON(TPanelObject& panel)
{
    try {
        // The panel's own item is restored in its own try, so a failure here still lets its zones
        // be restored.
        FSink.SetItemEnabled(panel.ID(), true);
        PostIndicator(QStringLiteral("panel"), panel.ID(), StatePictureName(TStatePicture::Green));
        panel.SetImageIndicatorResourceByName(StatePictureName(TStatePicture::Green));
    } catch (...) {
        LogError("TFirePanelStates::EditPanelSensorsON");
    }
    // Computed outside any try; the load-progress display names the panel as "name/IP".
    const QString panelText = panel.Name() + QStringLiteral("/") + panel.IP();
    for (TzoneObject* zone : panel.Zones()) {
        try {
            // The copies show again what their zone and detectors showed before the loss: the words the
            // panel reports now are compared with what was known then, and only a difference is reported.
            const bool zoneEnabled = !(zone->isDisabled() >= 128 && zone->isDisabled() <= 141);
            QString shown;
            for (auto it = zone->ShadowZoneIDs().cbegin(); it != zone->ShadowZoneIDs().cend(); ++it) {
                TvirtualZoneObject* plan = FMaster.FindVirtZoneByID(it.value());
                TzoneObject* copy = nullptr;
                if (!plan || !plan->CheckZoneCreated(zone->ID(), copy) || !copy)
                    continue;
                // take removes the stored look. A missing entry gives a default look, whose level
                // not above zero falls back to LevelNormal and whose empty indicator falls back to
                // green.
                const TCopyLook look = FHeldCopies.take({ plan->ID(), zone->ID() });
                plan->SetErrorList(copy->ID(), look.Level > 0 ? look.Level : TvirtualZoneObject::LevelNormal);
                const QString picture
                    = look.Indicator.isEmpty() ? StatePictureName(TStatePicture::Green) : look.Indicator;
                copy->SetImageIndicatorResourceByName(picture);
                // The zone's indicator is the first copy's picture unless a later copy is not
                // green, in which case the last non-green picture wins. For example, copies green
                // then orange give orange.
                if (shown.isEmpty() || picture != StatePictureName(TStatePicture::Green))
                    shown = picture;
                FSink.SetItemEnabled(copy->Live().Key(), zoneEnabled);
                const QList<TsensorObject*> detectors = copy->sensors();
                for (int i = 0; i < detectors.size(); ++i) {
                    TsensorObject* detector = detectors.at(i);
                    if (!detector || isCamera(*detector))
                        continue;
                    if (FOperationLog)
                        FOperationLog->SetMsg(QStringLiteral("SENSOR REINITED: %1").arg(detector->Name()));
                    // A detector with no stored look keeps its current live values and is only
                    // enabled again.
                    const auto held = FHeldDetectors.constFind(detector->ID());
                    if (held != FHeldDetectors.cend()) {
                        const TDetectorLook before = held.value();
                        detector->Live().Update([&before](TLiveValues& v) {
                            v.Indicator = before.Indicator;
                            v.State = before.State;
                            v.Registers.Alerted = before.Alerted;
                        });
                    }
                    FSink.SetItemEnabled(detector->ID(), true);
                    // Progress counts from 0 to one less than the copy's detectors. For example, 5
                    // detectors report 0 to 4 of 4.
                    FSink.UpdateLoadProgress(false, i, static_cast<int>(detectors.size()) - 1, panelText,
                        zone->Name(), detectorText(*detector));
                }
            }
            if (!shown.isEmpty())
                PostIndicator(QStringLiteral("zone"), zone->ID(), shown);
        } catch (...) {
            LogError("TFirePanelStates::EditPanelSensorsON");
            // An exception stops the remaining zones. Both maps are still cleared below, so those
            // zones' stored looks are dropped.
            break;
        }
    }
    // Emptied so that the next outage stores fresh looks.
    FHeldDetectors.clear();
    FHeldCopies.clear();
}

void TFirePanelStates::EditPanelSensorsOff(TPanelObject& panel)
{
    try {
        for (TzoneObject* zone : panel.Zones()) {
            for (auto it = zone->ShadowZoneIDs().cbegin(); it != zone->ShadowZoneIDs().cend(); ++it) {
                TvirtualZoneObject* plan = FMaster.FindVirtZoneByID(it.value());
                TzoneObject* copy = nullptr;
                if (!plan || !plan->CheckZoneCreated(zone->ID(), copy) || !copy)
                    continue;
                // A copy or detector shown on two plans keeps the look it had before the first greying.
                const QPair<QUuid, QUuid> key { plan->ID(), zone->ID() };
                // The contains check also keeps the first look when offline is reported twice,
                // which would otherwise store the grey look.
                if (!FHeldCopies.contains(key))
                    FHeldCopies.insert(key, { copy->IndicatorName(), plan->ErrorLevel(copy->ID()) });
                // The copy's level is set to normal while greyed; the stored level comes back when
                // the panel is online again.
                plan->SetErrorList(copy->ID(), TvirtualZoneObject::LevelNormal);
                copy->SetImageIndicatorResourceByName(StatePictureName(TStatePicture::Gray));
                for (TsensorObject* detector : copy->sensors()) {
                    if (!detector || isCamera(*detector))
                        continue;
                    if (!FHeldDetectors.contains(detector->ID())) {
                        const TLiveValues v = detector->Live().Values();
                        FHeldDetectors.insert(detector->ID(), { v.Indicator, v.State, v.Registers.Alerted });
                    }
                    ChangeSensorGUI(*detector, StatePictureName(TStatePicture::Gray),
                        detector->added() ? QStringLiteral("Disabled_indicator") : None, false, true);
                }
            }
        }
        // Both previous and current status become Returning.
        panel.Live().Update([](TLiveValues& v) {
            v.Link.PreviousStatus = Returning;
            v.Link.Status = Returning;
        });
    } catch (...) {
        LogError("TFirePanelStates::EditPanelSensorsOff");
    }
}

void TFirePanelStates::ChangeSensorGUI(
    TsensorObject& sensor, const QString& circle, const QString& overlay, bool enabled, bool alerted)
{
    try {
        // With no overlay, the detector's layout is left as it was, its state becomes normal and
        // its alert is cleared.
        const bool shown = overlay != None;
        sensor.Live().Update([&](TLiveValues& v) {
            v.Indicator.Name = circle;
            v.Indicator.Picture = circle;
            v.Indicator.Source = TIndicatorSource::Resource;
            v.Registers.Alerted = shown && alerted;
            if (shown)
                v.Indicator.Layout = overlay;
            // The overlay is the detector's: its plan draws it whenever the plan is shown.
            v.State = shown ? TZoneStateEnumerator::AlarmState : TZoneStateEnumerator::NormalState;
        });
        // The tree item is enabled or greyed only after the live values are written.
        FSink.SetItemEnabled(sensor.ID(), enabled);
    } catch (...) {
        LogError("TFirePanelStates::ChangeSensorGUI");
    }
}
