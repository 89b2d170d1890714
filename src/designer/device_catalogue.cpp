#include "designer/device_catalogue.h"

#include "model/fire/sensor_type_table.h"
#include "model/items/jorv_image_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <exception>
#include <utility>

namespace {

// The designation the device type table gives the code first.
QString designationOf(int code)
{
    const QString hex = QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
    const QStringList designations = TSensorTypeTable::Designations();
    for (const QString& designation : designations)
        if (TSensorTypeTable::GetSensorTypeIdByDesc(designation) == hex)
            return designation;
    return hex;
}

// Every type the program draws a picture of, with its product line: the catalogue's rows first, then the
// device type table's codes ("00", no device, has none). A code listed twice is drawn as listed first.
QList<std::pair<QString, QString>> programPictures()
{
    QList<std::pair<QString, QString>> pictures; // code, product line
    for (const TDeviceCatalogueRow& row : TDeviceCatalogue::Rows())
        pictures.append({ TDeviceCatalogue::TypeText(row.Code), row.Line });
    for (int i = 0; !TSensorTypeTable::CodeOf(i).isEmpty(); ++i) {
        const QString code = TSensorTypeTable::CodeOf(i);
        if (code != QLatin1String("00"))
            pictures.append({ code, QString() });
    }
    return pictures;
}

// The picture file below the working folder, when it is there and can be read; a null image otherwise.
QImage readPictureFile(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return {};
    QImage picture;
    try {
        picture = TJorvImageHelpers::loadImageFromFile(
            QFileInfo(file).path(), QFileInfo(file).completeBaseName(), QFileInfo(file).suffix());
    } catch (const std::exception&) {
        // An unreadable file counts as a missing one.
        picture = QImage();
    }
    return picture;
}

} // namespace

QString TDeviceCatalogue::TypeText(int code)
{
    return QString::number(code, 16).toUpper();
}

const QList<TDeviceCatalogueRow>& TDeviceCatalogue::Rows()
{
    static const QList<TDeviceCatalogueRow> rows = [] {
        const QString halmeno = QStringLiteral("Halmeno");
        const QString okarn = QStringLiteral("Okarn");
        const QString pelvar = QStringLiteral("Pelvar");
        const struct {
            int code;
            const QString* line;
        } table[] = { { 25, &halmeno }, { 26, nullptr }, { 29, nullptr }, { 30, nullptr }, { 31, &halmeno },
            { 27, &halmeno }, { 28, &halmeno }, { 32, &halmeno }, { 33, &halmeno }, { 34, &halmeno },
            { 35, &halmeno }, { 36, &halmeno }, { 37, &halmeno }, { 38, &halmeno }, { 39, &halmeno },
            { 40, &halmeno }, { 41, &halmeno }, { 42, &halmeno }, { 43, &halmeno }, { 44, &halmeno },
            { 45, &halmeno }, { 46, &halmeno }, { 47, &halmeno }, { 48, &halmeno }, { 49, &halmeno },
            { 50, &halmeno }, { 53, &halmeno }, { 54, &halmeno }, { 55, &halmeno }, { 56, &halmeno },
            { 59, &halmeno }, { 60, &halmeno }, { 61, &okarn }, { 62, &okarn }, { 63, &okarn },
            { 64, &okarn }, { 65, &okarn }, { 66, &okarn }, { 67, nullptr }, { 68, &halmeno },
            { 69, &halmeno }, { 70, &halmeno }, { 71, &halmeno }, { 72, &halmeno }, { 73, &halmeno },
            { 74, &halmeno }, { 75, &halmeno }, { 77, &pelvar }, { 78, &pelvar }, { 79, &pelvar },
            { 80, &pelvar }, { 82, &pelvar } };
        QList<TDeviceCatalogueRow> list;
        for (const auto& entry : table) {
            TDeviceCatalogueRow row;
            row.Code = entry.code;
            row.Line = entry.line ? *entry.line : QString();
            const QString model = designationOf(entry.code);
            row.ModelText = row.Line.isEmpty() ? model : row.Line + QLatin1Char(' ') + model;
            row.IconFile = QStringLiteral("images/") + TypeText(entry.code) + QStringLiteral(".png");
            list.append(row);
        }
        return list;
    }();
    return rows;
}

QImage TDeviceCatalogue::Icon(const TDeviceCatalogueRow& row)
{
    QImage picture;
    try {
        picture = TJorvImageHelpers::loadImageFromFile(
            QStringLiteral("images"), TypeText(row.Code), QStringLiteral("png"));
    } catch (const std::exception&) {
        // A list entry with a broken icon still lists the device.
        picture = QImage();
    }
    if (picture.isNull())
        picture = TJorvImageHelpers::loadImageFromResource(QStringLiteral("unknown_img"));
    return picture.isNull() ? picture
                            : picture.scaled(300, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage TDeviceCatalogue::DrawIcon(const QString& code, const QString& line)
{
    constexpr int Side = 300;
    QImage picture(Side, Side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QColor ring(150, 150, 150);
    if (line == QLatin1String("Halmeno"))
        ring = QColor(200, 40, 40);
    else if (line == QLatin1String("Okarn"))
        ring = QColor(230, 130, 20);
    else if (line == QLatin1String("Pelvar"))
        ring = QColor(40, 100, 190);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A round detector seen from below: its housing, its ring in the line's colour, its sensing eye.
    p.setPen(QPen(ring, 22));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(24, 24, Side - 48, Side - 48));
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawEllipse(QRectF(Side / 2.0 - 34, 70, 68, 68));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(62);
    p.setFont(font);
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRectF(0, 150, Side, 90), Qt::AlignCenter, code);
    return picture;
}

bool TDeviceCatalogue::WriteIcons(const QString& root)
{
    const QString folder = QDir(root).filePath(QStringLiteral("images"));
    if (!QDir().mkpath(folder))
        return false;
    bool ok = true;
    const auto write = [&ok, &folder](const QString& name, const QImage& picture) {
        const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
        if (!QFileInfo::exists(file))
            ok = picture.save(file, "PNG") && ok;
    };
    for (const auto& [code, line] : programPictures())
        write(code, DrawIcon(code, line));
    write(QStringLiteral("cameraNoBorder"),
        TJorvImageHelpers::loadImageFromResource(QStringLiteral("camDefault")));
    return ok;
}

QImage TDeviceCatalogue::TypePicture(const QString& code)
{
    // A code that would leave the folder names no file there.
    const bool plain = !code.isEmpty() && !code.contains(QLatin1Char('/'))
        && !code.contains(QLatin1Char('\\')) && !code.contains(QLatin1String(".."));
    if (plain) {
        const QImage picture = readPictureFile(QStringLiteral("images/") + code + QStringLiteral(".png"));
        if (!picture.isNull())
            return picture;
    }
    // A type the program knows keeps a picture of its type: the one the program writes for it.
    for (const auto& [known, line] : programPictures())
        if (known == code)
            return DrawIcon(code, line);
    return TJorvImageHelpers::loadImageFromResource(QStringLiteral("unknown_img"));
}

QImage TDeviceCatalogue::CameraPicture()
{
    const QImage picture = readPictureFile(QStringLiteral("images/cameraNoBorder.png"));
    // Without the file, the camera picture of the program (not the picture of a missing file).
    return picture.isNull() ? TJorvImageHelpers::loadImageFromResource(QStringLiteral("camDefault"))
                            : picture;
}
