/*
 * Two ways to look up a record's properties by ID. One scans a list collected as a file streams
 * by. The other searches a parsed element each time it is asked.
 */
#include "model/services/record_properties.h"

#include <QDomElement>

void TListedRecordProperties::Clear()
{
    FItems.clear();
    FNext = 0;
}

void TListedRecordProperties::Add(QString id, TRecordProperty property)
{
    // When an ID repeats, the first one is kept. Each Add scans the whole list to check for it.
    for (const auto& item : FItems)
        if (item.first == id)
            return;
    FItems.emplace_back(std::move(id), std::move(property));
}

const TRecordProperty* TListedRecordProperties::Find(QLatin1String id) const
{
    const std::size_t count = FItems.size();
    for (std::size_t k = 0; k < count; ++k) {
        // The search starts just after the last hit and wraps around. Reading A, B, C in their
        // written order therefore finds each one at the first comparison.
        const std::size_t at = (FNext + k) % count;
        if (FItems[at].first == id) {
            FNext = at + 1;
            return &FItems[at].second;
        }
    }
    return nullptr;
}

TElementRecordProperties::TElementRecordProperties(const QDomNode& record, const SearchNode& find)
    : FRecord(record)
    , FFind(find)
{
}

const TRecordProperty* TElementRecordProperties::Find(QLatin1String id) const
{
    const QDomElement element = FFind(FRecord, QString(id));
    if (element.isNull())
        return nullptr;
    // The single FFound is overwritten on each call, so an earlier pointer then shows the newer
    // values.
    FFound.Value = element.attribute(QStringLiteral("VALUE"));
    FFound.Text = element.text();
    return &FFound;
}
