#include "project/project_pictures.h"

#include "project/project_file_set.h"
#include "project/project_paths.h"
#include "model/vantor_error.h"

#include <QBuffer>
#include <QFileInfo>

namespace {

bool SamePicture(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

QByteArray FormatOf(const QString& path)
{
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

bool TProjectPictures::Stage(const QString& path, const QImage& image)
{
    if (FileHolds(path, image))
        return true;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QByteArray format = FormatOf(path);
    if (format.isEmpty() || !image.save(&buffer, format.constData()))
        return false;
    FFiles.AddFile(path, bytes);
    return true;
}

QString TProjectPictures::Place(const QString& current, const QString& defaultName, const QImage& image)
{
    QString name = TProjectPaths::ConfinedToConfig(current);
    if (name.isEmpty())
        name = defaultName;
    FNames.insert(name);
    if (image.isNull())
        return name;
    const auto placed = FPlaced.find(name);
    if (placed != FPlaced.end()) {
        if (SamePicture(placed->second, image))
            return name;
        // Another picture already went to this name in this save: this one keeps its own default name.
        name = defaultName;
        FNames.insert(name);
        const auto again = FPlaced.find(name);
        if (again != FPlaced.end())
            return name;
    }
    if (!Stage(name, image)) {
        // A name whose format cannot be written falls back to the default PNG name.
        name = defaultName;
        if (!Stage(name, image))
            throw EVantorError(QStringLiteral("Cannot write the picture \"") + name + QLatin1Char('"'));
    }
    FPlaced.emplace(name, image);
    return name;
}
