#pragma once
// The open-files budget of the panel links. A site may have more panels than the program's open-files
// limit lets it connect to; the program itself needs descriptors all the while it runs (the event loops
// of its threads, the journal's database, the log files, the relays and the sound requests), and a
// thread that cannot get the wake-up descriptor of its event loop ends the whole program. So every
// connection a link opens to a panel goes through the budget: it is kept only while Kept descriptors
// stay free below the limit, else it is closed at once and the panel is told apart as one that cannot
// be served. Connections are counted as they are, whatever opened the other descriptors.
#include <functional>

class TDescriptorBudget {
public:
    TDescriptorBudget() = delete;

    // Descriptors kept free for the program itself. A running watchdesk holds well under a hundred
    // descriptors besides its panel connections, and a thread started later takes one or two.
    static constexpr int Kept = 128;

    // Opens one connection with open (which returns its descriptor, or -1 with errno set) and keeps it
    // only when Kept descriptors (or keep, when given) are still free afterwards; otherwise closes it with
    // close. Returns the descriptor, or -1: refused then tells whether the budget (or the limit itself)
    // was the reason, rather than another failure of open. The openings of all links are made one
    // after another, so that two of them never both take the last room.
    static int Open(const std::function<int()>& open, const std::function<void(int)>& close,
        bool* refused = nullptr, int keep = Kept);

    // Gives up a descriptor the caller holds (with close) and opens another in its place (with open), as
    // one step among the openings of all links, so that no other link takes the room between. The room
    // was the caller's: the budget is not asked again, only the limit itself can refuse. Returns the new
    // descriptor, or -1 with errno set by open.
    static int Exchange(const std::function<void()>& close, const std::function<int()>& open);

    // A connection whose descriptor another hand may close: a socket closes its own when the panel
    // closes the connection. While it is entered, its room stays the link's in every opening's count,
    // also once the descriptor is gone (or its number is another's), until the link takes the room back
    // with Retake or gives it up with Forget. Entering again replaces who's entry.
    static void Enter(const void* who, int fd);
    static void Forget(const void* who);
    // Forgets who's connection and opens in its room with open, as one step among the openings of all
    // links. The room was who's: the budget is not asked again, only the limit itself can refuse.
    // Returns the new descriptor, or -1 with errno set by open.
    static int Retake(const void* who, const std::function<int()>& open);

    // The line of links that wait for a place, so that a place that comes free goes to the one whose
    // turn it is, not to whichever asks first. A link joins it when it is refused a place and leaves it
    // once it has one or is gone. Links whose panel answered come first, in the order they joined; then
    // the others (panels not heard from, or lost), in the order they joined: a panel that has not answered
    // takes a place only when no panel that answered waits for one, and those that have not answered take
    // turns. who names the link; answered may change while it waits.
    //
    // Opens the place of who as Open does, keeping free beyond Kept one place for each link ahead of who
    // in the line (for one not in the line: all that it would join behind). Refused, who joins the line
    // (or keeps its turn in it); given the place, who leaves it.
    static int OpenInTurn(const void* who, bool answered, const std::function<int()>& open,
        const std::function<void(int)>& close, bool* refused = nullptr);
    // who no longer waits (it has a place, or is gone).
    static void LeaveLine(const void* who);
    // Links in the line.
    static int Waiters();

    // The soft open-files limit; -1 when there is none.
    static int Limit();
    // The places the links' connections hold (a link counts each place it takes or loses with Held).
    static void Held(int change);
    static int PlacesHeld();
    // Whether the limit leaves no room for a panel connection beyond Kept even with every place the links
    // hold given back: it is then too low for the program and its reserve, rather than used up by the
    // panels' connections.
    // (A room whose descriptor is gone but still owed to its link counts once.)
    static bool BelowReserve();
    // The room beyond Kept as it stands, reckoned in one step: free now (a room owed to its link is not
    // free), and with every place the links hold given back (BelowReserve when not above 0). Counted
    // says whether the descriptors open could be counted; when they could not (none was left to list
    // them), the room is taken to be large.
    struct TRoom {
        long long Free = 0;
        long long WithPlaces = 0;
        bool Counted = true;
    };
    static TRoom Room();

    // Descriptors the program may still open before the limit (the soft open-files limit less those open
    // now); a large number when there is no limit.
    static int Free();
};
