// The built-in code page 437 glyph set: 8 x 16 pixels, one byte per pixel row, bit 7 the
// leftmost pixel.
#pragma once

#include <cstdint>

namespace tervala {

inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 16;

extern const uint8_t glyph_rows_8x16[256 * glyph_height];

// Row y (0-based) of code's glyph.
inline uint8_t glyph_row(uint8_t code, int y) {
    return glyph_rows_8x16[code * glyph_height + y];
}

} // namespace tervala
