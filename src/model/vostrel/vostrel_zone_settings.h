/*
 * Holds five texts from the export as one fixed value. The constructor copies them in and only
 * const getters read them back, so nothing can change them after construction.
 */
#pragma once
// The connection settings of a Vostrel zone, read once when the zone is made.
#include <QString>

class TVostrelZoneSettings {
public:
    // Stores each text exactly as given, without parsing. Empty strings are kept as they are.
    TVostrelZoneSettings(const QString& ConnType, const QString& BPSCounter, const QString& InstantZones,
        const QString& PulseCount, const QString& PulsCountTimer)
        : FConnectionType(ConnType)
        , FBPSCounter(BPSCounter)
        , FInstantZones(InstantZones)
        , FPulseCount(PulseCount)
        , FPulsCountTimer(PulsCountTimer)
    {
    }

    const QString& ConnectionType() const { return FConnectionType; }
    const QString& BPSCounter() const { return FBPSCounter; }
    const QString& InstantZones() const { return FInstantZones; }
    const QString& PulseCount() const { return FPulseCount; }
    const QString& PulsCountTimer() const { return FPulsCountTimer; }

private:
    QString FConnectionType;
    QString FBPSCounter;
    QString FInstantZones;
    QString FPulseCount;
    QString FPulsCountTimer;
};
