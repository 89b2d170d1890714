#include "model/ui/vostrel_image.h"

#include "model/vantor_error.h"
#include "model/vostrel_device.h"
#include "model/vostrel_pgm.h"
#include "model/vostrel_zone.h"

namespace {

// A null object passes, as a checked cast of nothing gives nothing.
template <typename T> T* CheckedCast(TPlanItemPresentation* obj)
{
    if (!obj)
        return nullptr;
    if (auto* item = dynamic_cast<T*>(obj))
        return item;
    throw EVantorError(QStringLiteral("Invalid class typecast"));
}

} // namespace

TVostrelImage::TVostrelImage(QGraphicsItem* AOwner, std::int32_t pType, TPlanItemPresentation* Obj)
    : TPlanItemGraphic(AOwner), VostrelType(pType)
{
    switch (pType) {
    case PGMType:
        PGM = CheckedCast<TVostrelPGM>(Obj);
        break;
    case ZoneType:
        VostrelZone = CheckedCast<TVostrelZone>(Obj);
        break;
    case DeviceType:
        VostrelDevice = CheckedCast<TVostrelDevice>(Obj);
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
