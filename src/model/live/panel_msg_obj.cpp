/*
 * Builds status messages, choosing the priority's colour when the caller gives none.
 */
#include "model/live/panel_msg_obj.h"

TPanelMsgObj::TPanelMsgObj(const QString& SMsg, TEventPriority priority, std::uint32_t color)
    : Fmsg(SMsg)
    , FPriorityLevel(priority)
    , FTextColor(color != 0 ? color : PriorityColor(priority))
{
}

std::uint32_t TPanelMsgObj::PriorityColor(TEventPriority priority)
{
    switch (priority) {
    case TEventPriority::Attention:
        return 0xFF228B22u;
    case TEventPriority::Fault:
        return 0xFF800000u;
    case TEventPriority::Alarm:
        return 0xFFB22222u;
    default:
        return 0xFF000000u;
    }
}
