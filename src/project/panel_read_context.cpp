#include "project/panel_read_context.h"

#include "model/fire/sensor_object.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/record_properties.h"
#include "model/services/vantor_log.h"
#include "project/designer_project_loader.h"
#include "project/panel_read_sink.h"
#include "project/project_paths.h"

#include <QDir>

#include <optional>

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

TvirtualZoneObject* TPanelReadContext::PlaceOnPlan(TsensorObject& item) const
{
    TvirtualZoneObject* plan = FindPlan(item.VzoneID());
    if (!plan)
        return nullptr;
    plan->sensors.append(&item);
    if (!plan->Image.isNull())
        item.SetStartWidth(plan->Image.width());
    return plan;
}

int TPanelReadContext::PictureDecodeCount() const
{
    const QMutexLocker lock(&FPicturesLock);
    return FPictures.DecodeCount();
}

namespace {

// What the picture readers take of a parsed image element: its VALUE for panel files, its text for the
// older layout; none for a null element.
std::optional<TRecordProperty> ImageOf(const QDomElement& imageElement, const QString& version)
{
    if (imageElement.isNull())
        return std::nullopt;
    TRecordProperty image;
    if (version.isEmpty())
        image.Text = imageElement.text();
    else
        image.Value = imageElement.attribute(QStringLiteral("VALUE"));
    return image;
}

} // namespace

QImage TPanelReadContext::ReadPicture(const QDomElement& imageElement, const QString& version,
    const QString& defaultName, QString& fileName, QList<TPictureFailure>* failures) const
{
    const std::optional<TRecordProperty> image = ImageOf(imageElement, version);
    return ReadPicture(image ? &*image : nullptr, version, defaultName, fileName, failures);
}

QImage TPanelReadContext::ReadPicture(const TRecordProperty* imageProperty, const QString& version,
    const QString& defaultName, QString& fileName, QList<TPictureFailure>* failures) const
{
    const auto notLoaded = [this, failures](const QString& path, const QString& message) {
        if (failures)
            failures->append(TPictureFailure { path, message });
        else
            FSink.PictureNotLoaded(path, message);
    };
    if (!imageProperty)
        return {};
    if (version.isEmpty()) {
        const QString text = imageProperty->Text.trimmed();
        if (text.isEmpty())
            return {};
        try {
            return TDesignerProjectLoader::Base64ToBitmap(text);
        } catch (const std::exception& e) {
            TVantorLog::Caught("TPanelReadContext: inline picture");
            notLoaded(QString(), QString::fromUtf8(e.what()));
            return {};
        }
    }
    const QString& stored = imageProperty->Value;
    if (stored.isEmpty())
        return {};
    QString path = TProjectPaths::Confined(stored);
    if (path.isEmpty()) {
        notLoaded(stored, QStringLiteral("The path leaves the project folder"));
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
        // Held while a new file decodes, so that loaders asking for the same file decode it once.
        const QMutexLocker lock(&FPicturesLock);
        image = FPictures.Load(path, resolve, &failure);
    } else {
        const QString absolute = resolve();
        if (!absolute.isEmpty())
            image = TPictureCache::ReadLimited(absolute, &failure);
    }
    if (image.isNull()) {
        notLoaded(path,
            QStringLiteral("The picture could not be loaded")
                + (failure.isEmpty() ? QString() : QStringLiteral(": ") + failure));
        return {};
    }
    return image;
}

void TPanelReadContext::ReadSensorPicture(TsensorObject& item, const QDomElement& imageElement,
    const QString& version, QList<TPictureFailure>* failures) const
{
    const std::optional<TRecordProperty> image = ImageOf(imageElement, version);
    ReadSensorPicture(item, image ? &*image : nullptr, version, failures);
}

void TPanelReadContext::ReadSensorPicture(TsensorObject& item, const TRecordProperty* image,
    const QString& version, QList<TPictureFailure>* failures) const
{
    item.SetFilename(QString());
    QString fileName;
    item.SetIcon(ReadPicture(image, version, item.DefaultFilename(), fileName, failures));
    item.SetFilename(fileName);
}
