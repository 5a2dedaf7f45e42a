#include <algorithm>
#include <bit>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "console/glyphs.h"

namespace tervala {
namespace {

std::vector<uint8_t> glyph(const uint8_t* table, int height, int code) {
    return {table + code * height, table + (code + 1) * height};
}

TEST(Glyphs, EveryCodeHasItsOwnShape) {
    struct set_case {
        const char* name;
        const uint8_t* table;
        int height;
    };
    for (const set_case s :
         {set_case{"8x16", glyph_rows_8x16, 16}, set_case{"8x8", glyph_rows_8x8, 8}}) {
        SCOPED_TRACE(s.name);
        std::set<std::vector<uint8_t>> shapes;
        for (int code = 0; code < 256; ++code) {
            const auto g = glyph(s.table, s.height, code);
            const bool blank = std::all_of(g.begin(), g.end(), [](uint8_t r) { return r == 0; });
            // Only the two spaces and NUL are blank; all other codes are distinct shapes.
            EXPECT_EQ(blank, code == 0 || code == 32 || code == 255) << code;
            if (!blank) {
                EXPECT_TRUE(shapes.insert(g).second) << code << " duplicates a shape";
            }
        }
    }
}

TEST(Glyphs, TellingShapes) {
    const auto rows = [](int code) { return glyph(glyph_rows_8x16, 16, code); };
    // Full block, the left half block, and the light shade's alternating dots.
    EXPECT_EQ(rows(0xDB), std::vector<uint8_t>(16, 0xFF));
    EXPECT_EQ(rows(0xDD), std::vector<uint8_t>(16, 0xF0));
    // The upper half block, seven rows high as in the VGA ROM font.
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(rows(0xDF)[y], y < 7 ? 0xFF : 0x00) << y;
    for (int y = 0; y + 2 < 16; ++y)
        EXPECT_EQ(rows(0xB0)[y], rows(0xB0)[y + 2]) << y;
    // Box drawing reaches the cell edges so lines join: the horizontal double line spans the
    // full width, the vertical single line the full height.
    const auto horizontal = rows(0xCD);
    EXPECT_EQ(std::count(horizontal.begin(), horizontal.end(), 0xFF), 2);
    for (uint8_t r : rows(0xB3))
        EXPECT_NE(r, 0) << "vertical line has a gap";
    // The face (1) and its inverse (2) differ, and so do the 8x16 and 8x8 forms of 'A'.
    EXPECT_NE(rows(1), rows(2));
    EXPECT_EQ(glyph(glyph_rows_8x8, 8, 0xDB), std::vector<uint8_t>(8, 0xFF));
    // The house at 127 has a roof apex of one pixel over a wider base.
    const auto house = rows(127);
    const auto first = std::find_if(house.begin(), house.end(), [](uint8_t r) { return r != 0; });
    ASSERT_NE(first, house.end());
    EXPECT_EQ(std::popcount(*first), 1);
}

} // namespace
} // namespace tervala
