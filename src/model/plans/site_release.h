#pragma once
// Frees a loaded site's model: the plans (their sub-zones let go of the devices they hold), the Vostrel
// and Kelto panels, then the masters of all three families. Both programs call it once their views,
// popups and readers no longer point into the model.
#include <memory>

class TKeltoMaster;
class TMasterObject;
class TVostrelMaster;

void ReleaseSite(std::unique_ptr<TMasterObject>& master, std::unique_ptr<TVostrelMaster>& vostrel,
    std::unique_ptr<TKeltoMaster>& kelto);
