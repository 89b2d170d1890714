#pragma once
// The holiday table of a Vostrel panel: a days text per key, the key taken from each entry's ID.
#include "model/services/search_functions.h"

#include <QDomNode>
#include <QMap>
#include <QString>

class TVostrelHollidays {
public:
    // One entry per child of the node's "ELEMENTS" element; the key is the text between the first and
    // the second "_" of the child's ID (the whole ID when it has no "_"); the first child of a key wins.
    // A null node, or one without "ELEMENTS", gives an empty table. A failure while reading raises
    // EVantorError "Error creating hollidays.".
    TVostrelHollidays(const QDomNode& MonNodes, const SearchProperty& FsearchProperty);

    // Keys compared exactly; enumerated in key order, so a table is always written the same way.
    QMap<QString, QString> Months;

    // The key of a holiday entry's ID.
    static QString KeyOfId(const QString& id);

private:
    SearchProperty FSearchProperty;
};
