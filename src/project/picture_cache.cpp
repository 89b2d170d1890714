#include "project/picture_cache.h"

#include <QBuffer>
#include <QImageReader>

QImage TPictureCache::Load(const QString& absolutePath, QString* failure)
{
    auto it = FEntries.constFind(absolutePath);
    if (it == FEntries.constEnd()) {
        ++FDecodes;
        TEntry entry;
        entry.Image = ReadLimited(absolutePath, &entry.Failure);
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
            entry.Image = ReadLimited(path, &entry.Failure);
        it = FEntries.insert(key, entry);
    }
    if (failure)
        *failure = it->Failure;
    return it->Image;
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

QImage ReadFrom(QImageReader& reader, QString* failure)
{
    const qint64 MaxDecodedBytes = TPictureCache::MaxDecodedBytes;
    reader.setAllocationLimit(int(MaxDecodedBytes / (1024 * 1024)));
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > MaxDecodedBytes) {
        if (failure)
            *failure = QStringLiteral("The picture is too large (%1 x %2)").arg(size.width()).arg(size.height());
        return {};
    }
    QImage image;
    if (!reader.read(&image)) {
        if (failure)
            *failure = reader.errorString();
        return {};
    }
    if (failure)
        failure->clear();
    return image;
}

} // namespace
