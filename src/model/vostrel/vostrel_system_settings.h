#pragma once
// The system settings of a Vostrel panel's export, kept as the export's texts.
#include <QString>

class TVostrelSystemSettings {
public:
    QString KbdLocking;
    QString ChimeGlobal;
    QString TroublesSoundmask;
    QString ConfModeTimer;
    QString AclossDelay;
    QString TamperAlarm;
    QString EntryDelayEDAlarm;
    QString HardwareReset;
    QString SystemName;
    QString EngeneerMenuStyle;
    QString Standard;
    QString SoftwareVersion;
};
