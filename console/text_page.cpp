// Printing, clearing and cursor placement on the text page.
#include "console/text_page.h"

#include "core/host_state.h"
#include "core/runtime_error.h"
#include "platform/clock.h"

namespace tervala {

namespace {

constexpr uint8_t bell = 7;
constexpr uint8_t space = 32;
constexpr int normal_foreground = 7;
constexpr uint32_t bell_pause_ms = 250; // the bell stops the program thread; nothing is stored

} // namespace

// Each cell is a byte pair, code then attribute, so i walks by two; attribute_of(7, 0) gives 7,
// light grey in bits 0-3 on background 0.
text_page::text_page() {
    for (std::size_t i = 0; i < cells_.size(); i += 2) {
        store(&cells_[i], space);
        store(&cells_[i + 1], attribute_of(normal_foreground, 0));
    }
}

// Bytes go one at a time through relaxed atomic accesses, so a display thread reading either page
// meanwhile never sees a torn cell.
void text_page::copy_from(const text_page& other) {
    for (std::size_t i = 0; i < cells_.size(); ++i)
        store(&cells_[i], load(&other.cells_[i]));
    cursor_row_.store(other.cursor_row_.load());
    cursor_col_.store(other.cursor_col_.load());
    cursor_visible_.store(other.cursor_visible_.load());
    pending_wrap_ = other.pending_wrap_;
    foreground_ = other.foreground_;
    top_row_ = other.top_row_;
    bottom_row_ = other.bottom_row_;
}

// Unlike copy_from, the wrap hold, colour, print region and cursor visibility stay this page's
// own; only what the display reads is taken, then the display is rung.
void text_page::show_from(const text_page& other) {
    for (std::size_t i = 0; i < cells_.size(); ++i)
        store(&cells_[i], load(&other.cells_[i]));
    cursor_row_.store(other.cursor_row_.load());
    cursor_col_.store(other.cursor_col_.load());
    shown_changed();
}

void text_page::copy_cells(cells_t& out) const {
    for (std::size_t i = 0; i < cells_.size(); ++i)
        out[i] = load(&cells_[i]);
}

// Writes at the cursor without moving it, in the current foreground on black.
void text_page::put_glyph(uint8_t code) {
    uint8_t* p = cell(cursor_row(), cursor_col());
    store(p, code);
    store(p + 1, attribute());
}

// A row past bottom_row_ scrolls instead: with region 1-24 the 23 rows 2-24 (160 bytes each, 3680
// in all) move up one row, then row 24 is blanked. Copying forward is sound because each source
// byte lies a row ahead of its destination. From row 25, reached only by placing the cursor, the
// new row is 26, so the region scrolls and the cursor lands on row 24.
void text_page::print_newline() {
    const int row = cursor_row() + 1;
    cursor_col_.store(1);
    if (row <= bottom_row_) {
        cursor_row_.store(static_cast<int16_t>(row));
        return;
    }
    const std::size_t row_bytes = page_columns * 2;
    uint8_t* top = cell(top_row_, 1);
    const std::size_t moved = row_bytes * static_cast<std::size_t>(bottom_row_ - top_row_);
    for (std::size_t i = 0; i < moved; ++i)
        store(top + i, load(top + i + row_bytes));
    fill_rows(bottom_row_, bottom_row_);
    cursor_row_.store(static_cast<int16_t>(bottom_row_));
}

// A held cursor is released by the first non-empty text, which starts on a new row; an empty text
// with newline only drops the hold before the row is ended below.
void text_page::print_text(std::string_view text, bool newline) {
    if (error_pending()) return;
    if (pending_wrap_) {
        if (!text.empty()) {
            pending_wrap_ = false;
            print_newline();
        } else if (newline) {
            pending_wrap_ = false;
        }
    }
    // Set when the last byte's wrap already started a new row, so the closing newline does not add
    // a second one.
    bool row_break = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<uint8_t>(text[i]);
        row_break = false;
        if (b == bell) {
            sleep_ms(bell_pause_ms);
            continue;
        }
        put_glyph(b);
        const int col = cursor_col() + 1;
        if (col <= page_columns) {
            cursor_col_.store(static_cast<int16_t>(col));
        } else if (newline || i + 1 < text.size()) {
            print_newline();
            row_break = true;
        } else {
            // Held in the last column: the next item, not this one, moves to the next row.
            pending_wrap_ = true;
        }
    }
    if (newline && !row_break) print_newline();
    shown_changed();
}

// Nothing happens on a fresh row or a held cursor. At column 75 an item of 6 ends at 80 and fits;
// one of 7 would end at 81 and starts a new row.
void text_page::print_fit_check(int32_t length) {
    if (pending_wrap_ || cursor_col() == 1) return;
    if (cursor_col() + length - 1 > page_columns) print_newline();
}

// Rows are inclusive and blanked in the current foreground, not in light grey.
void text_page::fill_rows(int first, int last) {
    for (int row = first; row <= last; ++row) {
        uint8_t* p = cell(row, 1);
        for (int col = 0; col < page_columns; ++col, p += 2) {
            store(p, space);
            store(p + 1, attribute());
        }
    }
}

void text_page::clear_screen() {
    if (error_pending()) return;
    cursor_row_.store(static_cast<int16_t>(top_row_));
    cursor_col_.store(1);
    fill_rows(top_row_, bottom_row_);
    // The last row is cleared separately only when it lies below the print region; when the region
    // is row 25 alone it was cleared above.
    if (page_rows > bottom_row_) fill_rows(page_rows, page_rows);
    shown_changed();
}

// Only later glyphs and blanked rows take the new colour; cells already shown keep theirs.
void text_page::set_color(int32_t foreground) {
    if (error_pending()) return;
    if (foreground < 0 || foreground >= colour_count)
        return raise_error(error_code::illegal_function_call);
    foreground_ = foreground;
}

void text_page::locate_cursor(int32_t row, int32_t col) {
    if (error_pending()) return;
    // Row 25 is accepted even below the region; place_cursor also drops any wrap hold.
    if (row < top_row_ || (row != page_rows && row > bottom_row_) || col < 1 || col > page_columns)
        return raise_error(error_code::illegal_function_call);
    place_cursor(row, col);
}

// No checks and no cursor move; print_newline and clear_screen use these bounds.
void text_page::set_print_region(int top, int bottom) {
    top_row_ = top;
    bottom_row_ = bottom;
}

void text_page::place_cursor(int row, int col, bool wrap_pending) {
    cursor_row_.store(static_cast<int16_t>(row));
    cursor_col_.store(static_cast<int16_t>(col));
    pending_wrap_ = wrap_pending;
    shown_changed();
}

void text_page::show_cursor(bool visible) {
    cursor_visible_.store(visible, std::memory_order_relaxed);
    shown_changed();
}

void text_page::shown_changed() {
    host_state.display_wake.notify();
}

} // namespace tervala
