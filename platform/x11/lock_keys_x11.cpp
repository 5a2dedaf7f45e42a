// The lock-key states from the X server's keyboard indicators, on a connection of their own.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <mutex>

#include "platform/lock_keys.h"
#include "platform/x11/x11_parts.h"

namespace tervala {
namespace {

// Only the display thread reads; the lock keeps a second reader safe all the same.
std::mutex connection_mutex;
Display* connection = nullptr;
int caps_index = -1; // the indicators' numbers, looked up once by name
int num_index = -1;
int scroll_index = -1;

int indicator_index(const char* name) {
    int index = -1;
    const Atom atom = XInternAtom(connection, name, False);
    if (!XkbGetNamedIndicator(connection, atom, &index, nullptr, nullptr, nullptr)) return -1;
    return index;
}

bool lit(unsigned int state, int index) {
    return index >= 0 && (state >> index & 1u) != 0;
}

} // namespace

lock_key_states x11::lock_keys() {
    std::lock_guard lock(connection_mutex);
    if (connection == nullptr) {
        connection = XOpenDisplay(nullptr);
        if (connection == nullptr) return {};
        caps_index = indicator_index("Caps Lock");
        num_index = indicator_index("Num Lock");
        scroll_index = indicator_index("Scroll Lock");
    }
    // One round trip for all three.
    unsigned int state = 0;
    if (XkbGetIndicatorState(connection, XkbUseCoreKbd, &state) != Success) return {};
    lock_key_states states;
    states.caps_lock = lit(state, caps_index);
    states.num_lock = lit(state, num_index);
    states.scroll_lock = lit(state, scroll_index);
    return states;
}

} // namespace tervala
