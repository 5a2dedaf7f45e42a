// The window's size and full-screen state and the decisions render_frame takes from them: the
// window size rule, entering and leaving full screen, and where the frame goes in the window.
// The state lives on the window thread (the key intake that writes the full-screen request
// runs there too); the fields are atomics so that tests and diagnostics may read them anywhere.
#pragma once

#include <atomic>
#include <cstdint>

namespace tervala {

struct window_state_t {
    std::atomic<int32_t> width{640}; // client size last reported by window_reshaped
    std::atomic<int32_t> height{400};
    std::atomic<int32_t> previous_width{640}; // and the size before that
    std::atomic<int32_t> previous_height{400};
    std::atomic<int32_t> target_width{640}; // frame size the window is made to follow
    std::atomic<int32_t> target_height{400};
    std::atomic<int32_t> reshape_pending{1};     // a reshape was requested and not yet reported
    std::atomic<int32_t> resized{0};             // set by window_reshaped, cleared by render_frame
    std::atomic<int32_t> window_locked{1};       // force the client size back to the frame size
    std::atomic<int32_t> fullscreen_mode{0};     // 0 windowed, 1 stretched, 2 kept aspect
    std::atomic<int32_t> fullscreen_request{-1}; // requested fullscreen_mode, -1 none
    std::atomic<int32_t> smooth_fullscreen{0};   // linear filtering in full screen
};

extern window_state_t window_state;

// Back to the start values (a 640 x 400 window, no request).
void window_state_reset();

// Records a reported client size (the reshape callback's work).
void note_window_size(int32_t w, int32_t h);

// Alt+Enter: advances (requested mode, smooth) through windowed, stretched sharp, stretched
// smooth, kept aspect sharp, kept aspect smooth and back to windowed.
void advance_fullscreen_cycle();

// What render_frame must ask of the window system before drawing a frame of w x h.
struct window_actions {
    bool reshape = false; // glutReshapeWindow(reshape_width, reshape_height)
    int32_t reshape_width = 0;
    int32_t reshape_height = 0;
    bool enter_fullscreen = false; // glutFullScreen
    bool redisplay = false;        // glutPostRedisplay
};

// Applies the window size rule and a waiting full-screen request for a frame of w x h.
window_actions apply_window_rules(int32_t w, int32_t h);

// Where a frame of w x h goes in a window of W x H: the inclusive rectangle (x0, y0)-(x1, y1),
// whether black bars fill the rest, and whether filtering is linear.
struct destination_rect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool letterbox = false;
    bool linear = false;
};

destination_rect frame_destination(int32_t window_w, int32_t window_h, int32_t w, int32_t h,
                                   int32_t fullscreen_mode, bool smooth);

} // namespace tervala
