/*
 * Tests the free search functions GetPropertyValue, FindPropertyNode and FindPropertyNodes against
 * their TXmlHelpers counterparts over small parsed documents. Each case states which element a
 * depth-first search by ID attribute finds, how matches without a VALUE or inside PROPERTY
 * elements are handled, and what a null node gives. FindXmlNode is checked separately: it matches
 * child element names without regard to case.
 */
#include "model/services/vantor_error.h"
#include "model/services/xml_helpers.h"
#include "model/services/xml_search_helpers.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

QDomDocument Parse(const char* xml)
{
    QDomDocument doc;
    const auto result = doc.setContent(QByteArray(xml));
    // A parse failure is reported but the empty document is still returned, so the calling test
    // goes on and fails on its own checks.
    EXPECT_TRUE(bool(result)) << xml;
    return doc;
}

// A missing attribute adds an empty string, so elements without it still take a place in the list.
QStringList Ids(const QList<QDomElement>& list, const QString& attribute = QStringLiteral("NAME"))
{
    QStringList out;
    for (const QDomElement& e : list)
        out << e.attribute(attribute);
    return out;
}

} // namespace

TEST(XmlSearchHelpers, PropertyValueFirstMatchRules)
{
    struct Case {
        const char* xml;
        const char* id;
        const char* expected;
        const char* expectedTwin; // findTargetProperty
    };
    // Each case is checked against both GetPropertyValue and findTargetProperty, and the expected
    // values are the same in every case listed here.
    const Case cases[] = {
        // depth first, document order: the first non-empty match wins
        { "<R><I ID='a'><PROPERTY ID='X' VALUE='1'/></I><PROPERTY ID='X' VALUE='2'/></R>", "X", "1", "1" },
        // a match without VALUE ends its own sibling list, the search goes on after the parent
        { "<R><I><PROPERTY ID='X'/><PROPERTY ID='X' VALUE='late'/></I><J><PROPERTY ID='X' "
          "VALUE='3'/></J></R>",
            "X", "3", "3" },
        // at the top level an empty match ends everything
        { "<R><PROPERTY ID='X'/><PROPERTY ID='X' VALUE='2'/></R>", "X", "", "" },
        // a PROPERTY element is searched inside too
        { "<R><PROPERTY ID='P' VALUE='p'><PROPERTY ID='X' VALUE='in'/></PROPERTY></R>", "X", "in", "in" },
        { "<R><I ID='x'/></R>", "X", "", "" }, // IDs compare case-sensitively
        { "<R><!-- c --><I ID='X' VALUE='v'/></R>", "X", "v", "v" },
        // an element without ID has the empty ID
        { "<R><I VALUE='noid'/></R>", "", "noid", "noid" },
    };
    for (const Case& c : cases) {
        const QDomDocument doc = Parse(c.xml);
        EXPECT_EQ(
            GetPropertyValue(doc.documentElement(), QString::fromLatin1(c.id)), QLatin1String(c.expected))
            << c.xml;
        EXPECT_EQ(TXmlHelpers::findTargetProperty(doc.documentElement(), QString::fromLatin1(c.id)),
            QLatin1String(c.expectedTwin))
            << c.xml;
    }
    // a text element has no items below it; the twin does not make that test
    const QDomDocument text = Parse("<R>some text</R>");
    EXPECT_EQ(GetPropertyValue(text.documentElement(), QString()), QString());
    // A null node gives an empty string from both functions instead of throwing.
    EXPECT_EQ(GetPropertyValue(QDomNode(), QStringLiteral("X")), QString());
    EXPECT_EQ(TXmlHelpers::findTargetProperty(QDomNode(), QStringLiteral("X")), QString());
}

TEST(XmlSearchHelpers, PropertyNodeFirstMatchAndNextSiblingRule)
{
    struct Case {
        const char* xml;
        const char* expectedName; // "" for none
    };
    // The element right after a non-matching child is checked before that child's subtree. In the
    // first case C is found ahead of B. In the second, C does not match, so the search goes into A
    // and finds B before D.
    const Case cases[] = {
        { "<R><A NAME='a'><B ID='X' NAME='b'/></A><C ID='X' NAME='c'/></R>", "c" },
        { "<R><A NAME='a'><B ID='X' NAME='b'/></A><C NAME='c'/><D ID='X' NAME='d'/></R>", "b" },
        { "<R><A NAME='a'><B NAME='b'><C ID='X' NAME='deep'/></B></A></R>", "deep" },
        { "<R><PROPERTY ID='X' NAME='prop'/></R>", "prop" },
        // PROPERTY elements are not searched inside
        { "<R><PROPERTY ID='P'><I ID='X' NAME='in'/></PROPERTY></R>", "" },
        { "<R><A ID='Y'/></R>", "" },
    };
    for (const Case& c : cases) {
        const QDomDocument doc = Parse(c.xml);
        const QDomElement found = FindPropertyNode(doc.documentElement(), QStringLiteral("X"));
        EXPECT_EQ(found.attribute(QStringLiteral("NAME")), QLatin1String(c.expectedName)) << c.xml;
        // FindNodeRecursive with true must return the very element FindPropertyNode found, a null
        // element included.
        EXPECT_EQ(TXmlHelpers::FindNodeRecursive(doc.documentElement(), QStringLiteral("X"), true), found);
    }
    const QDomDocument prop = Parse("<PROPERTY ID='P'><I ID='X'/></PROPERTY>");
    // The start element itself is a PROPERTY, so its children are not searched either.
    EXPECT_TRUE(FindPropertyNode(prop.documentElement(), QStringLiteral("X")).isNull());
    EXPECT_TRUE(FindPropertyNode(QDomNode(), QStringLiteral("X")).isNull());
}

TEST(XmlSearchHelpers, PropertyNodeListsExactAndContains)
{
    const QDomDocument doc
        = Parse("<R>"
                "<G NAME='g'><I ID='ZONE_1' NAME='z1'><I ID='ZONE_1A' NAME='nested'/></I></G>"
                "<I ID='ZONE_2' NAME='z2'/>"
                "<I ID='zone_3' NAME='lower'/>"
                "<I NAME='noid'><I ID='ZONE_1' NAME='under-noid'/></I>"
                "</R>");
    const QDomElement root = doc.documentElement();
    // With false, IDs that hold the text match, and letter case counts, so zone_3 is left out. A
    // matching element is not searched below, so nested is absent, but a non-matching one is, so
    // under-noid is found.
    EXPECT_EQ(Ids(FindPropertyNodes(root, QStringLiteral("ZONE_"), false)),
        (QStringList { "z1", "z2", "under-noid" }));
    EXPECT_EQ(
        Ids(FindPropertyNodes(root, QStringLiteral("ZONE_1"), true)), (QStringList { "z1", "under-noid" }));
    // An empty ID returns no elements rather than every element.
    EXPECT_TRUE(FindPropertyNodes(root, QString(), false).isEmpty());
    EXPECT_TRUE(FindPropertyNodes(QDomNode(), QStringLiteral("ZONE_"), false).isEmpty());
    EXPECT_EQ(Ids(TXmlHelpers::findMultipleNodesByID(root, QStringLiteral("ZONE_"), false)),
        (QStringList { "z1", "z2", "under-noid" }));
    // For a null node the TXmlHelpers version throws EVantorError, while FindPropertyNodes returns
    // an empty list.
    try {
        TXmlHelpers::findMultipleNodesByID(QDomNode(), QStringLiteral("ZONE_"), true);
        FAIL() << "no exception";
    } catch (const EVantorError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error searching nodeLists "))) << e.what();
    }
}

TEST(XmlSearchHelpers, ElementNameSearchIgnoresCaseAndDoesNotDescend)
{
    const QDomDocument doc = Parse("<Root><Panels><Deep/></Panels><OTHER/></Root>");
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(TXmlHelpers::FindXmlNode(root, QStringLiteral("panels")).nodeName(), QStringLiteral("Panels"));
    EXPECT_EQ(TXmlHelpers::FindXmlNode(root, QStringLiteral("Other")).nodeName(), QStringLiteral("OTHER"));
    // Only direct children of the start node are compared, so Deep under Panels is not found.
    EXPECT_TRUE(TXmlHelpers::FindXmlNode(root, QStringLiteral("deep")).isNull());
    EXPECT_TRUE(TXmlHelpers::FindXmlNode(QDomNode(), QStringLiteral("deep")).isNull());
}
