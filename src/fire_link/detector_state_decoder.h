#pragma once
// A detector's general state as the reply decoder sees it: what each state code means on each panel
// type, and what a change of state produces (model, indicator and overlay, sound, row, mails, cameras
// and, on an alarm, the main window brought back).
#include <QString>

#include <cstdint>

class TBulkReply;
class TFireReplySteps;
class TPanelObject;
class TsensorObject;
class TzoneObject;

class TDetectorStateDecoder {
public:
    enum class TOutcome { Ignored, Inactive, Normal, Fault, PreAlarm, Alarm, Disabled };
    struct TStateCode {
        TOutcome Outcome = TOutcome::Ignored;
        const char* Key = nullptr; // the status text's language key and default
        const char* Fallback = nullptr;
    };
    // The meaning of code on a panel of that type (0 and 1, or 2 and 3).
    static TStateCode Classify(std::uint16_t code, std::int16_t panelType);

    explicit TDetectorStateDecoder(TFireReplySteps& steps);

    // A "READ_GENERAL_STATE" reply of a detector.
    void ReadGeneralState(const TBulkReply& reply);

private:
    struct TContext {
        TsensorObject& Sensor;
        TzoneObject* Zone;
        TPanelObject* Panel;
        QString StateLabel;
        QString StatusText;
        bool Returning;
    };
    void ProcessInactiveState(TContext& c);
    void ProcessOkState(TContext& c);
    void ProcessFaultState(TContext& c);
    void ProcessPreAlarmState(TContext& c);
    void ProcessAlarmState(TContext& c);
    void ProcessDisabledState(TContext& c);
    // The cameras of the detector's zone in zone order, each started or focused, spaced out.
    void DriveZoneCameras(TzoneObject& zone);

    TFireReplySteps& FSteps;
};
