/*
 * Formats dates and times through a QLocale: DateTime joins ShortDate and LongTime with a blank,
 * and LongTime uses the format that LongTimeFormat derives.
 */
#include "records/date_texts.h"

QString TDateTexts::ShortDate(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, QLocale::ShortFormat);
}

QString TDateTexts::LongTime(const QTime& time, const QLocale& locale)
{
    return locale.toString(time, LongTimeFormat(locale));
}

QString TDateTexts::DateTime(const QDateTime& moment, const QLocale& locale)
{
    if (!moment.isValid())
        return QString();
    return ShortDate(moment.date(), locale) + QLatin1Char(' ') + LongTime(moment.time(), locale);
}

QString TDateTexts::LongTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    // Each apostrophe flips quoted, so a t inside quoted literal text stays while an unquoted t is
    // dropped, and simplified removes the leftover blanks: "HH:mm:ss t" becomes "HH:mm:ss".
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.simplified();
}
