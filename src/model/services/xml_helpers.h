#pragma once
// The fire panel and legacy site importers' twins of the ID searches (see xml_search_helpers.h), with
// their own small differences in how text elements, missing start nodes and failures are handled.
#include <QDomElement>
#include <QDomNode>
#include <QList>
#include <QString>

class TXmlHelpers {
public:
    // As GetPropertyValue, but text elements are searched like any other element; a null start node
    // gives the empty text.
    static QString findTargetProperty(const QDomNode& StartNode, const QString& ID);
    // As FindPropertyNode. init asks for a fresh search; every search here starts fresh.
    static QDomElement FindNodeRecursive(
        const QDomNode& StartNode, const QString& FindString, bool init = true);
    // As FindPropertyNodes, but a null start node raises EVantorError "Error searching nodeLists " + cause.
    static QList<QDomElement> findMultipleNodesByID(const QDomNode& startNode, const QString& ID, bool exact);
    // The first direct child whose element name equals FindString ignoring letter case, or a null node.
    static QDomNode FindXmlNode(const QDomNode& doc, const QString& FindString);
};
