// The 8 x 16 glyph set: every code its own shape, and shapes that tell a wrong table at once.
#include <algorithm>
#include <bit>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "console/glyphs.h"

namespace tervala {
namespace {

std::vector<uint8_t> rows(int code) {
    std::vector<uint8_t> g;
    for (int y = 0; y < glyph_height; ++y)
        g.push_back(glyph_row(static_cast<uint8_t>(code), y));
    return g;
}

TEST(Glyphs, EveryCodeHasItsOwnShape) {
    std::set<std::vector<uint8_t>> shapes;
    for (int code = 0; code < 256; ++code) {
        const auto g = rows(code);
        const bool blank = std::all_of(g.begin(), g.end(), [](uint8_t r) { return r == 0; });
        // Only the two spaces and NUL are blank; all other codes are distinct shapes.
        EXPECT_EQ(blank, code == 0 || code == 32 || code == 255) << code;
        if (!blank) {
            EXPECT_TRUE(shapes.insert(g).second) << code << " duplicates a shape";
        }
    }
}

TEST(Glyphs, TellingShapes) {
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
    // The face (1) and its inverse (2) differ.
    EXPECT_NE(rows(1), rows(2));
    // The house at 127 has a roof apex of one pixel over a wider base.
    const auto house = rows(127);
    const auto first = std::find_if(house.begin(), house.end(), [](uint8_t r) { return r != 0; });
    ASSERT_NE(first, house.end());
    EXPECT_EQ(std::popcount(*first), 1);
}

} // namespace
} // namespace tervala
