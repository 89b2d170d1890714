#pragma once
// The plan icon of a Kelto zone or siren: the item's picture on the plan view with a reference back to
// the item, so that a mouse handler given the icon reaches the item. It owns none.
#include "model/ui/plan_item_graphic.h"

#include <cstdint>

class TPlanItemPresentation;
class TKeltoSiren;
class TKeltoZone;

class TKeltoImage : public TPlanItemGraphic {
    Q_OBJECT
public:
    // Kinds of item by pType.
    static constexpr std::int32_t ZoneType = 0;
    static constexpr std::int32_t SirenType = 1;

    // pType 0 refers to Obj as a zone, 1 as a siren; any other value refers to nothing. An Obj of another
    // class than pType names raises EVantorError "Invalid class typecast" and no icon is made.
    TKeltoImage(QGraphicsItem* AOwner, std::int32_t pType, TPlanItemPresentation* Obj);
    // Drops the references; the items stay.
    ~TKeltoImage() override;

    std::int32_t KeltoType = -1;
    TKeltoZone* KeltoZone = nullptr;
    TKeltoSiren* KeltoSiren = nullptr;
};
