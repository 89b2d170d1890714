// wm_standin: what a window manager does with a program's close button, on an X server that runs none.
//   wm_standin [--count N] [--gap-ms MIN MAX] [--box-ms MS] [--late-ms MS] [--wait-ms MS] [--after-map-ms MS]
//              [--seed N] [--answer-with-escape]
// Waits (up to --wait-ms, 120000) for the program's main window (the largest mapped top-level window),
// then --after-map-ms (0) more, and sends it --count (20) close requests: WM_PROTOCOLS / WM_DELETE_WINDOW
// with CurrentTime, from this connection, with no event mask, as a window manager sends them. After each
// it looks for the question box (a new mapped top-level window that is not override-redirect) for --box-ms
// (5000) and, when none came, --late-ms (2000) more; a box is answered "No": as its own close button would
// (a question box takes that as "No"), or with --answer-with-escape by the Escape key, and the next
// request follows --gap-ms (700 to 3200, at random) later. One line per request ("request K (sent at
// MS): box after T ms", "... no box (late after T ms)", "... no box"; MS: the monotonic clock's
// milliseconds), then "boxes: B of N in time". Exit status 0 when every request brought its box in time,
// 1 when one did not, 2 when the main window never came or the program went away.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The monotonic clock's milliseconds, as the program's own traces give them.
long long clockMs(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

void sleepMs(long long ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct TTopLevel {
    xcb_window_t Window;
    long long Area;
};

class TX {
public:
    TX()
        : FConnection(xcb_connect(nullptr, nullptr))
    {
        if (!Connected())
            return;
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        FProtocols = Atom("WM_PROTOCOLS");
        FDeleteWindow = Atom("WM_DELETE_WINDOW");
    }
    ~TX() { xcb_disconnect(FConnection); }
    TX(const TX&) = delete;
    TX& operator=(const TX&) = delete;

    bool Connected() const { return xcb_connection_has_error(FConnection) == 0; }

    // The mapped top-level windows that a window manager would manage (no override-redirect ones).
    std::vector<TTopLevel> Mapped()
    {
        std::vector<TTopLevel> found;
        xcb_query_tree_reply_t* tree
            = xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, FRoot), nullptr);
        if (tree == nullptr)
            return found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        std::vector<xcb_get_geometry_cookie_t> geometries;
        for (int i = 0; i < count; ++i) {
            attributes.push_back(xcb_get_window_attributes(FConnection, children[i]));
            geometries.push_back(xcb_get_geometry(FConnection, children[i]));
        }
        for (int i = 0; i < count; ++i) {
            xcb_get_window_attributes_reply_t* a
                = xcb_get_window_attributes_reply(FConnection, attributes[i], nullptr);
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(FConnection, geometries[i], nullptr);
            if (a != nullptr && g != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE
                && !a->override_redirect)
                found.push_back({ children[i], (long long)g->width * g->height });
            std::free(a);
            std::free(g);
        }
        std::free(tree);
        return found;
    }

    bool IsMapped(xcb_window_t window)
    {
        for (const TTopLevel& t : Mapped())
            if (t.Window == window)
                return true;
        return false;
    }

    void AskToClose(xcb_window_t window)
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = FProtocols;
        message.data.data32[0] = FDeleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(
            FConnection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
    }

    // A press and a release of the Escape key (key code 9 in the X server's default map), sent to window.
    void PressEscape(xcb_window_t window)
    {
        for (const uint8_t type : { uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE) }) {
            xcb_key_press_event_t key {};
            key.response_type = type;
            key.detail = 9;
            key.root = FRoot;
            key.event = window;
            key.event_x = 5;
            key.event_y = 5;
            key.same_screen = 1;
            xcb_send_event(
                FConnection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
        }
        std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_connection_t* FConnection;
    xcb_window_t FRoot = 0;
    xcb_atom_t FProtocols = XCB_ATOM_NONE;
    xcb_atom_t FDeleteWindow = XCB_ATOM_NONE;
};

long long number(int& i, int argc, char** argv)
{
    if (i + 1 >= argc) {
        std::fprintf(stderr, "wm_standin: %s needs a number\n", argv[i]);
        std::exit(2);
    }
    return std::atoll(argv[++i]);
}

} // namespace

int main(int argc, char** argv)
{
    long long count = 20, gapMin = 700, gapMax = 3200, boxMs = 5000, lateMs = 2000, waitMs = 120000,
              afterMapMs = 0;
    unsigned seed = std::random_device {}();
    bool answerByKey = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--count")
            count = number(i, argc, argv);
        else if (option == "--gap-ms") {
            gapMin = number(i, argc, argv);
            gapMax = number(i, argc, argv);
        } else if (option == "--box-ms")
            boxMs = number(i, argc, argv);
        else if (option == "--late-ms")
            lateMs = number(i, argc, argv);
        else if (option == "--wait-ms")
            waitMs = number(i, argc, argv);
        else if (option == "--after-map-ms")
            afterMapMs = number(i, argc, argv);
        else if (option == "--answer-with-escape")
            answerByKey = true;
        else if (option == "--seed")
            seed = unsigned(number(i, argc, argv));
        else {
            std::fprintf(stderr, "wm_standin: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    TX x;
    if (!x.Connected()) {
        std::fprintf(stderr, "wm_standin: no X server\n");
        return 2;
    }
    const Clock::time_point start = Clock::now();
    xcb_window_t mainWindow = 0;
    while (mainWindow == 0 && msSince(start) < waitMs) {
        long long largest = 0;
        for (const TTopLevel& t : x.Mapped())
            if (t.Area > largest && t.Area >= 200 * 200) {
                largest = t.Area;
                mainWindow = t.Window;
            }
        if (mainWindow == 0)
            sleepMs(10);
    }
    if (mainWindow == 0) {
        std::printf("no main window within %lld ms\n", waitMs);
        return 2;
    }
    std::printf("main window 0x%x mapped after %lld ms\n", mainWindow, msSince(start));
    std::fflush(stdout);
    sleepMs(afterMapMs);

    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> gap(gapMin, std::max(gapMin, gapMax));
    int inTime = 0;
    for (long long k = 1; k <= count; ++k) {
        if (!x.IsMapped(mainWindow)) {
            std::printf("the main window went away\n");
            return 2;
        }
        std::set<xcb_window_t> before;
        for (const TTopLevel& t : x.Mapped())
            before.insert(t.Window);
        const Clock::time_point sent = Clock::now();
        x.AskToClose(mainWindow);
        xcb_window_t box = 0;
        while (box == 0 && msSince(sent) < boxMs + lateMs) {
            for (const TTopLevel& t : x.Mapped())
                if (before.count(t.Window) == 0)
                    box = t.Window;
            if (box == 0)
                sleepMs(5);
        }
        const long long after = msSince(sent);
        if (box != 0 && after <= boxMs) {
            ++inTime;
            std::printf("request %lld (sent at %lld): box after %lld ms\n", k, clockMs(sent), after);
        } else if (box != 0)
            std::printf(
                "request %lld (sent at %lld): no box (late after %lld ms)\n", k, clockMs(sent), after);
        else
            std::printf("request %lld (sent at %lld): no box\n", k, clockMs(sent));
        std::fflush(stdout);
        // The box is answered as its close button would; the request is repeated until the box is gone.
        const Clock::time_point answering = Clock::now();
        while (box != 0 && x.IsMapped(box) && msSince(answering) < 20000) {
            if (answerByKey)
                x.PressEscape(box);
            else
                x.AskToClose(box);
            const Clock::time_point asked = Clock::now();
            while (x.IsMapped(box) && msSince(asked) < 1000)
                sleepMs(10);
        }
        if (box != 0 && x.IsMapped(box)) {
            std::printf("the box of request %lld does not go away\n", k);
            return 2;
        }
        sleepMs(gap(random));
    }
    std::printf("boxes: %d of %lld in time\n", inTime, count);
    return inTime == count ? 0 : 1;
}
