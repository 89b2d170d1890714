#include "model/services/no_room_told.h"

#include "model/services/descriptor_budget.h"

TNoRoomTold::TWhy TNoRoomTold::Refused()
{
    // Once told that the panels use the room up, the panel is not told again while it waits: the room the
    // program itself takes comes and goes (a log file being written, a thread), and a row each time would
    // flood the journal.
    if (FTold == TWhy::UsedUp)
        return TWhy::Nothing;
    const TDescriptorBudget::TRoom room = TDescriptorBudget::Room();
    if (FTold == TWhy::Nothing) {
        FTold = room.WithPlaces <= 0 ? TWhy::TooLow : TWhy::UsedUp;
        return FTold;
    }
    // "Too low" is taken back only for what is known now: room has come (counted, not guessed: with no
    // descriptor left to count those open, the room cannot be reckoned), and the links' places hold all of
    // it. Room that is free at this moment (it came after the refusal) is the panel's next try's to take.
    if (room.Counted && room.WithPlaces > 0 && room.Free <= 0) {
        FTold = TWhy::UsedUp;
        return FTold;
    }
    return TWhy::Nothing;
}
