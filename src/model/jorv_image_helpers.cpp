/*
 * Loads pictures from the embedded ":/images" resources, falling back to artwork the program draws
 * itself. It also loads pictures from a folder on disk, falling back to the "unknown_img"
 * resource, and scales a size by a percentage. Base64FromBitmap_old encodes an image as PNG base64
 * in lines of 76 characters. The resource initialiser runs once, lazily, on the first resource
 * lookup. Load failures surface as EVantorError carrying the image reader's message.
 */
#include "model/jorv_image_helpers.h"

#include "model/vantor_artwork.h"
#include "model/vantor_error.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>

// The pictures of common_images.qrc live in this static library; the linker keeps them only when
// something refers to their initialiser.
static void InitCommonImages()
{
    Q_INIT_RESOURCE(common_images);
}

namespace {

const QString ResourceFolder = QStringLiteral(":/images");

QString FindResource(const QString& name)
{
    // A function-local static initialiser runs exactly once, even with concurrent first calls, so
    // the resource is registered before the first directory listing.
    static const bool initialised = (InitCommonImages(), true);
    Q_UNUSED(initialised);
    const QDir folder(ResourceFolder);
    QString caseInsensitiveMatch;
    // Entries come sorted by name, so an exact match returns at once. A case-insensitive match is
    // remembered from the first entry in name order and is returned only when no entry matches
    // exactly; for example "Alarm" finds "alarm.png".
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files, QDir::Name)) {
        // completeBaseName drops only the last suffix ("a.b.png" gives "a.b"), so a name may be
        // given with or without its extension.
        if (entry.completeBaseName() == name || entry.fileName() == name)
            return entry.filePath();
        if (caseInsensitiveMatch.isEmpty()
            && (entry.completeBaseName().compare(name, Qt::CaseInsensitive) == 0
                || entry.fileName().compare(name, Qt::CaseInsensitive) == 0))
            caseInsensitiveMatch = entry.filePath();
    }
    return caseInsensitiveMatch;
}

bool IsPlainFileName(const QString& name)
{
    // Refuses ".." anywhere, so "img..v2" is refused too. Applied to both name and extension, it
    // keeps the joined path inside the given folder.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String(".."));
}

} // namespace

QImage TJorvImageHelpers::loadImageFromResource(const QString& res_name)
{
    const QString path = FindResource(res_name);
    // An empty path means no file matched, exactly or by case.
    if (path.isEmpty()) {
        // The pictures the product draws for itself (state circles, indicators) are embedded too.
        QImage drawn = TVantorArtwork::Draw(res_name);
        if (drawn.isNull())
            throw EVantorError(QStringLiteral("Resource %1 not found").arg(res_name));
        return drawn;
    }
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        throw EVantorError(reader.errorString());
    return image;
}

QImage TJorvImageHelpers::loadImageFromFile(
    const QString& Path, const QString& imgName, const QString& ImageType)
{
    try {
        QString folder = Path;
        // Turns backslashes into forward slashes so a Windows-style folder joins cleanly with '/'.
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString file = folder + QLatin1Char('/') + imgName + QLatin1Char('.') + ImageType;
        // A missing file or a refused name falls back to the "unknown_img" picture instead of
        // raising. Only a file that exists but does not decode raises.
        if (IsPlainFileName(imgName) && IsPlainFileName(ImageType) && QFileInfo(file).isFile()) {
            QImageReader reader(file);
            QImage image = reader.read();
            if (image.isNull())
                throw EVantorError(reader.errorString());
            return image;
        }
        return loadImageFromResource(QStringLiteral("unknown_img"));
    } catch (const EVantorError& e) {
        throw EVantorError(e.Message() + QStringLiteral(" In load image from recource"));
    }
}

// HolderWidth times imgSize percent, rounded: 250 at 30 gives 75, 150 at 25 gives 37.5 and then
// 38, and 250 at 13 gives 32.5 and then 32.
float TJorvImageHelpers::calcImageSize(double HolderWidth, std::int32_t imgSize)
{
    // nearbyint rounds halves to even under the default rounding mode.
    return static_cast<float>(std::nearbyint(HolderWidth * imgSize / 100.0));
}

QString TJorvImageHelpers::Base64FromBitmap_old(const QImage& Bitmap)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A null image raises here, before anything is encoded.
    if (Bitmap.isNull() || !Bitmap.save(&buffer, "PNG"))
        throw EVantorError(QStringLiteral("PNG encoding failed"));
    const QByteArray base64 = png.toBase64();
    constexpr qsizetype LineLength = 76;
    QString text;
    // Reserves two extra characters (CRLF) for each full 76-character line.
    text.reserve(base64.size() + base64.size() / LineLength * 2);
    for (qsizetype i = 0; i < base64.size(); i += LineLength) {
        const QByteArray line = base64.mid(i, LineLength);
        text.append(QString::fromLatin1(line));
        // CRLF follows only full lines: 160 characters give 76, CRLF, 76, CRLF, 8. A length that
        // is an exact multiple of 76 ends with CRLF.
        if (line.size() == LineLength)
            text.append(QStringLiteral("\r\n"));
    }
    return text;
}
