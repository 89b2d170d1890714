/*
 * Carries out the steps every decoded fire reply shares, reading the panel, detector and master
 * model and passing each result on through the sink: event rows, pictures, sounds, camera
 * commands, mails and the window restore. The row builders and ChangeSensorGUI catch their own
 * exceptions and log them under a step name, so one failing step does not stop the next. Log lines
 * go to the decoder's log file or, without one, to the program's warning log.
 */
#include "fire_link/fire_reply_steps.h"

#include "fire_link/bulk_reply.h"
#include "fire_link/fire_event_row.h"
#include "fire_link/fire_link_sink.h"
#include "fire_link/modbus_stop.h"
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
#include "records/va_vod_helper.h"

const QString TFireReplySteps::None = QStringLiteral("NONE");

TFireReplySteps::TFireReplySteps(TFireLinkSink& sink, TMasterObject& master, TLogFile* log, TModbusStop& stop,
    const TFireLinkOptions& options)
    : FSink(sink)
    , FMaster(master)
    , FLog(log)
    , FStop(stop)
    , FOptions(options)
{
}

QString TFireReplySteps::Text(const char* key, const char* fallback)
{
    // The key is read as Latin-1 and the fallback as UTF-8 before the sink looks up the language's
    // text.
    return FSink.Translate(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

void TFireReplySteps::Log(const QString& line)
{
    if (FLog)
        FLog->SetMsg(line);
    else
        TVantorLog::Warning("TResultReaderThread", line);
}

void TFireReplySteps::LogCaught(const QString& step)
{
    const std::exception_ptr error = std::current_exception();
    // The stack field is always left empty.
    Log(QStringLiteral("%1: ERROR: Message: %2, Class: %3, Stack: %4")
            .arg(step, TVantorThreadBase::ExceptionMessage(error),
                TVantorThreadBase::ExceptionClassName(error), QString()));
}

bool TFireReplySteps::Pause(int ms)
{
    return FStop.Sleep(ms);
}

bool TFireReplySteps::IsReturning(const TPanelObject* panel)
{
    // A null panel never counts as returning.
    return panel && panel->PreviousState() == Returning;
}

QString TFireReplySteps::SensorData(const TsensorObject& sensor)
{
    // "%.*d" with precision 3 pads the index with zeros to at least three digits: index 42 on loop
    // "1" gives "[042/1] Name", while 1234 stays "1234".
    return QStringLiteral("[%1/%2] %3")
        .arg(QString::asprintf("%.*d", 3, sensor.sensIndex_real()), sensor.loopIndex(), sensor.Name());
}

void TFireReplySteps::AddSensorRow(TPanelObject* panel, TzoneObject* zone, TsensorObject& sensor,
    const QString& stateLabel, const QString& stateText, const QString& eventState, quint32 color,
    bool bothLogs, const QString& key)
{
    // Any exception while building or posting drops the row and is logged as "Event row", and the
    // caller carries on.
    try {
        const QString panelName = panel ? panel->Name() : QString();
        TFireEventRow row;
        // The three labels pair with the three values below; the third label is the caller's state
        // label.
        row.Labels = { Text("log_message_label_panel", "Panel"), Text("log_message_label_device", "Device"),
            stateLabel };
        row.Values = { panelName, sensor.CustomName(), stateText };
        row.TextColor = color;
        row.EventState = eventState;
        row.EventDevice = QStringLiteral("[%1] %2").arg(sensor.NumberinTview(), sensor.CustomName());
        // A null zone leaves the row's zone text empty.
        row.EventZone
            = zone ? QStringLiteral("[%1] %2").arg(zone->xmlZoneIndex()).arg(zone->CustomName()) : QString();
        row.EventPanel = panelName;
        row.BothLogs = bothLogs;
        row.EventKey = key;
        row.Sensor = &sensor;
        FSink.AddToLog(row.Make());
    } catch (...) {
        LogCaught(QStringLiteral("Event row"));
    }
}

void TFireReplySteps::AddPanelRow(
    TPanelObject& panel, const QString& message, quint32 color, const QString& key)
{
    try {
        TFireEventRow row;
        // A panel row uses only the first label: the message is the second value with an empty
        // label, and it always goes to both logs.
        row.Labels = { Text("log_message_label_panel", "Panel"), QString(), QString() };
        row.Values = { panel.Name(), message, QString() };
        row.TextColor = color;
        row.EventState = message;
        row.EventPanel = panel.Name();
        row.BothLogs = true;
        row.EventKey = key;
        FSink.AddToLog(row.Make());
    } catch (...) {
        LogCaught(QStringLiteral("Event row"));
    }
}

void TFireReplySteps::ChangeSensorGUI(TsensorObject* sensor, const QString& circle, const QString& indicator,
    const QString& sound, bool enabled, bool alerted)
{
    if (!sensor)
        return;
    // The picture is posted first, as "sensor:<guid>:<circle>", so it goes out even if the later
    // steps fail.
    FSink.PostIndicator(QStringLiteral("sensor:%1:%2").arg(TValueText::GuidToText(sensor->ID()), circle));
    // A detector not placed on a plan gets no overlay, whatever indicator is passed.
    const QString overlay = sensor->added() ? indicator : None;
    try {
        sensor->Live().Update([&](TLiveValues& v) {
            v.Registers.Alerted = alerted;
            // With no overlay, only the state goes back to normal; the earlier layout is left as
            // it was.
            if (overlay == None) {
                v.State = TZoneStateEnumerator::NormalState;
            } else {
                v.Indicator.Layout = overlay;
                // The overlay is the detector's: its plan draws it whenever the plan is shown.
                v.State = TZoneStateEnumerator::AlarmState;
            }
        });
    } catch (...) {
        LogCaught(QStringLiteral("Sensor overlay"));
    }
    // A sound of "NONE" skips both the sound and the camera step.
    if (sound != None) {
        try {
            const int song = TVaVodHelper::SongMatch(sound);
            FSink.PlaySong(song, QStringLiteral("play"), true);
            // A camera is driven only when the sound maps to the same song as "fire.wav", the
            // detector is not itself a camera and it has an associated camera; only the first
            // camera with that ID is driven.
            if (song == TVaVodHelper::SongMatch(QStringLiteral("fire.wav")) && !sensor->IsCamera()
                && !sensor->AssociatedCameraId().isNull()) {
                for (const TsensorObject* camera : FMaster.AllCameras()) {
                    if (camera && camera->ID() == sensor->AssociatedCameraId()) {
                        DriveCamera(*camera);
                        break;
                    }
                }
            }
        } catch (...) {
            LogCaught(QStringLiteral("Sensor sound"));
        }
    }
    // Kept in its own try, so a failed sound or overlay still lets the items follow enabled.
    try {
        FSink.SetItemEnabled(sensor->ID(), enabled);
    } catch (...) {
        LogCaught(QStringLiteral("Sensor item"));
    }
}

bool TFireReplySteps::DriveCamera(const TsensorObject& camera)
{
    // The camera's position in the site list is also the index sent in the command text.
    const qsizetype index = FMaster.AllCameras().indexOf(const_cast<TsensorObject*>(&camera));
    if (index < 0)
        return false;
    TsensorObject* item = FMaster.AllCameras().at(index);
    bool start = false;
    // CanStart is read and cleared in one update. Only the first call for a camera sends "create";
    // later calls send "focus", and only while it plays. The result is true even when no command
    // was sent.
    item->Live().Update([&start](TLiveValues& v) {
        start = v.Camera.CanStart;
        v.Camera.CanStart = false;
    });
    if (start)
        FSink.PostCameraCommand(QStringLiteral("CMD WRITE|create|%1|ended ").arg(index));
    else if (item->isPlaying())
        FSink.PostCameraCommand(QStringLiteral("CMD WRITE|focus|%1|ended ").arg(index));
    return true;
}

void TFireReplySteps::ChangePanelGUI(TPanelObject* panel, const QString& sound, bool enabled)
{
    if (!panel)
        return;
    QString circle;
    // None is grey, Common green, Attention orange and Alarm red; any other priority leaves the
    // circle empty, and the picture is still posted.
    switch (panel->CheckPriority()) {
    case TEventPriority::None:
        circle = StatePictureName(TStatePicture::Gray);
        break;
    case TEventPriority::Common:
        circle = StatePictureName(TStatePicture::Green);
        break;
    case TEventPriority::Attention:
        circle = StatePictureName(TStatePicture::Orange);
        break;
    case TEventPriority::Alarm:
        circle = StatePictureName(TStatePicture::Red);
        break;
    default:
        break;
    }
    FSink.PostIndicator(QStringLiteral("panel:%1:%2").arg(TValueText::GuidToText(panel->ID()), circle));
    if (sound != None)
        FSink.PlaySong(TVaVodHelper::SongMatch(sound), QStringLiteral("play"), true);
    // Unlike ChangeSensorGUI, nothing here is caught: an exception goes to the caller.
    FSink.SetItemEnabled(panel->ID(), enabled);
}

void TFireReplySteps::ProcessErrorReply(const TBulkReply& reply)
{
    // Only error code -1 on a reply that has a detector marks the read as failed; other errors
    // leave the detector's state alone.
    if (reply.Error && reply.Error->Code == -1 && reply.Sensor)
        reply.Sensor->SetGeneralState(FailedRead);
}

void TFireReplySteps::ReadDust(const TBulkReply& reply)
{
    // A reply with an error can still carry a result: after the marking, the dust value is still
    // taken when CommResult is there.
    if (reply.Error)
        ProcessErrorReply(reply);
    if (!reply.CommResult || !reply.Sensor)
        return;
    const std::uint16_t value = reply.CommResult->rwValue;
    reply.Sensor->Live().Update([value](TLiveValues& v) {
        // Changed is true only when the value differs: 12 followed by 12 gives false. The retry
        // counter is reset on every answered read.
        v.Registers.Changed = v.Registers.DustValue != value;
        v.Registers.DustValue = value;
        v.Registers.ModBusFailRetry = 0;
    });
}

void TFireReplySteps::Mail(TPanelObject& panel, TEventType eventClass, const QString& logText,
    const QString& planData, const QString& sensorData, const QString& event)
{
    const TEmailSettingsListPtr receivers = panel.EmailSettings();
    // A panel without mail settings sends nothing.
    if (!receivers)
        return;
    const QString panelData
        = panel.Name() + QStringLiteral(" / ") + panel.IP() + QStringLiteral(" / ") + panel.port();
    for (const TEmailSettings& receiver : *receivers) {
        // The log line is written once per receiver that gets a mail: twice for two subscribers,
        // never when nobody subscribed.
        if (!receiver.HasEvent(eventClass))
            continue;
        Log(logText);
        FSink.SendMail(
            receiver, TEmailBodyHelper::PrepareFelkBody(planData, panelData, QString(), sensorData, event));
    }
}

void TFireReplySteps::MailSensorEvent(TPanelObject& panel, TsensorObject& sensor, TEventType eventClass,
    const QString& logText, const QString& stateText)
{
    // The plan name is empty when the detector's VzoneID matches no plan.
    const TvirtualZoneObject* plan = FMaster.FindVirtZoneByID(sensor.VzoneID());
    Mail(panel, eventClass, logText, plan ? plan->Name : QString(), SensorData(sensor), stateText);
}

void TFireReplySteps::MailPanelEvent(
    TPanelObject& panel, TEventType eventClass, const QString& logText, const QString& message)
{
    // Panel events carry no plan or detector data.
    Mail(panel, eventClass, logText, QString(), QString(), message);
}

void TFireReplySteps::RestoreMainWindowIfMinimized()
{
    if (FSink.IsMainWindowMinimized())
        FSink.RestoreMainWindow();
}
