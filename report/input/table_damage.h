// Lines of a far-field table that the calculator reads without a word, found for the report:
// data lines whose gain field is no number, and data lines whose azimuth label is not the
// azimuth the layout has there. The table is still read as the calculator reads it: these only
// warn, once per table and kind, naming the first such line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tervala {

// The warnings of a table read whole on the grid of `step` degrees.
std::vector<std::string> table_damage(std::string_view bytes, int32_t step);

// Where a table that ends inside its theta blocks stops: "the table stops at line N", naming
// the theta block it stops in.
std::string table_stop(std::string_view bytes, int32_t step);

} // namespace tervala
