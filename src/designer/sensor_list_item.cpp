/*
 * Builds a list entry of ItemType with no list, keeping the sensor pointer and its ID, which is a
 * null QUuid when sensor is null.
 */
#include "designer/sensor_list_item.h"

#include "model/fire/sensor_object.h"

TsensorListItem::TsensorListItem(TsensorObject* sensor, int parentType, int itemIndex, const QString& text)
    : QListWidgetItem(text, nullptr, ItemType)
    , FSensor(sensor)
    , FSensorID(sensor ? sensor->ID() : QUuid())
    , FParentType(parentType)
    , FItemIndex(itemIndex)
{
}
