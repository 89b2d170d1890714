/*
 * Importer-side ID searches. findTargetProperty walks the tree itself. The two node searches hand
 * off to the shared functions of xml_search_helpers. FindXmlNode compares the names of direct
 * children after lower-casing both sides with the system locale.
 */
#include "model/services/xml_helpers.h"

#include "model/services/vantor_error.h"
#include "model/services/xml_search_helpers.h"

#include <QLocale>

namespace {

// Depth first, in document order. The first element whose ID matches sets result, and the caller
// stops once result is non-empty. A match with an empty VALUE leaves result empty, so the caller's
// level goes on with its remaining siblings.
void SearchTarget(const QDomNode& node, const QString& id, QString& result)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const QDomElement element = child.toElement();
        if (element.attribute(QStringLiteral("ID")) == id) {
            result = element.attribute(QStringLiteral("VALUE"));
            return;
        }
        SearchTarget(element, id, result);
        if (!result.isEmpty())
            return;
    }
}

} // namespace

QString TXmlHelpers::findTargetProperty(const QDomNode& StartNode, const QString& ID)
{
    QString result;
    if (StartNode.isNull())
        return result;
    SearchTarget(StartNode, ID, result);
    return result;
}

QDomElement TXmlHelpers::FindNodeRecursive(const QDomNode& StartNode, const QString& FindString, bool init)
{
    Q_UNUSED(init);
    return FindPropertyNode(StartNode, FindString);
}

QList<QDomElement> TXmlHelpers::findMultipleNodesByID(
    const QDomNode& startNode, const QString& ID, bool exact)
{
    // FindPropertyNodes returns an empty list for a null node; here a null start node raises
    // instead.
    if (startNode.isNull())
        throw EVantorError(
            QStringLiteral("Error searching nodeLists ") + QStringLiteral("Start node is missing"));
    return FindPropertyNodes(startNode, ID, exact);
}

QDomNode TXmlHelpers::FindXmlNode(const QDomNode& doc, const QString& FindString)
{
    if (doc.isNull())
        return {};
    const QLocale locale = QLocale::system();
    // Both names are lowered by the same locale, so "Panels" and "PANELS" match.
    const QString wanted = locale.toLower(FindString);
    for (QDomNode child = doc.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (locale.toLower(child.nodeName()) == wanted)
            return child;
    }
    return {};
}
