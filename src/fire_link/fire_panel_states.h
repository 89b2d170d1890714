#pragma once
// What a fire panel's poller decodes itself: the zone words (zone indicators, event rows and mails) and
// the panel's online and offline transitions with the greying and re-initialising of its zone copies and
// detectors. Runs on the poller's thread; it writes the items' live states and reaches the main window
// only through the link's sink.
#include <QString>
#include <QUuid>

#include <cstdint>

class TFireLinkSink;
class TLogFile;
class TMasterObject;
class TPanelObject;
class TsensorObject;
class TzoneObject;
struct TFireEventRow;

class TFirePanelStates {
public:
    // managerLog: the poller's log (errors); operationLog: the shared operation log.
    TFirePanelStates(
        TFireLinkSink& sink, TMasterObject& master, TLogFile* managerLog, TLogFile* operationLog);

    // Zone Z of panel P read the word W. A change of a word the table knows gives one row and one set of
    // mails, whatever the number of plans showing the zone, sets every copy's plan level and enabled
    // state and posts the zone's picture; any word is remembered (OldValue and isDisabled).
    void UpdateZoneState(TPanelObject& P, TzoneObject& Z, std::int32_t W);
    // The panel's link came up or went down: its row, its look and its zones' and detectors' states.
    void SetPanelOnline(TPanelObject& panel, bool online);
    void EditPanelSensorsON(TPanelObject& panel);
    void EditPanelSensorsOff(TPanelObject& panel);
    // A detector's picture and overlay ("NONE": none) and the enabled state of its items.
    void ChangeSensorGUI(
        TsensorObject& sensor, const QString& circle, const QString& overlay, bool enabled, bool alerted);
    // Message 1027 for kind ("panel" or "zone"), the object's GUID and the picture name.
    void PostIndicator(const QString& kind, const QUuid& id, const QString& image);

private:
    void AddRow(const TFireEventRow& row);
    void LogError(const char* where);
    QString PlanName(const QUuid& planId) const;

    TFireLinkSink& FSink;
    TMasterObject& FMaster;
    TLogFile* FManagerLog;
    TLogFile* FOperationLog;
};
