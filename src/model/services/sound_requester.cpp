#include "model/services/sound_requester.h"

#include "model/services/vantor_log.h"

void TSoundRequester::Request(int songN, const QString& cmd)
{
    TSoundRequester* requester = Current();
    if (!requester)
        return;
    try {
        requester->PlaySong(songN, cmd);
    } catch (...) {
        // a sound is never worth failing the caller's state change
        TVantorLog::Caught("TSoundRequester::Request");
    }
}
