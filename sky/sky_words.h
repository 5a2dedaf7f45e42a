// The words of the sky's options: numbers by the one reader of every number the batch tools take,
// and fields split at a separator.
#pragma once

#include <string_view>
#include <vector>

namespace tervala::sky {

// A finite decimal number, as every option's number is read.
bool number(std::string_view text, double& value);

// The fields of `text` between `separator`s (empty ones kept).
std::vector<std::string_view> split(std::string_view text, char separator);

} // namespace tervala::sky
