/*
 * Recursive, depth-first walks below a start node that match elements on their ID attribute. One
 * reads the VALUE of the first match, one returns the first matching element, and one collects
 * every match. The value and list searches catch exceptions for each child and again at the top,
 * logging each through TVantorLog::Caught, so a failing branch only drops out of the result.
 */
#include "model/services/xml_search_helpers.h"

#include "model/services/vantor_log.h"

#include <exception>

namespace {

const QString IdAttribute = QStringLiteral("ID");
const QString ValueAttribute = QStringLiteral("VALUE");

// An element whose only content is text: it has no items below it.
bool IsTextElement(const QDomElement& element)
{
    const QDomNodeList children = element.childNodes();
    if (children.isEmpty())
        return false;
    for (int i = 0; i < children.size(); ++i) {
        const QDomNode child = children.at(i);
        if (!child.isText() && !child.isCDATASection())
            return false;
    }
    return true;
}

void SearchValue(const QDomNode& node, const QString& id, QString& result)
{
    // A text element holds no child elements, so nothing below it can carry the ID.
    if (node.isElement() && IsTextElement(node.toElement()))
        return;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        try {
            if (!child.isElement())
                continue; // text, comments: no ID to read, subtree skipped
            const QDomElement element = child.toElement();
            // attribute() gives the empty text when ID is missing, so an empty id also matches
            // elements without an ID.
            if (element.attribute(IdAttribute) == id) {
                result = element.attribute(ValueAttribute);
                return;
            }
            SearchValue(element, id, result);
            // An empty result means no match yet, so a match with an empty VALUE does not stop the
            // search of this level's siblings.
            if (!result.isEmpty())
                return;
        } catch (const std::exception&) {
            // a child that fails is treated as not matching
            TVantorLog::Caught("GetPropertyValue");
        }
    }
}

QDomElement SearchNode(const QDomNode& node, const QString& id)
{
    QDomElement result;
    // The walk never enters a PROPERTY element; for one given as the start node it returns the
    // null element.
    if (node.isNull() || (node.isElement() && node.toElement().tagName() == QLatin1String("PROPERTY")))
        return result;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const QDomElement element = child.toElement();
        if (element.attribute(IdAttribute) == id)
            return element;
        if (!result.isNull())
            return result;
        if (element.hasChildNodes())
            result = SearchNode(element, id);
    }
    return result;
}

void SearchNodes(const QDomNode& node, const QString& id, bool exact, QList<QDomElement>& result)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        try {
            // For non-element nodes toElement gives a null element, so hasId is false; exact mode
            // still descends into them, but they have no children to visit.
            const QDomElement element = child.toElement(); // null for text and comments
            const bool hasId = !element.isNull() && element.hasAttribute(IdAttribute);
            if (exact) {
                if (hasId && element.attribute(IdAttribute) == id) {
                    result.append(element);
                    continue;
                }
                SearchNodes(child, id, exact, result);
            } else {
                // Not exact means a substring test, so id "12" collects elements with the IDs
                // "12", "A12" and "120". The empty-id guard keeps an empty id from matching every
                // element that has an ID.
                if (hasId && !id.isEmpty() && element.attribute(IdAttribute).contains(id)) {
                    result.append(element);
                    continue;
                }
                if (child.hasChildNodes())
                    SearchNodes(child, id, exact, result);
            }
        } catch (const std::exception&) {
            // a child that fails is skipped
            TVantorLog::Caught("FindPropertyNodes");
        }
    }
}

} // namespace

QString GetPropertyValue(const QDomNode& node, const QString& id)
{
    QString result;
    if (node.isNull())
        return result;
    // catch (...) also takes exceptions that do not derive from std::exception, which the
    // per-child handlers let through; result keeps whatever was set before.
    try {
        SearchValue(node, id, result);
    } catch (...) {
        // the result is what was found until then
        TVantorLog::Caught("GetPropertyValue");
    }
    return result;
}

QDomElement FindPropertyNode(const QDomNode& node, const QString& id)
{
    // No null guard is needed here: SearchNode itself returns the null element for a null node.
    return SearchNode(node, id);
}

QList<QDomElement> FindPropertyNodes(const QDomNode& node, const QString& id, bool exact)
{
    QList<QDomElement> result;
    if (node.isNull())
        return result;
    // As in GetPropertyValue, an exception that is not a std::exception ends the walk, and the
    // list keeps the elements appended before it.
    try {
        SearchNodes(node, id, exact, result);
    } catch (...) {
        // the list as built
        TVantorLog::Caught("FindPropertyNodes");
    }
    return result;
}
