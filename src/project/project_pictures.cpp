/*
 * Picks a file name for each plan or item picture and adds encoded bytes to the TProjectFileSet
 * only when the file on disk does not already hold the same pixels. Place resolves the name,
 * moving away from names that FPlaced shows another picture of this save went to, and records
 * every name it returns in FNames. Stage does the disk check and the encoding, or takes them from
 * FPrepared. Prepare fills FPrepared on several threads ahead of the Place calls it serves, which
 * still run one after another in order.
 */
#include "project/project_pictures.h"

#include "model/services/vantor_error.h"
#include "project/parallel_jobs.h"
#include "project/project_file_set.h"
#include "project/project_paths.h"

#include <QBuffer>
#include <QFileInfo>

namespace {

// Compares pixels after converting both images to ARGB32, so a file loaded in another pixel format
// still counts as equal; a different size answers false without converting.
bool SamePicture(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

QByteArray FormatOf(const QString& path)
{
    // Example: "config/images/A.JPEG" gives "jpg". A name without a suffix gives the empty text,
    // which Encode refuses.
    QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (suffix == "jpeg")
        suffix = "jpg";
    return suffix;
}

} // namespace

TProjectPictures::TProjectPictures(TProjectFileSet& files)
    : FFiles(files)
{
}

bool TProjectPictures::FileHolds(const QString& path, const QImage& image) const
{
    const QString absolute = FFiles.AbsolutePath(path);
    QFileInfo info(absolute);
    if (!info.isFile())
        return false;
    QImage stored;
    return stored.load(absolute) && SamePicture(stored, image);
}

bool TProjectPictures::Encode(const QString& path, const QImage& image, QByteArray& bytes) const
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QByteArray format = FormatOf(path);
    // Fails when the suffix is empty or QImage has no writer for it; Place then falls back to the
    // default name.
    return !format.isEmpty() && image.save(&buffer, format.constData());
}

void TProjectPictures::Prepare(const std::vector<TRequest>& requests)
{
    std::vector<std::pair<QString, const QImage*>> jobs;
    std::set<std::pair<QString, qint64>> seen;
    for (const TRequest& request : requests) {
        if (request.Image.isNull())
            continue;
        // The name is chosen as Place chooses it before its collision handling. A picture that
        // Place later renames finds nothing prepared, and Stage does the work itself.
        QString name = TProjectPaths::ConfinedToConfig(request.Current);
        if (name.isEmpty())
            name = request.DefaultName;
        // One name with one cache key is prepared once; a repeated Place of that pair is answered
        // from FPlaced and does not reach Stage.
        if (seen.emplace(name, request.Image.cacheKey()).second)
            jobs.emplace_back(name, &request.Image);
    }
    std::vector<TStaged> staged(jobs.size());
    // Each job writes only its own slot of staged; the results are moved into FPrepared on this
    // thread afterwards, in request order.
    TParallelJobs::Run(jobs.size(), [&](std::size_t i) {
        const auto& [name, image] = jobs[i];
        TStaged& result = staged[i];
        result.Key = image->cacheKey();
        result.Holds = FileHolds(name, *image);
        if (!result.Holds)
            result.Encoded = Encode(name, *image, result.Bytes);
    });
    for (std::size_t i = 0; i < jobs.size(); ++i)
        FPrepared[jobs[i].first].push_back(std::move(staged[i]));
}

bool TProjectPictures::Stage(const QString& path, const QImage& image)
{
    // A prepared result is matched by cache key and erased once used, so it serves one Stage call;
    // without a match, the same check and encoding run here.
    const auto prepared = FPrepared.find(path);
    if (prepared != FPrepared.end())
        for (auto staged = prepared->second.begin(); staged != prepared->second.end(); ++staged)
            if (staged->Key == image.cacheKey()) {
                const TStaged found = std::move(*staged);
                prepared->second.erase(staged);
                if (found.Holds)
                    return true;
                if (!found.Encoded)
                    return false;
                FFiles.AddFile(path, found.Bytes);
                return true;
            }
    if (FileHolds(path, image))
        return true;
    QByteArray bytes;
    if (!Encode(path, image, bytes))
        return false;
    FFiles.AddFile(path, bytes);
    return true;
}

QString TProjectPictures::Place(const QString& current, const QString& defaultName, const QImage& image)
{
    QString name = TProjectPaths::ConfinedToConfig(current);
    if (image.isNull()) {
        // Nothing to write: a name is kept only while it names a file that is there, so that no record
        // names a picture that was never written (its reader would look for it on every load).
        if (name.isEmpty() || TProjectPaths::ExistingFileInside(FFiles.WorkFolder(), name).isEmpty())
            return {};
        FNames.insert(name);
        return name;
    }
    if (name.isEmpty())
        name = defaultName;
    // A name that another picture of this save went to is not shared: this picture takes its own
    // default name, or, when that is taken too (two items with one GUID), the default name numbered.
    for (int n = 1;; ++n) {
        const auto placed = FPlaced.find(name);
        if (placed == FPlaced.end())
            break;
        if (SamePicture(placed->second, image)) {
            FNames.insert(name);
            return name;
        }
        name = n == 1 ? defaultName : Numbered(defaultName, n);
    }
    if (!Stage(name, image)) {
        // A name whose format cannot be written falls back to the default PNG name (numbered when taken).
        name = defaultName;
        // This loop skips only names already placed and does not compare pictures.
        for (int n = 2; FPlaced.count(name); ++n)
            name = Numbered(defaultName, n);
        if (!Stage(name, image))
            throw EVantorError(QStringLiteral("Cannot write the picture \"") + name + QLatin1Char('"'));
    }
    FNames.insert(name);
    FPlaced.emplace(name, image);
    return name;
}

QString TProjectPictures::Numbered(const QString& name, int n)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString suffix = QLatin1Char('_') + QString::number(n);
    return dot > slash ? name.left(dot) + suffix + name.mid(dot) : name + suffix;
}
