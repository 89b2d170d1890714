#pragma once
// The texts of one event row of the fire link, and the row made from them: lines 2 to 4 as label and
// value pairs (a label is followed by ": " when it is not empty), colour, the event fields, whether the
// operator must confirm it, and the event type looked up by its key.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class TeventLogItem;
class TsensorObject;

struct TFireEventRow {
    // Lines 2, 3 and 4 in order; as many as the row has (the row has one line more: its date line).
    QStringList Labels;
    QStringList Values;
    quint32 TextColor = 0xFF000000;
    QString EventState;
    QString EventDevice;
    QString EventZone;
    QString EventPanel;
    bool BothLogs = false;
    // The event type's description ("fire", "normal", "offline", ...).
    QString EventKey;
    TsensorObject* Sensor = nullptr;

    std::unique_ptr<TeventLogItem> Make() const;
};
