/*
 * Implements the event row's setters, its one-way confirmation and its date and time texts.
 * Setters that change what is shown call Repaint, which forwards to the attached view if there is
 * one. Date and time texts always put zero-padded numbers in year-month-day and hour-minute-second
 * order; only the separator comes from the locale's short formats.
 */
#include "records/event_log_item.h"

namespace {

// The first character of a format that is not part of a field (a letter) nor a quote.
QString firstSeparator(const QString& format, const QString& fallback)
{
    // Letters, quotes and blanks are skipped, so "dd.MM.yyyy" yields "." and "HH:mm" yields ":"; a
    // format made only of those yields the fallback.
    for (const QChar c : format) {
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return QString(c);
    }
    return fallback;
}

QString pad2(int v)
{
    // 7 becomes "07"; a value of 100 or more keeps all its digits.
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString dateText(const QDate& d, const QString& sep)
{
    // The year is padded to four digits, so year 5 gives "0005".
    return QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) + sep + pad2(d.month()) + sep
        + pad2(d.day());
}

QString timeText(const QTime& t, const QString& sep)
{
    return pad2(t.hour()) + sep + pad2(t.minute()) + sep + pad2(t.second()) + QLatin1Char(' ');
}

} // namespace

TeventLogItem::TeventLogItem(QObject* ParItem, bool IBothLogs, qint32 EventType)
    : FID(QUuid::createUuid())
    , FparItem(ParItem)
    , FbothLogs(IBothLogs)
    , FeventType(EventType)
{
    // Date and time are taken from one clock read, so a row made at midnight cannot get the old
    // date with the new time.
    const QDateTime now = QDateTime::currentDateTime();
    SDate = now.date();
    STime = now.time();
}

void TeventLogItem::SetEDate(const QDate& d)
{
    SDate = d;
    // Only rows with FbothLogs set repaint on a date or time change.
    if (FbothLogs)
        Repaint();
}

void TeventLogItem::SetETime(const QTime& t)
{
    STime = t;
    if (FbothLogs)
        Repaint();
}

void TeventLogItem::SetBackground(quint32 argb)
{
    // Only the fill colour changes; FBackground keeps its value.
    FFillColor = argb;
    Repaint();
}

void TeventLogItem::SetTextSize(float size)
{
    FtextSize = size;
    Repaint();
}

void TeventLogItem::SetConfirmed(bool value)
{
    // Confirmation only goes from false to true: a later false is ignored and a second true keeps
    // the first confirmation time.
    if (Fconfirmed || !value)
        return;
    Fconfirmed = true;
    if (FbothLogs)
        FconfirmedDate = QDateTime::currentDateTime();
}

QString TeventLogItem::DateSeparator(const QLocale& locale)
{
    return firstSeparator(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
}

QString TeventLogItem::TimeSeparator(const QLocale& locale)
{
    return firstSeparator(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

QString TeventLogItem::StringDate(const QLocale& locale) const
{
    return dateText(SDate, DateSeparator(locale));
}

QString TeventLogItem::StringTime(const QLocale& locale) const
{
    return timeText(STime, TimeSeparator(locale));
}

QString TeventLogItem::DateLabelText(const QLocale& locale) const
{
    return StringDate(locale) + QStringLiteral("  ");
}

QString TeventLogItem::ConfirmedOn(const QLocale& locale) const
{
    // The date and time are formatted separately so each uses its own locale separator.
    if (!FconfirmedDate.isValid())
        return QString();
    return dateText(FconfirmedDate.date(), DateSeparator(locale)) + QLatin1Char(' ')
        + timeText(FconfirmedDate.time(), TimeSeparator(locale));
}

void TeventLogItem::Repaint()
{
    if (FView)
        FView->Repaint();
}
