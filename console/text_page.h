// The text page: 80 x 25 cells of (character code, attribute), a cursor, the colours printing
// uses, and printing with the hard wrap at the right edge and the held cursor in the last column.
//
// The program thread writes the page while the display thread reads it to build frames, without
// a lock; every change that shows rings the display thread (host_state.display_wake). Cells are
// therefore single bytes read and written through relaxed atomic accesses, and the cursor fields
// the display reads are atomics of their own: a frame may mix old and new cells, but never shows a
// torn one, and the next frame shows the finished state. Everything else belongs to the program
// thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tervala {

inline constexpr int page_columns = 80;
inline constexpr int page_rows = 25;
inline constexpr int print_region_bottom = 24; // printing scrolls rows 1-24; row 25 stays
inline constexpr int colour_count = 16;        // foregrounds 0-15 on background 0

// The attribute byte: foreground in bits 0-3, background in bits 4-6.
constexpr uint8_t attribute_of(int foreground, int background) {
    return static_cast<uint8_t>((foreground & 15) | ((background & 7) << 4));
}

class text_page {
  public:
    // Every cell a space in light grey on black, the cursor hidden at row 1, column 1.
    text_page();
    // A private copy: cells, cursor, colours and print region.
    void copy_from(const text_page& other);
    // Takes over the other page's cells and cursor position, and nothing else.
    void show_from(const text_page& other);

    // Any thread.
    uint8_t code_at(int row, int col) const { return load(cell(row, col)); }
    uint8_t attribute_at(int row, int col) const { return load(cell(row, col) + 1); }
    int cursor_row() const { return cursor_row_.load(std::memory_order_relaxed); }
    int cursor_col() const { return cursor_col_.load(std::memory_order_relaxed); }
    bool cursor_visible() const { return cursor_visible_.load(std::memory_order_relaxed); }
    // Copies all cells (row-major code and attribute pairs) into out.
    void copy_cells(std::array<uint8_t, page_columns * page_rows * 2>& out) const;

    // Program thread. Printing does nothing while a runtime error is pending.
    // Prints the bytes at the cursor, each as its glyph except the bell (7), which pauses the
    // program thread for a quarter of a second; with newline set, ends the row afterwards.
    void print_text(std::string_view text, bool newline);
    // Starts a new row when an item of this length would not fit in the rest of the current row.
    void print_fit_check(int32_t length);
    // Cursor to column 1 of the next row, scrolling the print region at its bottom.
    void print_newline();
    // Clears the print region and the last row and homes the cursor to row 1, column 1.
    void clear_screen();
    // The foreground used from now on; error 5 outside 0-15.
    void set_color(int32_t foreground);
    // Moves the cursor; error 5 outside the print region's rows (row 25 is accepted) or columns.
    void locate_cursor(int32_t row, int32_t col);
    void show_cursor(bool visible);
    int foreground() const { return foreground_; }
    bool wrap_pending() const { return pending_wrap_; }
    // Confines printing and scrolling to rows top..bottom (the end prompt's bottom row alone).
    void set_print_region(int top, int bottom);
    // No checks: the caller keeps the cursor on the page.
    void place_cursor(int row, int col, bool wrap_pending = false);

  private:
    using cells_t = std::array<uint8_t, page_columns * page_rows * 2>;

    static uint8_t load(const uint8_t* p) {
        return std::atomic_ref<uint8_t>(*const_cast<uint8_t*>(p)).load(std::memory_order_relaxed);
    }
    static void store(uint8_t* p, uint8_t v) {
        std::atomic_ref<uint8_t>(*p).store(v, std::memory_order_relaxed);
    }
    uint8_t* cell(int row, int col) {
        return cells_.data() + (static_cast<std::size_t>(row - 1) * page_columns + (col - 1)) * 2;
    }
    const uint8_t* cell(int row, int col) const {
        return cells_.data() + (static_cast<std::size_t>(row - 1) * page_columns + (col - 1)) * 2;
    }
    void put_glyph(uint8_t code);
    // Tells the display thread that what the page shows has changed.
    static void shown_changed();
    void fill_rows(int first, int last);
    uint8_t attribute() const { return attribute_of(foreground_, 0); }

    alignas(64) cells_t cells_{};
    std::atomic<int16_t> cursor_row_{1};
    std::atomic<int16_t> cursor_col_{1};
    std::atomic<bool> cursor_visible_{false};
    bool pending_wrap_ = false; // the cursor is held in the last column after a full row
    int foreground_ = 7;
    int top_row_ = 1; // print region
    int bottom_row_ = print_region_bottom;
};

} // namespace tervala
