// The power-of-two fallback texture for drivers that refuse a frame's own size.
#include "platform/gl/texture_padding.h"

#include <algorithm>

namespace tervala {

// Doubles from 1 until reaching n, so n of 1 or less gives 1 and 300 gives 512.
int32_t next_power_of_two(int32_t n) {
    int32_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

std::vector<uint32_t> power_of_two_copy(const uint32_t* pixels, int32_t w, int32_t h,
                                        int32_t& texture_w, int32_t& texture_h) {
    texture_w = next_power_of_two(w);
    texture_h = next_power_of_two(h);
    // Texels outside the frame and its one-texel border stay opaque black.
    std::vector<uint32_t> copy(static_cast<std::size_t>(texture_w) * texture_h, 0xFF000000u);
    // Runs to y == h so that one extra row repeats the last row; that happens only when texture_h
    // > h (200 rows in 256 gives row 200 a copy of row 199).
    for (int32_t y = 0; y <= h && y < texture_h; ++y) {
        const uint32_t* source = pixels + static_cast<std::size_t>(std::min(y, h - 1)) * w;
        uint32_t* row = copy.data() + static_cast<std::size_t>(y) * texture_w;
        std::copy(source, source + w, row);
        if (w < texture_w) row[w] = source[w - 1];
    }
    return copy;
}

} // namespace tervala
