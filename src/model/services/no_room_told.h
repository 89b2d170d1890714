#pragma once
// What a panel link has told the operator of a panel it finds no room for among the open files (see
// TDescriptorBudget), while the panel waits for a place. Each row is reckoned when it is written, with the
// descriptors held then: the first refusal says whether the limit is too low for the program's reserve or
// used up by the panels' connections. A program holds more descriptors while it starts (threads that end
// a while later) than it does afterwards, so room may come that the first row denied: a panel that was
// told "too low" and is refused once there is room, which the places of other panels hold, is told that
// the limit is used up, once. Nothing more is told until the panel has had a place.
class TNoRoomTold {
public:
    enum class TWhy {
        Nothing, // nothing to tell
        TooLow, // the limit leaves no room beyond the program's reserve
        UsedUp, // the panels' connections hold the room there is
    };

    // The panel was refused a place: what to tell now, reckoned now (Nothing: what was told still holds,
    // or was told already).
    TWhy Refused();
    // The panel has a place: its next refusal is told anew.
    void Placed() { FTold = TWhy::Nothing; }
    // Whether anything was told since the panel last had a place.
    bool Told() const { return FTold != TWhy::Nothing; }

private:
    TWhy FTold = TWhy::Nothing;
};
