/*
 * Renders the text page into pixel frames. display_update claims a frame slot, snapshots the
 * page's cells and palette, and compares them, the blink and cursor phases and the cursor position
 * with the previous pass; if nothing changed it releases the slot. Otherwise it copies the newest
 * finished frame and redraws only the cells that differ, or every cell when there is no usable
 * previous frame or the palette or size changed. The file-local state persists between passes, and
 * presentation_startup resets it together with the frame slots and counters.
 */
#include "console/display_update.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/glyphs.h"
#include "console/screen_image.h"
#include "host/host_state.h"
#include "services/runtime_error.h"

namespace tervala {

frame_slots screen_frames;
std::atomic<int32_t> blink_counter{0};
std::atomic<uint64_t> last_completed_order{0};

namespace {

// What the last frame showed; display thread only.
struct display_side_state {
    std::vector<uint8_t> last_cells;
    uint32_t last_palette[256] = {};
    int blink_phase = 0;
    int cursor_phase = 0;
    int cursor_col = -1; // 0-based cell of the last frame's cursor
    int cursor_row = -1;
    bool previous_valid = false;
    std::vector<uint8_t> page_cells; // snapshot of the page for this pass
};

display_side_state last;

// Sets bit y for each row from first to last_row, clamped to 0..31 to fit the mask.
uint32_t rows_from(int first, int last_row) {
    uint32_t mask = 0;
    for (int y = std::max(first, 0); y <= last_row && y < 32; ++y)
        mask |= 1u << y;
    return mask;
}

} // namespace

// Maps the cursor start and stop to glyph rows for a font h rows high; b is the bottom row, 14 for
// 16-row fonts. With h = 16: s = e = 6 gives row 14 only, s = e = 2 gives row 2, and s = 2, e = 4
// gives rows 12 to 14.
uint32_t cursor_row_mask(int s, int e, int h) {
    const int b = h == 16 ? 14 : h - 1;
    const auto from_bottom = [b](int n) { return rows_from(b - n + 1, b); };
    if (e == 0) return s == 0 ? 1u : 0u;
    if (e < s) return e >= h ? 0u : rows_from(e, h - 1);
    if (s == e) return s <= 3 ? rows_from(s, s) : from_bottom(1);
    if (s >= 3) {
        if (e == s + 1) return from_bottom(2);
        if (e == s + 2) return from_bottom(3);
        return rows_from(h / 2, h - 1);
    }
    if (s == 2) {
        if (e == 3) return rows_from(2, 3);
        if (e == 4) return from_bottom(3);
        return rows_from(2, h - 1);
    }
    return e <= 3 ? rows_from(s, e) : rows_from(s, h - 1);
}

void presentation_startup() {
    screen_frames.reset();
    last = display_side_state{};
    blink_counter.store(0);
    last_completed_order.store(0);
}

void blink_tick() {
    blink_counter.fetch_add(1, std::memory_order_relaxed);
}

void display_update() {
    const int slot = screen_frames.claim();
    if (slot < 0) {
        alert_text("Software frame buffer: Failed to find available frame");
        return;
    }
    const screen_image& page = *display_page.load(std::memory_order_acquire);
    const int fw = font_width(page.font), fh = font_height(page.font);
    const int columns = page.width, rows = page.height;
    const int frame_w = columns * fw, frame_h = rows * fh;
    const uint64_t order = screen_frames[slot].order.load(std::memory_order_relaxed);

    // Cells are compared only when a previous pass drew and the page size is unchanged; a new size
    // resets the saved cells.
    bool compare = last.previous_valid;
    const std::size_t cell_bytes = static_cast<std::size_t>(columns) * rows * 2;
    if (last.last_cells.size() != cell_bytes) {
        last.last_cells.assign(cell_bytes, 0);
        compare = false;
    }
    last.page_cells.resize(cell_bytes);
    for (std::size_t i = 0; i < cell_bytes; ++i)
        last.page_cells[i] = cell_load(page.cells + i);

    if (!compare) {
        std::memcpy(last.last_palette, page.palette, sizeof last.last_palette);
    } else if (std::memcmp(last.last_palette, page.palette, sizeof last.last_palette) != 0) {
        std::memcpy(last.last_palette, page.palette, sizeof last.last_palette);
        compare = false;
    }
    bool changed = compare && last.page_cells != last.last_cells;

    // Blink and cursor share one phase, which flips every 8 ticks of blink_counter: ticks 0 to 7
    // give 0, and ticks 8 to 15 give 1.
    const int phase = (blink_counter.load(std::memory_order_relaxed) >> 3) & 1;
    const int blink_phase = phase, cursor_phase = phase;
    int cursor_col = page.cursor_col.load(std::memory_order_relaxed) - 1;
    int cursor_row = page.cursor_row.load(std::memory_order_relaxed) - 1;
    // With pending_wrap at 2 and a row below, the cursor is shown at the start of the next row.
    if (page.pending_wrap.load(std::memory_order_relaxed) == 2 && cursor_row + 1 < rows) {
        cursor_col = 0;
        cursor_row += 1;
    }
    const bool cursor_moved = cursor_col != last.cursor_col || cursor_row != last.cursor_row;
    if (compare) {
        changed = changed || blink_phase != last.blink_phase || cursor_phase != last.cursor_phase ||
                  cursor_moved;
    } else {
        changed = true;
    }

    // Changes auto_display from -1 to 0 and leaves any other value as it is.
    auto finish_pass = [] {
        int32_t one_more = -1;
        host_state.auto_display.compare_exchange_strong(one_more, 0);
    };
    if (!changed) {
        screen_frames.release(slot);
        last_completed_order.store(order);
        finish_pass();
        return;
    }

    screen_frames.prepare(slot, frame_w, frame_h);
    uint32_t* pixels = screen_frames[slot].pixels.get();
    if (compare) {
        const int previous = screen_frames.newest_finished(slot);
        if (previous >= 0 && screen_frames[previous].width == frame_w &&
            screen_frames[previous].height == frame_h) {
            // Cells skipped below keep the pixels copied from the newest finished frame of the
            // same size.
            std::memcpy(pixels, screen_frames[previous].pixels.get(),
                        static_cast<std::size_t>(frame_w) * frame_h * 4);
        } else {
            if (previous < 0)
                alert_text("Text Screen Update: Failed to locate previous frame's data for "
                           "comparison");
            compare = false;
        }
    }

    const bool cursor_on =
        page.cursor_visible.load(std::memory_order_relaxed) == 1 && cursor_phase == 1;
    const uint32_t cursor_mask =
        cursor_row_mask(page.cursor_start.load(std::memory_order_relaxed),
                        page.cursor_stop.load(std::memory_order_relaxed), fh);
    const bool double_width = fw == 16;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            const std::size_t at = (static_cast<std::size_t>(row) * columns + col) * 2;
            const uint8_t code = last.page_cells[at], attribute = last.page_cells[at + 1];
            const bool is_cursor = col == cursor_col && row == cursor_row;
            const bool was_cursor = col == last.cursor_col && row == last.cursor_row;
            // A cell is redrawn when its code or attribute changed, when it blinks and the phase
            // flipped, when it holds the cursor and the phase flipped, or when it held the cursor
            // before a move.
            if (compare && code == last.last_cells[at] && attribute == last.last_cells[at + 1] &&
                (!(attribute & 0x80) || blink_phase == last.blink_phase) &&
                (!is_cursor || cursor_phase == last.cursor_phase) && (!was_cursor || !cursor_moved))
                continue;
            last.last_cells[at] = code;
            last.last_cells[at + 1] = attribute;
            const int background = (attribute >> 4) & 7;
            // Attribute bit 0x80 blinks: in phase 1 the foreground takes the background colour,
            // hiding the glyph, while the cursor keeps the plain foreground.
            const int foreground =
                (attribute & 0x80) && blink_phase == 1 ? background : attribute & 15;
            const uint32_t fg = last.last_palette[foreground], bg = last.last_palette[background];
            const uint32_t cursor_color = last.last_palette[attribute & 15];
            const bool draw_cursor = cursor_on && is_cursor;
            uint32_t* origin = pixels + static_cast<std::size_t>(row) * fh * frame_w + col * fw;
            for (int y = 0; y < fh; ++y) {
                uint32_t* out = origin + static_cast<std::size_t>(y) * frame_w;
                if (draw_cursor && (cursor_mask >> y & 1)) {
                    std::fill(out, out + fw, cursor_color);
                    continue;
                }
                const uint8_t bits = glyph_row(page.font, code, y);
                for (int x = 0; x < 8; ++x) {
                    // Bit 7 is the leftmost pixel, and with 16-pixel cells each glyph bit covers
                    // two pixels.
                    const uint32_t color = (bits << x) & 0x80 ? fg : bg;
                    if (double_width) {
                        out[2 * x] = color;
                        out[2 * x + 1] = color;
                    } else {
                        out[x] = color;
                    }
                }
            }
        }
    }

    // These are saved only after drawing, so the next pass compares against what this frame shows.
    last.blink_phase = blink_phase;
    last.cursor_phase = cursor_phase;
    last.cursor_col = cursor_col;
    last.cursor_row = cursor_row;
    last.previous_valid = true;
    screen_frames.finish(slot);
    last_completed_order.store(order);
    finish_pass();
}

} // namespace tervala
