#pragma once
// A record's PROPERTY values by ID, however the record was read: found in a parsed document through the
// reader's element search, or collected while a file streams by. The model's record readers take these,
// so that one reader serves both ways of reading.
#include "model/services/search_functions.h"

#include <QDomNode>
#include <QLatin1String>
#include <QString>

#include <utility>
#include <vector>

struct TRecordProperty {
    // The VALUE attribute; empty when the element has none.
    QString Value;
    // The element's text (a description, an inline picture of the older layout).
    QString Text;
};

class TRecordProperties {
public:
    virtual ~TRecordProperties() = default;
    // The property with that ID, or null. The pointer stays valid until the next call.
    virtual const TRecordProperty* Find(QLatin1String id) const = 0;
};

// Properties collected in document order; the first of an ID is kept. Asking for them in about the order
// they were written costs one comparison each.
class TListedRecordProperties : public TRecordProperties {
public:
    // Empties the list, keeping its memory for the next record.
    void Clear();
    void Add(QString id, TRecordProperty property);
    const TRecordProperty* Find(QLatin1String id) const override;
    bool IsEmpty() const { return FItems.empty(); }

private:
    std::vector<std::pair<QString, TRecordProperty>> FItems;
    mutable std::size_t FNext = 0;
};

// The properties of a parsed record, found with the reader's element search.
class TElementRecordProperties : public TRecordProperties {
public:
    TElementRecordProperties(const QDomNode& record, const SearchNode& find);
    const TRecordProperty* Find(QLatin1String id) const override;

private:
    QDomNode FRecord;
    const SearchNode& FFind;
    mutable TRecordProperty FFound;
};
