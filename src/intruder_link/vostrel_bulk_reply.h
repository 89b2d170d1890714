#pragma once
// A reply of a Vostrel executor, with the job's panel and target items (not owned).
#include "intruder_link/udl_bulk_reply.h"

class TVostrelArea;
class TVostrelPanel;
class TVostrelPGM;
class TVostrelZone;

class TVostrelBulkReply : public TUDLBulkReply {
public:
    TVostrelPanel* VostrelPanel = nullptr;
    TVostrelZone* VostrelEzone = nullptr;
    TVostrelPGM* VostrelPGM = nullptr;
    TVostrelArea* EAreaBulkReply = nullptr;
};
