// freeglut reports neither Pause nor Scroll Lock, nor Shift+Tab. A display connection of the
// keyboard's own selects KeyPress and KeyRelease on freeglut's window (key events may be selected
// by several clients; freeglut keeps receiving all keys on its own connection). Start-up uses the
// connection before the threads run and the window thread selects the events once; after that only
// the display thread reads it.
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdint>
#include <map>

#include "console/key_callbacks.h"
#include "console/keyboard.h"
#include "platform/lock_keys.h"

namespace tervala {

namespace {

Display* connection = nullptr;           // opened at start-up, never closed
std::atomic<bool> watching{false};       // set once the window's key events are selected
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
        // never reaches the keyboard callbacks: it is reported here as Tab, which the held Shift
        // makes Shift+Tab. Where a keymap gives it text, freeglut reports it and this does not.
        XKeyEvent copy = event;
        char text[8];
        KeySym shifted = NoSymbol;
        if (XLookupString(&copy, text, sizeof text, &shifted, nullptr) == 0 &&
            shifted == XK_ISO_Left_Tab)
            return '\t';
    }
    return 0;
}

} // namespace

void system_keys_startup() {
    const lock_key_states locks = read_lock_keys();
    if (locks.scroll_lock) update_lock_states(false, false, true);
    connection = XOpenDisplay(nullptr);
    if (connection != nullptr) {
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
    }
    if (locks.caps_lock) key_down(key_code::caps_lock);
    if (locks.num_lock) key_down(key_code::num_lock);
}

void system_keys_watch_window() {
    if (connection == nullptr) return;
    const GLXDrawable window = glXGetCurrentDrawable();
    if (window == None) return;
    XSelectInput(connection, window, KeyPressMask | KeyReleaseMask);
    XFlush(connection);
    watching.store(true, std::memory_order_release);
}

void system_keys_poll() {
    if (connection != nullptr && watching.load(std::memory_order_acquire)) {
        while (XPending(connection) > 0) {
            XEvent event;
            XNextEvent(connection, &event);
            if (event.type == KeyPress) {
                // Ctrl+Pause is Break: decided on the press, whose release comes without Ctrl,
                // so releases are paired with their press by key code.
                const int32_t code = system_key_code(event.xkey);
                if (code == 0) continue;
                pressed[event.xkey.keycode] = code;
                if (code == '\t' && !shift_held()) {
                    // This connection may see the Tab after the window thread has already
                    // taken the Shift's release: the press carries the Shift it came with.
                    key_down(key_code::left_shift);
                    key_down(code);
                    key_up(key_code::left_shift);
                } else {
                    key_down(code);
                }
            } else if (event.type == KeyRelease) {
                const auto it = pressed.find(event.xkey.keycode);
                if (it == pressed.end()) continue;
                key_up(it->second);
                pressed.erase(it);
            }
        }
    }
    poll_lock_keys();
}

} // namespace tervala
