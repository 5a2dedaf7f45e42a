// Painting the newest frame into the window.
#include "console/presenter.h"

#include "core/host_state.h"
#include "platform/frame_renderer.h"
#include "platform/window.h"

namespace tervala {

void paint_window(console& con) {
    bool taken = false;
    const int slot = con.frames.take_newest(taken);
    if (slot < 0) return;
    window_state& window = con.window;
    const bool resized = window.resized != 0;
    window.resized = 0;
    window.filter_changed = 0;
    const frame_slot& frame = con.frames[slot];
    const int32_t w = frame.width, h = frame.height;

    const window_actions actions = window.apply_window_rules(w, h);
    if (actions.reshape) resize_window(actions.reshape_width, actions.reshape_height);
    if (actions.enter_fullscreen) enter_full_screen();
    if (actions.redisplay) request_paint();

    const int32_t window_w = window.width, window_h = window.height;
    const frame_placement placement = frame_destination(
        window_w, window_h, w, h, window.fullscreen_mode, window.smooth_fullscreen != 0);
    // A frame that follows the one uploaded last needs only its changed rows; after frames were
    // skipped, or for the first one, the whole frame goes up.
    frame_rows upload;
    const uint64_t order = frame.order.load();
    if (taken) {
        if (order == con.window.uploaded_order + 1) {
            upload.first = frame.first_changed;
            upload.last = frame.last_changed;
        } else {
            upload.all = true;
        }
        con.window.uploaded_order = order;
    }
    // Only the changed rows are drawn when nothing moved the window's contents and either the
    // back buffer still holds the last paint (then swapped as usual) or the window system can
    // show a band of rows without a swap (then only that band is shown: a blinking cursor costs
    // one row, not the whole window).
    const bool undisturbed = !resized && !actions.reshape && !actions.enter_fullscreen;
    const bool kept = back_buffer_age() == 1;
    const bool band = back_buffer_rows_showable() && !window.rows_unshown; // asked at every paint
    const bool drew_rows = draw_frame({frame.pixels.get(), w, h}, upload, placement, window_w,
                                      window_h, undisturbed && (kept || band));
    if (host_state.paused.load()) {
        window.rows_unshown = true;
        return;
    }
    if (drew_rows && !kept) {
        if (upload.last >= upload.first)
            show_back_buffer_rows(upload.first, upload.last, window_w, window_h);
        return;
    }
    show_back_buffer();
    window.rows_unshown = false;
}

void refresh_window(console& con) {
    if (con.frames.newer_frame_ready() || con.window.fullscreen_request != -1 ||
        con.window.resized != 0 || con.window.filter_changed != 0)
        request_paint();
}

void window_resized(console& con, int32_t width, int32_t height) {
    con.window.note_window_size(width, height);
    request_paint();
}

} // namespace tervala
