#include "project/panel_read_context.h"

#include "model/master_object.h"
#include "model/sensor_object.h"
#include "model/vantor_log.h"
#include "model/virtual_zone_object.h"
#include "project/designer_project_loader.h"
#include "project/panel_read_sink.h"
#include "project/project_paths.h"

#include <QDir>

TPanelReadContext::TPanelReadContext(TMasterObject& master, TPanelReadSink& sink, const QString& workFolder)
    : FMaster(master)
    , FSink(sink)
    , FWorkFolder(workFolder)
{
}

TvirtualZoneObject* TPanelReadContext::FindPlan(const QUuid& id) const
{
    // The first plan of the site with that ID, as the site root's look-up answers it.
    for (TvirtualZoneObject* plan : FMaster.VirtualZones())
        if (plan && plan->ID() == id)
            return plan;
    return nullptr;
}

QImage TPanelReadContext::ReadPicture(
    const QDomElement& imageElement, const QString& version, const QString& defaultName, QString& fileName) const
{
    if (imageElement.isNull())
        return {};
    if (version.isEmpty()) {
        const QString text = imageElement.text().trimmed();
        if (text.isEmpty())
            return {};
        try {
            return TDesignerProjectLoader::Base64ToBitmap(text);
        } catch (const std::exception& e) {
            TVantorLog::Caught("TPanelReadContext: inline picture");
            FSink.PictureNotLoaded(QString(), QString::fromUtf8(e.what()));
            return {};
        }
    }
    const QString stored = imageElement.attribute(QStringLiteral("VALUE"));
    if (stored.isEmpty())
        return {};
    QString path = TProjectPaths::Confined(stored);
    if (path.isEmpty()) {
        FSink.PictureNotLoaded(stored, QStringLiteral("The path leaves the project folder"));
        path = defaultName;
    }
    fileName = path;
    // Only the named file itself, inside the project (the image reader would otherwise try the name with
    // other suffixes added). The monitor reads each name once per load (its readers serve one load); the
    // designer reads anew, since its own saves rewrite these files between loads.
    QString failure;
    const auto resolve = [this, &path] { return TProjectPaths::ExistingFileInside(FWorkFolder, path); };
    QImage image;
    if (FMaster.Mode() == TProgramMode::Monitor) {
        image = FPictures.Load(path, resolve, &failure);
    } else {
        const QString absolute = resolve();
        if (!absolute.isEmpty())
            image = TPictureCache::ReadLimited(absolute, &failure);
    }
    if (image.isNull()) {
        FSink.PictureNotLoaded(path,
            QStringLiteral("The picture could not be loaded") + (failure.isEmpty() ? QString() : QStringLiteral(": ") + failure));
        return {};
    }
    return image;
}

void TPanelReadContext::ReadSensorPicture(
    TsensorObject& item, const QDomElement& imageElement, const QString& version) const
{
    item.SetFilename(QString());
    QString fileName;
    item.SetIcon(ReadPicture(imageElement, version, item.DefaultFilename(), fileName));
    item.SetFilename(fileName);
}
