/*
 * Forwards to the uncached readers and the size calculation of TResourceImageHelpers, and encodes
 * a picture as Base64 text. The file loader catches EVantorError from the reader and raises a new
 * one with a suffix after the reader's message.
 */
#include "model/items/jorv_image_helpers.h"

#include "model/items/resource_image_helpers.h"
#include "model/services/vantor_error.h"

#include <QBuffer>

QImage TJorvImageHelpers::loadImageFromResource(const QString& res_name)
{
    return TResourceImageHelpers::ReadEmbeddedPicture(res_name);
}

QImage TJorvImageHelpers::loadImageFromFile(
    const QString& Path, const QString& imgName, const QString& ImageType)
{
    try {
        return TResourceImageHelpers::ReadPictureFile(Path, imgName, ImageType);
    } catch (const EVantorError& e) {
        // Only EVantorError is rewrapped here; any other exception passes through unchanged.
        throw EVantorError(e.Message() + QStringLiteral(" In load image from recource"));
    }
}

float TJorvImageHelpers::calcImageSize(double HolderWidth, std::int32_t imgSize)
{
    return TResourceImageHelpers::calcImageSize(HolderWidth, imgSize);
}
QString TJorvImageHelpers::Base64FromBitmap_old(const QImage& Bitmap)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (Bitmap.isNull() || !Bitmap.save(&buffer, "PNG"))
        throw EVantorError(QStringLiteral("PNG encoding failed"));
    const QByteArray base64 = png.toBase64();
    constexpr qsizetype LineLength = 76;
    QString text;
    // Space for the Base64 text plus two characters for each complete line. For example, 200
    // Base64 characters hold 2 full lines, so 204 characters are reserved.
    text.reserve(base64.size() + base64.size() / LineLength * 2);
    for (qsizetype i = 0; i < base64.size(); i += LineLength) {
        const QByteArray line = base64.mid(i, LineLength);
        text.append(QString::fromLatin1(line));
        // A short final line gets no CR LF. With 152 characters both lines end in CR LF; with 153
        // the last character stands alone.
        if (line.size() == LineLength)
            text.append(QStringLiteral("\r\n"));
    }
    return text;
}
