#pragma once
// The plan picture of a plan, or the plan icon of a fire device or camera: an image on the plan view
// that leads a mouse handler back to the plan or the device behind it. It owns neither.
#include "model/items/plan_item_geometry.h"
#include "model/ui/plan_item_graphic.h"

class TsensorObject;
class TvirtualZoneObject;

class TimageSensor : public TPlanItemGraphic {
    Q_OBJECT
public:
    explicit TimageSensor(TsensorObject* sensor, QGraphicsItem* parent = nullptr);
    explicit TimageSensor(TvirtualZoneObject* vzone, QGraphicsItem* parent = nullptr);

    TsensorObject* Sensor = nullptr;
    TvirtualZoneObject* VirtualZone = nullptr;

    // Binds the icon to its device or camera as every plan item is bound to its item: icon, caption
    // (captionText, styled by the device's caption fields), caption background and the alert overlay
    // follow every change noticed for the device's GUID. The overlay shows the device's overlay picture
    // when it names one, else overlayPicture. Placed on a layout of holder's size showing picture.
    void AttachSensor(const QString& captionText, const QImage& overlayPicture,
        const TPlanItemGeometry::TPlanPicture& picture, const QSizeF& holder);
    // Places the device's icon, caption and overlay from its stored position on a layout of holder's size
    // showing picture, as both programs place it. Nothing for a view without a device.
    void Place(const TPlanItemGeometry::TPlanPicture& picture, const QSizeF& holder);
    // The caption the plan shows for a device: its custom name, else its model, else its name.
    static QString SensorCaption(const TsensorObject& sensor);
    // The caption the monitor's plan shows: a camera of an intruder area is captioned by its custom name
    // only, every other device as SensorCaption says.
    static QString PlanCaption(const TsensorObject& sensor);
    // A device's look on a plan from its display settings, with the caption given.
    static TPlanItemLook LookOf(const TsensorObject& sensor, const QString& caption);

    void Realign(const QSizeF& holder) override;
    void LiveStateChanged(TLiveChanges changes) override;

Q_SIGNALS:
    // The bound device's remembered state words changed (its fire alarm came or went): what shows its
    // state beside its icon (its sub-zone on the plan picture) looks again.
    void SensorStateChanged();

private:
    void SyncFromSensor();

    bool FBound = false;
    QString FCaptionText;
    QImage FDefaultOverlay;
    QSizeF FSensorHolder;
    TPlanItemGeometry::TPlanPicture FPicture;
};
