/*
 * Keeps mouse_state from freeglut's mouse callbacks, which the table holds from static
 * initialisation, and turns a window close into a flag for the exit sequence.
 */
#include "host/window_callbacks.h"

#include "host/host_state.h"

namespace tervala {

mouse_state_t mouse_state;

void mouse_button_changed(int button, int state, int x, int y) {
    mouse_state.x.store(x);
    mouse_state.y.store(y);
    // The position is stored for any button, but only buttons 0 to 31 fit the 32-bit mask; button
    // 3 sets mask value 8.
    if (button < 0 || button > 31) return;
    const uint32_t bit = 1u << button;
    // freeglut reports 0 for a press and 1 for a release.
    if (state == 0)
        mouse_state.buttons.fetch_or(bit);
    else
        mouse_state.buttons.fetch_and(~bit);
}

void mouse_moved(int x, int y) {
    mouse_state.x.store(x);
    mouse_state.y.store(y);
}

void mouse_wheel_turned(int, int direction, int x, int y) {
    mouse_moved(x, y);
    // Each report adds its direction to the running total.
    mouse_state.wheel.fetch_add(direction);
}

// Filled at static initialisation, so start-up adds the device entries to a table that already
// holds the mouse entries.
window_callbacks_t window_callbacks = [] {
    window_callbacks_t table;
    table.mouse = &mouse_button_changed;
    table.motion = &mouse_moved;
    table.passive_motion = &mouse_moved;
    table.mouse_wheel = &mouse_wheel_turned;
    return table;
}();

void on_close_request() {
    // fetch_or leaves the other bits of close_request as they are.
    host_state.close_request.fetch_or(1);
}

} // namespace tervala
