/*
 * Tests the sub-zone's XML saving and loading, its rectangle and centre, and its drawing onto a
 * bitmap. The helpers write a sub-zone inside a wrapping element, parse that text back into a DOM
 * element and pick property values by ID. Each test can thus check both the exact text saved and
 * what LoadFromXML rebuilds from it. Locale guards fix the decimal separator, since LineWidth is
 * written in the current locale while point lists are expected with a point under either locale.
 */
#include "model/plans/virtual_zone_sub_object.h"

#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "test_support.h"

#include <QDomDocument>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

namespace {

using vantor::test::LocaleGuard;

// The properties are written between a start and an end element, so the output is one element that
// Parse can read.
QString Save(const TVirtualZoneSubObject& s)
{
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartElement(QStringLiteral("SUBZONE_1"));
    s.SaveToXML(w);
    w.writeEndElement();
    return out;
}

// The caller's document must outlive the returned element; a parse failure is recorded as a test
// failure and yields a null element.
QDomElement Parse(QDomDocument& doc, const QString& xml)
{
    EXPECT_TRUE(static_cast<bool>(doc.setContent(xml)));
    return doc.documentElement();
}

// Gives the VALUE of the first child with that ID, or a marker text when none matches, so an empty
// value is told apart from an absent property.
QString Value(const QDomElement& e, const QString& id)
{
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        if (c.attribute("ID") == id)
            return c.attribute("VALUE");
    return QStringLiteral("<missing>");
}

QString Record(const QString& props)
{
    return QStringLiteral("<S>") + props + QStringLiteral("</S>");
}

QString Prop(const QString& id, const QString& v)
{
    // Plain substitution with no escaping; the values used in these tests need none.
    return QStringLiteral("<PROPERTY ID=\"%1\" VALUE=\"%2\"/>").arg(id, v);
}

const QString kId = QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");

TEST(VirtualZoneSubObject, NewSubZoneSavesItsStartingValues)
{
    LocaleGuard guard(vantor::test::pointLocale());
    TVirtualZoneSubObject s;
    // A new sub-zone is named AREA, and its caption puts ten spaces before the name.
    EXPECT_EQ(s.Caption(), QStringLiteral("          AREA"));
    const QString xml = Save(s);
    QDomDocument doc;
    const QDomElement e = Parse(doc, xml);
    QStringList ids;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        ids << c.attribute("ID");
    }
    EXPECT_TRUE(xml.contains(QStringLiteral("<PROPERTY ID=\"Name\" VALUE=\"AREA\"/>")));
    // The six properties are written in this fixed order; with no points the value is empty, and
    // the label position is written as 0;0.
    EXPECT_EQ(ids, QStringList({ "ID", "Name", "LineColor", "LineWidth", "Points", "LabelPosition" }));
    EXPECT_EQ(Value(e, "ID"), TValueText::GuidToText(s.ID));
    EXPECT_EQ(Value(e, "Name"), "AREA");
    EXPECT_EQ(Value(e, "LineColor"), "4278215680");
    EXPECT_EQ(Value(e, "LineWidth"), "5");
    EXPECT_EQ(Value(e, "Points"), "");
    EXPECT_EQ(Value(e, "LabelPosition"), "0;0");
}

TEST(VirtualZoneSubObject, RoundTripsExactlyUnderEitherSeparator)
{
    // Each sub-zone is written under one locale and read under both. LineWidth carries the
    // writer's separator, yet the reader gets the same float back. Points are written with a point
    // and with enough digits that the single-precision values read back are equal, as 0.1f written
    // out in full shows.
    for (const QLocale& writer : { vantor::test::commaLocale(), vantor::test::pointLocale() }) {
        QString xml;
        TVirtualZoneSubObject s;
        {
            LocaleGuard guard(writer);
            // The name holds XML special characters, which the writer must escape and the reader
            // restore.
            s.SetName(QStringLiteral("Kitchen <1> & \"hall\""));
            s.LineColor = 0x80112233u;
            s.LineWidth = 2.5f;
            s.Points = { { 0.5f, 10 }, { 100, 200.25f }, { -3.75f, 0.1f }, { 1e-3f, 12345.678f } };
            s.LabelPos = { -12.5f, 0.1f };
            xml = Save(s);
        }
        for (const QLocale& reader : { vantor::test::commaLocale(), vantor::test::pointLocale() }) {
            LocaleGuard guard(reader);
            QDomDocument doc;
            const QDomElement e = Parse(doc, xml);
            EXPECT_EQ(Value(e, "LineWidth"), writer == vantor::test::commaLocale() ? "2,5" : "2.5");
            EXPECT_TRUE(Value(e, "Points").startsWith("0.5;10|100;200.25|-3.75;0.100000001490116|"));
            TVirtualZoneSubObject r;
            r.LoadFromXML(e);
            EXPECT_EQ(r.ID, s.ID);
            EXPECT_EQ(r.Name(), s.Name());
            EXPECT_EQ(r.Caption(), s.Caption());
            EXPECT_EQ(r.LineColor, s.LineColor);
            EXPECT_EQ(r.LineWidth, s.LineWidth);
            EXPECT_EQ(r.Points, s.Points);
            EXPECT_EQ(r.LabelPos, s.LabelPos);
        }
    }
}

TEST(VirtualZoneSubObject, ReaderCases)
{
    LocaleGuard guard(vantor::test::pointLocale());
    QDomDocument doc;
    // Missing LineWidth gives 4; one-piece label position leaves LabelPos; empty pieces are skipped;
    // each number keeps its own mark and sign; the colour keeps its low 32 bits.
    TVirtualZoneSubObject s;
    s.LabelPos = { 7, 8 };
    s.LoadFromXML(Parse(doc,
        Record(Prop("ID", kId.toLower()) + Prop("Name", "N") + Prop("LineColor", "-1")
            + Prop("Points", "1,5;2.5||-3;-4,25|7;8") + Prop("LabelPosition", "10"))));
    // The lower-case ID text is read as the same GUID.
    EXPECT_EQ(TValueText::GuidToText(s.ID), kId);
    EXPECT_EQ(s.LineWidth, 4.0f);
    EXPECT_EQ(s.LineColor, 0xFFFFFFFFu);
    EXPECT_EQ(s.LabelPos, (TSubZonePoint { 7, 8 }));
    const std::vector<TSubZonePoint> expected = { { 1.5f, 2.5f }, { -3, -4.25f }, { 7, 8 } };
    // Traced: 1,5;2.5 gives (1.5, 2.5), the empty piece between the two bars is skipped, -3;-4,25
    // gives (-3, -4.25), and 7;8 gives the last point.
    EXPECT_EQ(s.Points, expected);

    // Reading into a sub-zone that already has points appends.
    s.LoadFromXML(
        Parse(doc, Record(Prop("ID", kId) + Prop("LineColor", "4294967296") + Prop("Points", "9;9|"))));
    // The one point 9;9 is added to the three already there, giving four; 4294967296, one past 32
    // bits, leaves a colour of 0.
    EXPECT_EQ(s.Points.size(), 4u);
    EXPECT_EQ(s.LineColor, 0u);

    // Malformed values raise the conversion error and keep what was read before.
    struct Bad {
        QString props;
        QString nameAfter;
    };
    // Every case throws; nameAfter is the name held at that moment. It is AREA when the ID itself
    // fails, because the name has not been read yet, and the freshly read name when a later value
    // fails: a word or empty colour, a non-number coordinate, or a point with a single piece.
    const Bad bad[] = {
        { Prop("ID", "nope"), "AREA" },
        { Prop("ID", kId) + Prop("Name", "X") + Prop("LineColor", "red"), "X" },
        { Prop("ID", kId) + Prop("Name", "Y") + Prop("LineColor", ""), "Y" },
        { Prop("ID", kId) + Prop("Name", "Z") + Prop("LineColor", "1") + Prop("Points", "1;2|x;3|"), "Z" },
        { Prop("ID", kId) + Prop("Name", "W") + Prop("LineColor", "1") + Prop("Points", "5|"), "W" },
    };
    for (const auto& b : bad) {
        TVirtualZoneSubObject t;
        EXPECT_THROW(t.LoadFromXML(Parse(doc, Record(b.props))), EConvertError) << b.props.toStdString();
        EXPECT_EQ(t.Name(), b.nameAfter);
    }
    TVirtualZoneSubObject t;
    EXPECT_THROW(t.LoadFromXML(Parse(
                     doc, Record(Prop("ID", kId) + Prop("LineColor", "1") + Prop("Points", "1;2|x;3|")))),
        EConvertError);
    // The point read before the bad one stays: 1;2 is kept when x;3 fails.
    EXPECT_EQ(t.Points.size(), 1u);
}

TEST(VirtualZoneSubObject, RectangleAndCentre)
{
    TVirtualZoneSubObject s;
    // An empty sub-zone has a null rectangle and its centre at the origin.
    EXPECT_TRUE(s.GetRect().isNull());
    EXPECT_EQ(s.GetCenter(), QPointF(0, 0));
    s.Points = { { 0, 0 }, { 10, 0 }, { 10, 20 } };
    // The centre is the middle of the points' bounding rectangle, not their average: x from 0 to
    // 10 and y from 0 to 20 give (5, 10).
    EXPECT_EQ(s.GetCenter(), QPointF(5, 10));
    s.Points = { { 5, 5 }, { -1, 9 }, { 3, -2 } };
    EXPECT_EQ(s.GetRect(), QRectF(QPointF(-1, -2), QPointF(5, 9)));
}

TEST(VirtualZoneSubObject, DrawOnBitmapFillsASubZoneInAlarmAndOutlinesOneNotSupervisedInGrey)
{
    TVirtualZoneSubObject s;
    s.Points = { { 20, 20 }, { 180, 20 }, { 180, 180 }, { 20, 180 } };
    s.LabelPos = { 0, -30 }; // keep the name box out of the inside
    const QColor paper(10, 200, 250);
    QImage quiet(200, 200, QImage::Format_ARGB32);
    quiet.fill(paper);
    // On a 200 by 200 image filled with paper colour, the square from 20 to 180 at rest gets only
    // its outline, while the inside and the corner far outside keep the paper colour.
    s.DrawOnBitmap(quiet, false);
    EXPECT_EQ(quiet.pixelColor(100, 100), paper);
    EXPECT_EQ(quiet.pixelColor(20, 100).green(), 0x64); // outline in dark green
    EXPECT_EQ(quiet.pixelColor(5, 5), paper);

    QImage alarm(200, 200, QImage::Format_ARGB32);
    alarm.fill(paper);
    s.DrawOnBitmap(alarm, true);
    // In alarm the inside is filled with a colour high in red and low in blue, while pixels
    // outside the outline stay untouched.
    const QColor inside = alarm.pixelColor(100, 100);
    EXPECT_GT(inside.red(), 190);
    EXPECT_LT(inside.blue(), 60);
    EXPECT_EQ(alarm.pixelColor(195, 195), paper);

    // Not supervised (its fire zone gone from the site): a grey outline, at rest and in alarm; a device
    // placed in it belongs to a zone that is there, and its alarm fills it as any other. The pixel checked
    // lies on the outer half of the line, outside the fill.
    s.Supervised = false;
    // Both states are drawn with Supervised false: the pixel two to the left of the edge must be a
    // grey that differs from the paper, and the inside is painted only in alarm, with exactly the
    // fill a supervised sub-zone gets.
    for (const bool alarmed : { false, true }) {
        SCOPED_TRACE(alarmed ? "in alarm" : "at rest");
        QImage grey(200, 200, QImage::Format_ARGB32);
        grey.fill(paper);
        s.DrawOnBitmap(grey, alarmed);
        const QColor outline = grey.pixelColor(18, 100);
        EXPECT_TRUE(outline.red() == outline.green() && outline.green() == outline.blue())
            << outline.name().toStdString();
        EXPECT_NE(outline, paper);
        EXPECT_EQ(grey.pixelColor(100, 100) == paper, !alarmed);
        if (alarmed) {
            EXPECT_EQ(grey.pixelColor(100, 100), inside);
        }
    }

    // An empty sub-zone draws nothing and does not fail.
    TVirtualZoneSubObject empty;
    QImage untouched = quiet.copy();
    empty.DrawOnBitmap(untouched, true);
    EXPECT_EQ(untouched, quiet);
}

} // namespace
