#include "project/picture_cache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>

#include <mutex>

QImage TPictureCache::Load(const QString& absolutePath, QString* failure)
{
    auto it = FEntries.constFind(absolutePath);
    if (it == FEntries.constEnd()) {
        ++FDecodes;
        TEntry entry;
        entry.Image = Shared(ReadLimited(absolutePath, &entry.Failure));
        it = FEntries.insert(absolutePath, entry);
    }
    if (failure)
        *failure = it->Failure;
    return it->Image;
}

QImage TPictureCache::Load(const QString& key, const std::function<QString()>& resolve, QString* failure)
{
    auto it = FEntries.constFind(key);
    if (it == FEntries.constEnd()) {
        ++FDecodes;
        TEntry entry;
        const QString path = resolve ? resolve() : QString();
        if (path.isEmpty())
            entry.Failure = QStringLiteral("No such file");
        else
            entry.Image = Shared(ReadLimited(path, &entry.Failure));
        it = FEntries.insert(key, entry);
    }
    if (failure)
        *failure = it->Failure;
    return it->Image;
}

QImage TPictureCache::Shared(const QImage& image)
{
    if (image.isNull())
        return image;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const qint64 shape[] = { image.width(), image.height(), image.format(), image.bytesPerLine() };
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(shape), sizeof shape));
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    const auto colours = image.colorTable();
    hash.addData(
        QByteArrayView(reinterpret_cast<const char*>(colours.constData()), colours.size() * sizeof(QRgb)));
    const QByteArray key = hash.result();
    const auto found = FByContent.constFind(key);
    if (found != FByContent.cend())
        return *found;
    FByContent.insert(key, image);
    return image;
}

namespace {

QImage ReadFrom(QImageReader& reader, QString* failure);

} // namespace

QImage TPictureCache::ReadLimited(const QString& absolutePath, QString* failure)
{
    QImageReader reader(absolutePath);
    // Only the named file itself, its format taken from its content.
    reader.setDecideFormatFromContent(true);
    return ReadFrom(reader, failure);
}

QImage TPictureCache::DecodeLimited(const QByteArray& bytes, QString* failure)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return ReadFrom(reader, failure);
}

namespace {

// The reader's allocation limit is one for the whole process, and it counts the bytes of the decoder's
// own pixels: 8 a pixel for 16-bit channels, 16 for floating-point ones. It is set once, to what the
// deepest decoder needs for a picture of the largest size; the size itself is checked per picture.
constexpr qint64 DeepestPixelBytes = 16;

void SetDecoderLimit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const qint64 limit = TPictureCache::MaxDecodedBytes / 4 * DeepestPixelBytes;
        QImageReader::setAllocationLimit(int(limit / (1024 * 1024)));
    });
}

QImage TooLarge(const QSize& size, QString* failure)
{
    if (failure)
        *failure = QStringLiteral("The picture is too large (%1 x %2)").arg(size.width()).arg(size.height());
    return {};
}

QImage ReadFrom(QImageReader& reader, QString* failure)
{
    const qint64 MaxDecodedBytes = TPictureCache::MaxDecodedBytes;
    SetDecoderLimit();
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > MaxDecodedBytes)
        return TooLarge(size, failure);
    QImage image;
    if (!reader.read(&image)) {
        if (failure)
            *failure = reader.errorString();
        return {};
    }
    // A file that did not tell its size beforehand is measured now.
    if (qint64(image.width()) * image.height() * 4 > MaxDecodedBytes)
        return TooLarge(image.size(), failure);
    if (image.depth() > 32)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (failure)
        failure->clear();
    return image;
}

} // namespace
