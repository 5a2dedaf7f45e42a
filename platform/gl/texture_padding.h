// The fallback texture for drivers that refuse a frame's own size: the smallest texture with
// power-of-two sides, the frame in its top-left corner and the frame's last column and last row
// repeated once beyond its edge (where there is room), so that filtering at the frame's edge
// sees the frame's own colours.
#pragma once

#include <cstdint>
#include <vector>

namespace tervala {

int32_t next_power_of_two(int32_t n);

// The padded copy of w x h pixels; texture_w x texture_h receive its size.
std::vector<uint32_t> power_of_two_copy(const uint32_t* pixels, int32_t w, int32_t h,
                                        int32_t& texture_w, int32_t& texture_h);

} // namespace tervala
