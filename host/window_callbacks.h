// The window callbacks start-up registers with freeglut, in one table so that the presentation
// and the keyboard can supply theirs without the host knowing them. The signatures are
// freeglut's. A null entry is not registered.
#pragma once

#include <atomic>
#include <cstdint>

namespace tervala {

struct window_callbacks_t {
    void (*display)() = nullptr;                                 // render_frame
    void (*timer)(int value) = nullptr;                          // redisplay_timer, first at 8 ms
    void (*keyboard)(unsigned char key, int x, int y) = nullptr; // key_down of the character
    void (*keyboard_up)(unsigned char key, int x, int y) = nullptr;
    void (*special)(int key, int x, int y) = nullptr; // key_down of the extended key
    void (*special_up)(int key, int x, int y) = nullptr;
    void (*mouse)(int button, int state, int x, int y) = nullptr;
    void (*motion)(int x, int y) = nullptr;
    void (*passive_motion)(int x, int y) = nullptr;
    void (*reshape)(int width, int height) = nullptr; // window_reshaped
    void (*mouse_wheel)(int wheel, int direction, int x, int y) = nullptr;
    // Not a freeglut callback: called once on the window thread after the window exists and its
    // GL context is current, before the callbacks are registered.
    void (*window_ready)() = nullptr;
};

extern window_callbacks_t window_callbacks;

// The runtime's mouse state; nothing on the calculator's road reads it.
struct mouse_state_t {
    std::atomic<int32_t> x{0};
    std::atomic<int32_t> y{0};
    std::atomic<uint32_t> buttons{0}; // bit n: button n is down
    std::atomic<int32_t> wheel{0};    // sum of wheel steps
};

extern mouse_state_t mouse_state;

// The mouse callbacks that keep mouse_state; the table starts with them.
void mouse_button_changed(int button, int state, int x, int y);
void mouse_moved(int x, int y);
void mouse_wheel_turned(int wheel, int direction, int x, int y);

// The window's close request, in place of the window system's own close handling: raises bit 0
// of close_request and leaves the window alone; the display thread's exit sequence ends the
// process.
void on_close_request();

} // namespace tervala
