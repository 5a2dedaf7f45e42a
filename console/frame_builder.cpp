// Frames of the text page: the changed cells redrawn over the previous frame.
#include "console/frame_builder.h"

#include <algorithm>
#include <cstring>

#include "core/runtime_error.h"

namespace tervala {

// The foreground comes from the low four attribute bits and the background from bits 4 to 6, so
// backgrounds only ever use entries 0 to 7.
const std::array<uint32_t, colour_count> standard_colors = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

bool frame_builder::build(int64_t now_ms) {
    // One snapshot per pass, so the comparison and the drawing below both read the same cells.
    page_.copy_cells(page_cells_);
    // The phase flips every half period: at 700 ms, 700 / 256 = 2 and 2 & 1 = 0, so the cursor is
    // off; at 800 ms, 800 / 256 = 3, so it is on.
    const int64_t phase = (now_ms / blink_half_period_ms) & 1;
    // The page counts cursor positions from 1; the loops below count from 0.
    const int cursor_col = page_.cursor_col() - 1;
    const int cursor_row = page_.cursor_row() - 1;
    // A hidden cursor that stays hidden counts as unchanged even when its position moved.
    const bool cursor_on = page_.cursor_visible() && phase == 1;
    // The cell the cursor is drawn in, now and in the last frame.
    const bool cursor_cell_changed =
        cursor_on != cursor_shown_ ||
        (cursor_on && (cursor_col != cursor_col_ || cursor_row != cursor_row_));
    bool compare = previous_valid_;
    // Nothing visible changed, so no slot is claimed. The first build never takes this path,
    // because previous_valid_ starts false.
    if (compare && page_cells_ == last_cells_ && !cursor_cell_changed) return false;

    // When no slot is free, this may hand back the oldest ready frame, which is then overwritten.
    const int slot = slots_.claim();
    if (slot < 0) {
        alert_text("Software frame buffer: Failed to find available frame");
        return false;
    }
    slots_.prepare(slot, frame_width, frame_height);
    uint32_t* pixels = slots_[slot].pixels.get();
    if (compare) {
        // The base is the newest ready or shown frame, so the cells skipped below keep that
        // frame's pixels.
        const int previous = slots_.newest_finished(slot);
        if (previous >= 0) {
            std::memcpy(pixels, slots_[previous].pixels.get(),
                        static_cast<std::size_t>(frame_width) * frame_height * 4);
        } else {
            alert_text("Text Screen Update: Failed to locate previous frame's data for comparison");
            // Without a base, every cell is drawn and the changed range covers the whole frame.
            compare = false;
        }
    }

    // The sentinels start past both ends, so the first drawn cell sets both of them.
    int first_row = page_rows, last_row = -1; // cell rows redrawn
    for (int row = 0; row < page_rows; ++row) {
        for (int col = 0; col < page_columns; ++col) {
            // Each cell is two bytes, a code and then an attribute, with rows stored one after
            // another.
            const std::size_t at = (static_cast<std::size_t>(row) * page_columns + col) * 2;
            const uint8_t code = page_cells_[at], attribute = page_cells_[at + 1];
            const bool draw_cursor = cursor_on && col == cursor_col && row == cursor_row;
            const bool had_cursor = cursor_shown_ && col == cursor_col_ && row == cursor_row_;
            // A cell is skipped only when its code, its attribute and whether it holds the cursor
            // all match the last frame.
            if (compare && code == last_cells_[at] && attribute == last_cells_[at + 1] &&
                draw_cursor == had_cursor)
                continue;
            first_row = std::min(first_row, row);
            last_row = std::max(last_row, row);
            const uint32_t fg = standard_colors[attribute & 15];
            // For attribute 0x1E, the foreground is entry 14 and the background is entry 1.
            const uint32_t bg = standard_colors[(attribute >> 4) & 7];
            uint32_t* origin = pixels + static_cast<std::size_t>(row) * glyph_height * frame_width +
                               col * glyph_width;
            for (int y = 0; y < glyph_height; ++y) {
                uint32_t* out = origin + static_cast<std::size_t>(y) * frame_width;
                // The cursor row is painted solid in the foreground colour in place of that row of
                // the glyph.
                if (draw_cursor && y == cursor_pixel_row) {
                    std::fill(out, out + glyph_width, fg);
                    continue;
                }
                const uint8_t bits = glyph_row(code, y);
                for (int x = 0; x < glyph_width; ++x)
                    out[x] = (bits << x) & 0x80 ? fg : bg;
            }
        }
    }

    // Cell rows 2 to 3 give pixel rows 32 to 63. If no cell was drawn, first_changed ends above
    // last_changed.
    slots_[slot].first_changed = compare ? first_row * glyph_height : 0;
    slots_[slot].last_changed = compare ? (last_row + 1) * glyph_height - 1 : frame_height - 1;
    // The state of this frame is recorded so that the next build compares against it.
    last_cells_ = page_cells_;
    cursor_shown_ = cursor_on;
    cursor_col_ = cursor_col;
    cursor_row_ = cursor_row;
    previous_valid_ = true;
    // The release store publishes the pixels and the changed range to the window thread before it
    // can see the slot as ready.
    slots_.finish(slot);
    return true;
}

} // namespace tervala
