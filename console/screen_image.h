// The emulated text screen: page records, the start-up text mode and the cell storage.
//
// The program thread writes a page's cells and cursor while the display thread reads them to
// build frames, without a lock. Cells are therefore single bytes read and written through
// relaxed atomic accesses (cell_load/cell_store), and the cursor fields the presentation reads
// are atomics of their own: a frame may mix old and new cells, but never shows a torn value,
// and the next frame shows the finished state. Everything else in a page belongs to the program
// thread; width, height, font and palette are fixed before the program thread starts.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tervala {

inline constexpr int screen_page_count = 8;
inline constexpr std::size_t text_page_stride = 4096; // bytes per page
inline constexpr std::size_t text_block_size = screen_page_count * text_page_stride; // 64 KiB

// image_flags bits.
inline constexpr uint32_t image_owns_palette = 1u << 0;
inline constexpr uint32_t image_is_screen_page = 1u << 1;
inline constexpr uint32_t image_owns_cells = 1u << 2;

struct screen_image {
    void* lock_reference = nullptr; // memory-lock bookkeeping; unused on a text page
    uint64_t lock_id = 0;
    uint8_t in_use = 0;
    uint8_t is_text = 0;
    uint8_t is_console = 0;
    uint16_t width = 0;  // columns
    uint16_t height = 0; // rows
    uint8_t bytes_per_cell = 0;
    uint8_t bits_per_cell = 0;
    uint32_t color_mask = 0;
    uint16_t mode = 0;
    uint32_t foreground = 7; // 0-31; 16-31 blink
    uint32_t background = 0; // 0-7
    uint32_t draw_color = 7;
    int32_t font = 16;
    int16_t top_row = 1;     // print region, 1-based
    int16_t bottom_row = 24; // never below 1
    std::atomic<int16_t> cursor_col{1};
    std::atomic<int16_t> cursor_row{1};
    std::atomic<uint8_t> cursor_visible{0};
    std::atomic<uint8_t> cursor_start{4};
    std::atomic<uint8_t> cursor_stop{4};
    uint8_t* cells = nullptr; // row-major (code, attribute) pairs
    uint32_t image_flags = 0;
    uint32_t* palette = nullptr; // 256 colours 0xAARRGGBB; text pages use 0-15
    int32_t transparent_color = -1;
    uint8_t alpha_disabled = 0;
    std::atomic<uint8_t> pending_wrap{0}; // 0 normal, 1 held in the last column, 2 as 1 after
                                          // a locate with neither row nor column
    uint8_t print_mode = 3;
    double draw_angle = 0.0; // graphics state kept only for clear_screen's reset
    double draw_scale = 1.0;
};

// The standard 16-colour table, 0xAARRGGBB.
extern const std::array<uint32_t, 16> standard_colors;

// Cell size in pixels of font 8, 9, 14, 15, 16 or 17; 0 for other numbers.
int font_width(int32_t font);
int font_height(int32_t font);

extern uint8_t text_block[text_block_size];
extern screen_image screen_pages[screen_page_count];
extern screen_image* write_page;                // program thread
extern std::atomic<screen_image*> display_page; // read by the display thread

// Selects text mode 0: eight 80 x 25 pages with font 16, every cell (32, 7), page 0 both
// written and displayed. Runs at start-up before the program thread exists.
void screen_startup();

inline uint8_t cell_load(const uint8_t* p) {
    return std::atomic_ref<uint8_t>(*const_cast<uint8_t*>(p)).load(std::memory_order_relaxed);
}
inline void cell_store(uint8_t* p, uint8_t v) {
    std::atomic_ref<uint8_t>(*p).store(v, std::memory_order_relaxed);
}

// Byte offset of the cell at 1-based (row, col).
inline std::size_t cell_offset(const screen_image& page, int row, int col) {
    return (static_cast<std::size_t>(row - 1) * page.width + static_cast<std::size_t>(col - 1)) * 2;
}

// The attribute byte for printing with the page's colours.
inline uint8_t current_attribute(const screen_image& page) {
    return static_cast<uint8_t>((page.foreground & 15) | ((page.background & 7) << 4) |
                                ((page.foreground & 16) << 3));
}

} // namespace tervala
