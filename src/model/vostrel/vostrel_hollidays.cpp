/*
 * Builds a table of holiday day texts from the entries of a DOM node, keyed by the part of each
 * entry's ID that KeyOfId extracts.
 */
#include "model/vostrel/vostrel_hollidays.h"

#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"

#include <QDomElement>

#include <exception>

QString TVostrelHollidays::KeyOfId(const QString& id)
{
    // For example, "HOLLIDAY_JAN_1" gives "JAN", "MON_5" gives "5", and "X" gives "X".
    const int first = id.indexOf(QLatin1Char('_'));
    if (first < 0)
        return id;
    const int second = id.indexOf(QLatin1Char('_'), first + 1);
    return second < 0 ? id.mid(first + 1) : id.mid(first + 1, second - first - 1);
}

TVostrelHollidays::TVostrelHollidays(const QDomNode& MonNodes, const SearchProperty& FsearchProperty)
    : FSearchProperty(FsearchProperty)
{
    try {
        const QDomElement elements = MonNodes.firstChildElement(QStringLiteral("ELEMENTS"));
        // Child elements are visited in document order, which is why the first entry of a key is
        // the one kept.
        for (QDomElement day = elements.firstChildElement(); !day.isNull(); day = day.nextSiblingElement()) {
            const QString key = KeyOfId(day.attribute(QStringLiteral("ID")));
            if (!Months.contains(key))
                Months.insert(key, FSearchProperty(day, QStringLiteral("DAYS")));
        }
    } catch (const std::exception&) {
        // The message raised names no cause: the cause is logged here.
        TVantorLog::Caught("TVostrelHollidays");
        throw EVantorError(QStringLiteral("Error creating hollidays."));
    }
}
