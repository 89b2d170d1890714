#pragma once
// What a fire panel's poller decodes itself: the zone words (zone indicators, event rows and mails) and
// the panel's online and offline transitions with the greying of its zone copies and detectors. Runs on
// the poller's thread; it writes the items' live states and reaches the main window only through the
// link's sink.
//
// A panel that comes back keeps what it reported before the loss: its zones and detectors get back the
// look they had, and only what the panel reports differently now is decoded, shown and reported again. A
// standing fire keeps its row; it is not announced a second time.
#include "model/live/live_state.h"

#include <QHash>
#include <QString>
#include <QStringList>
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
    // The link cannot serve the panel for the reason (a language key and its English text): one error row
    // that names the panel and says why (the panel is shown offline by SetPanelOnline).
    void CannotServe(
        TPanelObject& panel, const QString& key, const QString& fallback, const QStringList& args = {});
    // Back online: the panel green, every zone copy and detector greyed by the loss with its look before.
    void EditPanelSensorsON(TPanelObject& panel);
    // Offline: every zone copy and detector grey, their looks kept for the return.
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

    // What the loss greyed, as it was before.
    struct TDetectorLook {
        TLiveIndicator Indicator;
        TZoneStateEnumerator State = TZoneStateEnumerator::NormalState;
        bool Alerted = false;
    };
    struct TCopyLook {
        QString Indicator;
        std::int32_t Level = 0;
    };

    TFireLinkSink& FSink;
    TMasterObject& FMaster;
    TLogFile* FManagerLog;
    TLogFile* FOperationLog;
    QHash<QUuid, TDetectorLook> FHeldDetectors;
    // By plan GUID and zone GUID.
    QHash<QPair<QUuid, QUuid>, TCopyLook> FHeldCopies;
};
