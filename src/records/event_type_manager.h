#pragma once
// Event types of the journal (table EventType): the identifier of a description and the list colours
// of an identifier. The table is read once per process, at the first lookup, from any thread.
#include <QString>
#include <QtGlobal>

// One row of EventType.
class TLogEventType {
public:
    qint32 EventTypeId() const { return mEventTypeId; }
    const QString& EventTypeDescription() const { return mEventTypeDescription; }
    quint32 EventTypeBgColor() const { return mEventTypeBgColor; }
    quint32 EventTypeFgColor() const { return mEventTypeFgColor; }

    qint32 mEventTypeId = 0;
    QString mEventTypeDescription;
    quint32 mEventTypeBgColor = 0;
    quint32 mEventTypeFgColor = 0;
};

class TEventTypeManager {
public:
    TEventTypeManager() = delete;

    // The identifier of the first type (in etId order) whose description equals the text, both
    // lower-cased by the user's locale; 0 when none matches or there are no types.
    static qint32 GetEventId(const QString& event);
    // Background and text colour of that identifier; white and black when it is unknown.
    static void FillAppropriateColors(qint32 event, quint32& BgColor, quint32& FgColor);
    // How many types the cache holds (loads it when needed).
    static int Count();
};
