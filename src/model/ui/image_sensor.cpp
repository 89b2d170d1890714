/*
 * Binds a plan icon to a fire device. AttachSensor stores the caption, the default overlay, the
 * picture and the holder size, then registers the icon with TLiveViews under the device's live
 * key. From then on each live change calls LiveStateChanged, which rebuilds the look through
 * SyncFromSensor and repositions the icon through Realign and Place. An icon that is not bound,
 * such as one made for a virtual zone, leaves both Realign and LiveStateChanged to
 * TPlanItemGraphic.
 */
#include "model/ui/image_sensor.h"

#include "model/fire/sensor_object.h"
#include "model/items/plan_item_geometry.h"
#include "model/items/resource_image_helpers.h"
#include "model/services/vantor_log.h"

TimageSensor::TimageSensor(TsensorObject* sensor, QGraphicsItem* parent)
    : TPlanItemGraphic(parent)
    , Sensor(sensor)
{
}

TimageSensor::TimageSensor(TvirtualZoneObject* vzone, QGraphicsItem* parent)
    : TPlanItemGraphic(parent)
    , VirtualZone(vzone)
{
}

QString TimageSensor::SensorCaption(const TsensorObject& sensor)
{
    if (!sensor.CustomName().isEmpty())
        return sensor.CustomName();
    if (!sensor.Model().isEmpty())
        return sensor.Model();
    return sensor.Name();
}

QString TimageSensor::PlanCaption(const TsensorObject& sensor)
{
    // A device without a zone is captioned by its custom name alone; when that name is empty,
    // SyncFromSensor hides the caption.
    return sensor.Zone() ? SensorCaption(sensor) : sensor.CustomName();
}

void TimageSensor::AttachSensor(const QString& captionText, const QImage& overlayPicture,
    const TPlanItemGeometry::TPlanPicture& picture, const QSizeF& holder)
{
    // Dropping any earlier registration first means a repeated call leaves one registration, and a
    // call with no sensor leaves none.
    TLiveViews::Unregister(this);
    FBound = Sensor != nullptr;
    if (!FBound)
        return;
    FCaptionText = captionText;
    FDefaultOverlay = overlayPicture;
    FSensorHolder = holder;
    FPicture = picture;
    TLiveViews::Register(Sensor->Live().Key(), this);
    SyncFromSensor();
}

TPlanItemLook TimageSensor::LookOf(const TsensorObject& sensor, const QString& caption)
{
    TPlanItemLook look;
    look.Icon = sensor.Icon();
    look.Caption = caption;
    look.FontSize = sensor.FontSize();
    look.TextColor = sensor.textColor();
    look.Background = sensor.textBackground();
    look.Bold = sensor.textBold();
    look.CaptionVisible = sensor.textVisible();
    look.BackgroundVisible = sensor.hasBackground();
    return look;
}

void TimageSensor::SyncFromSensor()
{
    TPlanItemLook look = LookOf(*Sensor, FCaptionText);
    // Shown as the plan shows every item: caption by its visibility, background only with the caption.
    look.CaptionVisible = Sensor->textVisible() && !FCaptionText.isEmpty();
    look.BackgroundVisible = look.CaptionVisible && Sensor->hasBackground();
    // The overlay shows while the device is alerted or while its indicator is set to show.
    look.Overlay = Sensor->Alerted() || Sensor->ViewImageIndicatorVisible();
    const QString overlayName = Sensor->LayoutIndicator();
    if (!overlayName.isEmpty()) {
        // When a named picture fails to load, either by an exception (logged) or as a null image,
        // FDefaultOverlay is used below instead.
        try {
            look.OverlayPicture = TResourceImageHelpers::loadImageFromResource(overlayName);
        } catch (const std::exception&) {
            TVantorLog::Caught("TimageSensor: overlay picture");
        }
    }
    if (look.OverlayPicture.isNull())
        look.OverlayPicture = FDefaultOverlay;
    SetLook(look);
    // Realign with the stored holder places the new look; for a bound icon that means Place with
    // the stored picture.
    Realign(FSensorHolder);
}

void TimageSensor::Realign(const QSizeF& holder)
{
    if (!FBound) {
        TPlanItemGraphic::Realign(holder);
        return;
    }
    FSensorHolder = holder;
    // An invalid size such as (-1, -1) is stored but places nothing until a valid size arrives.
    if (holder.isValid())
        Place(FPicture, holder);
}

void TimageSensor::Place(const TPlanItemGeometry::TPlanPicture& picture, const QSizeF& holder)
{
    if (!Sensor)
        return;
    // The first argument tells FireItemPlace whether the device has a sub-zone. An empty result
    // places nothing, and the icon stays where it was.
    const auto place = TPlanItemGeometry::FireItemPlace(!Sensor->SubZoneId().isNull(), Sensor->PosX(),
        Sensor->PosY(), Sensor->ImageSize(), Sensor->StartWidth(), picture, holder);
    if (!place)
        return;
    SetIconRect(place->Icon);
    if (place->CaptionAnchor)
        PlaceCaption(place->CaptionAnchor->x(), place->CaptionAnchor->y());
    SetOverlayRect(place->Overlay);
}

void TimageSensor::LiveStateChanged(TLiveChanges changes)
{
    if (!FBound) {
        TPlanItemGraphic::LiveStateChanged(changes);
        return;
    }
    // Presentation, overlay, indicator and register changes all rebuild the look; only register
    // changes also emit SensorStateChanged.
    if (changes
        & (TLiveChanges(TLiveChange::Presentation) | TLiveChange::Overlay | TLiveChange::Indicator
            | TLiveChange::Registers))
        SyncFromSensor();
    if (changes & TLiveChange::Registers)
        Q_EMIT SensorStateChanged();
}
