#pragma once
// The element look-up of the fire panel reader, made cheap for records of many properties: a record's own
// child elements answer first, found through an index built once per record, and only an ID not among
// them is searched for in depth (which gives the same element for a flat record).
#include "model/services/search_functions.h"

#include <QDomElement>
#include <QHash>
#include <QString>

class TRecordPropertyIndex {
public:
    QDomElement Find(const QDomNode& node, const QString& id);

    // A search function over an index of its own. It holds the last record searched: hand it only to
    // readers that do not keep it.
    static SearchNode NodeSearch();

private:
    QDomNode FNode;
    // The first own child element of each ID.
    QHash<QString, QDomElement> FOwn;
};
