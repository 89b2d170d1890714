#pragma once
// The plan icon of a Vostrel output, zone or bus device: the item's picture on the plan view with a
// reference back to the item, so that a mouse handler given the icon reaches the item. It owns none.
#include "model/ui/plan_item_graphic.h"

#include <cstdint>

class TPlanItemPresentation;
class TVostrelDevice;
class TVostrelPGM;
class TVostrelZone;

class TVostrelImage : public TPlanItemGraphic {
    Q_OBJECT
public:
    // Kinds of item by pType.
    static constexpr std::int32_t PGMType = 0;
    static constexpr std::int32_t ZoneType = 1;
    static constexpr std::int32_t DeviceType = 2;

    // pType 0 refers to Obj as an output, 1 as a zone, 2 as a device; any other value refers to nothing.
    // An Obj of another class than pType names raises EVantorError "Invalid class typecast" and no icon is
    // made.
    TVostrelImage(QGraphicsItem* AOwner, std::int32_t pType, TPlanItemPresentation* Obj);
    // Drops the references; the items stay.
    ~TVostrelImage() override;

    std::int32_t VostrelType = -1;
    TVostrelPGM* PGM = nullptr;
    TVostrelZone* VostrelZone = nullptr;
    TVostrelDevice* VostrelDevice = nullptr;
};
