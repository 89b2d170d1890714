#pragma once
// A user's mouse and keyboard on an X server, worked from an X connection of its own: motions, buttons
// and keys go through the server's own input devices (the XTEST extension), so the program under test
// gets them exactly as it gets a real mouse's and keyboard's, with the server's time stamps, XInput 2 and
// core events alike. Header-only: for the test programs that run on an X server (built with xcb and
// xcb-xtest).
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdlib>

namespace vantor::test {

class TXPointer {
public:
    TXPointer()
        : FConnection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(FConnection) != 0)
            return;
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        xcb_test_get_version_reply_t* version
            = xcb_test_get_version_reply(FConnection, xcb_test_get_version(FConnection, 2, 2), nullptr);
        FHasTest = version != nullptr;
        std::free(version);
    }
    ~TXPointer() { xcb_disconnect(FConnection); }
    TXPointer(const TXPointer&) = delete;
    TXPointer& operator=(const TXPointer&) = delete;

    // Connected to a server that takes input from its clients.
    bool Usable() const { return xcb_connection_has_error(FConnection) == 0 && FHasTest; }

    // The pointer to (x, y) of the screen; returns once the server has moved it.
    void MoveTo(int x, int y) { Fake(XCB_MOTION_NOTIFY, 0, x, y); }
    // A button (1 left, 2 middle, 3 right) pressed or let go where the pointer is.
    void Press(std::uint8_t button) { Fake(XCB_BUTTON_PRESS, button, 0, 0); }
    void Release(std::uint8_t button) { Fake(XCB_BUTTON_RELEASE, button, 0, 0); }
    void Click(std::uint8_t button)
    {
        Press(button);
        Release(button);
    }

    // A key of the keyboard pressed and let go, named by the symbol it types unshifted ('1', 'a', or an X
    // key symbol such as 0xff0d for Return); false when the server's keyboard has no such key.
    bool Type(std::uint32_t symbol)
    {
        const std::uint8_t code = KeyCodeOf(symbol);
        if (code == 0)
            return false;
        Fake(XCB_KEY_PRESS, code, 0, 0);
        Fake(XCB_KEY_RELEASE, code, 0, 0);
        return true;
    }

    // A key held down, or let go (a modifier around a click: 0xffe3, the left Control); false when the
    // server's keyboard has no such key.
    bool KeyDown(std::uint32_t symbol) { return Key(XCB_KEY_PRESS, symbol); }
    bool KeyUp(std::uint32_t symbol) { return Key(XCB_KEY_RELEASE, symbol); }

private:
    bool Key(std::uint8_t type, std::uint32_t symbol)
    {
        const std::uint8_t code = KeyCodeOf(symbol);
        if (code == 0)
            return false;
        Fake(type, code, 0, 0);
        return true;
    }

    // The key that types symbol without a modifier, from the server's keyboard mapping; 0 when none.
    std::uint8_t KeyCodeOf(std::uint32_t symbol)
    {
        const xcb_setup_t* setup = xcb_get_setup(FConnection);
        const int first = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(FConnection,
            xcb_get_keyboard_mapping(FConnection, setup->min_keycode, std::uint8_t(count)), nullptr);
        if (map == nullptr)
            return 0;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map);
        const int perKey = map->keysyms_per_keycode;
        std::uint8_t found = 0;
        for (int i = 0; i < count && found == 0 && perKey > 0; ++i)
            if (symbols[i * perKey] == symbol)
                found = std::uint8_t(first + i);
        std::free(map);
        return found;
    }

    void Fake(std::uint8_t type, std::uint8_t detail, int x, int y)
    {
        // Time 0: the server's current time. Device 0: the core pointer.
        xcb_test_fake_input(
            FConnection, type, detail, XCB_CURRENT_TIME, FRoot, std::int16_t(x), std::int16_t(y), 0);
        // The server has handled the input once it answers a later request.
        std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
    }

    xcb_connection_t* FConnection;
    xcb_window_t FRoot = XCB_NONE;
    bool FHasTest = false;
};

} // namespace vantor::test
