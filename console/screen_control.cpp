/*
 * Each operation checks every supplied argument, marked in its given bits, before changing the
 * write page, so a rejected call leaves the page as it was. fill_rows is the shared blanking step.
 */
#include "console/screen_control.h"

#include "console/screen_image.h"
#include "services/runtime_error.h"

namespace tervala {
namespace {

// Blanks rows first..last inclusive. Rows 1..24 at width 80 are 24 × 80 × 2 = 3840 bytes.
void fill_rows(screen_image& page, int first, int last, uint8_t attribute) {
    if (first > last) return;
    uint8_t* p = page.cells + cell_offset(page, first, 1);
    const std::size_t bytes = static_cast<std::size_t>(last - first + 1) * page.width * 2;
    for (std::size_t i = 0; i < bytes; i += 2) {
        cell_store(p + i, 32);
        cell_store(p + i + 1, attribute);
    }
}

} // namespace

void clear_screen(int32_t method, uint32_t fill, uint32_t given) {
    if (pending_error() != 0) return;
    screen_image& page = *write_page;
    if ((given & clear_fill_given) && fill > page.color_mask) return raise_error(5);
    if (!(given & clear_fill_given)) fill = page.background;
    if ((given & clear_method_given) && (method < 0 || method > 2)) return raise_error(5);
    // The cursor and drawing state are reset before the method is checked, so method 1 still homes
    // the cursor but clears no cells.
    page.cursor_row = page.top_row;
    page.cursor_col = 1;
    page.draw_angle = 0.0;
    page.draw_scale = 1.0;
    // The foreground's bit 4 becomes blink bit 7: foreground 20 with fill 1 gives 4 | 16 | 128 =
    // 148. Only fill AND 7 is used, although any value up to color_mask passes.
    const auto attribute = static_cast<uint8_t>((page.foreground & 15) | ((fill & 7) << 4) |
                                                ((page.foreground & 16) << 3));
    if (!(given & clear_method_given)) {
        fill_rows(page, page.top_row, page.bottom_row, attribute);
        // The row below the region, row 25 on an 80 × 25 page, is cleared too.
        if (page.height > page.bottom_row) fill_rows(page, page.height, page.height, attribute);
    } else if (method == 0) {
        fill_rows(page, 1, page.height, attribute);
    } else if (method == 2) {
        fill_rows(page, page.top_row, page.bottom_row, attribute);
    }
}

void set_color(uint32_t fore, uint32_t back, uint32_t /*border*/, uint32_t given) {
    if (pending_error() != 0) return;
    // With nothing given, the call returns before any range check.
    if ((given & (color_fore_given | color_back_given | color_border_given)) == 0) return;
    screen_image& page = *write_page;
    if (((given & color_fore_given) && fore > 31) || ((given & color_back_given) && back > 15))
        return raise_error(5);
    if (given & color_fore_given) page.foreground = fore;
    // A background of 12 is stored as 4.
    if (given & color_back_given) page.background = back & 7;
}

void locate_cursor(int32_t row, int32_t col, int32_t visible, int32_t start, int32_t stop,
                   uint32_t given) {
    if (pending_error() != 0) return;
    screen_image& page = *write_page;
    const bool row_given = given & locate_row_given, col_given = given & locate_col_given;
    const bool visible_given = given & locate_visible_given;
    const bool start_given = given & locate_start_given, stop_given = given & locate_stop_given;
    // The row must lie in the print region or be the page's last row.
    if (row_given && (row < page.top_row || (row != page.height && row > page.bottom_row)))
        return raise_error(5);
    if ((col_given && (col < 1 || col > page.width)) ||
        (visible_given && visible != 0 && visible != 1) ||
        (start_given && (start < 0 || start > 31)) || (stop_given && (stop < 0 || stop > 31)))
        return raise_error(5);
    if (row_given) {
        page.cursor_row = static_cast<int16_t>(row);
        // An explicit row or column ends a held last-column wrap.
        page.pending_wrap = 0;
    }
    if (col_given) {
        page.cursor_col = static_cast<int16_t>(col);
        page.pending_wrap = 0;
    }
    if (!row_given && !col_given && page.pending_wrap != 0) page.pending_wrap = 2;
    if (visible_given) page.cursor_visible = visible != 0;
    if (start_given) page.cursor_start = static_cast<uint8_t>(start);
    if (stop_given) page.cursor_stop = static_cast<uint8_t>(stop);
    // Visibility and shape are copied to every other screen page, while the cursor position stays
    // separate for each page.
    if (page.image_flags & image_is_screen_page) {
        for (screen_image& other : screen_pages) {
            if (&other == &page || !(other.image_flags & image_is_screen_page)) continue;
            if (visible_given) other.cursor_visible = page.cursor_visible.load();
            if (start_given || stop_given) {
                other.cursor_start = page.cursor_start.load();
                other.cursor_stop = page.cursor_stop.load();
            }
        }
    }
}

} // namespace tervala
