// The power-of-two copy of a frame for drivers that refuse its own size.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gl/texture_padding.h"

namespace tervala {
namespace {

TEST(TexturePadding, FrameInAPowerOfTwoTextureWithItsEdgeRepeated) {
    // A 3 x 2 frame: pixel value = 10 * row + column + 1.
    const std::vector<uint32_t> frame = {1, 2, 3, 11, 12, 13};
    int32_t tw = 0, th = 0;
    const std::vector<uint32_t> copy = power_of_two_copy(frame.data(), 3, 2, tw, th);
    EXPECT_EQ(tw, 4);
    EXPECT_EQ(th, 2);
    // No room below a 2-row frame in a 2-row texture; the last column repeats at x = 3.
    EXPECT_EQ(copy, (std::vector<uint32_t>{1, 2, 3, 3, 11, 12, 13, 13}));

    const std::vector<uint32_t> tall = {1, 2, 11, 12, 21, 22};
    const std::vector<uint32_t> padded = power_of_two_copy(tall.data(), 2, 3, tw, th);
    EXPECT_EQ(tw, 2);
    EXPECT_EQ(th, 4);
    EXPECT_EQ(padded, (std::vector<uint32_t>{1, 2, 11, 12, 21, 22, 21, 22}));

    EXPECT_EQ(next_power_of_two(640), 1024);
    EXPECT_EQ(next_power_of_two(400), 512);
    EXPECT_EQ(next_power_of_two(512), 512);
}

} // namespace
} // namespace tervala
