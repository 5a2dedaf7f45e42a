// Drawing a finished pixel frame into the window, the same way on every window system.
#pragma once

#include <cstdint>

namespace tervala {

// A frame: width x height words 0xAARRGGBB, top row first.
struct frame_view {
    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// Where the frame goes in the window: the inclusive rectangle (x0, y0)-(x1, y1) from the top
// left, whether black bars fill the rest, and whether filtering is linear.
struct frame_placement {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool letterbox = false;
    bool linear = false;
};

// The pixel rows of a frame that must be uploaded before it is drawn.
struct frame_rows {
    int32_t first = 0;
    int32_t last = -1; // none when last < first
    bool all = false;  // the whole frame, whatever was uploaded before
};

// Window thread, inside a paint: draws the frame into the back buffer of a window of
// window_w x window_h. The given rows of the frame are uploaded over the last upload (all of them
// the first time or when the size changed). With rows_only, the back buffer still holds the frame
// drawn last in the same place, so only the uploaded rows are drawn again. True when only those
// rows were drawn (none when the upload is empty).
bool draw_frame(const frame_view& frame, const frame_rows& upload, const frame_placement& placement,
                int32_t window_w, int32_t window_h, bool rows_only);

} // namespace tervala
