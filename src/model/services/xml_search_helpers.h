#pragma once
// Searches by ID shared by the project readers and the export import: items are found anywhere below a
// start node by the text of their ID attribute, and properties by the VALUE of the element carrying it.
#include <QDomElement>
#include <QDomNode>
#include <QList>
#include <QString>

// The VALUE of the first element below node whose ID equals id (depth first, document order); empty when
// none matches, when node is null or when the first match has no VALUE. A match with an empty value ends
// only the search of its own sibling list. Text elements are not searched inside. Never raises.
QString GetPropertyValue(const QDomNode& node, const QString& id);

// The first element below node whose ID equals id, or a null element. A PROPERTY element is never
// searched inside (it can still be the result as the child of another element). When the subtree of one
// child holds a match and the very next child itself carries the ID, that next child wins.
QDomElement FindPropertyNode(const QDomNode& node, const QString& id);

// Every element below node whose ID attribute equals id (exact) or contains it (not exact), in document
// order; an element that matches is not searched inside. An empty id matches nothing when not exact.
QList<QDomElement> FindPropertyNodes(const QDomNode& node, const QString& id, bool exact);
