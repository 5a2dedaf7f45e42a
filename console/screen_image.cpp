/*
 * Holds the eight text pages, which share one cell block, 4096 bytes apart. screen_startup puts
 * every page into the 80 × 25 text mode before the program thread runs.
 */
#include "console/screen_image.h"

#include <algorithm>

namespace tervala {

// Indexed by colour number 0-15 and copied into the first 16 entries of each page palette.
const std::array<uint32_t, 16> standard_colors = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// Fonts 8, 14 and 16 are 8 pixels wide and 9, 15 and 17 are twice that. Heights go by pairs, so
// font 16 gives an 8 × 16 cell.
int font_width(int32_t font) {
    switch (font) {
    case 8:
    case 14:
    case 16:
        return 8;
    case 9:
    case 15:
    case 17:
        return 16;
    default:
        return 0;
    }
}

int font_height(int32_t font) {
    switch (font) {
    case 8:
    case 9:
        return 8;
    case 14:
    case 15:
        return 14;
    case 16:
    case 17:
        return 16;
    default:
        return 0;
    }
}

alignas(64) uint8_t text_block[text_block_size];
screen_image screen_pages[screen_page_count];
screen_image* write_page = &screen_pages[0];
std::atomic<screen_image*> display_page{&screen_pages[0]};

namespace {

// One 256-entry palette per page, marked as owned through image_owns_palette.
uint32_t page_palettes[screen_page_count][256];

void make_text_page(screen_image& page, uint8_t* cells, uint32_t* palette) {
    page.in_use = 1;
    page.is_text = 1;
    page.is_console = 0;
    page.width = 80;
    page.height = 25;
    page.bytes_per_cell = 2;
    page.bits_per_cell = 16;
    page.color_mask = (1u << page.bits_per_cell) - 1;
    page.mode = 0;
    page.foreground = 7;
    page.background = 0;
    page.draw_color = page.foreground;
    page.font = 16;
    page.top_row = 1;
    // The last row lies below the print region: 25 rows give region 1-24. A one-row page keeps
    // bottom_row 1.
    page.bottom_row = static_cast<int16_t>(std::max(page.height - 1, 1));
    page.cursor_col.store(1);
    page.cursor_row.store(1);
    page.cursor_visible.store(0);
    page.cursor_start.store(4);
    page.cursor_stop.store(4);
    page.cells = cells;
    page.image_flags = image_owns_palette | image_is_screen_page;
    std::fill(palette, palette + 256, 0xFF000000u);
    std::copy(standard_colors.begin(), standard_colors.end(), palette);
    page.palette = palette;
    page.transparent_color = -1;
    page.alpha_disabled = 0;
    page.pending_wrap.store(0);
    page.print_mode = 3;
    page.draw_angle = 0.0;
    page.draw_scale = 1.0;
}

} // namespace

void screen_startup() {
    // The whole block is blanked, including the 96 bytes that follow the 4000 bytes (80 × 25 × 2)
    // each page uses.
    for (std::size_t i = 0; i < text_block_size; i += 2) {
        cell_store(&text_block[i], 32);
        cell_store(&text_block[i + 1], 7);
    }
    for (int n = 0; n < screen_page_count; ++n)
        make_text_page(screen_pages[n], &text_block[static_cast<std::size_t>(n) * text_page_stride],
                       page_palettes[n]);
    write_page = &screen_pages[0];
    display_page.store(&screen_pages[0]);
}

} // namespace tervala
