// The 408 MHz all-sky table (Haslam et al. 1982, A&AS 47, 1) as the build embedded it: the text
// of 16,200 values in fields of 5 characters, or empty when the build was made without it.
#pragma once

#include <string_view>

namespace tervala::sky {

std::string_view builtin_sky_table();

} // namespace tervala::sky
