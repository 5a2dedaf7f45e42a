// The window size rule, the full-screen cycle and the frame's place in the window.
#include "console/window_state.h"

namespace tervala {

// The old size is saved before it is overwritten. Clearing reshape_pending counts the requested
// reshape as done, which lets apply_window_rules take a waiting full-screen request.
void window_state::note_window_size(int32_t w, int32_t h) {
    previous_width = width.load();
    previous_height = height.load();
    width = w;
    height = h;
    reshape_pending = 0;
    resized = 1;
}

// Starts from a waiting request, else the current mode. Traced: (0, sharp) to request 1; (1,
// sharp) to smooth, mode kept; (1, smooth) to 2 sharp; (2, sharp) to smooth; (2, smooth) to 0.
void window_state::advance_fullscreen_cycle() {
    const int32_t mode = fullscreen_mode;
    const int32_t request = fullscreen_request;
    const int32_t m = request != -1 ? request : mode;
    const int32_t s = smooth_fullscreen;
    int32_t next = m;
    if (m == 2 && s == 1) {
        next = 0;
    } else if (s == 0 && m != 0) {
        smooth_fullscreen = 1;
        filter_changed = 1; // no new mode, so only a paint shows the change
    } else {
        next = m + 1;
        smooth_fullscreen = 0;
    }
    if (next != mode) fullscreen_request = next;
}

window_actions window_state::apply_window_rules(int32_t w, int32_t h) {
    window_actions actions;
    const int32_t request = fullscreen_request;
    // Windowed with nothing requested, the window follows the frame. Once unlocked, a window of
    // another size is reshaped only when the frame size itself changes.
    if (fullscreen_mode == 0 && request == -1) {
        const bool target_changed = target_width != w || target_height != h;
        target_width = w;
        target_height = h;
        if ((width != w || height != h) && (window_locked != 0 || target_changed)) {
            actions.reshape = true;
            actions.reshape_width = w;
            actions.reshape_height = h;
            actions.redisplay = true;
            reshape_pending = 1;
        }
    }
    // A request waits while a reshape is outstanding. Switching between 1 and 2 changes only the
    // mode, and leaving full screen reshapes to the frame size. The request is dropped in every
    // case, even 0 while windowed.
    if (reshape_pending == 0 && request != -1) {
        if (request == 1 || request == 2) {
            if (fullscreen_mode == 0) actions.enter_fullscreen = true;
            fullscreen_mode = request;
        } else if (request == 0 && fullscreen_mode != 0) {
            reshape_pending = 1;
            actions.reshape = true;
            actions.reshape_width = w;
            actions.reshape_height = h;
            actions.redisplay = true;
            fullscreen_mode = 0;
        }
        fullscreen_request = -1;
    }
    return actions;
}

frame_placement frame_destination(int32_t window_w, int32_t window_h, int32_t w, int32_t h,
                                  int32_t fullscreen_mode, bool smooth) {
    frame_placement d;
    d.linear = fullscreen_mode != 0 && smooth;
    // All corners are inclusive. A window at the frame's exact size, or windowed, gets the frame
    // one to one without filtering.
    if ((window_w == w && window_h == h) || fullscreen_mode == 0) {
        d.x1 = w - 1;
        d.y1 = h - 1;
        d.linear = false;
        return d;
    }
    // Aspect ratios compared exactly as cross products.
    const int64_t window_aspect = int64_t{window_w} * h, frame_aspect = int64_t{w} * window_h;
    if (fullscreen_mode == 1 || window_aspect == frame_aspect) {
        d.x1 = window_w - 1;
        d.y1 = window_h - 1;
        return d;
    }
    d.letterbox = true;
    // For example, with a 1920x1080 window and a 640x400 frame, 768000 > 691200, so dw = 1728 and
    // x0 = 960 - 864 = 96, which gives columns 96-1823.
    if (window_aspect > frame_aspect) {
        const auto dw = static_cast<int32_t>(int64_t{window_h} * w / h);
        d.x0 = window_w / 2 - dw / 2;
        d.x1 = d.x0 + dw - 1;
        d.y1 = window_h - 1;
    } else {
        const auto dh = static_cast<int32_t>(int64_t{window_w} * h / w);
        d.y0 = window_h / 2 - dh / 2;
        d.y1 = d.y0 + dh - 1;
        d.x1 = window_w - 1;
    }
    return d;
}

} // namespace tervala
