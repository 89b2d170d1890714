#include "model/services/no_room_told.h"

#include "model/services/descriptor_budget.h"

TNoRoomTold::TWhy TNoRoomTold::Refused()
{
    // Once told that the panels use the room up, the panel is not told again while it waits: the room the
    // program itself takes comes and goes (a log file being written, a thread), and a row each time would
    // flood the journal.
    if (FTold == TWhy::UsedUp)
        return TWhy::Nothing;
    bool counted = true;
    const TWhy now = TDescriptorBudget::BelowReserve(&counted) ? TWhy::TooLow : TWhy::UsedUp;
    // What was told is taken back only for what is known: with no descriptor left to count those open, the
    // room cannot be reckoned.
    if (now == FTold || (FTold != TWhy::Nothing && !counted))
        return TWhy::Nothing;
    FTold = now;
    return now;
}
