/*
 * Draws each shell icon at run time onto a new transparent, antialiased pixmap of Size by Size.
 * The ink colour draws outlines and the accent colour picks out details, and both depend on the
 * style. Icon picks the shape with a switch and starts each one with a 4-wide round ink pen and no
 * fill. TreeButtonImages builds the tree's row buttons from the same drawings.
 */
#include "shell/shell_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QColor ink(TStyleBook style)
{
    return style == TStyleBook::Dark ? QColor(0xdf, 0xe6, 0xee) : QColor(0x10, 0x21, 0x3d);
}

QColor accent(TStyleBook style)
{
    return style == TStyleBook::Dark ? QColor(0x5c, 0xb8, 0xff) : QColor(0x1f, 0x6f, 0xc4);
}

// Uses the caller's pen and brush. The head is a circle of 14 times scale above at. The body is a
// closed dome below it: with scale 1 at (26,36), the head spans x 19 to 33 and y 16 to 30, and the
// body spans x 12 to 40 and rises from y 50 to about 36.
void drawPerson(QPainter& p, const QPointF& at, qreal scale)
{
    p.drawEllipse(QRectF(at.x() - 7 * scale, at.y() - 20 * scale, 14 * scale, 14 * scale));
    QPainterPath body;
    body.moveTo(at.x() - 14 * scale, at.y() + 14 * scale);
    body.cubicTo(at.x() - 14 * scale, at.y() - 4 * scale, at.x() + 14 * scale, at.y() - 4 * scale,
        at.x() + 14 * scale, at.y() + 14 * scale);
    body.closeSubpath();
    p.drawPath(body);
}

QColor placeGreen()
{
    return QColor(0x2e, 0xa0, 0x5a);
}

QColor removeRed(TStyleBook style)
{
    return style == TStyleBook::Dark ? QColor(0xe5, 0x4b, 0x3c) : QColor(0xc0, 0x39, 0x2b);
}

// A row button's picture: a filled disc with a plus, a minus or a cross in white, big enough to read at
// the 16 pixels a row button shows.
void drawRowButton(QPainter& p, const QColor& fill, bool minus, bool cross)
{
    // The disc is filled with no outline, and the sign is then drawn over it with a 10-wide white
    // pen.
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(4, 4, 56, 56));
    p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap));
    // When cross is set the minus flag is not used; RemoveEntry passes both.
    if (cross) {
        p.drawLine(QPointF(20, 20), QPointF(44, 44));
        p.drawLine(QPointF(44, 20), QPointF(20, 44));
        return;
    }
    p.drawLine(QPointF(17, 32), QPointF(47, 32));
    // A plus is the minus bar with a vertical bar added through the centre (32,32).
    if (!minus)
        p.drawLine(QPointF(32, 17), QPointF(32, 47));
}

// Draws count horizontal lines from x 20 to x 46, 9 units apart. Example: count 4 with top 20
// gives y 20, 29, 38 and 47.
void drawLines(QPainter& p, int count, qreal top)
{
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(20, top + i * 9), QPointF(46, top + i * 9));
}

} // namespace

QIcon TShellIcons::Icon(TShellIcon icon, TStyleBook style)
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink(style), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    // arcTo starts at 90° and sweeps 180° counterclockwise, so the closed path is the circle's
    // left half, which is filled in ink.
    case TShellIcon::ToggleStyle: {
        p.drawEllipse(QRectF(12, 12, 40, 40));
        QPainterPath half;
        half.moveTo(32, 12);
        half.arcTo(QRectF(12, 12, 40, 40), 90, 180);
        half.closeSubpath();
        p.fillPath(half, ink(style));
        break;
    }
    case TShellIcon::About:
        p.drawEllipse(QRectF(10, 10, 44, 44));
        p.setPen(QPen(accent(style), 6, Qt::SolidLine, Qt::RoundCap));
        // A point drawn with a 6-wide round pen makes the dot above the stem.
        p.drawPoint(QPointF(32, 21));
        p.drawLine(QPointF(32, 30), QPointF(32, 44));
        break;
    case TShellIcon::EmailOptions:
        p.drawRoundedRect(QRectF(9, 16, 46, 32), 4, 4);
        p.drawPolyline(QPolygonF({ QPointF(11, 18), QPointF(32, 35), QPointF(53, 18) }));
        break;
    case TShellIcon::Users:
        // Two figures are drawn: the first in ink, and the second smaller and in accent, drawn
        // after it.
        drawPerson(p, QPointF(24, 34), 0.9);
        p.setPen(QPen(accent(style), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        drawPerson(p, QPointF(42, 38), 0.8);
        break;
    case TShellIcon::Inbox:
        p.drawRoundedRect(QRectF(10, 12, 44, 30), 6, 6);
        p.drawPolyline(QPolygonF({ QPointF(20, 42), QPointF(16, 54), QPointF(30, 42) }));
        p.setPen(QPen(accent(style), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(20, 23), QPointF(44, 23));
        p.drawLine(QPointF(20, 31), QPointF(36, 31));
        break;
    case TShellIcon::ChangeUser:
        drawPerson(p, QPointF(26, 36), 1.0);
        p.setPen(QPen(accent(style), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // drawArc angles are in sixteenths of a degree. This arc starts at 30° and sweeps 270°,
        // leaving a gap; the short line beside it sits by one open end.
        p.drawArc(QRectF(38, 14, 18, 18), 30 * 16, 270 * 16);
        p.drawLine(QPointF(54, 16), QPointF(55, 23));
        break;
    case TShellIcon::FullLog:
        p.drawRoundedRect(QRectF(14, 8, 36, 48), 4, 4);
        p.setPen(QPen(accent(style), 4, Qt::SolidLine, Qt::RoundCap));
        drawLines(p, 4, 20);
        break;
    case TShellIcon::DustValues:
        p.drawLine(QPointF(12, 52), QPointF(54, 52));
        // FlatCap keeps the ends of each bar at the y given. For example, the middle bar spans y
        // 22 to 50 above the base line.
        p.setPen(QPen(accent(style), 7, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(19, 50), QPointF(19, 36));
        p.drawLine(QPointF(31, 50), QPointF(31, 22));
        p.drawLine(QPointF(43, 50), QPointF(43, 30));
        break;
    case TShellIcon::ShowEvents:
        p.drawRoundedRect(QRectF(10, 10, 44, 44), 5, 5);
        p.setPen(QPen(accent(style), 4, Qt::SolidLine, Qt::RoundCap));
        drawLines(p, 4, 20);
        break;
    case TShellIcon::ShowSensors:
        p.drawEllipse(QRectF(22, 22, 20, 20));
        // Two 100° arcs on opposite sides, 40° to 140° and 220° to 320°, flank the circle. The
        // brush is set only for the last ellipse, so only the centre dot is filled.
        p.drawArc(QRectF(12, 12, 40, 40), 40 * 16, 100 * 16);
        p.drawArc(QRectF(12, 12, 40, 40), 220 * 16, 100 * 16);
        p.setBrush(accent(style));
        p.drawEllipse(QRectF(28, 28, 8, 8));
        break;
    case TShellIcon::LoadProject:
        // The polyline ends where it starts, which closes the outline with a tab at the top left.
        // The accent arrow above it points up.
        p.drawPolyline(QPolygonF({ QPointF(10, 20), QPointF(26, 20), QPointF(30, 26), QPointF(54, 26),
            QPointF(54, 50), QPointF(10, 50), QPointF(10, 20) }));
        p.setPen(QPen(accent(style), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(32, 32), QPointF(32, 46));
        p.drawPolyline(QPolygonF({ QPointF(26, 38), QPointF(32, 32), QPointF(38, 38) }));
        break;
    case TShellIcon::FireAlarm: {
        QPainterPath flame;
        flame.moveTo(32, 8);
        flame.cubicTo(52, 26, 50, 54, 32, 56);
        flame.cubicTo(14, 54, 12, 30, 26, 20);
        flame.cubicTo(26, 30, 30, 32, 32, 8);
        // The flame is filled with one fixed colour in both styles and has no outline.
        p.fillPath(flame, QColor(0xe0, 0x3b, 0x24));
        break;
    }
    case TShellIcon::LoadExport:
        p.drawRoundedRect(QRectF(14, 8, 36, 48), 4, 4);
        p.setPen(QPen(accent(style), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(32, 18), QPointF(32, 44));
        p.drawPolyline(QPolygonF({ QPointF(24, 36), QPointF(32, 44), QPointF(40, 36) }));
        break;
    case TShellIcon::Cameras:
        p.drawRoundedRect(QRectF(8, 20, 34, 26), 4, 4);
        p.setPen(QPen(accent(style), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(QPolygonF({ QPointF(42, 30), QPointF(56, 22), QPointF(56, 44), QPointF(42, 36) }));
        break;
    case TShellIcon::ImportArchive:
    // Import and export share the box and the arrow's stem. Only the arrowhead differs: at y 24
    // pointing down toward the box for import, and at y 6 pointing up for export.
    case TShellIcon::ExportArchive: {
        p.drawRect(QRectF(10, 26, 44, 28));
        p.drawLine(QPointF(10, 34), QPointF(54, 34));
        p.setPen(QPen(accent(style), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const bool in = icon == TShellIcon::ImportArchive;
        p.drawLine(QPointF(32, 6), QPointF(32, 24));
        p.drawPolyline(in ? QPolygonF({ QPointF(25, 17), QPointF(32, 24), QPointF(39, 17) })
                          : QPolygonF({ QPointF(25, 13), QPointF(32, 6), QPointF(39, 13) }));
        break;
    }
    case TShellIcon::SaveProject:
        p.drawRoundedRect(QRectF(10, 10, 44, 44), 4, 4);
        p.drawRect(QRectF(20, 10, 22, 14));
        p.setPen(QPen(accent(style), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawRect(QRectF(18, 34, 28, 20));
        break;
    case TShellIcon::AddSensor:
        p.drawEllipse(QRectF(10, 14, 30, 30));
        p.setPen(QPen(accent(style), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(46, 34), QPointF(46, 54));
        p.drawLine(QPointF(36, 44), QPointF(56, 44));
        break;
    case TShellIcon::NewSubzone:
        p.drawPolygon(QPolygonF({ QPointF(10, 20), QPointF(40, 10), QPointF(54, 36), QPointF(24, 54) }));
        p.setPen(QPen(accent(style), 7, Qt::SolidLine, Qt::RoundCap));
        // Each corner of the polygon is marked with a 7-wide round point in accent.
        for (const QPointF& corner : { QPointF(10, 20), QPointF(40, 10), QPointF(54, 36), QPointF(24, 54) })
            p.drawPoint(corner);
        break;
    case TShellIcon::AddPlan:
        p.drawRoundedRect(QRectF(8, 12, 40, 34), 3, 3);
        p.setPen(QPen(accent(style), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(48, 36), QPointF(48, 58));
        p.drawLine(QPointF(37, 47), QPointF(59, 47));
        break;
    case TShellIcon::RemoveSensor:
        // This is the same circle as AddSensor, with only the horizontal bar of the sign, drawn in
        // the red of the style.
        p.drawEllipse(QRectF(10, 14, 30, 30));
        p.setPen(QPen(removeRed(style), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(36, 44), QPointF(56, 44));
        break;
    case TShellIcon::PlaceItem:
        // Row buttons are a green plus to place, a red minus to unplace and a red cross to remove,
        // each on a filled disc.
        drawRowButton(p, placeGreen(), false, false);
        break;
    case TShellIcon::UnplaceItem:
        drawRowButton(p, removeRed(style), true, false);
        break;
    case TShellIcon::RemoveEntry:
        drawRowButton(p, removeRed(style), true, true);
        break;
    case TShellIcon::ZoomSubzone:
        // A magnifier over a room's corner.
        p.setPen(QPen(ink(style), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawEllipse(QRectF(8, 8, 34, 34));
        p.drawLine(QPointF(37, 37), QPointF(56, 56));
        p.setPen(QPen(accent(style), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(25, 17), QPointF(25, 33));
        p.drawLine(QPointF(17, 25), QPointF(33, 25));
        break;
    }
    return QIcon(pixmap);
}

QList<QIcon> TShellIcons::TreeButtonImages()
{
    // The same pictures in both looks: the row buttons sit on the tree's own background.
    const TStyleBook look = TStyleBook::Dark;
    const QIcon unplace = Icon(TShellIcon::UnplaceItem, look);
    return { Icon(TShellIcon::PlaceItem, look), unplace, Icon(TShellIcon::RemoveEntry, look), unplace,
        unplace };
}
