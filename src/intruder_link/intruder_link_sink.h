#pragma once
// Everything the intruder link hands to the monitor's main window: event rows, indicator updates,
// sounds, alarm mails, command errors and the load progress. The main window implements it; tests fake
// it. The link calls it from its own threads, so an implementation takes what it needs and hands GUI
// work to the GUI thread itself; it returns promptly, never blocks on the GUI thread and never raises.
// The link never calls a view and never passes a model pointer across.
#include "model/services/email_settings.h"

#include <QString>

#include <memory>

class TeventLogItem;

// One step of the load progress overlay.
struct TLoadProgress {
    bool isLoading = true;
    int currentProgress = 0;
    int overallProgress = 0;
    QString PanelData;
    QString ZoneData;
    QString SensorData;
};

class TIntruderLinkSink {
public:
    virtual ~TIntruderLinkSink() = default;

    // A new row for the event list, its date and time those of the event. The list takes it as every row
    // it gets: shown, and journalled once.
    virtual void AddToLog(std::unique_ptr<TeventLogItem> row) = 0;
    // A new state picture for the tree items of one GUID, as message 1027 carries it:
    // kind ":" GUID in braces ":" picture name.
    virtual void PostIndicatorChange(const QString& text) = 0;
    // Sound songN of the sound relay (3 fire, 5 warning, ...) with the verb cmd; fireAlarmButton: the
    // request comes with the alarm sound button, which starts blinking. The default asks the model's
    // sound requester.
    virtual void PlaySong(int songN, const QString& cmd, bool fireAlarmButton);
    // One alarm mail to one receiver. The default sends it on a sender thread of its own.
    virtual void SendAlarmMail(const TEmailSettings& receiver, const QString& body);
    // A command error to show at its panel: the panel GUID in braces, "|" and a language key.
    virtual void MsgError(const QString& text) = 0;
    // The load progress overlay: one step, and showing or hiding it.
    virtual void UpdateLoadProgress(const TLoadProgress& progress);
    virtual void SetLoadProgressVisible(bool visible);
    // The text of a language key, empty when the key has none. The default asks the mail texts'
    // translator, which any thread may use.
    virtual QString translateMessage(const QString& key) const;
    // The main window's debug switch: the link writes its debug lines only while it is on.
    virtual bool DebugMode() const;
    // Whether the alarm sound button blinks now.
    virtual bool FireAlarmBlinking() const;
};
