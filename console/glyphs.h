// The built-in code page 437 glyph sets: 8 x 16 (fonts 14-17) and 8 x 8 (fonts 8 and 9). One
// byte per pixel row, bit 7 the leftmost pixel. Fonts 14 and 15 use rows 1-14 of the 8 x 16 set.
#pragma once

#include <cstdint>

namespace tervala {

extern const uint8_t glyph_rows_8x16[256 * 16];
extern const uint8_t glyph_rows_8x8[256 * 8];

// Row y (0-based) of code's glyph in font (8, 9, 14, 15, 16 or 17).
inline uint8_t glyph_row(int32_t font, uint8_t code, int y) {
    switch (font) {
    case 8:
    case 9:
        return glyph_rows_8x8[code * 8 + y];
    case 14:
    case 15:
        return glyph_rows_8x16[code * 16 + 1 + y];
    default:
        return glyph_rows_8x16[code * 16 + y];
    }
}

} // namespace tervala
