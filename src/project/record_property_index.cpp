/*
 * Answers the panel reader's property look-ups from an index of a record's child elements, rebuilt
 * only when a different record is asked about, with a deep search as the fallback.
 */
#include "project/record_property_index.h"

#include "model/services/xml_search_helpers.h"

#include <memory>

QDomElement TRecordPropertyIndex::Find(const QDomNode& node, const QString& id)
{
    if (node != FNode) {
        FNode = node;
        FOwn.clear();
        for (QDomElement child = node.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement()) {
            const QString childId = child.attribute(QStringLiteral("ID"));
            if (!FOwn.contains(childId))
                FOwn.insert(childId, child);
        }
    }
    const auto own = FOwn.constFind(id);
    if (own != FOwn.constEnd())
        return *own;
    return FindPropertyNode(node, id);
}

SearchNode TRecordPropertyIndex::NodeSearch()
{
    auto index = std::make_shared<TRecordPropertyIndex>();
    // The index is held by a shared pointer, so every copy of the returned function shares one
    // index and its cached record.
    return [index](const QDomNode& node, const QString& id) { return index->Find(node, id); };
}
