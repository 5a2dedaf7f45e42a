// Turns the text page into pixel frames on the display thread: only the cells that changed since
// the last frame are redrawn, over a copy of the newest earlier frame. Frames go to the window
// thread through the frame slots.
#pragma once

#include <array>
#include <cstdint>

#include "console/frame_slots.h"
#include "console/glyphs.h"
#include "console/text_page.h"

namespace tervala {

inline constexpr int32_t frame_width = page_columns * glyph_width; // 640
inline constexpr int32_t frame_height = page_rows * glyph_height;  // 400
inline constexpr int cursor_pixel_row = 14; // the cursor underlines the cell's 15th pixel row
inline constexpr int64_t blink_half_period_ms = 256; // the cursor shows for this long, then not

// The 16 colours, 0xAARRGGBB.
extern const std::array<uint32_t, colour_count> standard_colors;

class frame_builder {
  public:
    frame_builder(const text_page& page, frame_slots& slots) : page_(page), slots_(slots) {}

    // Display thread: renders the page as it shows at now_ms (the cursor blinks by the clock)
    // into a new frame when anything visible changed; true when a new frame is ready.
    bool build(int64_t now_ms);

    // When the cursor next turns on or off after now_ms.
    static int64_t next_blink_change(int64_t now_ms) {
        return (now_ms / blink_half_period_ms + 1) * blink_half_period_ms;
    }

  private:
    using cells_t = std::array<uint8_t, page_columns * page_rows * 2>;

    const text_page& page_;
    frame_slots& slots_;
    // What the last frame showed; display thread only.
    cells_t last_cells_{};
    cells_t page_cells_{};      // snapshot of the page for this pass
    bool cursor_shown_ = false; // the last frame drew the cursor
    int cursor_col_ = -1;       // 0-based cell of the last frame's cursor
    int cursor_row_ = -1;
    bool previous_valid_ = false;
};

} // namespace tervala
