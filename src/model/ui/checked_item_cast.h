#pragma once
// The checked cast the plan icons use to refer back to their item: nothing gives nothing, an item of
// another class than the icon's type names raises "Invalid class typecast".
#include "model/items/plan_item_presentation.h"
#include "model/services/vantor_error.h"

template <typename T> T* CheckedItemCast(TPlanItemPresentation* obj)
{
    if (!obj)
        return nullptr;
    if (auto* item = dynamic_cast<T*>(obj))
        return item;
    throw EVantorError(QStringLiteral("Invalid class typecast"));
}
