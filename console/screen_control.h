// Clearing, colour selection and cursor positioning of the write page. Program thread only.
// Invalid arguments raise runtime error 5 and change nothing; while an error is pending every
// operation here does nothing.
#pragma once

#include <cstdint>

namespace tervala {

// Bits of the `given` argument of clear_screen.
inline constexpr uint32_t clear_method_given = 1u << 0;
inline constexpr uint32_t clear_fill_given = 1u << 1;

// Bits of the `given` argument of set_color.
inline constexpr uint32_t color_fore_given = 1u << 0;
inline constexpr uint32_t color_back_given = 1u << 1;
inline constexpr uint32_t color_border_given = 1u << 2;

// Bits of the `given` argument of locate_cursor.
inline constexpr uint32_t locate_row_given = 1u << 0;
inline constexpr uint32_t locate_col_given = 1u << 1;
inline constexpr uint32_t locate_visible_given = 1u << 2;
inline constexpr uint32_t locate_start_given = 1u << 3;
inline constexpr uint32_t locate_stop_given = 1u << 4;

// Clears (without a method: the print region and the last row; 0 every row; 1 nothing on a text
// page; 2 the print region) and homes the cursor to column 1 of the region's top row.
void clear_screen(int32_t method = 0, uint32_t fill = 0, uint32_t given = 0);

// Sets the colours used from now on: foreground 0-31 (16-31 blink), background 0-15 stored
// AND 7; a border is accepted and ignored.
void set_color(uint32_t fore, uint32_t back, uint32_t border, uint32_t given);

// Moves the cursor and sets its visibility and shape; row 25 (the page's last row) is accepted
// although it lies below the print region.
void locate_cursor(int32_t row, int32_t col, int32_t visible, int32_t start, int32_t stop,
                   uint32_t given);

} // namespace tervala
