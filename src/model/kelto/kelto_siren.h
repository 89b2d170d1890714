#pragma once
// A siren of a Kelto panel: a plan item whose live state holds a siren status and an activity flag group.
// Its type code is "41".
#include "model/kelto/kelto_plan_item.h"

class TKeltoSiren : public TKeltoPlanItem {
public:
    // Reads nothing from CommNode; the import and the panel file reader fill the siren.
    TKeltoSiren(const QDomNode& CommNode, const SearchProperty& pSearchProperty, const QString& prefix,
        TProgramMode mode = TProgramMode::Monitor);
};
