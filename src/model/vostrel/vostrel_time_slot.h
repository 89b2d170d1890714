#pragma once
// One time slot of a Vostrel panel, texts as the export gives them.
#include <QString>

class TVostrelTimeSlot {
public:
    TVostrelTimeSlot(const QString& PBeginTime, const QString& PEndTime, const QString& PWeekDays,
        const QString& PEnableHollidays)
        : BeginTime(PBeginTime)
        , EndTime(PEndTime)
        , WeekDays(PWeekDays)
        , EnableHollidays(PEnableHollidays)
    {
    }

    QString BeginTime;
    QString EndTime;
    QString WeekDays;
    QString EnableHollidays;
};
