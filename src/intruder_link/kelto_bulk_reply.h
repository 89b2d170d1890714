#pragma once
// A reply of a Kelto executor, with the job's panel and target items (not owned).
#include "intruder_link/udl_bulk_reply.h"

class TKeltoArea;
class TKeltoPanel;
class TKeltoSiren;
class TKeltoZone;

class TKeltoBulkReply : public TUDLBulkReply {
public:
    TKeltoPanel* KeltoPanel = nullptr;
    TKeltoZone* KeltoZone = nullptr;
    TKeltoArea* KeltoArea = nullptr;
    TKeltoSiren* KeltoSiren = nullptr;
};
