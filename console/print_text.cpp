/*
 * Writes printed text into the write page's cells. print_bytes walks each byte, storing glyphs
 * through put_cell and acting on control codes, while print_newline moves to the next row and
 * scrolls only rows top_row..bottom_row. A glyph that passes the last column either starts a new
 * row at once or, as the final byte of an item printed without a line end, holds the cursor in the
 * last column with pending_wrap set, and the next print settles it. The fit check only moves to a
 * new row and never prints.
 */
#include "console/print_text.h"

#include "console/screen_control.h"
#include "console/screen_image.h"
#include "platform/clock.h"
#include "services/runtime_error.h"

namespace tervala {
namespace {

// The bell: the program thread stops for a quarter of a second and nothing is stored.
void bell_pause() { sleep_ms(250); }

// Cursor movement codes 28-31 within the print region; they never scroll.
void cursor_right(screen_image& page) {
    // A cursor below the print region stays put. At the region's bottom-right cell it also stays,
    // since moving on would need a scroll. From the last column of any other row it goes to column
    // 1 of the next row.
    const int row = page.cursor_row, col = page.cursor_col;
    if (row > page.bottom_row) return;
    if (row < page.bottom_row || col < page.width) {
        if (col + 1 > page.width) {
            page.cursor_col = 1;
            page.cursor_row = static_cast<int16_t>(row + 1);
        } else {
            page.cursor_col = static_cast<int16_t>(col + 1);
        }
    }
}

void cursor_left(screen_image& page) {
    const int row = page.cursor_row, col = page.cursor_col;
    // Column 1 of the top row, or any column 1 below the region, is a stop; any other column 1
    // goes to the last column of the row above.
    if (col == 1 && (row == page.top_row || row > page.bottom_row)) return;
    if (col - 1 == 0) {
        page.cursor_row = static_cast<int16_t>(row - 1);
        page.cursor_col = static_cast<int16_t>(page.width);
    } else {
        page.cursor_col = static_cast<int16_t>(col - 1);
    }
}

} // namespace

void put_cell(uint8_t code) {
    screen_image& page = *write_page;
    // The attribute byte follows the code byte, so each cell is two bytes.
    uint8_t* cell = page.cells + cell_offset(page, page.cursor_row, page.cursor_col);
    cell_store(cell, code);
    cell_store(cell + 1, current_attribute(page));
}

void print_newline() {
    screen_image& page = *write_page;
    const int row = page.cursor_row + 1;
    page.cursor_col = 1;
    if (row <= page.bottom_row) {
        page.cursor_row = static_cast<int16_t>(row);
        return;
    }
    // Scroll: rows top_row+1..bottom_row are copied up one row in ascending byte order, so each
    // source byte is read before it is overwritten. With width 80, top 1 and bottom 24, rows are
    // 160 bytes and 23 × 160 = 3680 bytes move, then row 24 is blanked. A cursor on the row below
    // the region also ends on bottom_row.
    const std::size_t row_bytes = static_cast<std::size_t>(page.width) * 2;
    uint8_t* top = page.cells + cell_offset(page, page.top_row, 1);
    const std::size_t moved = row_bytes * static_cast<std::size_t>(page.bottom_row - page.top_row);
    for (std::size_t i = 0; i < moved; ++i)
        cell_store(top + i, cell_load(top + i + row_bytes));
    const uint8_t attribute = current_attribute(page);
    uint8_t* bottom = page.cells + cell_offset(page, page.bottom_row, 1);
    for (std::size_t i = 0; i < row_bytes; i += 2) {
        cell_store(bottom + i, 32);
        cell_store(bottom + i + 1, attribute);
    }
    page.cursor_row = page.bottom_row;
}

void print_bytes(std::string_view text, bool newline) {
    if (pending_error() != 0) return;
    screen_image& page = *write_page;
    // A held cursor: new text ends the row first. An empty item with a line end only drops the
    // hold, so the closing line end gives one row break, not two. An empty item without a line end
    // keeps the hold.
    if (page.pending_wrap != 0) {
        if (!text.empty()) {
            page.pending_wrap = 0;
            print_newline();
        } else if (newline) {
            page.pending_wrap = 0;
        }
    }
    bool row_break = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<uint8_t>(text[i]);
        const bool last = i + 1 == text.size();
        // row_break tells only whether the final byte ended in a row break, so it is reset for
        // each byte.
        row_break = false;
        // Steps a glyph forward: store it, advance, and wrap or hold at the right edge.
        auto print_glyph = [&](uint8_t code) {
            put_cell(code);
            page.cursor_col = static_cast<int16_t>(page.cursor_col + 1);
            // Past the right edge: when more bytes follow or a line end was asked for, the next
            // row starts now and the closing line end is skipped. On the last byte of a
            // no-line-end item the cursor is held in the last column instead.
            if (page.cursor_col > page.width) {
                if (newline || !last) {
                    print_newline();
                    row_break = true;
                } else {
                    page.cursor_col = static_cast<int16_t>(page.width);
                    page.pending_wrap = 1;
                }
            }
        };
        switch (b) {
        case 7:
            bell_pause();
            break;
        case 9: {
            // At least one space, then on to the next column 8k + 1.
            int before;
            do {
                row_break = false;
                before = page.cursor_col;
                print_glyph(32);
            } while (before % 8 != 0);
            break;
        }
        case 10:
        case 13:
            print_newline();
            break;
        case 11:
            page.cursor_col = 1;
            page.cursor_row = page.top_row;
            break;
        case 12:
            clear_screen();
            break;
        case 28:
            cursor_right(page);
            break;
        case 29:
            cursor_left(page);
            break;
        case 30:
            // Codes 30 and 31 move one row only while the cursor stays inside the print region; a
            // cursor outside it does not move.
            if (page.top_row < page.cursor_row && page.cursor_row <= page.bottom_row)
                page.cursor_row = static_cast<int16_t>(page.cursor_row - 1);
            break;
        case 31:
            if (page.top_row <= page.cursor_row && page.cursor_row < page.bottom_row)
                page.cursor_row = static_cast<int16_t>(page.cursor_row + 1);
            break;
        default:
            print_glyph(b);
            break;
        }
    }
    // Codes 10 and 13 leave row_break false, so an item ending in one of them still gets this
    // second row end.
    if (newline && !row_break) print_newline();
}

void print_text(const rt_string* text, bool newline) {
    // A null string prints as an empty item, which still ends the row when newline is set.
    print_bytes(text ? string_view_of(text) : std::string_view{}, newline);
}

void print_fit_check_length(int32_t length) {
    const screen_image& page = *write_page;
    // No new row is started while the cursor is held or at column 1, where a new row offers no
    // more room. Otherwise the item covers col..col+length-1: at column 75 of 80, length 6 ends at
    // 80 and fits, while length 7 ends at 81 and starts a new row.
    if (page.pending_wrap != 0 || page.cursor_col == 1) return;
    if (page.cursor_col + length - 1 > page.width) print_newline();
}

void print_fit_check(const rt_string* text) {
    print_fit_check_length(text ? text->length : 0);
}

} // namespace tervala
