// The window's size and full-screen state and the decisions a paint takes from them: the window
// size rule, entering and leaving full screen, and where the frame goes in the window. The state
// lives on the window thread (the key intake that writes the full-screen request runs there too);
// the fields are atomics so that tests may read them from anywhere.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/frame_renderer.h"

namespace tervala {

inline constexpr int32_t start_width = 640; // the window's client size at start, a frame's size
inline constexpr int32_t start_height = 400;

// What a paint must ask of the window system before drawing a frame of w x h.
struct window_actions {
    bool reshape = false; // resize_window(reshape_width, reshape_height)
    int32_t reshape_width = 0;
    int32_t reshape_height = 0;
    bool enter_fullscreen = false;
    bool redisplay = false; // request_paint
};

class window_state {
  public:
    // Records a reported client size (the resize event's work).
    void note_window_size(int32_t w, int32_t h);
    // Alt+Enter: advances (requested mode, smooth) through windowed, stretched sharp, stretched
    // smooth, kept aspect sharp, kept aspect smooth and back to windowed.
    void advance_fullscreen_cycle();
    // Applies the window size rule and a waiting full-screen request for a frame of w x h.
    window_actions apply_window_rules(int32_t w, int32_t h);

    std::atomic<int32_t> width{start_width}; // client size last reported
    std::atomic<int32_t> height{start_height};
    std::atomic<int32_t> previous_width{start_width}; // and the size before that
    std::atomic<int32_t> previous_height{start_height};
    std::atomic<int32_t> target_width{start_width}; // frame size the window is made to follow
    std::atomic<int32_t> target_height{start_height};
    std::atomic<int32_t> reshape_pending{1};     // a reshape was requested and not yet reported
    std::atomic<int32_t> resized{0};             // set by a resize, cleared by the next paint
    std::atomic<int32_t> window_locked{1};       // force the client size back to the frame size
    std::atomic<int32_t> fullscreen_mode{0};     // 0 windowed, 1 stretched, 2 kept aspect
    std::atomic<int32_t> fullscreen_request{-1}; // requested fullscreen_mode, -1 none
    std::atomic<int32_t> smooth_fullscreen{0};   // linear filtering in full screen
    uint64_t uploaded_order = 0;                 // the frame whose pixels the window holds
    bool rows_unshown = false; // rows were drawn but not shown (paused): show the whole next one
    std::atomic<int32_t> filter_changed{0}; // smoothing changed, cleared by the next paint
};

// Where a frame of w x h goes in a window of W x H.
frame_placement frame_destination(int32_t window_w, int32_t window_h, int32_t w, int32_t h,
                                  int32_t fullscreen_mode, bool smooth);

} // namespace tervala
