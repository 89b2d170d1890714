/*
 * Picks the referenced item by pType through CheckedItemCast, which raises for an Obj of the wrong
 * class. A constructed icon therefore holds either null references or an item of the named type.
 */
#include "model/ui/kelto_image.h"

#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/ui/checked_item_cast.h"

TKeltoImage::TKeltoImage(QGraphicsItem* AOwner, std::int32_t pType, TPlanItemPresentation* Obj)
    : TPlanItemGraphic(AOwner)
    , KeltoType(pType)
{
    switch (pType) {
    case ZoneType:
        KeltoZone = CheckedItemCast<TKeltoZone>(Obj);
        break;
    case SirenType:
        KeltoSiren = CheckedItemCast<TKeltoSiren>(Obj);
        break;
    default:
        break;
    }
}

TKeltoImage::~TKeltoImage()
{
    KeltoZone = nullptr;
    KeltoSiren = nullptr;
}
