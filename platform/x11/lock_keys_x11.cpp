// The lock-key states from the X server's named indicators.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <mutex>

#include "platform/lock_keys.h"
#include "platform/x11/x11_parts.h"

namespace tervala {
namespace {

// Start-up (window thread) and the display loop both read; the connection is shared under a lock.
std::mutex connection_mutex;
Display* connection = nullptr;
Atom indicator_atoms[3] = {};

bool indicator_on(Atom name) {
    Bool state = False;
    if (!XkbGetNamedIndicator(connection, name, nullptr, &state, nullptr, nullptr)) return false;
    return state != False;
}

} // namespace

lock_key_states x11::lock_keys() {
    std::lock_guard lock(connection_mutex);
    if (connection == nullptr) {
        connection = XOpenDisplay(nullptr);
        if (connection == nullptr) return {};
        indicator_atoms[0] = XInternAtom(connection, "Caps Lock", False);
        indicator_atoms[1] = XInternAtom(connection, "Num Lock", False);
        indicator_atoms[2] = XInternAtom(connection, "Scroll Lock", False);
    }
    lock_key_states states;
    states.caps_lock = indicator_on(indicator_atoms[0]);
    states.num_lock = indicator_on(indicator_atoms[1]);
    states.scroll_lock = indicator_on(indicator_atoms[2]);
    return states;
}

} // namespace tervala
