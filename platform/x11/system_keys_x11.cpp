// The keys freeglut never reports: Pause, Break, Scroll Lock and Shift+Tab. A display connection
// of the keyboard's own selects KeyPress and KeyRelease on freeglut's window (key events may be
// selected by several clients; freeglut keeps receiving all keys on its own connection). Only the
// window thread uses it, waiting on its descriptor beside freeglut's.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdint>
#include <map>

#include "platform/key_codes.h"
#include "platform/x11/x11_parts.h"

namespace tervala {

namespace {

Display* connection = nullptr;           // opened with the window, never closed
std::map<unsigned int, int32_t> pressed; // key code -> intake code reported on its press

bool key_down_in(const char keys[32], KeySym sym) {
    const KeyCode code = XKeysymToKeycode(connection, sym);
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}

// The intake code of a key event freeglut does not report, or 0.
int32_t system_key_code(const XKeyEvent& event) {
    const KeySym sym = XkbKeycodeToKeysym(connection, static_cast<KeyCode>(event.keycode), 0, 0);
    if (sym == XK_Pause || sym == XK_Break)
        return (event.state & ControlMask) ? key_code::break_key : key_code::pause;
    if (sym == XK_Scroll_Lock) return key_code::scroll_lock;
    if (sym == XK_Tab) {
        // Shift+Tab is ISO_Left_Tab, which has no text and no special key in freeglut, so it
        // never reaches the keyboard callbacks: it is reported here as Tab with the Shift it came
        // with. Where a keymap gives it text, freeglut reports it and this does not.
        XKeyEvent copy = event;
        char text[8];
        KeySym shifted = NoSymbol;
        if (XLookupString(&copy, text, sizeof text, &shifted, nullptr) == 0 &&
            shifted == XK_ISO_Left_Tab)
            return key_code::tab;
    }
    return 0;
}

} // namespace

int x11::open_keyboard_connection(XID window, void (*key_down)(int32_t)) {
    connection = XOpenDisplay(nullptr);
    if (connection == nullptr) return -1;
    // Without this every auto-repeated press would arrive with a release before it.
    XkbSetDetectableAutoRepeat(connection, True, nullptr);
    char keys[32] = {};
    XQueryKeymap(connection, keys);
    const std::pair<KeySym, int32_t> modifiers[] = {
        {XK_Scroll_Lock, key_code::scroll_lock}, {XK_Shift_L, key_code::left_shift},
        {XK_Shift_R, key_code::right_shift},     {XK_Control_L, key_code::left_ctrl},
        {XK_Control_R, key_code::right_ctrl},    {XK_Alt_L, key_code::left_alt},
        {XK_Alt_R, key_code::right_alt},
    };
    for (const auto& [sym, code] : modifiers)
        if (key_down_in(keys, sym)) key_down(code);
    XSelectInput(connection, window, KeyPressMask | KeyReleaseMask);
    XFlush(connection);
    return ConnectionNumber(connection);
}

void x11::poll_keyboard_connection(const window_events& events) {
    if (connection == nullptr) return;
    while (XPending(connection) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        if (event.type != KeyPress && event.type != KeyRelease) continue;
        if (event.type == KeyPress) {
            // Ctrl+Pause is Break: decided on the press, whose release comes without Ctrl, so
            // releases are paired with their press by key code.
            const int32_t code = system_key_code(event.xkey);
            if (code == 0) continue;
            pressed[event.xkey.keycode] = code;
            if (code == key_code::tab && !events.shift_held()) {
                // The window thread may already have taken the Shift's release from its own
                // connection: the press carries the Shift it came with.
                events.key_down(key_code::left_shift);
                events.key_down(code);
                events.key_up(key_code::left_shift);
            } else {
                events.key_down(code);
            }
        } else {
            const auto it = pressed.find(event.xkey.keycode);
            if (it == pressed.end()) continue;
            events.key_up(it->second);
            pressed.erase(it);
        }
    }
}

} // namespace tervala
