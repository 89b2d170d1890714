#include "model/resource_image_helpers.h"

#include "model/vantor_artwork.h"
#include "model/vantor_error.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include <atomic>
#include <cmath>

namespace {

// Entries are only ever added; cached pictures live until the program ends. The lock is re-entrant:
// a file that fails falls back to the placeholder while the lock is held.
struct TImageCache {
    QRecursiveMutex Lock;
    QHash<QString, QImage> Entries;
    std::atomic<int> Decodes { 0 };
};

TImageCache& Cache()
{
    static TImageCache cache;
    return cache;
}

} // namespace

QImage TResourceImageHelpers::loadImageFromResource(const QString& res_name)
{
    TImageCache& c = Cache();
    QMutexLocker lock(&c.Lock);
    const auto it = c.Entries.constFind(res_name);
    if (it != c.Entries.constEnd())
        return it.value();
    QImage img = TVantorArtwork::Draw(res_name);
    c.Decodes.fetch_add(1);
    if (img.isNull())
        throw EVantorError(QStringLiteral("Resource %1 not found").arg(res_name));
    c.Entries.insert(res_name, img);
    return img;
}

QImage TResourceImageHelpers::loadImageFromFile(
    const QString& path, const QString& imgName, const QString& imageType)
{
    const QString key = path + QLatin1Char('/') + imgName + QLatin1Char('.') + imageType;
    TImageCache& c = Cache();
    QMutexLocker lock(&c.Lock);
    const auto it = c.Entries.constFind(key);
    if (it != c.Entries.constEnd())
        return it.value();
    QImage img;
    if (QFileInfo(key).isFile()) {
        QImageReader reader(key);
        img = reader.read();
        c.Decodes.fetch_add(1);
    }
    // A corrupt file is treated as a missing one: the item shows the placeholder, never nothing.
    if (img.isNull())
        img = loadImageFromResource(QStringLiteral("unknown_img"));
    c.Entries.insert(key, img);
    return img;
}

float TResourceImageHelpers::calcImageSize(double holderWidth, int imgSize)
{
    return static_cast<float>(std::nearbyint(holderWidth * imgSize / 100.0));
}

int TResourceImageHelpers::DecodeCount()
{
    return Cache().Decodes.load();
}
