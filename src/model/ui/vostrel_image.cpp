/*
 * Builds a Vostrel plan icon. The constructor keeps Obj as exactly one of three typed references,
 * picked by pType and checked by CheckedItemCast. The destructor only nulls those references, so
 * the items outlive the icon.
 */
#include "model/ui/vostrel_image.h"

#include "model/ui/checked_item_cast.h"
#include "model/vostrel/vostrel_device.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

TVostrelImage::TVostrelImage(QGraphicsItem* AOwner, std::int32_t pType, TPlanItemPresentation* Obj)
    : TPlanItemGraphic(AOwner)
    , VostrelType(pType)
{
    switch (pType) {
    case PGMType:
        PGM = CheckedItemCast<TVostrelPGM>(Obj);
        break;
    case ZoneType:
        VostrelZone = CheckedItemCast<TVostrelZone>(Obj);
        break;
    case DeviceType:
        VostrelDevice = CheckedItemCast<TVostrelDevice>(Obj);
        break;
    default:
        break;
    }
}

TVostrelImage::~TVostrelImage()
{
    PGM = nullptr;
    VostrelZone = nullptr;
    VostrelDevice = nullptr;
}
