#pragma once
// A detector zone of a Kelto panel: a plan item whose live state holds a zone status and an alarm flag
// group (the same groups as a Vostrel zone's).
#include "model/kelto/kelto_plan_item.h"

class TKeltoZone : public TKeltoPlanItem {
public:
    // Reads nothing from CommNode; the import and the panel file reader fill the zone.
    TKeltoZone(const QDomNode& CommNode, const SearchProperty& pSearchProperty, const QString& prefix,
        TProgramMode mode = TProgramMode::Monitor);
};
