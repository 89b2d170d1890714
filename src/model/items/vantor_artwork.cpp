/*
 * Draws every picture the product ships, using QPainter only. There are three kinds: 64 px state
 * circles and indicator badges from the Embedded table, found by Draw without regard to letter
 * case; 256 px icons from the Icons table, found by DrawIcon with an exact name; and 128 px item
 * pictures for "Fire", "pgm" and "z01" to "z99". Both tables hold painter lambdas rather than
 * images, so each lookup draws a new image. The Write functions save these pictures below a root
 * folder and skip files that already exist. They keep going after a failed folder or save and
 * report false at the end.
 */
#include "model/items/vantor_artwork.h"

#include "model/live/state_picture.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Returns a square, fully transparent canvas in premultiplied ARGB, so antialiased edges blend
// into the background. Every picture starts from it except ItemPicture, which paints an opaque
// ground.
QImage Canvas(int side)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Draws a 64 px ball: an outline darkened by 160, filled with a radial gradient. The gradient runs
// from a lighter centre at (24, 22), up and left of the middle, to the plain colour 36 px away,
// which gives a highlight. Icons scales this 64 px result up to the side it is asked for.
QImage Circle(QColor fill)
{
    QImage img = Canvas(64);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(160), 3));
    QRadialGradient g(QPointF(24, 22), 36);
    g.setColorAt(0, fill.lighter(150));
    g.setColorAt(1, fill);
    p.setBrush(g);
    p.drawEllipse(QRectF(4, 4, 56, 56));
    return img;
}

// A rounded badge with a symbol drawn by the given painter function on a 64 x 64 canvas.
QImage Badge(QColor fill, const std::function<void(QPainter&)>& symbol, int side = 64)
{
    QImage img = Canvas(side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // All symbols are drawn in 64-unit coordinates, and this scale maps them onto the real side.
    // For side 256 the factor is 4, so the badge rect (4, 4, 56, 56) covers 16 to 240 and the 3 px
    // outline becomes 12 px.
    p.scale(side / 64.0, side / 64.0);
    p.setPen(QPen(fill.darker(170), 3));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    // Symbols use a white 5 px pen with round caps, and the brush is cleared, so they come out as
    // outlines. The exception is a symbol that sets its own brush, as Flame does.
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    symbol(p);
    return img;
}

void Exclamation(QPainter& p)
{
    p.drawLine(QPointF(32, 16), QPointF(32, 38));
    // With the round-cap 5 px pen, a single point shows as the dot under the stroke.
    p.drawPoint(QPointF(32, 48));
}

void Flame(QPainter& p)
{
    QPainterPath f;
    f.moveTo(32, 12);
    f.cubicTo(44, 26, 48, 36, 42, 46);
    f.cubicTo(38, 54, 26, 54, 22, 46);
    f.cubicTo(18, 36, 26, 30, 32, 12);
    // The flame is filled solid white, unlike the other outline symbols. Badge draws nothing after
    // the symbol, so the brush left set here does no harm.
    p.setBrush(Qt::white);
    p.drawPath(f);
}

void Cross(QPainter& p)
{
    p.drawLine(QPointF(20, 20), QPointF(44, 44));
    p.drawLine(QPointF(44, 20), QPointF(20, 44));
}

void Bulb(QPainter& p)
{
    p.drawEllipse(QRectF(20, 12, 24, 24));
    p.drawLine(QPointF(27, 42), QPointF(37, 42));
    p.drawLine(QPointF(28, 50), QPointF(36, 50));
}

void Speaker(QPainter& p)
{
    QPolygonF s;
    s << QPointF(16, 26) << QPointF(24, 26) << QPointF(34, 16) << QPointF(34, 48) << QPointF(24, 38)
      << QPointF(16, 38);
    p.drawPolygon(s);
    // Arc angles are in sixteenths of a degree. Starting at -60 and spanning 120 draws two arcs
    // facing right of the cone, as sound waves.
    p.drawArc(QRectF(34, 22, 12, 20), -60 * 16, 120 * 16);
    p.drawArc(QRectF(34, 14, 20, 36), -60 * 16, 120 * 16);
}

void Gas(QPainter& p)
{
    p.drawEllipse(QRectF(16, 30, 14, 14));
    p.drawEllipse(QRectF(30, 18, 18, 18));
    p.drawEllipse(QRectF(32, 38, 10, 10));
}

void Lock(QPainter& p, bool closed)
{
    p.drawRoundedRect(QRectF(18, 30, 28, 22), 3, 3);
    // The closed shackle spans x 23 to 41 and is centred on the body. The open one is moved right
    // to x 31 to 49, so it lifts off to one side.
    if (closed)
        p.drawArc(QRectF(23, 14, 18, 26), 0, 180 * 16);
    else
        p.drawArc(QRectF(31, 10, 18, 26), 0, 180 * 16);
}

void Person(QPainter& p, bool moving)
{
    p.drawEllipse(QRectF(27, 10, 10, 10));
    p.drawLine(QPointF(32, 22), QPointF(32, 38));
    if (moving) {
        p.drawLine(QPointF(32, 38), QPointF(22, 52));
        p.drawLine(QPointF(32, 38), QPointF(42, 50));
        p.drawLine(QPointF(32, 26), QPointF(20, 32));
        p.drawLine(QPointF(32, 26), QPointF(44, 22));
    } else {
        p.drawLine(QPointF(32, 38), QPointF(27, 52));
        p.drawLine(QPointF(32, 38), QPointF(37, 52));
        p.drawLine(QPointF(32, 26), QPointF(24, 36));
        p.drawLine(QPointF(32, 26), QPointF(40, 36));
    }
}

void Door(QPainter& p)
{
    p.drawRect(QRectF(20, 12, 24, 40));
    p.drawPoint(QPointF(38, 34));
}

void Alien(QPainter& p)
{
    // The question mark uses the painter's current font, because Alien never sets one.
    p.drawText(QRectF(4, 4, 56, 56), Qt::AlignCenter, QStringLiteral("?"));
    p.drawEllipse(QRectF(18, 14, 28, 34));
}

void Forbidden(QPainter& p)
{
    p.drawEllipse(QRectF(14, 14, 36, 36));
    p.drawLine(QPointF(21, 43), QPointF(43, 21));
}

void Siren(QPainter& p)
{
    QPainterPath s;
    s.moveTo(18, 46);
    s.lineTo(18, 32);
    // The arc starts at the left side (180 degrees) and sweeps -180, which is clockwise in Qt's
    // angles. It therefore passes over the top, and the path becomes a dome on a straight base.
    s.arcTo(QRectF(18, 18, 28, 28), 180, -180);
    s.lineTo(46, 46);
    s.closeSubpath();
    p.drawPath(s);
    p.drawLine(QPointF(14, 50), QPointF(50, 50));
    p.drawLine(QPointF(32, 8), QPointF(32, 12));
    p.drawLine(QPointF(14, 16), QPointF(17, 19));
    p.drawLine(QPointF(50, 16), QPointF(47, 19));
}

void Shield(QPainter& p)
{
    QPainterPath s;
    s.moveTo(32, 10);
    s.lineTo(48, 16);
    s.cubicTo(48, 36, 42, 46, 32, 54);
    s.cubicTo(22, 46, 16, 36, 16, 16);
    s.closeSubpath();
    p.drawPath(s);
}

void Letter(QPainter& p, const QString& text)
{
    QFont f = p.font();
    // The letter is 30 px bold. The plain white pen replaces Badge's 5 px stroke pen for the text.
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 4, 56, 56), Qt::AlignCenter, text);
}

// The plan edit panel's placeholder: a framed landscape in the colours of a look.
QImage NoImage(QColor back, QColor ink)
{
    // Unlike the other pictures, this one is 256 px square and filled with the back colour, so it
    // is fully opaque.
    QImage img = Canvas(256);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), back);
    p.setPen(QPen(ink, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRoundedRect(QRectF(32, 48, 192, 160), 12, 12);
    // The zigzag gives the hills and the circle at (160, 72) gives the sun inside the frame.
    p.drawPolyline(QPolygonF(
        { QPointF(48, 184), QPointF(104, 120), QPointF(144, 160), QPointF(168, 136), QPointF(208, 184) }));
    p.drawEllipse(QRectF(160, 72, 32, 32));
    return img;
}

// A camera seen from the side.
void Camera(QPainter& p)
{
    p.drawRoundedRect(QRectF(12, 22, 28, 20), 3, 3);
    p.drawPolygon(QPolygonF({ QPointF(40, 28), QPointF(52, 21), QPointF(52, 43), QPointF(40, 36) }));
}

// A motion detector seen from the front: its lens and the waves it sees.
void Detector(QPainter& p)
{
    p.drawRoundedRect(QRectF(18, 12, 28, 22), 6, 6);
    p.drawEllipse(QRectF(27, 18, 10, 10));
    // Angles 200 to 340 and 205 to 335 lie in the lower half, so the two arcs fan out below the
    // lens.
    p.drawArc(QRectF(18, 30, 28, 16), 200 * 16, 140 * 16);
    p.drawArc(QRectF(12, 32, 40, 22), 205 * 16, 130 * 16);
}

// A switched output: a relay contact.
void Output(QPainter& p)
{
    p.drawLine(QPointF(12, 40), QPointF(24, 40));
    p.drawLine(QPointF(24, 40), QPointF(40, 28));
    p.drawLine(QPointF(40, 40), QPointF(52, 40));
    p.drawEllipse(QRectF(22, 38, 4, 4));
    p.drawEllipse(QRectF(38, 38, 4, 4));
    p.drawLine(QPointF(32, 14), QPointF(32, 22));
}

// The picture of an intruder item on its plan and in its tree row: the symbol of its kind on a badge,
// with the type code in a corner, on an opaque ground (the pictures are stored as JPEG too).
QImage ItemPicture(const std::function<void(QPainter&)>& symbol, QColor fill, const QString& code)
{
    // JPEG has no alpha channel, so the ground is painted opaque. This way the PNG and JPG copies
    // look the same.
    QImage img(128, 128, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0xf4, 0xf6, 0xf9));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The badge is drawn at 128, the target size, so it is not resampled when it is put onto the
    // picture.
    p.drawImage(QRectF(0, 0, 128, 128), Badge(fill, symbol, 128));
    // The code tag is drawn only for a non-empty code. "Fire" and "pgm" pass an empty string and
    // get a badge alone.
    if (!code.isEmpty()) {
        QFont f = p.font();
        f.setPixelSize(30);
        f.setBold(true);
        p.setFont(f);
        // The tag sits in the lower-right corner, 70 to 120 across and 86 to 120 down, on a mostly
        // opaque white rounded box.
        const QRectF tag(70, 86, 50, 34);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawRoundedRect(tag, 8, 8);
        p.setPen(fill.darker(160));
        p.drawText(tag, Qt::AlignCenter, code);
    }
    return img;
}

using Painter = std::function<QImage(int side)>;

// Each icon name is paired with a painter that takes the wanted side. DrawIcon always asks for
// 256. The gray circle is drawn at 64 and scaled, while the badges are painted at full size.
const std::vector<std::pair<QString, Painter>>& Icons()
{
    // A function-local static is built once, on first use. C++ makes that first initialisation
    // safe when several threads reach it at once.
    static const std::vector<std::pair<QString, Painter>> icons = {
        { QStringLiteral("alien"), [](int s) { return Badge(QColor(110, 110, 140), Alien, s); } },
        { QStringLiteral("door"), [](int s) { return Badge(QColor(60, 120, 180), Door, s); } },
        { QStringLiteral("forbidden"), [](int s) { return Badge(QColor(120, 120, 120), Forbidden, s); } },
        { QStringLiteral("siren"), [](int s) { return Badge(QColor(200, 30, 30), Siren, s); } },
        { QStringLiteral("trouble"), [](int s) { return Badge(QColor(230, 140, 0), Exclamation, s); } },
        { QStringLiteral("tamper"), [](int s) { return Badge(QColor(170, 40, 120), Shield, s); } },
        { QStringLiteral("person-nomovement"),
            [](int s) {
                return Badge(
                    QColor(40, 140, 80), [](QPainter& p) { Person(p, false); }, s);
            } },
        { QStringLiteral("movement"),
            [](int s) {
                return Badge(
                    QColor(230, 140, 0), [](QPainter& p) { Person(p, true); }, s);
            } },
        { QStringLiteral("redLockClosed"),
            [](int s) {
                return Badge(
                    QColor(200, 30, 30), [](QPainter& p) { Lock(p, true); }, s);
            } },
        { QStringLiteral("unlockR"),
            [](int s) {
                return Badge(
                    QColor(40, 140, 80), [](QPainter& p) { Lock(p, false); }, s);
            } },
        { QStringLiteral("unlockNR"),
            [](int s) {
                return Badge(
                    QColor(230, 140, 0), [](QPainter& p) { Lock(p, false); }, s);
            } },
        { QStringLiteral("lockOpen"),
            [](int s) {
                return Badge(
                    QColor(60, 120, 180), [](QPainter& p) { Lock(p, false); }, s);
            } },
        { QStringLiteral("lockClosed"),
            [](int s) {
                return Badge(
                    QColor(60, 120, 180), [](QPainter& p) { Lock(p, true); }, s);
            } },
        { StatePictureName(TStatePicture::Gray),
            [](int s) { return Circle(QColor(150, 150, 150)).scaled(s, s); } },
        { QStringLiteral("disarm"),
            [](int s) {
                return Badge(
                    QColor(40, 140, 80), [](QPainter& p) { Letter(p, QStringLiteral("D")); }, s);
            } },
        { QStringLiteral("full_arm"),
            [](int s) {
                return Badge(
                    QColor(200, 30, 30), [](QPainter& p) { Letter(p, QStringLiteral("A")); }, s);
            } },
        { QStringLiteral("sleep_arm"),
            [](int s) {
                return Badge(
                    QColor(90, 60, 160), [](QPainter& p) { Letter(p, QStringLiteral("N")); }, s);
            } },
        { QStringLiteral("stay_arm"),
            [](int s) {
                return Badge(
                    QColor(60, 120, 180), [](QPainter& p) { Letter(p, QStringLiteral("S")); }, s);
            } },
    };
    return icons;
}

const std::vector<std::pair<QString, Painter>>& Embedded()
{
    // These painters ignore the side argument. Circles and badges come out at 64 px and the
    // no_image pictures at 256 px, whatever the caller asks for.
    static const std::vector<std::pair<QString, Painter>> pictures = {
        { StatePictureName(TStatePicture::Gray), [](int) { return Circle(QColor(150, 150, 150)); } },
        { StatePictureName(TStatePicture::Green), [](int) { return Circle(QColor(40, 170, 60)); } },
        { StatePictureName(TStatePicture::Orange), [](int) { return Circle(QColor(240, 150, 20)); } },
        { StatePictureName(TStatePicture::Red), [](int) { return Circle(QColor(215, 30, 30)); } },
        { QStringLiteral("FaultIndicator"), [](int) { return Badge(QColor(230, 140, 0), Exclamation); } },
        { QStringLiteral("fireAlarm_indicator"), [](int) { return Badge(QColor(215, 30, 30), Flame); } },
        { QStringLiteral("GasAlarm_indicator"), [](int) { return Badge(QColor(150, 150, 20), Gas); } },
        { QStringLiteral("Disabled_indicator"), [](int) { return Badge(QColor(120, 120, 120), Cross); } },
        { QStringLiteral("LightBulb_indicator"), [](int) { return Badge(QColor(230, 190, 20), Bulb); } },
        { QStringLiteral("SoundAlarm_indicator"), [](int) { return Badge(QColor(200, 60, 30), Speaker); } },
        { QStringLiteral("no_image_dark"),
            [](int) { return NoImage(QColor(0x1e, 0x27, 0x3a), QColor(0x8a, 0x9b, 0xb5)); } },
        { QStringLiteral("no_image_light"),
            [](int) { return NoImage(QColor(0xf1, 0xf4, 0xf8), QColor(0x6b, 0x7a, 0x90)); } },
        { QStringLiteral("camDefault"), [](int) { return Badge(QColor(40, 90, 160), Camera); } },
    };
    return pictures;
}

} // namespace

QImage TVantorArtwork::Draw(const QString& name)
{
    // This is a linear scan that ignores letter case, so "fireAlarm_INDICATOR" finds
    // "fireAlarm_indicator". The first match wins.
    for (const auto& [n, paint] : Embedded()) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return paint(64);
    }
    // An unknown name gives a null QImage, not a placeholder.
    return {};
}

QStringList TVantorArtwork::EmbeddedNames()
{
    QStringList names;
    for (const auto& e : Embedded())
        names << e.first;
    return names;
}

QImage TVantorArtwork::DrawIcon(const QString& name)
{
    for (const auto& [n, paint] : Icons()) {
        // Unlike Draw, the match is exact and case-sensitive, so "Siren" finds nothing.
        if (n == name)
            return paint(256);
    }
    return {};
}

QStringList TVantorArtwork::ItemPictureNames()
{
    // The list holds "Fire" and "pgm", then 99 zone names padded to two digits, for 101 names in
    // all. For example, code 5 becomes "z05".
    QStringList names { QStringLiteral("Fire"), QStringLiteral("pgm") };
    for (int code = 1; code < 100; ++code)
        names << QStringLiteral("z%1").arg(code, 2, 10, QLatin1Char('0'));
    return names;
}

QImage TVantorArtwork::DrawItemPicture(const QString& name)
{
    if (name == QLatin1String("Fire") || name == QLatin1String("pgm"))
        return ItemPicture(Output, QColor(200, 110, 20), QString());
    // Only "z" followed by two digits passes, and "z00" is excluded. So "z7", "z100" and "x01" all
    // give a null image.
    if (name.size() != 3 || !name.startsWith(QLatin1Char('z')) || !name.at(1).isDigit()
        || !name.at(2).isDigit() || name == QLatin1String("z00"))
        return {};
    // The code keeps its leading zero, so "z07" shows "07" in its tag.
    const QString code = name.mid(1);
    // The siren slots of Kelto panels ring; every other type is a detector.
    if (code == QLatin1String("41"))
        return ItemPicture(Siren, QColor(200, 30, 30), code);
    return ItemPicture(Detector, QColor(40, 110, 170), code);
}

bool TVantorArtwork::WriteItemPictures(const QString& root)
{
    // mkpath also succeeds when the folder already exists, so repeated runs are fine.
    const QString dir = QDir(root).filePath(QStringLiteral("JORV/images"));
    if (!QDir().mkpath(dir))
        return false;
    bool ok = true;
    for (const QString& name : ItemPictureNames()) {
        const QImage picture = DrawItemPicture(name);
        // Each name is saved twice, once as PNG and once as JPG, with the same quality value
        // passed to both.
        for (const char* type : { "png", "jpg" }) {
            const QString file = QDir(dir).filePath(name + QLatin1Char('.') + QLatin1String(type));
            if (!QFileInfo::exists(file))
                ok = picture.save(file, type == QLatin1String("png") ? "PNG" : "JPG", 92) && ok;
        }
    }
    return ok;
}

bool TVantorArtwork::WriteSitePictures(const QString& root)
{
    // The icon folders are written first and the result is kept. Then WriteItemPictures sits on
    // the left of "&&", so it always runs as well, and either failure makes the result false.
    const bool icons = WriteIconFolders(root);
    return WriteItemPictures(root) && icons;
}

bool TVantorArtwork::WriteIconFolders(const QString& root)
{
    const QStringList zones
        = { "alien", "door", "forbidden", "siren", "trouble", "tamper", "person-nomovement", "movement" };
    // Every name listed here must exist in Icons(). An unknown name would draw a null image, its
    // save would fail, and the result would be false.
    const std::vector<std::pair<QString, QStringList>> folders = {
        { "zones", zones },
        { "state", { "siren" } },
        { "pgms", { "alien", "door", "forbidden", "siren", "trouble" } },
        { "areas",
            { "redLockClosed", "unlockR", "unlockNR", "lockOpen", "lockClosed", "forbidden", "siren",
                "trouble", StatePictureName(TStatePicture::Gray), "alien", "disarm", "full_arm", "sleep_arm",
                "stay_arm" } },
        { "panels", { "siren", "trouble", StatePictureName(TStatePicture::Gray) } },
    };
    bool ok = true;
    for (const auto& [folder, names] : folders) {
        const QString dir = QDir(root).filePath(QStringLiteral("JORV/icons/") + folder);
        // A folder that cannot be made marks the run as failed and skips only its own icons. The
        // other folders are still written.
        if (!QDir().mkpath(dir)) {
            ok = false;
            continue;
        }
        for (const QString& n : names) {
            const QString file = QDir(dir).filePath(n + QStringLiteral(".png"));
            // An existing file is never overwritten, even if it differs from the drawn icon.
            if (QFileInfo::exists(file))
                continue;
            // As with the item pictures, the save is evaluated before ok, so every icon is
            // attempted.
            ok = DrawIcon(n).save(file, "PNG") && ok;
        }
    }
    return ok;
}
