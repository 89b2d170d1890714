#pragma once
// The look-up functions a record reader is handed by its creator: the project readers and the export
// import pass their own, so a model class reads every value through them and never walks the XML.
#include <QDomElement>
#include <QDomNode>
#include <QString>

#include <functional>

// (node, property ID) -> the VALUE of the first element below the node whose ID equals the property ID,
// or the empty text when there is none.
using SearchProperty = std::function<QString(const QDomNode& node, const QString& propertyId)>;
// (node, ID) -> the first element below the node whose ID equals the text, or a null element.
using SearchNode = std::function<QDomElement(const QDomNode& node, const QString& id)>;
