/*
 * A sub-zone is stored as PROPERTY elements that carry ID and VALUE attributes. SaveToXML writes
 * them through TProjectRecord, and LoadFromXML finds each one by ID among the node's children.
 * Corners travel as "x;y|" pairs written in the C locale. DrawOnBitmap wraps DrawOn with a painter
 * on the image, while GetRect and GetCenter derive the bounding box from the corners.
 */
#include "model/plans/virtual_zone_sub_object.h"

#include "model/services/project_record.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"

#include <QDomElement>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace {

// Scans only direct children and returns the first matching VALUE. An absent property gives an
// empty string, which the callers then parse.
QString PropertyText(const QDomNode& node, const QString& id)
{
    for (QDomNode n = node.firstChild(); !n.isNull(); n = n.nextSibling()) {
        const QDomElement e = n.toElement();
        if (!e.isNull() && e.attribute(QStringLiteral("ID")) == id)
            return e.attribute(QStringLiteral("VALUE"));
    }
    return {};
}

// Coordinates are always written with ".", whatever the locale.
QString CoordText(float v)
{
    return TValueText::SingleToText(v, QLocale::c());
}

// Each number stands on its own: "." or "," as the decimal mark and an optional sign.
float CoordValue(const QString& text)
{
    return TValueText::TextToSingle(text);
}

TSubZonePoint ReadPair(const QString& x, const QString& y)
{
    return { CoordValue(x), CoordValue(y) };
}

QPolygonF Polygon(const std::vector<TSubZonePoint>& points)
{
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const auto& p : points)
        poly << QPointF(p.X, p.Y);
    return poly;
}

} // namespace

TVirtualZoneSubObject::TVirtualZoneSubObject()
    : ID(QUuid::createUuid())
{
    SetName(QStringLiteral("AREA"));
}

void TVirtualZoneSubObject::SetName(const QString& value)
{
    FName = value;
    FCaption = QString(10, QLatin1Char(' ')) + value;
}

void TVirtualZoneSubObject::SaveToXML(QXmlStreamWriter& writer) const
{
    TProjectRecord::WriteProperty(writer, QStringLiteral("ID"), TValueText::GuidToText(ID));
    TProjectRecord::WriteProperty(writer, QStringLiteral("Name"), FName);
    TProjectRecord::WriteProperty(writer, QStringLiteral("LineColor"), QString::number(LineColor));
    TProjectRecord::WriteProperty(writer, QStringLiteral("LineWidth"), TValueText::SingleToText(LineWidth));
    QString points;
    // Each corner ends with '|': two corners give "x1;y1|x2;y2|", and the trailing '|' leaves an
    // empty piece that LoadFromXML skips.
    for (const auto& p : Points)
        points += CoordText(p.X) + QLatin1Char(';') + CoordText(p.Y) + QLatin1Char('|');
    TProjectRecord::WriteProperty(writer, QStringLiteral("Points"), points);
    TProjectRecord::WriteProperty(writer, QStringLiteral("LabelPosition"),
        CoordText(LabelPos.X) + QLatin1Char(';') + CoordText(LabelPos.Y));
}

void TVirtualZoneSubObject::LoadFromXML(const QDomNode& node)
{
    ID = TValueText::TextToGuid(PropertyText(node, QStringLiteral("ID")));
    SetName(PropertyText(node, QStringLiteral("Name")));

    const QString colorText = PropertyText(node, QStringLiteral("LineColor"));
    bool ok = false;
    // Parsed as signed 64-bit, then cut to 32 bits: "-16777216" and "4278190080" both give
    // 0xFF000000. Empty text raises.
    const qlonglong color = colorText.trimmed().toLongLong(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(colorText));
    LineColor = static_cast<std::uint32_t>(static_cast<quint64>(color) & 0xFFFFFFFFu);

    double width = 0;
    // A missing or unreadable width falls back to 4.
    LineWidth = TValueText::TryTextToReal(PropertyText(node, QStringLiteral("LineWidth")), &width)
        ? TValueText::ToSingle(width)
        : 4.0f;

    const QStringList pieces = PropertyText(node, QStringLiteral("Points")).split(QLatin1Char('|'));
    for (const QString& piece : pieces) {
        // Empty pieces, such as the one after the trailing '|', are skipped. Points is appended
        // to, not cleared, so this must run on a sub-zone that has no corners yet.
        if (piece.isEmpty())
            continue;
        const QStringList xy = piece.split(QLatin1Char(';'));
        // A corner without both coordinates is never written; it is a malformed record.
        if (xy.size() < 2)
            throw EConvertError(QStringLiteral("'%1' is not a valid point").arg(piece));
        // Fields after the second are ignored: "1;2;3" reads as the corner (1, 2).
        Points.push_back(ReadPair(xy.at(0), xy.at(1)));
    }

    const QStringList label = PropertyText(node, QStringLiteral("LabelPosition")).split(QLatin1Char(';'));
    // A label position with fewer than two fields leaves LabelPos as it was instead of raising.
    if (label.size() >= 2)
        LabelPos = ReadPair(label.at(0), label.at(1));
}

void TVirtualZoneSubObject::DrawOnBitmap(QImage& bmp, bool alarm) const
{
    // Both empty cases return before a painter is opened on the image.
    if (Points.empty() || bmp.isNull())
        return;
    QPainter painter(&bmp);
    DrawOn(painter, alarm);
}

void TVirtualZoneSubObject::DrawOn(QPainter& painter, bool alarm) const
{
    if (Points.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPolygonF poly = Polygon(Points);

    // The alpha byte is forced to opaque, so a stored colour with zero alpha still draws.
    QColor line = QColor::fromRgba(LineColor | 0xFF000000u);
    if (!Supervised) {
        // The grey is squeezed into 96..191. Example: the default green 0xFF006400 has qGray 50,
        // giving 96 + 50*3/8 = 114.
        const int grey = 96 + qGray(line.rgb()) * 3 / 8;
        line = QColor(grey, grey, grey);
    }
    QPen pen { line };
    pen.setWidthF(LineWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(poly);

    // The box is as wide as the name in the painter's own font, plus 20.
    const double textWidth = QFontMetricsF(painter.font()).horizontalAdvance(FName);
    // The box is anchored at the first corner offset by LabelPos, not at the centre, and is a
    // fixed 18 high.
    const QRectF box(Points.front().X + LabelPos.X, Points.front().Y + LabelPos.Y, textWidth + 20, 18);
    QPainterPath rounded;
    rounded.addRoundedRect(box, 3, 3);
    painter.fillPath(rounded, QColor::fromRgba(0xFF000000u));

    QFont font = painter.font();
    font.setPointSizeF(12);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(0xFFFFFFFFu));
    // The name is white on a black rounded box, whatever the line colour or supervision.
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, FName);

    // Drawn last, at 80% opacity, so the fill lies over the outline and over the part of the name
    // box inside the polygon.
    if (alarm) {
        painter.setPen(Qt::NoPen);
        painter.setOpacity(0.8);
        painter.setBrush(QColor::fromRgba(0xFFFF0000u));
        painter.drawPolygon(poly);
    }
    painter.restore();
}

QRectF TVirtualZoneSubObject::GetRect() const
{
    if (Points.empty())
        return {};
    float left = Points.front().X;
    float right = left;
    float top = Points.front().Y;
    float bottom = top;
    // else-if is enough: left and right start equal and only move apart, so a value below left
    // cannot also be above right.
    for (std::size_t i = 1; i < Points.size(); ++i) {
        const auto& p = Points[i];
        if (p.X < left)
            left = p.X;
        else if (p.X > right)
            right = p.X;
        if (p.Y < top)
            top = p.Y;
        else if (p.Y > bottom)
            bottom = p.Y;
    }
    // Example: corners (10,20), (40,5) and (25,30) give left 10, right 40, top 5 and bottom 30, a
    // 30 by 25 rectangle.
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPointF TVirtualZoneSubObject::GetCenter() const
{
    if (Points.empty())
        return {};
    const QRectF r = GetRect();
    // The centre of the bounding box, not the polygon's centroid: for the corners above it is (25,
    // 17.5).
    return { (r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2 };
}
