#pragma once
// Dates and times as the monitor's lists show them: the locale's short date form and its long time
// form. Stored dates carry no time zone (they are wall-clock readings), so the time never names one.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

class TDateTexts {
public:
    static QString ShortDate(const QDate& date, const QLocale& locale = QLocale());
    // The locale's long time form without its time-zone field.
    static QString LongTime(const QTime& time, const QLocale& locale = QLocale());
    // Short date, a blank, long time; empty for an invalid moment.
    static QString DateTime(const QDateTime& moment, const QLocale& locale = QLocale());
    // The long time format of the locale with the time-zone field and the blanks around it taken out.
    static QString LongTimeFormat(const QLocale& locale);
};
