#pragma once
// The steps every kind of fire reply shares once decoded: the event row, the detector's and the panel's
// indicator update (with the sound and the associated camera), the alarm mails, the error and dust
// replies, and bringing the main window back on a fire. Used by the reply decoder's thread only; it
// writes the items' live states and reaches the main window only through the link's sink.
#include "fire_link/fire_link_options.h"
#include "model/services/email_settings.h"

#include <QString>

#include <cstdint>

class TBulkReply;
class TFireLinkSink;
class TLogFile;
class TMasterObject;
class TModbusStop;
class TPanelObject;
class TsensorObject;
class TzoneObject;

class TFireReplySteps {
public:
    static const QString None; // "NONE": no sound, no overlay
    // The marker of a detector whose last read failed: no state has it, so the next read is a change.
    static constexpr std::uint16_t FailedRead = 65001;
    // A panel's PreviousState while it returns from offline.
    static constexpr std::int32_t Returning = 4;

    TFireReplySteps(TFireLinkSink& sink, TMasterObject& master, TLogFile* log, TModbusStop& stop,
        const TFireLinkOptions& options);

    TFireLinkSink& Sink() { return FSink; }
    TMasterObject& Master() { return FMaster; }
    const TFireLinkOptions& Options() const { return FOptions; }
    // The language's text of key, or fallback.
    QString Text(const char* key, const char* fallback);
    void Log(const QString& line);
    // Inside a catch block: logs what was caught, naming the step.
    void LogCaught(const QString& step);
    // Waits ms, ending early (true) when the decoder is told to stop.
    bool Pause(int ms);
    static bool IsReturning(const TPanelObject* panel);

    // The event row of a detector or module: panel, device and state lines.
    void AddSensorRow(TPanelObject* panel, TzoneObject* zone, TsensorObject& sensor,
        const QString& stateLabel, const QString& stateText, const QString& eventState, quint32 color,
        bool bothLogs, const QString& key);
    // The event row of a panel status message: panel line and message line.
    void AddPanelRow(TPanelObject& panel, const QString& message, quint32 color, const QString& key);

    // Posts the detector's picture; sets its overlay (none unless it is placed on a plan); plays the
    // sound with the fire alarm button and, on "fire.wav", starts or focuses its associated camera; the
    // detector's items follow enabled.
    void ChangeSensorGUI(TsensorObject* sensor, const QString& circle, const QString& indicator,
        const QString& sound, bool enabled, bool alerted);
    // Posts the panel's picture by its error list's priority and plays the sound.
    void ChangePanelGUI(TPanelObject* panel, const QString& sound, bool enabled);
    // Starts (once) or focuses one camera of the site's camera list; false when it is not in the list.
    bool DriveCamera(const TsensorObject& camera);

    // An error reply that could not connect marks the detector's last read as failed.
    void ProcessErrorReply(const TBulkReply& reply);
    void ReadDust(const TBulkReply& reply);

    // One mail per receiver of the panel subscribed to the class.
    void MailSensorEvent(TPanelObject& panel, TsensorObject& sensor, TEventType eventClass,
        const QString& logText, const QString& stateText);
    void MailPanelEvent(
        TPanelObject& panel, TEventType eventClass, const QString& logText, const QString& message);
    void RestoreMainWindowIfMinimized();

    // "[007/2] Name": the detector's number with at least three digits, its loop and its name.
    static QString SensorData(const TsensorObject& sensor);

private:
    void Mail(TPanelObject& panel, TEventType eventClass, const QString& logText, const QString& planData,
        const QString& sensorData, const QString& event);

    TFireLinkSink& FSink;
    TMasterObject& FMaster;
    TLogFile* FLog;
    TModbusStop& FStop;
    const TFireLinkOptions FOptions;
};
